// A made-up results file: a tidal bay with a shore along one side.
#pragma once

#include <string>

namespace korva {

struct SampleSize {
  int CellsI, CellsJ, Layers;
  int Instants;  ///< Hourly, from 1 January 2010.
};

/// Writes the grid with "OpenPoints", the time axis and "temperature"; if `Complete`, also
/// "VerticalZ" and "water level". The run must have been started.
void WriteSampleResults(const std::string& FileName, const SampleSize& Size, bool Complete);

}  // namespace korva
