/*
 * Computes a settling velocity in two regimes that meet at `CHS`, and reports the input before
 * stopping where neither applies.
 */
#include "base/Functions/Sediment.h"

#include <cmath>

#include "platform/Screen.h"
#include "platform/Stop.h"

namespace korva {

float SettlingVelocity(float Concentration, float CHS, float Coefficient, float KL1,
                       float FreeExponent, float HinderedExponent, int i, int j, int k) {
  if (Concentration >= 0 && Concentration < CHS)
    return Coefficient * std::pow(Concentration, FreeExponent);
  const float hindrance = KL1 * (Concentration - CHS);
  if (hindrance >= 0 && hindrance < 1)
    return Coefficient * std::pow(CHS, FreeExponent) * std::pow(1 - hindrance, HinderedExponent);
  // Past 1 the base 1 - X would be negative, and its power NaN for a fractional exponent.
  if (hindrance >= 1 && Concentration < 10.0f) return 0;

  // A NaN concentration also ends here, as it fails the comparisons above.
  Print("Concentration (g/l)          = ", Concentration);
  Print("KL1 * (Concentration - CHS)  = ", hindrance);
  Print("Cell(i, j, k)                = ", i, j, k);
  Stop("Error computing the settling velocity - SettlingVelocity - ModuleFunctions");
}

}  // namespace korva
