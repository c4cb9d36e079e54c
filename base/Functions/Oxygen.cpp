/*
 * Computes oxygen saturation by three separate fits, and a wind-driven transfer velocity. Two of
 * the fits take the exponential of a series in reciprocal kelvin, while the third goes through a
 * piecewise linear Henry constant. The functions keep no state between calls.
 */
#include "base/Functions/Oxygen.h"

#include <algorithm>
#include <cmath>

#include "base/Functions/Celsius.h"
#include "platform/Screen.h"
#include "platform/Stop.h"

namespace korva {
namespace {

/// The sum of `coefficients[n] / kelvin^n`.
template <std::size_t Count>
float InverseSeries(const float (&coefficients)[Count], float kelvin) {
  // `power` starts at 1, so the first coefficient is the constant term.
  float sum = 0, power = 1;
  for (const float coefficient : coefficients) {
    sum += coefficient / power;
    power *= kelvin;
  }
  return sum;
}

/// In 10^4 atmospheres per mole fraction.
float HenryConstant(float temperature) {
  constexpr struct {
    float upTo, slope, intercept;
  } bands[] = {{10, 0.072f, 2.55f}, {30, 0.074f, 2.53f}, {40, 0.06f, 2.95f}, {50, 0.053f, 3.23f}};
  // The search leaves out the last band, so a temperature above 40 falls through to it and the
  // pointer is always valid. Neighbouring bands meet at their limits: at 10 degrees both give
  // 3.27.
  const auto* band = std::find_if(std::begin(bands), std::end(bands) - 1,
                                  [&](const auto& next) { return temperature <= next.upTo; });
  return band->slope * temperature + band->intercept;
}

/// In m/day at 20 degrees.
float TransferVelocity(int method, float wind) {
  const float squared = wind * wind;
  switch (method) {
    case 2:
      return wind <= 3.5f ? 0.2f * wind : 0.057f * squared;
    case 3:
      return 0.728f * std::sqrt(wind) - 0.317f * wind + 0.0372f * squared;
    case 4:
      return 0.0986f * std::pow(wind, 1.64f);
    case 5: {
      constexpr float diffusivity = 1.76256e-4f;  // m2/day
      // The limit on the wind keeps the film's thickness positive.
      const float filmMicrometres = 200 - 60 * std::sqrt(std::min(wind, 11.0f));
      // Diffusivity over film thickness, with micrometres turned into metres. A wind of 4 leaves a
      // film of 80 micrometres and gives about 2.2 m/day.
      return diffusivity / (filmMicrometres * 1e-6f);
    }
    case 6:
      return 0.5f + 0.05f * squared;
    case 7:
      return wind <= 5.5f ? 0.362f * std::sqrt(wind) : 0.0277f * squared;
    case 8:
      return 0.64f + 0.128f * squared;
    case 9:
      return wind <= 4.1f ? 0.156f * std::pow(wind, 0.63f) : 0.0269f * std::pow(wind, 1.9f);
    case 10:
      return 0.0276f * squared;
    case 11:
      return 0.0432f * squared;
    case 12:
      return 0.319f * wind;
    case 13:
      return wind <= 1.6f ? 0.398f : 0.155f * squared;
    default:
      Print("Unknown Aeration method");
      Stop("AerationFlux - ModuleFunctions - ERR01");
  }
}

}  // namespace

float OxygenSaturation(float Temperature, float Salinity) {
  constexpr float fresh[] = {-139.34411f, 1.575701e5f, -6.642308e7f, 1.2438e10f, -8.621949e11f};
  constexpr float perChlorinity[] = {0.031929f, -19.428f, 3867.3f};
  const float kelvin = Kelvin(Temperature);
  // The salt series is per unit of chlorinity, so a salinity of 35 enters as about 19.37.
  const float chlorinity = Salinity / 1.80655f;
  return std::exp(InverseSeries(fresh, kelvin) - chlorinity * InverseSeries(perChlorinity, kelvin));
}

float OxygenSaturationHenry(float Temperature) {
  constexpr float partialPressure = 0.21f;  // atmospheres
  constexpr float waterMolesPerLitre = 55.6f;
  // Pressure over Henry constant is a mole fraction, which the moles of water in a litre turn into
  // a concentration. At 25 degrees the constant is 4.38e4, giving about 2.67e-4.
  return partialPressure / (HenryConstant(Temperature) * 1e4f) * waterMolesPerLitre;
}

float OxygenSaturationCEQUALW2(float Temperature, float Salinity, float PressureFactor) {
  // The `perChlorinity` values of `OxygenSaturation` divided by 1.80655, so salinity is used here
  // without conversion.
  constexpr float perSalinity[] = {0.017674f, -10.754f, 2140.7f};
  const float fresh =
      std::exp(7.7117f - 1.31403f * std::log(Temperature + 45.93f)) * PressureFactor;
  if (Salinity > 0.5f)
    return std::exp(std::log(fresh) - Salinity * InverseSeries(perSalinity, Kelvin(Temperature)));
  return fresh;
}

float AerationFlux(int Method, float WindSpeed, float Temperature) {
  // The floor applies to the value at 20 degrees, before the temperature factor. Method 10 with a
  // wind of 4 gives 0.44, which is raised to 0.6.
  const float metresPerDay = std::max(TransferVelocity(Method, WindSpeed), 0.6f);
  return metresPerDay * TemperatureFactor(1.024f, Temperature) / 86400;
}

}  // namespace korva
