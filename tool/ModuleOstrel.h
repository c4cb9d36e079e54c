// One extraction, in three steps that are called once each, in this order. Every failure stops the
// run.
#pragma once

#include <string_view>

namespace korva {

/// Reads the request `DataFile`, checks it against the input, and only then creates the output
/// files, with their time-independent grid data. `ObjExtractID` becomes 1.
void StartOstrel(int& ObjExtractID, std::string_view DataFile);

/// Writes the time axis and the time-dependent fields.
void ModifyOstrel();

/// Closes the output files and frees everything.
void KillOstrel();

}  // namespace korva
