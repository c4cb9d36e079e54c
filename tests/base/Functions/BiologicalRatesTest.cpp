/*
 * Compares the light limitation with a numerical integral and the two T90 formulas with fixed
 * results, and checks the warning that replaces a negative limitation by zero.
 */
#include <cmath>

#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

TEST(BiologicalRates, LightLimitationIsTheMeanOfSteelesCurveOverTheLayer) {
  constexpr int slices = 1000;
  // The closed form of the integral divides by 0.25 * thickness, so the tiny and the zero
  // thicknesses test the limit in which it breaks down.
  for (const float thickness : {0.0f, 4e-8f, -4e-7f, 0.5f, 20.0f})
    for (const float radiation : {0.0f, 40.0f, 300.0f}) {
      double mean = 0;
      for (int n = 0; n < slices; ++n) {
        const double light = radiation / 100 * std::exp(-0.25 * thickness * (n + 0.5) / slices);
        mean += light * std::exp(1 - light) / slices;
      }
      EXPECT_NEAR(PhytoLightLimitationFactor(thickness, radiation, 0.25f, 100), mean, 1e-5)
          << thickness << " m, " << radiation;
    }
}

TEST(BiologicalRates, NegativeLightLimitationBecomesZeroWithAWarning) {
  // The relative light is -1 at the top and -0.368 at the bottom, so the mean is e * (exp(0.368) -
  // e) = -3.462.
  const auto lines = Lines(ScreenOf([] { EXPECT_EQ(PhytoLightLimitationFactor(1, -5, 1, 5), 0); }));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(Contains(lines[0], " Light Limitation Factor negative  -3.46204"));
  EXPECT_EQ(lines[1], " Set to zero");
  EXPECT_EQ(lines[2], " Function PhytoLightLimitationFactor - WRN01");
}

TEST(BiologicalRates, T90MatchesHandCalculations) {
  // Both tolerances are about a millionth of the value, close to what single precision can hold.
  EXPECT_NEAR(ComputeT90_Canteras(10, 35, 100), 14317.23, 0.02);
  EXPECT_NEAR(ComputeT90_Chapra(10, 35, 0.5f), 157604.3, 0.2);
}

}  // namespace
}  // namespace korva::test
