// Light limitation of phytoplankton, and the decay of bacteria.
#pragma once

namespace korva {

/// Steele's light limitation averaged over a layer, from 0 to 1. `Radiation` is that at the top of
/// the layer, in the unit of `OptimalRadiation`. `Thickness` times `Extinction` is the optical
/// depth: below 1e-4 in magnitude the result is the limitation at the top, and just above that it
/// has about three correct digits. A negative result, as from a negative radiation, becomes 0 with
/// a warning on the screen.
float PhytoLightLimitationFactor(float Thickness, float Radiation, float Extinction,
                                 float OptimalRadiation);

// The seconds in which 90 % of the bacteria die. Temperature in degrees Celsius, salinity on the
// practical scale.

/// Every unit of `Light` adds 0.113 per day to the decay rate.
float ComputeT90_Canteras(float Temperature, float Salinity, float Light);
/// `LightDecayRate` is per day.
float ComputeT90_Chapra(float Temperature, float Salinity, float LightDecayRate);

}  // namespace korva
