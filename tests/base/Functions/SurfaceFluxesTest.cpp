#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

TEST(SurfaceFluxes, WarmWaterUnderCoolAirMatchesHandCalculations) {
  EXPECT_NEAR(LongWaveDownward(0.5f, 10), 265.5322 * 1.085, 1e-3);
  EXPECT_NEAR(LongWaveUpward(20), -406.1045, 1e-3);
  EXPECT_NEAR(SaturatedVaporPressure(20), 19.8387, 1e-4);
  // At 20 degrees and 5 m/s: 1000 x 2451800 x 8.93e-9 W/m2 for each mbar.
  constexpr double perMbar = 21.894574;
  EXPECT_NEAR(LatentHeat(1000, 20, 10, 0.5f, 5), -perMbar * (19.83871 - 0.5 * 11.23929), 1e-3);
  EXPECT_NEAR(SensibleHeat(1000, 20, 10, 5), -perMbar * 6.1, 1e-3);
}

}  // namespace
}  // namespace korva::test
