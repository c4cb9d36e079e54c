// Dissolved oxygen: its saturation, and its exchange with the air.
//
// Temperatures are those of the water, in degrees Celsius; salinities are on the practical scale.
#pragma once

namespace korva {

/// Saturation at one atmosphere, mg/L (Benson and Krause, as in APHA Standard Methods).
float OxygenSaturation(float Temperature, float Salinity);

/// Saturation of fresh water by Henry's law, moles per litre. The Henry constant is interpolated in
/// a table from 0 to 50 degrees, and follows its first or last segment outside that range.
float OxygenSaturationHenry(float Temperature);

/// Saturation in mg/L. `PressureFactor` is the air pressure over that at sea level. Water with a
/// salinity of 0.5 or less counts as fresh.
float OxygenSaturationCEQUALW2(float Temperature, float Salinity, float PressureFactor);

/// The reaeration velocity in m/s under a wind of W m/s. `Method` chooses its value at 20 degrees,
/// in m/day, which is never taken below 0.6; any other code stops the run.
///
///      2  0.2 W up to 3.5 m/s, then 0.057 W^2       8  0.64 + 0.128 W^2
///      3  0.728 W^0.5 - 0.317 W + 0.0372 W^2        9  0.156 W^0.63 up to 4.1, then 0.0269 W^1.9
///      4  0.0986 W^1.64                            10  0.0276 W^2
///      5  a film that thins until W is 11          11  0.0432 W^2
///      6  0.5 + 0.05 W^2                           12  0.319 W
///      7  0.362 W^0.5 up to 5.5, then 0.0277 W^2   13  0.398 up to 1.6, then 0.155 W^2
float AerationFlux(int Method, float WindSpeed, float Temperature);

}  // namespace korva
