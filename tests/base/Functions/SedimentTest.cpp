/*
 * Checks the settling velocity on each branch of its formula, and the report it writes when it
 * stops. The helper fixes the parameters, so that the tests vary the concentration alone.
 */
#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

/// Hindered from 4 g/l, at rest from 8 g/l.
float VelocityAt(float concentration) {
  return SettlingVelocity(concentration, 4, 3, 0.25, 0.5, 2, 7, 8, 9);
}

TEST(Sediment, SettlingSpeedsUpIsHinderedAndEnds) {
  // Below 4 the speed is 3 * c^0.5, so 2.25 gives 4.5. Above it, 6 is multiplied by (1 - 0.25 * (c
  // - 4))^2, so 5 gives 6 * 0.5625 = 3.375.
  const struct {
    float concentration, velocity;
  } cases[] = {{0, 0}, {2.25, 4.5}, {4, 6}, {5, 3.375}, {8, 0}, {9.9, 0}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(VelocityAt(c.concentration), c.velocity) << c.concentration;
}

TEST(Sediment, AnImpossibleConcentrationStopsAndNamesTheCell) {
  const char* text = "Error computing the settling velocity - SettlingVelocity - ModuleFunctions";
  EXPECT_STOP(VelocityAt(10), text);
  EXPECT_STOP(VelocityAt(-1), text,
              " Concentration (g/l)          =   -1.000000    \n"
              " KL1 * (Concentration - CHS)  =   -1.250000    \n"
              " Cell(i, j, k)                =            7           8           9\n");
}

}  // namespace
}  // namespace korva::test
