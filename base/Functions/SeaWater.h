// Density, potential temperature and specific heat of sea water.
//
// Temperatures are in degrees Celsius, salinities on the practical scale, and pressures in decibars
// above that of the atmosphere. Sigma is the density less 1000, in kg/m3. No argument is checked: a
// negative salinity makes the UNESCO and JMD95 densities NaN.
#pragma once

namespace korva {

// The equations of state of `Sigma` and `Density`.
inline constexpr int DensityLeendertse = 1;
inline constexpr int DensityUNESCO = 2;
inline constexpr int DensityLinear = 3;  ///< 25 at a salinity of 33.75, and 0.78 more per unit.
inline constexpr int DensityMel96 = 4;
inline constexpr int DensityJMD95 = 5;
inline constexpr int DensityConstant = 6;  ///< 25. Any unknown code means this, too.
inline constexpr int DensityWang = 7;

/// Sigma by the chosen equation of state. `DensityUNESCO`, `DensityMel96` and `DensityJMD95` all
/// start from `SigmaUNESCO` and differ in their pressure correction; the others have none.
float Sigma(int Method, bool PressureCorrection, float Temperature, float Salinity, float Pressure);

/// `Sigma` plus 1000.
float Density(int Method, bool PressureCorrection, float Temperature, float Salinity,
              float Pressure);

/// Sigma at one atmosphere (UNESCO 1981), for -2 to 40 degrees and salinities up to 42.
float SigmaUNESCO(float Temperature, float Salinity);

/// Sigma at one atmosphere by Eckart's equation.
float SigmaLeendertse(float Temperature, float Salinity);

/// Sigma at one atmosphere by a short fit around a salinity of 35.
float SigmaWang(float Temperature, float Salinity);

// Sigma at `Pressure`, from its value `Sigma0` at one atmosphere.

/// UNESCO 1981, which is fitted to the temperature in situ.
float SigmaUNESCOPressureCorrection(float Temperature, float Salinity, float Pressure,
                                    float Sigma0);
/// Jackett and McDougall 1995, which is fitted to the potential temperature.
float SigmaJMD95PressureCorrection(float Temperature, float Salinity, float Pressure, float Sigma0);
/// Mellor 1996, which is fitted to the potential temperature.
float SigmaMel96PressureCorrection(float Temperature, float Salinity, float Pressure, float Sigma0);

/// The potential temperature, referred to the surface, of a temperature in situ. Two signs differ
/// from Bryden's formula, which makes the result 0.05 degrees warmer than his at 10 degrees and
/// 10,000 dbar; they are kept because calibrated models may rely on them.
float ConvertTemperature(float Temperature, float Salinity, float Pressure);

/// Specific heat in J/(kg K) (Fofonoff and Millard 1983). Mind the arguments: the salinity comes
/// first, and `Depth` is in metres.
float SpecificHeatUNESCO(float Salinity, float Temperature, float Depth);

}  // namespace korva
