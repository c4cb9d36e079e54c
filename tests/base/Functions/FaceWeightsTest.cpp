/*
 * Checks the weights that ComputeAdvectionFace gives to the four cells around a face, two on each
 * side. Face holds a full set of inputs, of which a case changes a few. ExpectWeights compares the
 * weights and then repeats the check on the mirrored line with the flux reversed, so each
 * expectation is written for a positive flux, whose upstream cell is cell 1.
 */
#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

/// A face with a Courant number of 0.5 on a linear profile.
struct Face {
  int Method = SchemeTVD, Limiter = LimiterMinmod;
  FaceStencil Values{1, 2, 3, 4}, Sizes{1, 1, 1, 1};
  std::array<double, 2> Volumes{4, 4};
  double Flux = 1;
  bool Missing = false, UpwindIfMissing = false;

  FaceStencil Weights() const {
    // Filled with a value that no case expects, so that a weight left unwritten is noticed.
    FaceStencil weights{9, 9, 9, 9};
    // The Courant number is the flux times the time step over the volume upstream: 1 * 2 / 4 =
    // 0.5. The other 2 is the largest ratio of volumes at which the higher-order methods are used.
    ComputeAdvectionFace(Values, Volumes, Sizes, 2, Flux, 2, Method, Limiter, Missing,
                         UpwindIfMissing, weights);
    return weights;
  }
};

/// Checks the face, and the same face seen from the other end of its line.
void ExpectWeights(Face face, FaceStencil expected) {
  for (const bool mirrored : {false, true}) {
    const FaceStencil weights = face.Weights();
    for (int cell = 0; cell < 4; ++cell)
      EXPECT_NEAR(weights[cell], expected[cell], 1e-6)
          << "cell " << cell << (mirrored ? ", mirrored" : "");
    // The expected weights turn round with the inputs. All of this works on copies, so the
    // caller's case stays as it was.
    for (FaceStencil* stencil : {&face.Values, &face.Sizes, &expected})
      std::ranges::reverse(*stencil);
    std::ranges::reverse(face.Volumes);
    face.Flux = -face.Flux;
  }
}

TEST(FaceWeights, EachMethodGivesItsWeightsInBothDirections) {
  // Volumes of 4 and 8 are at the allowed ratio of 2 and keep the higher order; 8.001 falls back
  // to upwind. Central weights give each cell the size of the other: sizes 1 and 3 yield 0.75 and
  // 0.25. For TVD with sizes 5, 1, 2, 9, the gradients 1/6 and 1/3 make r = 0.5, and the share
  // downstream is 0.5 * (1 - c) / 2 = 0.125.
  constexpr FaceStencil upwind{0, 1, 0, 0}, quick{-0.125, 0.75, 0.375, 0};
  const struct {
    const char* what;
    Face face;
    FaceStencil weights;
  } cases[] = {
      {"upwind", {.Method = 1, .Missing = true}, upwind},
      {"QUICK at the largest ratio", {.Method = 2, .Volumes = {4, 8}}, quick},
      {"QUICK beyond it", {.Method = 2, .Volumes = {4, 8.001}}, upwind},
      {"QUICKEST beyond it", {.Method = 3, .Volumes = {8.001, 4}}, upwind},
      {"QUICKEST, c = 0", {.Method = 3, .Flux = 1e-9}, {-1 / 6.f, 5 / 6.f, 1 / 3.f, 0}},
      {"QUICKEST, c = 0.5 upstream", {.Method = 3, .Volumes = {4, 8}}, {-0.125, 1, 0.125, 0}},
      {"QUICKEST, c = 1", {.Method = 3, .Flux = 2}, upwind},
      {"central", {.Method = 5, .Sizes = {7, 1, 3, 9}, .Volumes = {1, 99}}, {0, 0.75, 0.25, 0}},
      {"central at a wall", {.Method = 6, .Missing = true}, {0, 0.5, 0.5, 0}},
      {"any method at a wall", {.Method = 9, .Missing = true, .UpwindIfMissing = true}, upwind},
      {"away from a wall", {.Method = 2, .UpwindIfMissing = true}, quick},
      {"TVD, r = 0.5 by the sizes", {.Sizes = {5, 1, 2, 9}}, {0, 0.875, 0.125, 0}},
      {"TVD, flat downstream", {.Limiter = 2, .Values = {1, 2, 2, 0}}, {0, 0.5, 0.5, 0}},
      {"TVD, flat everywhere", {.Limiter = 2, .Values = {2, 2, 2, 2}}, upwind},
      {"TVD, c = 1", {.Limiter = 5, .Flux = 2}, upwind},
      {"TVD on QUICKEST",
       {.Limiter = 5, .Values = {0, 2, 3, 0}, .Flux = 1e-30},
       {0, 1 / 3.f, 2 / 3.f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectWeights(c.face, c.weights);
  }
  // Without a flux no cell is upstream, and these methods put the whole weight on cell 2. That has
  // no mirror image, so ExpectWeights cannot be used.
  for (const int method : {1, 2, 3})
    EXPECT_EQ((Face{.Method = method, .Flux = 0}.Weights()), (FaceStencil{0, 0, 1, 0})) << method;
}

TEST(FaceWeights, LimitersFollowTheirCurves) {
  const float ratios[] = {-1, 0.1, 0.5, 1, 1.5, 9};
  // One row for each limiter and one column for each ratio above.
  const float curves[5][6] = {{0, 0.1, 0.5, 1, 1, 1},
                              {0, 2 / 11.f, 2 / 3.f, 1, 1.2, 1.8},
                              {0, 0.2, 0.75, 1, 1.25, 2},
                              {0, 0.2, 1, 1, 1.5, 2},
                              {0, 0.4, 0.75, 1, 1.25, 4}};
  for (int limiter = 1; limiter <= 5; ++limiter)
    for (int n = 0; n < 6; ++n) {
      SCOPED_TRACE(::testing::Message() << "limiter " << limiter << ", r = " << ratios[n]);
      // The limiter is multiplied by (1 - c) / 2, which is a quarter at c = 0.5.
      const float share = curves[limiter - 1][n] / 4;
      // On equal cells these values differ by r upstream and by 1 downstream. The 50 beyond must
      // not matter.
      ExpectWeights({.Limiter = limiter, .Values = {-ratios[n], 0, 1, 50}},
                    {0, 1 - share, share, 0});
    }
}

TEST(FaceWeights, AnImpossibleMethodOrLimiterStops) {
  // Method 9 passed above because a missing cell with UpwindIfMissing settles the weights before
  // the method is looked at. Without that flag a missing cell does not excuse method 4.
  for (const Face& face :
       {Face{.Method = 0}, Face{.Method = 7}, Face{.Method = 4, .Missing = true}})
    EXPECT_STOP(face.Weights(), "This method is not valid to compute Advection1D");
  EXPECT_STOP(Face{.Limiter = 6}.Weights(),
              "This TVD Limitation option is not valid to compute Advection1D");
}

}  // namespace
}  // namespace korva::test
