/*
 * Evaluates polynomial fits for sea water in single precision and keeps no state between calls.
 * `Sigma` picks the equation of state: three choices start from `SigmaUNESCO` and may pass its
 * value through a pressure correction, while the others ignore the pressure. Two of the
 * corrections hand their own table of coefficients to `Compressed`. Coefficients are grouped by
 * powers of pressure, salinity and temperature, so the place of a number in a table decides what
 * it multiplies.
 */
#include "base/Functions/SeaWater.h"

#include <array>
#include <cmath>

namespace korva {
namespace {

constexpr float ReferenceSalinity = 35;

/// A polynomial in the temperature, given by its coefficients from the constant term up.
struct Polynomial {
  // Places that a shorter list leaves out are 0 and add nothing.
  std::array<float, 6> coefficients{};

  float operator()(float temperature) const {
    float sum = 0;
    // Horner's scheme, from the highest power down: {5890, 38, -0.375} at 10 degrees goes through
    // -0.375 and 34.25 to 6232.5.
    for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c)
      sum = sum * temperature + *c;
    return sum;
  }
};

/// The form of the UNESCO fits: the value for fresh water, a term in S and a term in S^1.5.
struct Fit {
  Polynomial fresh, salt, saltAndAHalf;

  float operator()(float temperature, float salinity) const {
    return fresh(temperature) + salt(temperature) * salinity +
           saltAndAHalf(temperature) * std::sqrt(salinity * salinity * salinity);
  }
};

// The 1000 comes off the constant term, so the sum stays small and single precision keeps more
// decimals of sigma. A `Fit` has no place for the term in S squared, which `SigmaUNESCO` adds.
constexpr Fit SurfaceSigma{
    {999.842594f - 1000, 0.06793952f, -0.00909529f, 1.001685e-4f, -1.120083e-6f, 6.536332e-9f},
    {0.824493f, -0.0040899f, 7.6438e-5f, -8.2467e-7f, 5.3875e-9f},
    {-0.00572466f, 1.0227e-4f, -1.6546e-6f}};

/// The secant bulk modulus in bars: the factors of the pressure to the powers 0, 1 and 2.
using BulkModulus = std::array<Fit, 3>;

constexpr BulkModulus ModulusUNESCO{
    Fit{{19652.21f, 148.4206f, -2.327105f, 0.01360477f, -5.155288e-5f},
        {54.6746f, -0.603459f, 0.0109987f, -6.167e-5f},
        {0.07944f, 0.016483f, -5.3009e-4f}},
    Fit{{3.239908f, 0.00143713f, 1.16092e-4f, -5.77905e-7f},
        {0.0022838f, -1.0981e-5f, -1.6078e-6f},
        {1.91075e-4f}},
    Fit{{8.50935e-5f, -6.12293e-6f, 5.2787e-8f}, {-9.9348e-7f, 2.0816e-8f, 9.1697e-10f}, {}}};

// Must keep the units and layout of `ModulusUNESCO`, since `Compressed` reads both tables alike.
constexpr BulkModulus ModulusJMD95{
    Fit{{19659.33f, 144.4304f, -1.706103f, 0.009648704f, -4.190253e-5f},
        {52.84855f, -0.3101089f, 0.006283263f, -5.084188e-5f},
        {0.388664f, 0.009085835f, -4.619924e-4f}},
    Fit{{3.186519f, 0.02212276f, -2.984642e-4f, 1.9564154e-6f},
        {0.006704388f, -1.847318e-4f, 2.059331e-7f},
        {1.480266e-4f}},
    Fit{{2.102898e-4f, -1.202016e-5f, 1.39468e-7f},
        {-2.040237e-6f, 6.128773e-8f, 6.207323e-10f},
        {}}};

/// The specific heat: the factors of the pressure in bars to the powers 0 to 3.
constexpr Fit SpecificHeatTerms[] = {
    {{4217.4f, -3.720283f, 0.1412855f, -2.654387e-3f, 2.093236e-5f},
     {-7.643575f, 0.1072763f, -1.38385e-3f},
     {0.1770383f, -4.07718e-3f, 5.148e-5f}},
    {{-0.49592f, 1.45747e-2f, -3.13885e-4f, 2.0357e-6f, 1.7168e-8f},
     {4.9247e-3f, -1.28315e-4f, 9.802e-7f, 2.5941e-8f, -2.9179e-10f},
     {-1.2331e-4f, -1.517e-6f, 3.122e-8f}},
    {{2.4931e-4f, -1.08645e-5f, 2.87533e-7f, -4.0027e-9f, 2.2956e-11f},
     {-2.9558e-6f, 1.17054e-7f, -2.3905e-9f, 1.8448e-11f},
     {9.971e-8f}},
    {{-5.422e-8f, 2.638e-9f, -6.5637e-11f, 6.136e-13f},
     {5.54e-10f, -1.7682e-11f, 3.513e-13f},
     {0, -1.43e-12f}}};

float Compressed(const BulkModulus& terms, float temperature, float salinity, float pressure,
                 float sigma0) {
  const float bars = 0.1f * pressure;
  const float modulus = terms[0](temperature, salinity) + terms[1](temperature, salinity) * bars +
                        terms[2](temperature, salinity) * bars * bars;
  // The density is that at the surface times K / (K - p). Taking 1000 off gives this quotient
  // without a difference of two large densities. Fresh water at 0 degrees and 1000 dbar has p =
  // 100 bars, K = 19977 and sigma0 = -0.157, which makes 4.87.
  return (modulus * sigma0 + 1000 * bars) / (modulus - bars);
}

}  // namespace

float Sigma(int Method, bool PressureCorrection, float Temperature, float Salinity,
            float Pressure) {
  // The three methods that come through here share one surface value, so without
  // `PressureCorrection` their results are equal.
  const auto correctedBy = [&](auto correction) {
    const float sigma0 = SigmaUNESCO(Temperature, Salinity);
    return PressureCorrection ? correction(Temperature, Salinity, Pressure, sigma0) : sigma0;
  };
  switch (Method) {
    case DensityLeendertse:
      return SigmaLeendertse(Temperature, Salinity);
    case DensityUNESCO:
      return correctedBy(SigmaUNESCOPressureCorrection);
    case DensityLinear:
      return 25 + 0.78f * (Salinity - 33.75f);
    case DensityMel96:
      return correctedBy(SigmaMel96PressureCorrection);
    case DensityJMD95:
      return correctedBy(SigmaJMD95PressureCorrection);
    case DensityWang:
      return SigmaWang(Temperature, Salinity);
    default:
      return 25;
  }
}

float Density(int Method, bool PressureCorrection, float Temperature, float Salinity,
              float Pressure) {
  // Floats near 1025 are about 0.00012 apart, so small differences in density are better taken
  // from `Sigma`.
  return Sigma(Method, PressureCorrection, Temperature, Salinity, Pressure) + 1000;
}

float SigmaUNESCO(float Temperature, float Salinity) {
  return SurfaceSigma(Temperature, Salinity) + 4.8314e-4f * Salinity * Salinity;
}

float SigmaLeendertse(float Temperature, float Salinity) {
  constexpr Polynomial freshP0{5890, 38, -0.375f};
  constexpr Polynomial freshLambda{1779.5f, 11.25f, -0.0745f}, saltLambda{3.8f, 0.01f};
  const float p0 = freshP0(Temperature) + 3 * Salinity;
  const float lambda = freshLambda(Temperature) - saltLambda(Temperature) * Salinity;
  // The quotient is the density in g/cm3. At 10 degrees and a salinity of 35, `p0` is 6337.5 and
  // `lambda` 1748.05, which gives 26.88.
  return 1000 * (p0 / (lambda + 0.698f * p0) - 1);
}

float SigmaWang(float Temperature, float Salinity) {
  constexpr Polynomial atReference{28.152f, -0.0735f, -0.00469f}, salt{0.802f, -0.002f};
  return atReference(Temperature) + salt(Temperature) * (Salinity - ReferenceSalinity);
}

float SigmaUNESCOPressureCorrection(float Temperature, float Salinity, float Pressure,
                                    float Sigma0) {
  return Compressed(ModulusUNESCO, Temperature, Salinity, Pressure, Sigma0);
}

float SigmaJMD95PressureCorrection(float Temperature, float Salinity, float Pressure,
                                   float Sigma0) {
  return Compressed(ModulusJMD95, Temperature, Salinity, Pressure, Sigma0);
}

float SigmaMel96PressureCorrection(float Temperature, float Salinity, float Pressure,
                                   float Sigma0) {
  constexpr Polynomial surfaceSpeed{1449.1f, 4.55f, -0.045f};
  const float soundSpeed =
      surfaceSpeed(Temperature) + 0.00821f * Pressure + 1.34f * (Salinity - ReferenceSalinity);
  const float q = 1 / (soundSpeed * soundSpeed);
  // The factor 1e4 turns decibars into pascals, and a pressure over a squared speed of sound is a
  // density. At 10 degrees, a salinity of 35 and 1000 dbar, the speed is 1498.31 m/s and 4.45
  // kg/m3 are added.
  return Sigma0 + 1e4f * Pressure * q * (1 - 0.2f * Pressure * q);
}

float ConvertTemperature(float Temperature, float Salinity, float Pressure) {
  constexpr Polynomial first{3.6504e-5f, 8.3198e-6f, -5.4065e-8f, -4.0274e-10f};
  constexpr Polynomial firstSalt{1.7439e-6f, -2.9778e-8f};
  constexpr Polynomial second{8.9309e-9f, -3.1628e-10f, -2.1987e-12f};
  constexpr Polynomial third{-1.6056e-13f, 5.0484e-15f};
  // The salinity terms vanish at 35, and a pressure of 0 returns the temperature unchanged.
  const float excess = Salinity - ReferenceSalinity;
  const float linear = first(Temperature) + firstSalt(Temperature) * excess;
  const float quadratic = 4.1057e-11f * excess - second(Temperature);
  const float squared = Pressure * Pressure;
  return Temperature - Pressure * linear + squared * quadratic -
         squared * Pressure * third(Temperature);
}

float SpecificHeatUNESCO(float Salinity, float Temperature, float Depth) {
  const float bars = 0.1006506f * Depth;  // under water of 1026 kg/m3
  const float root = std::sqrt(std::abs(Salinity));
  // Written out rather than calling the `Fit`, whose root of S cubed is NaN for a negative
  // salinity; the root of the absolute value stays finite.
  const auto term = [&](int power) {
    const Fit& fit = SpecificHeatTerms[power];
    return fit.fresh(Temperature) +
           (fit.salt(Temperature) + fit.saltAndAHalf(Temperature) * root) * Salinity;
  };
  return term(0) + ((term(3) * bars + term(2)) * bars + term(1)) * bars;
}

}  // namespace korva
