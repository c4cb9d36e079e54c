// Conversions of a temperature in degrees Celsius. Private to the module.
#pragma once

#include <cmath>

namespace korva {

inline float Kelvin(float celsius) { return celsius + 273.15f; }

/// What a rate known at 20 degrees is multiplied by, if it grows by `perDegree` with every degree.
inline float TemperatureFactor(float perDegree, float celsius) {
  return std::pow(perDegree, celsius - 20);
}

}  // namespace korva
