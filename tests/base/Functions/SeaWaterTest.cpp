/*
 * Holds the sea water formulas for density, potential temperature and specific heat to published
 * check values, or to results worked out by hand. Each expectation calls one function with literal
 * input and keeps no state, so a failure points straight at one formula and one set of arguments.
 */
#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

TEST(SeaWater, UNESCOSigmaMatchesThePublishedCheckValues) {
  const struct {
    float salinity, temperature, surface, at10000;
  } cases[] = {{0, 5, -0.03325f, 44.12802f},
               {0, 25, -2.95204f, 37.90204f},
               {35, 5, 27.67547f, 69.48914f},
               {35, 25, 23.34306f, 62.53817f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surface);
    // The table lists salinity before temperature, while the functions take temperature first.
    EXPECT_NEAR(SigmaUNESCO(c.temperature, c.salinity), c.surface, 2e-5);
    EXPECT_NEAR(Sigma(2, true, c.temperature, c.salinity, 10000), c.at10000, 3e-5);
  }
}

TEST(SeaWater, JMD95DensityMatchesThePublishedCheckValue) {
  EXPECT_NEAR(Density(5, true, 3, 35.5f, 3000), 1041.83267, 2e-4);
  // The higher powers of the temperature show only in warm water. From the published coefficients.
  EXPECT_NEAR(Sigma(5, true, 30, 38, 9000), 58.11571, 3e-5);
}

TEST(SeaWater, PressureCountsOnlyWhenAskedForAndTheMethodHasACorrection) {
  // With the switch off, a pressure of 4000 must change nothing; with it on, a pressure of 0 must
  // add nothing. Both therefore return the surface value found above for salinity 35 at 5 degrees.
  for (const int method : {2, 4, 5}) {
    EXPECT_NEAR(Sigma(method, false, 5, 35, 4000), 27.67547, 2e-5) << method;
    EXPECT_NEAR(Sigma(method, true, 5, 35, 0), 27.67547, 2e-5) << method;
  }
  // By hand, with a speed of sound of 1499.82 m/s.
  EXPECT_NEAR(Sigma(4, true, 10, 30, 2000) - SigmaUNESCO(10, 30), 8.88944, 2e-5);

  const std::pair<int, double> byHand[] = {{1, 22.9498}, {3, 22.075}, {7, 23.038}, {6, 25},
                                           {0, 25},      {8, 25},     {-1, 25}};
  for (const auto& [method, sigma] : byHand)
    EXPECT_NEAR(Sigma(method, true, 10, 30, 2000), sigma, 2e-4) << method;
}

TEST(SeaWater, PotentialTemperatureKeepsItsOffsetFromBryden) {
  constexpr double bryden = 8.4678516;
  // Twice the two terms of opposite sign, at 10 degrees and 10,000 dbar.
  constexpr double offset = 2 * (4.0274e-3 + 2.1987e-2);
  EXPECT_NEAR(ConvertTemperature(10, 25, 10000), bryden + offset, 5e-6);
}

TEST(SeaWater, SpecificHeatMatchesThePublishedCheckValue) {
  constexpr float depthOf1000Bar = 9935.36f;
  // The first two arguments are equal here, so an exchange of salinity and temperature would show
  // only in the next check, which has 35 and 0.
  EXPECT_NEAR(SpecificHeatUNESCO(40, 40, depthOf1000Bar), 3849.500, 2e-3);
  EXPECT_NEAR(SpecificHeatUNESCO(35, 0, 0), 3986.5, 0.05);
}

}  // namespace
}  // namespace korva::test
