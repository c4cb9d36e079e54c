// The terms of the heat balance at the water surface.
//
// Fluxes are in W/m2 and positive when the water gains heat. Temperatures are in degrees Celsius,
// wind speeds in m/s and densities in kg/m3.
#pragma once

namespace korva {

/// Long-wave radiation absorbed from the atmosphere. `CloudTerm` is 0 under a clear sky and 1 under
/// an overcast one, and enters linearly.
float LongWaveDownward(float CloudTerm, float AirTemperature);

/// Long-wave radiation emitted by the water; always negative.
float LongWaveUpward(float WaterTemperature);

/// In mbar. The formula has 273.2 where Tetens has 237.3, and so gives 19.8 mbar at 20 degrees
/// where tables have 23.4. It is kept, here and in `LatentHeat`, because calibrated models may rely
/// on it.
float SaturatedVaporPressure(float Temperature);

/// In J/kg.
float LatentHeatOfVaporization(float Temperature);

/// Evaporation in m/s for each mbar of difference in vapour pressure.
float WindFunction(float WindSpeed);

/// The flux by evaporation or condensation. `RelativeHumidity` is a fraction.
float LatentHeat(float WaterDensity, float WaterTemperature, float AirTemperature,
                 float RelativeHumidity, float WindSpeed);

/// The flux by conduction and convection.
float SensibleHeat(float WaterDensity, float WaterTemperature, float AirTemperature,
                   float WindSpeed);

}  // namespace korva
