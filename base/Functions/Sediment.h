// The settling of suspended sediment.
#pragma once

namespace korva {

/// The settling velocity at the concentration C (g/l), in the unit that `Coefficient` K gives it:
/// K C^m below `CHS`, and from there on, hindered, K CHS^m (1 - X)^q with X = KL1 (C - CHS). From
/// X = 1 on it is 0, provided C is below 10 g/l. A higher concentration there stops the run with
/// lines that name the cell (i, j, k). So does a negative one, but only where it makes X negative,
/// which it does not with a `KL1` of 0.
float SettlingVelocity(float Concentration, float CHS, float Coefficient, float KL1,
                       float FreeExponent, float HinderedExponent, int i, int j, int k);

}  // namespace korva
