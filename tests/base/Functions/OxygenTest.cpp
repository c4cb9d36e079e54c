/*
 * Compares the oxygen saturation formulas with tabulated values and the aeration methods with
 * expected rates per day. The saturation functions take temperature and, but for the Henry one,
 * salinity; AerationFlux takes a method number, a wind speed and a temperature and returns a rate
 * per second.
 */
#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

TEST(Oxygen, SaturationMatchesTheStandardTable) {
  const struct {
    float temperature, chlorinity, saturation;
  } cases[] = {{0, 0, 14.621f},  {20, 0, 9.092f},  {40, 0, 6.412f},
               {0, 20, 11.355f}, {20, 20, 7.346f}, {30, 10, 6.845f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saturation);
    // The table is given by chlorinity, the functions want salinity: a chlorinity of 20 becomes
    // 36.131.
    const float salinity = 1.80655f * c.chlorinity;
    EXPECT_NEAR(OxygenSaturation(c.temperature, salinity), c.saturation, 1.5e-3);
    EXPECT_NEAR(OxygenSaturationCEQUALW2(c.temperature, salinity, 1), c.saturation, 0.01);
  }
  EXPECT_NEAR(OxygenSaturation(20, 0), 9.092, 5e-4);
}

TEST(Oxygen, CEQUALW2ScalesWithPressureAndIgnoresSalinityUpToAHalf) {
  EXPECT_NEAR(OxygenSaturationCEQUALW2(20, 0.5f, 0.8f), 0.8 * 9.09534, 1e-4);
  // Just above 0.5 the whole salinity counts, not merely the excess, so the value drops at once by
  // more than 0.02.
  EXPECT_LT(OxygenSaturationCEQUALW2(20, 0.51f, 0.8f), 0.8 * 9.09534 - 0.02);
}

TEST(Oxygen, HenryConstantFollowsItsTableAndExtendsBothEnds) {
  const std::pair<float, double> constants[] = {{-10, 1.83}, {0, 2.55},   {10, 3.27},
                                                {11, 3.344}, {20, 4.01},  {30, 4.75},
                                                {31, 4.81},  {41, 5.403}, {60, 6.41}};
  // Turns the saturation back into the constant it was computed from. Between entries the constant
  // is linear: at 11 degrees it is 3.27 + (4.01 - 3.27) / 10 = 3.344. At -10 the slope of the
  // first interval continues: 2.55 - 0.72 = 1.83.
  for (const auto& [temperature, henry] : constants)
    EXPECT_NEAR(0.21 * 55.6e-4 / OxygenSaturationHenry(temperature), henry, 1e-5) << temperature;
}

TEST(Oxygen, AerationFollowsEachMethodDownToItsFloor) {
  const struct {
    int method;
    float wind, metresPerDay;
  } cases[] = {{2, 3.5f, 0.7f},   {2, 10, 5.7f},      {3, 10, 2.852138f}, {4, 10, 4.304046f},
               {5, 3, 1.834529f}, {5, 20, 175.8143f}, {6, 10, 5.5f},      {7, 5.5f, 0.848965f},
               {7, 10, 2.77f},    {8, 10, 13.44f},    {9, 4, 0.6f},       {9, 10, 2.136743f},
               {10, 10, 2.76f},   {11, 10, 4.32f},    {12, 10, 3.19f},    {13, 1, 0.6f},
               {13, 10, 15.5f}};
  // The ratio to the expected rate is compared with 1, which makes the tolerance relative for
  // rates from 0.6 to 175.
  for (const auto& c : cases)
    EXPECT_NEAR(AerationFlux(c.method, c.wind, 20) * 86400 / c.metresPerDay, 1, 3e-5)
        << c.method << " at " << c.wind;
  // Without wind the floor of 0.6 applies, and it too is corrected for temperature: 1.267651 is
  // 1.024 to the power 30 - 20.
  EXPECT_NEAR(AerationFlux(12, 0, 30) * 86400, 0.6 * 1.267651, 1e-5);
}

TEST(Oxygen, UnknownAerationMethodStops) {
  for (const int method : {1, 14})
    EXPECT_STOP(AerationFlux(method, 5, 20), "AerationFlux - ModuleFunctions - ERR01",
                " Unknown Aeration method\n");
}

}  // namespace
}  // namespace korva::test
