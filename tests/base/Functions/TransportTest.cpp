// Advection and diffusion, which share their lines and their system.
#include <cmath>
#include <numeric>
#include <random>

#include "base/ModuleFunctions.h"
#include "tests/support/Draws.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

using Floats = std::vector<float>;
using Doubles = std::vector<double>;

/// Numbered from 0, which the routines must not mind.
template <class T>
View<T, 1> LineOf(std::vector<T>& elements) {
  // The upper bound is inclusive, hence the size less one.
  return {elements.data(), {Bounds{0, static_cast<int>(elements.size()) - 1}}};
}

/// A line without a border, all of it computed, whose system starts as "new values = values".
struct Channel {
  // The members are initialised in the order of their declaration, so Values and Count are ready
  // when Rates and the later members take their size from Count.
  Channel(Floats values, double rate) : Values(values), Rates(Count, rate) {}

  // The faces asked for include the two at the very ends, which have only one cell.
  void Advect(int method, int limiter, float theta, bool upwindIfMissing = true) {
    // The time step is 2, so a rate of 1 carries two units of volume through a face. The element
    // of Rates at place n belongs to the face between cells n - 1 and n.
    ComputeAdvection1D(1, Count + 1, 2, LineOf(Lengths), LineOf(Values), LineOf(Rates),
                       LineOf(Volumes), LineOf(Map), LineOf(Ti), LineOf(E), LineOf(D), LineOf(F),
                       method, limiter, theta, 10, upwindIfMissing);
  }
  void Diffuse(float theta) {
    ComputeDiffusion1D(1, Count + 1, 2, LineOf(Lengths), LineOf(Values), LineOf(Rates),
                       LineOf(Volumes), LineOf(Map), LineOf(Ti), LineOf(E), LineOf(D), LineOf(F),
                       theta);
  }
  double MassOf(const Floats& values) const {
    return std::inner_product(values.begin(), values.end(), Volumes.begin(), 0.0);
  }

  Floats Values;
  int Count = static_cast<int>(Values.size());
  Doubles Rates, Volumes = Doubles(Count, 4), E = Doubles(Count, 1);
  // Ti starts as the values and E as 1, with D and F at 0. The routines add their terms to this
  // system; with theta 0 they leave E, D and F as they are, and Ti is then already the new value.
  Floats Lengths = Floats(Count, 1), Ti = Values, D = Floats(Count), F = Floats(Count);
  std::vector<int> Map = std::vector<int>(Count, 1);
};

TEST(Advection, AFaceIsSharedBetweenTheTwoSidesOfTheSystem) {
  Channel line({8, 16}, 1);
  line.Lengths = {1, 3};
  line.Volumes = {4, 8};
  // The lengths weigh the face as (3 * 8 + 1 * 16) / 4 = 10. Of the 20 units of mass, three
  // quarters are explicit, so 15 leave a volume of 4 and enter one of 8. The implicit quarter
  // gives the first cell a weight of 2 * 0.25 * 0.75 = 3/8 and the second 1/8, and each row
  // divides these by its own volume.
  line.Advect(SchemeCentral, 0, 0.25, false);  // The face holds 10; two units of volume pass.
  EXPECT_EQ(line.Ti, (Floats{8 - 15 / 4., 16 + 15 / 8.}));
  EXPECT_EQ(line.E, (Doubles{1 + 3 / 32., 1 - 1 / 64.}));
  EXPECT_EQ(line.D, (Floats{0, -3 / 64.}));
  EXPECT_EQ(line.F, (Floats{1 / 32., 0}));
}

TEST(Advection, AStepThatEmptiesTheUpstreamCellCarriesItsValue) {
  Channel line({1, 8, 32, 5}, 0);
  line.Rates[2] = 1;
  // Two units of volume leave a cell that holds two, so the 16 units of mass go entirely: 8
  // becomes 0, and 32 becomes 32 + 16 / 4 = 36.
  line.Volumes[1] = 2;
  line.Advect(SchemeQuickest, 0, 0);
  EXPECT_EQ(line.Ti, (Floats{1, 0, 36, 5}));
}

TEST(Advection, EveryMethodConservesMassAndMirrorsWithTheFlux) {
  for (int method = 1; method <= 6; ++method) {
    Channel line({3, 1, 4, 6, 9, 2, 5}, 0);
    line.Rates = {0, 0.5, 0.3, 0.6, -0.4, -0.2, -0.7};
    line.Volumes = {3, 4, 6, 5, 4, 7, 3};
    line.Lengths = {1, 2, 3, 2, 1, 4, 2};
    Channel mirror = line;
    for (Floats* cells : {&mirror.Values, &mirror.Ti, &mirror.Lengths})
      std::ranges::reverse(*cells);
    std::ranges::reverse(mirror.Volumes);
    // Reversing the cells moves face n to 7 - n and turns its direction round, hence the change of
    // sign. Face 0 has no partner among the seven elements and keeps its 0.
    for (int n = 1; n < 7; ++n) mirror.Rates[n] = -line.Rates[7 - n];

    line.Advect(method, LimiterVanLeer, 0);
    mirror.Advect(method, LimiterVanLeer, 0);
    // A routine that did nothing would pass the two checks that follow, so a change is required
    // first.
    EXPECT_NE(line.Ti, line.Values) << method;
    EXPECT_NEAR(line.MassOf(line.Ti), line.MassOf(line.Values), 1e-4) << method;
    for (int n = 0; n < 7; ++n) EXPECT_NEAR(line.Ti[n], mirror.Ti[6 - n], 1e-5) << method;
  }
}

TEST(Advection, LimitersMakeNoNewExtremesWhereQuickestDoes) {
  // The least and greatest value that a travelling square pulse ever has.
  const auto range = [](int method, int limiter, double flux) {
    Floats values(80);
    // The pulse covers cells 36 to 43 of 80. At a flux of -1.6 it moves 1.6 * 2 / 4 = 0.8 cells a
    // step, 12 in all, and so stays clear of the ends.
    std::fill_n(values.begin() + 36, 8, 1);
    std::pair<float, float> seen{0, 0};
    for (int step = 0; step < 15; ++step) {
      // A new line for each step resets the system to the current values; otherwise Ti would go on
      // from an old right-hand side.
      Channel line(values, flux);
      line.Advect(method, limiter, 0);
      values = line.Ti;
      seen = {std::min(seen.first, std::ranges::min(values)),
              std::max(seen.second, std::ranges::max(values))};
    }
    return seen;
  };
  for (const double flux : {0.4, -1.6}) {
    // Shows that the pulse is sharp enough to make an unlimited scheme undershoot, without which
    // the limiter checks below would prove little.
    EXPECT_LT(range(SchemeQuickest, 0, flux).first, -0.01);
    for (int limiter = 1; limiter <= 5; ++limiter) {
      const auto [least, greatest] = range(SchemeTVD, limiter, flux);
      EXPECT_NEAR(least, 0, 1e-6) << limiter;
      EXPECT_NEAR(greatest, 1, 1e-6) << limiter;
    }
  }
}

TEST(Advection, CellsThatAreNotComputedAreNeitherReadNorChanged) {
  Channel line({8, 16, 32, NAN, 8, 16}, 1);
  line.Map[3] = 2;
  // Ti would otherwise start with the NaN of the closed cell, which equals nothing, not even
  // itself. From 0 it collects just the changes.
  line.Ti.assign(6, 0);
  // The 23 is (3 * 32 + 6 * 16 - 8) / 8. Half of each face value is moved, as 2 / 4 of a cell
  // passes, so the second cell gains 4 and loses 11.5.
  line.Advect(SchemeQuick, 0, 0);  // Upwind after each end, and 23 between 16 and 32.
  EXPECT_EQ(line.Ti, (Floats{-4, 4 - 11.5, 11.5, 0, -4, 4}));
}

TEST(Advection, FluxPartsAreTheWeightedFluxesOfTheOpenFaces) {
  Channel line({1, 2, 3, 4, 5}, 0);
  line.Rates = {8, 8, 8, -16, 8};
  line.Map[4] = 0;
  // The four parts belong to the cells n - 2, n - 1, n and n + 1 around face n, and 99 marks what
  // must stay unwritten.
  std::vector<Floats> parts(4, Floats(5, 99));
  ComputeAdvection1D_V2(3, 5, 1, LineOf(line.Lengths), LineOf(line.Values), LineOf(line.Rates),
                        LineOf(line.Volumes), LineOf(line.Map), LineOf(parts[0]), LineOf(parts[1]),
                        LineOf(parts[2]), LineOf(parts[3]), SchemeQuick, 0, 10, true);
  // At face 2 the flux of 8 is shared as -1, 6 and 3, the weights -1/8, 6/8 and 3/8. At face 3 the
  // flow comes from cell 3, whose next cell upstream is closed, so the whole -16 falls to cell 3.
  // The cell values themselves do not enter.
  EXPECT_EQ(
      parts,
      (std::vector<Floats>{
          {99, 99, -1, 0, 99}, {99, 99, 6, 0, 99}, {99, 99, 3, -16, 99}, {99, 99, 0, 0, 99}}));
}

TEST(Advection, StopsWhereAThirdCellWouldBeImplicitOrIsMissing) {
  // With a flux of 1 the face between the first two cells lacks its second cell upstream; with -1
  // it is the face between the last two. The other inner face has all three.
  for (const double flux : {1, -1}) {
    Channel line({1, 2, 3}, flux);
    EXPECT_STOP(line.Advect(SchemeQuick, 0, 0.5), "ModuleFunctions - ComputeAdvection1D - ERR01");
    EXPECT_STOP(line.Advect(SchemeQuick, 0, 0, false),
                "This method is not valid to compute Advection1D");
  }
}

TEST(Diffusion, MovesMassDownTheGradientBetweenComputedCells) {
  Channel line({8, 16, 100}, 3);
  // Only the 3 may count: the 5 belongs to the end of the line, and the 7 to a face beside a
  // closed cell. The exchanged volume is 3 * 2 / 6 = 1, and three quarters of 1 * (16 - 8) gives
  // the six units of mass.
  line.Rates = {5, 3, 7};
  line.Lengths = {1, 6, 1};
  line.Volumes = {4, 8, 1};
  line.Map[2] = 0;
  line.Diffuse(0.25);  // One unit of volume is exchanged, so six units of mass move explicitly.
  EXPECT_EQ(line.Ti, (Floats{8 + 6 / 4., 16 - 6 / 8., 100}));
  EXPECT_EQ(line.E, (Doubles{1 + 1 / 16., 1 + 1 / 32., 1}));
  EXPECT_EQ(line.D, (Floats{0, -1 / 32., 0}));
  EXPECT_EQ(line.F, (Floats{-1 / 16., 0, 0}));
  EXPECT_EQ(line.MassOf(line.Ti), line.MassOf(line.Values));
}

/// A window of 4 x 5 x 3 cells with a border of one, in arrays that do not start at 0. Everything
/// is random, and different for each direction.
class Transport3D : public ::testing::Test {
 protected:
  static constexpr Box<3> Shape{{{-2, 3}, {1, 7}, {10, 14}}};
  static constexpr int Last[] = {4, 5, 3};
  static constexpr float Theta[] = {0.25, 0.5, 0.75};

  struct System {
    Array<float, 3> Ti = Array<float, 3>::Over(Shape), D = Array<float, 3>::Over(Shape),
                    F = Array<float, 3>::Over(Shape);
    Array<double, 3> E = Array<double, 3>::Over(Shape);
  };

  template <class T, int Rank = 3>
  Array<T, Rank> Random(double least, double greatest) {
    Box<Rank> box;
    std::copy_n(Shape.begin(), Rank, box.begin());
    auto array = Array<T, Rank>::Over(box);
    // For integers the cast cuts off the fraction, so a range from 0.9 to 2 gives mostly 1 and now
    // and then 0.
    for (T& x : array) x = static_cast<T>(Uniform(random_, least, greatest));
    return array;
  }

  /// Compares `driver(system, i, j, k wanted)` with `routine(axis, line...)` on each line by
  /// itself.
  void ExpectSameAsLineByLine(auto driver, auto routine) {
    for (const std::array<bool, 3> wanted :
         {std::array{true, true, true}, {true, false, false}, {false, true, false}}) {
      System whole, lines;
      driver(whole, wanted[0], wanted[1], wanted[2]);
      // The results are compared exactly and float sums depend on their order, so the axes must be
      // added in the order of the driver: j, i, k.
      for (const int axis : {1, 0, 2}) {
        if (!wanted[axis]) continue;
        // These are the two axes across the line. Their loops leave out the border, so a line
        // starts only from cells of the window.
        const int p = (axis + 1) % 3, q = (axis + 2) % 3;
        std::array<int, 3> at{};
        for (at[p] = Shape[p].Lower + 1; at[p] < Shape[p].Upper; ++at[p])
          for (at[q] = Shape[q].Lower + 1; at[q] < Shape[q].Upper; ++at[q]) {
            const auto lengths = axis == 0   ? lengthsI_.Slice(1, at[1])
                                 : axis == 1 ? lengthsJ_.Slice(0, at[0])
                                             : lengthsK_.Line(2, at);
            const auto line = [&](const auto& field) { return field.Line(axis, at); };
            // A line counts its border cell as 1 where the driver counts it as 0, so 2 to 5 here
            // are the same cells as 1 to 4 there.
            routine(axis, 2, Last[axis] + 1, 0.5f, lengths, line(values_), line(rates_[axis]),
                    line(volumes_), line(maps_[axis]), line(lines.Ti), line(lines.E), line(lines.D),
                    line(lines.F));
          }
      }
      EXPECT_TRUE(std::ranges::equal(whole.Ti, lines.Ti));
      EXPECT_TRUE(std::ranges::equal(whole.E, lines.E));
      EXPECT_TRUE(std::ranges::equal(whole.D, lines.D));
      EXPECT_TRUE(std::ranges::equal(whole.F, lines.F));
      // Two systems left at zero would also be equal, so something must have moved.
      EXPECT_GT(std::ranges::max(whole.Ti), 0.01);
      // Ti starts at 0 and so holds only changes; weighted by volume they must cancel out, border
      // cells included.
      EXPECT_NEAR(std::inner_product(whole.Ti.begin(), whole.Ti.end(), volumes_.begin(), 0.0), 0,
                  1e-4);
    }
  }

  /// Calls a driver with the arguments that both have, and then `more`.
  void Drive(auto driver, System& system, bool i, bool j, bool k, auto... more) {
    // The bounds go in the order i, j, k, but all that follows puts j before i. The exchanged
    // arguments have the same types, so the compiler would not notice a mistake here; the
    // different random fields do.
    driver(1, Last[0], 1, Last[1], 1, Last[2], lengthsJ_, lengthsI_, lengthsK_, maps_[1], maps_[0],
           maps_[2], rates_[1], rates_[0], rates_[2], 0.5f, values_, volumes_, system.Ti, system.E,
           system.D, system.F, Theta[1], Theta[0], Theta[2], j, i, k, more...);
  }

  // Must stay above the arrays, whose initialisers draw from it. The fixed seed and the order of
  // the members decide the numbers each array gets.
  std::mt19937 random_{1};
  Array<float, 2> lengthsI_ = Random<float, 2>(1, 2), lengthsJ_ = Random<float, 2>(1, 2);
  Array<float, 3> lengthsK_ = Random<float>(1, 2), values_ = Random<float>(0, 9);
  Array<double, 3> volumes_ = Random<double>(2, 4);
  Array<double, 3> rates_[3] = {Random<double>(-1, 1), Random<double>(-1, 1),
                                Random<double>(-1, 1)};
  Array<int, 3> maps_[3] = {Random<int>(0.9, 2), Random<int>(0.9, 2), Random<int>(0.9, 2)};
};

TEST_F(Transport3D, AdvectionGivesEachDirectionItsOwnArraysAndScheme) {
  const struct {
    int method[2], limiter[2];
    bool upwind[2];
  } schemes[] = {{{SchemeTVD, SchemeCentral}, {LimiterSuperbee, 0}, {true, false}},
                 {{SchemeCentral, SchemeTVD}, {0, LimiterVanLeer}, {false, true}}};
  for (const auto& s : schemes)
    ExpectSameAsLineByLine(
        [&](System& system, auto... wanted) {
          Drive(ComputeAdvection3D, system, wanted..., s.method[0], s.method[1], s.limiter[0],
                s.limiter[1], 10.f, s.upwind[0], s.upwind[1]);
        },
        [&](int axis, auto... line) {
          // Picks the second entry of each pair for k and the first for both i and j, which share
          // one scheme.
          const bool vertical = axis == 2;
          ComputeAdvection1D(line..., s.method[vertical], s.limiter[vertical], Theta[axis], 10,
                             s.upwind[vertical]);
        });
}

TEST_F(Transport3D, DiffusionActsOnTheCellValuesInEachDirection) {
  ExpectSameAsLineByLine(
      [&](System& system, auto... wanted) { Drive(ComputeDiffusion3D, system, wanted...); },
      [&](int axis, auto... line) { ComputeDiffusion1D(line..., Theta[axis]); });
}

}  // namespace
}  // namespace korva::test
