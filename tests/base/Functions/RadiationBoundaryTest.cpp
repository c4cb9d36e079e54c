/*
 * Checks the radiation condition that lets waves leave through an open boundary. OpenSea lays a
 * given wave over an old and a new field around one boundary cell, and Update runs
 * OrlanskiCelerity2D there and returns the new boundary value. The speeds used are kept in Normal
 * and Tangential for the tests to compare. The waves are simple enough that most expected values
 * follow by hand.
 */
#include <cmath>

#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

struct Orientation {
  // The step in i or j across the boundary. Without Behind the inner cells lie in the direction of
  // this step, with Behind on the opposite side.
  int di = 1, dj = 0;
  bool Behind = false;
};
constexpr Orientation Orientations[] = {
    {1, 0, false}, {1, 0, true}, {0, 1, false}, {0, 1, true}, {-1, 0, false}};

/// Fields around the boundary cell (0, 0, 2).
struct OpenSea {
  /// `wave(x, y, t)`: x cells outwards, y along the boundary, at step t, which is 0 in the old
  /// field and 1 in the new one. The new boundary value is still that of step 0.
  OpenSea(Orientation orientation, auto wave) : Facing(orientation) {
    Map.Fill(1);
    for (int j = -3; j <= 3; ++j)
      for (int i = -3; i <= 3; ++i) {
        const float x = (Facing.Behind ? 1 : -1) * (i * Facing.di + j * Facing.dj);
        // With a di of -1 this axis runs against j, so the same wave travels the other way along
        // the grid.
        const float y = i * Facing.dj + j * Facing.di;
        Old(i, j, 2) = wave(x, y, 0);
        New(i, j, 2) = wave(x, y, x < 0 ? 1 : 0);
      }
  }

  // A call moves the boundary value it finds in New to Old before replacing it, so a second call
  // continues from the first. The time step is fixed at 10.
  float Update(RadiationOptions options = {}, float maxSpeed = 1) {
    options.NormalSpeed = &Normal;
    options.TangentialSpeed = &Tangential;
    OrlanskiCelerity2D(New, Old, Reference, Map, Window.ILB, Window.IUB, Window.JLB, Window.JUB,
                       Facing.di, Facing.dj, 0, 0, 2, Facing.Behind, maxSpeed, 10, options);
    return New(0, 0, 2);
  }

  // Three cells to each side are needed, because the estimate along the boundary reaches that far.
  static constexpr Box<3> Shape{{{-3, 3}, {-3, 3}, {2, 2}}};
  Orientation Facing;
  Array<float, 3> New = Array<float, 3>::Over(Shape), Old = Array<float, 3>::Over(Shape);
  Array<int, 3> Map = Array<int, 3>::Over(Shape);
  std::optional<View<const float, 3>> Reference;
  IndexWindow2D Window{-3, 3, -3, 3};
  // Starts at a value that no test expects, so that a speed left unwritten is noticed.
  float Normal = 99, Tangential = 99;
};

/// A plane that travels 0.2 cells outwards and 0.1 `side` cells along the boundary in a step.
auto ObliquePlane(float side) {
  return [=](float x, float y, float t) {
    return 5 + 2 * (x - 0.2f * t) + side * (y - 0.1f * side * t);
  };
}

TEST(RadiationBoundary, AnObliquePlaneWaveLeavesUndisturbed) {
  for (const Orientation& orientation : Orientations)
    for (const float side : {1, -1})
      for (const bool isExplicit : {false, true}) {
        OpenSea sea(orientation, ObliquePlane(side));
        // At the origin the plane falls from 5 by 2 * 0.2 for the way outwards and by 0.1 for the
        // way along, whichever the side: 4.5.
        EXPECT_NEAR(sea.Update({.Explicit = isExplicit}), 4.5, 1e-5);
        // The normal speed is handed back as four times the cells per step, the tangential one
        // unscaled.
        EXPECT_NEAR(sea.Normal, 4 * 0.2, 1e-5);
        EXPECT_NEAR(sea.Tangential, 0.1 * side, 1e-5);
      }
}

TEST(RadiationBoundary, ImposedSpeedsOfAQuarterCellCarryACubicExactly) {
  const auto across = [](float x, float, float t) {
    x -= t / 4;
    return x * x * x + x * x;
  };
  const auto along = [](float, float y, float) { return y * y * y + y * y; };
  RadiationOptions options{.AddedNormalSpeed = 0.125,
                           .ImposedSpeed = 0.5,
                           .ImposedNormalFactor = 0.25,
                           .UseImposedSpeed = true,
                           .Explicit = true};
  // The normal speed is 0.5 * 0.25 + 0.125 = 0.25, well above the limit of 0.01, which does not
  // apply to imposed speeds. The cubic at -1/4 is -1/64 + 4/64 = 3/64.
  EXPECT_NEAR(OpenSea({}, across).Update(options, 0.01), 3 / 64., 1e-6);
  options.ImposedTangentialFactor = -0.5;
  // Now 0.5 * -0.5 = -0.25 acts along the boundary and fetches the value from y = 1/4: 1/64 +
  // 4/64. The wave is constant across, so the normal speed adds nothing.
  EXPECT_NEAR(OpenSea({}, along).Update(options), 5 / 64., 1e-6);
  options.NormalOnly = true;
  EXPECT_EQ(OpenSea({}, along).Update(options), 0);
}

TEST(RadiationBoundary, EachTermIsTakenAtItsOwnTime) {
  // No two values agree here, so old and new cannot stand in for each other.
  const auto ripple = [](float x, float y, float t) {
    return 3 + std::sin(0.5f * x + 0.3f * y - 0.1f * t) + 0.02f * t * x * (x + y);
  };
  // Worked out apart from the library, in higher precision.
  const std::pair<bool, float> cases[] = {{false, 3.116096f}, {true, 3.038876f}};
  for (const auto& [isExplicit, expected] : cases) {
    OpenSea sea({}, ripple);
    // The wave puts 3 into both fields at this cell; another value is needed to tell them apart.
    sea.New(0, 0, 2) = 3.25;
    EXPECT_NEAR(sea.Update({.Explicit = isExplicit}), expected, 1e-5);
    EXPECT_EQ(sea.Old(0, 0, 2), 3.25);
  }
}

TEST(RadiationBoundary, EstimatedSpeedsAreLimitedWithTheirSigns) {
  OpenSea sea({}, ObliquePlane(-1));
  // The limit lies below both true speeds, 0.2 and 0.1. As a power of two it is exact in a float,
  // which allows the comparisons for equality.
  sea.Update({}, 0.0625);
  EXPECT_EQ(sea.Normal, 4 * 0.0625);
  EXPECT_EQ(sea.Tangential, -0.0625);
}

TEST(RadiationBoundary, ASideCutShortByLandOrTheWindowIsNotUsed) {
  for (const Orientation& orientation : Orientations)
    for (const float side : {1, -1}) {
      OpenSea sea(orientation, ObliquePlane(side));
      // Only the side from which the speed would be estimated is cut.
      IndexWindow2D& w = sea.Window;
      // The wave comes from the side where y times `side` is negative. Which end of the window
      // that is depends on the sign of the step too, since y follows it. Moving the bound by one
      // cell already cuts the estimate short.
      if (side * (orientation.di + orientation.dj) < 0)
        ++(orientation.di != 0 ? w.JLB : w.ILB);
      else
        --(orientation.di != 0 ? w.JUB : w.IUB);
      EXPECT_NEAR(sea.Update(), 4.5, 1e-5);  // All of the change is put down to the normal speed.
      EXPECT_EQ(sea.Tangential, 0);
    }
  for (const int j : {-1, -2, -3}) {
    OpenSea sea({}, ObliquePlane(1));
    sea.Map(1, j, 2) = 0;
    // Here the normal speed keeps its 0.2 and just the share along the boundary is lost, giving
    // 4.6 instead of 4.5.
    EXPECT_NEAR(sea.Update({.Explicit = true}), 5 - 2 * 0.2, 1e-5) << j;
  }
}

TEST(RadiationBoundary, RelaxesWithTheTimeOfTheWavesDirection) {
  auto reference = Array<float, 3>::Over(OpenSea::Shape);
  reference.Fill(10);
  const struct {
    float speed;
    bool isExplicit;
    float expected;
  } cases[] = {{0, false, 6}, {-0.5, true, 7}, {0.25, true, 4.75}};
  for (const auto& c : cases) {
    OpenSea sea({}, [](float, float, float) { return 4; });
    sea.Reference = reference;
    float value = 0;
    EXPECT_EQ(sea.Update({.IncomingRelaxationTime = 20,
                          .OutgoingRelaxationTime = 80,
                          .AddedNormalSpeed = c.speed,
                          .Explicit = c.isExplicit,
                          .BoundaryValue = &value}),
              c.expected);
    EXPECT_EQ(value, c.expected);
    // A speed directed inwards is handed back as 0.
    EXPECT_EQ(sea.Normal, std::max(4 * c.speed, 0.f));
    sea.Update();
    EXPECT_EQ(sea.Old(0, 0, 2), c.expected);
  }
}

TEST(RadiationBoundary, ADiagonalStepStops) {
  EXPECT_STOP(OpenSea({1, 1, false}, ObliquePlane(1)).Update(),
              "OrlanskiCelerity2D - ModuleFunctions - ERR01");
}

}  // namespace
}  // namespace korva::test
