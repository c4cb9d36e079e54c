/*
 * Computes heat fluxes at the water surface from empirical formulas, without shared state. The two
 * turbulent fluxes use the same evaporation rate and latent heat, so a change to `WindFunction`
 * moves both.
 */
#include "base/Functions/SurfaceFluxes.h"

#include <cmath>

#include "base/Functions/Celsius.h"

namespace korva {

float LongWaveDownward(float CloudTerm, float AirTemperature) {
  // The emissivity of air, 0.937e-5 per squared kelvin, times the constant of `LongWaveUpward`.
  constexpr float clearSky = 5.1524974e-13f;
  // The emissivity grows with the square of the temperature and the emission with its fourth
  // power, hence the sixth.
  return clearSky * (1 + 0.17f * CloudTerm) * std::pow(Kelvin(AirTemperature), 6.0f);
}

float LongWaveUpward(float WaterTemperature) {
  // The emissivity of water, 0.97, times the Stefan-Boltzmann constant, 5.669e-8.
  constexpr float emission = 5.49893e-8f;
  return -emission * std::pow(Kelvin(WaterTemperature), 4.0f);
}

float SaturatedVaporPressure(float Temperature) {
  return 6.108f * std::exp(17.27f * Temperature / (Temperature + 273.2f));
}

float LatentHeatOfVaporization(float Temperature) { return (2499 - 2.36f * Temperature) * 1000; }

// The constant part keeps evaporation going in still air.
float WindFunction(float WindSpeed) { return 4.18e-9f + 9.5e-10f * WindSpeed; }

float LatentHeat(float WaterDensity, float WaterTemperature, float AirTemperature,
                 float RelativeHumidity, float WindSpeed) {
  // The air touching the water counts as saturated, so humidity scales the second term alone.
  const float deficit = SaturatedVaporPressure(WaterTemperature) -
                        RelativeHumidity * SaturatedVaporPressure(AirTemperature);
  return -WaterDensity * LatentHeatOfVaporization(WaterTemperature) * WindFunction(WindSpeed) *
         deficit;
}

float SensibleHeat(float WaterDensity, float WaterTemperature, float AirTemperature,
                   float WindSpeed) {
  // Turns a temperature difference into an equivalent one in vapour pressure.
  constexpr float bowen = 0.61f;  // mbar per degree
  return bowen * WaterDensity * LatentHeatOfVaporization(WaterTemperature) *
         WindFunction(WindSpeed) * (AirTemperature - WaterTemperature);
}

}  // namespace korva
