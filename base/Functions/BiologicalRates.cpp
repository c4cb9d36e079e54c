/*
 * Gives growth and decay factors from closed formulas, with the two T90 functions differing only
 * in the daily decay rate that they pass to T90Seconds.
 */
#include "base/Functions/BiologicalRates.h"

#include <cmath>

#include "base/Functions/Celsius.h"
#include "platform/Screen.h"

namespace korva {
namespace {

// 2.303 is the natural logarithm of 10, so a decay of 1 per day gives about 198,979 seconds.
float T90Seconds(float decayPerDay) { return 2.303f / decayPerDay * 24 * 3600; }

}  // namespace

float PhytoLightLimitationFactor(float Thickness, float Radiation, float Extinction,
                                 float OptimalRadiation) {
  constexpr float e = 2.7182817f;
  // With an optical depth of 1 and optimal radiation at the top, bottom is 0.368 and the factor
  // about 0.88.
  const float opticalDepth = Thickness * Extinction;
  const float top = Radiation / OptimalRadiation;
  const float bottom = top * std::exp(-opticalDepth);
  // In so thin a layer, the difference of the two exponentials would be mostly rounding.
  const float factor = std::abs(opticalDepth) < 1e-4f
                           ? e * top * std::exp(-top)
                           : e / opticalDepth * (std::exp(-bottom) - std::exp(-top));
  if (factor < 0) {
    Print("Light Limitation Factor negative", factor);
    Print("Set to zero");
    Print("Function PhytoLightLimitationFactor - WRN01");
    return 0;
  }
  return factor;
}

float ComputeT90_Canteras(float Temperature, float Salinity, float Light) {
  return T90Seconds(2.533f * TemperatureFactor(1.04f, Temperature) * std::pow(1.012f, Salinity) +
                    0.113f * Light);
}

float ComputeT90_Chapra(float Temperature, float Salinity, float LightDecayRate) {
  // Salinity 35 makes the bracket 1.5 per day.
  return T90Seconds((0.8f + 0.02f * Salinity) * TemperatureFactor(1.07f, Temperature) +
                    LightDecayRate);
}

}  // namespace korva
