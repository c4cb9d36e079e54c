// Writers of keyword lines, to a unit that the caller has opened.
//
// Each writes one line, which is never wrapped. After a keyword of up to 24 characters the ":"
// stands in a fixed column. A keyword or a block marker holds no blank, tab or ":" within it, which
// would change how the line is read. A number too wide for its field is written as asterisks.
//
// A line that would exceed the 256 characters that `ConstructEnterData` accepts loses the keyword's
// padding; if it is still too long, the run stops with "WriteDataLine - ModuleEnterData - ERR01".
// So it does at a line feed in a text or a marker, which would load as two lines, and at a NUL
// byte, which stops a load; the screen names the keyword or the marker. A write that fails stops
// the run too.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/ModuleTime.h"

namespace korva {

/// A short text of a real: three decimals up to a magnitude of 1, two below 1000, one below 100000,
/// none below a million, and the free format from there on. Smaller digits are lost, and a negative
/// value that rounds up to the next power of ten may give asterisks.
std::string FormReal(float Value);

void WriteDataLineLogical(int Unit, std::string_view Keyword, bool Value);

/// The field has 10 columns.
void WriteDataLineInteger(int Unit, std::string_view Keyword, int Value);

/// `Format` is one fixed-point field of at most 15 columns, such as "(f8.1)"; any other stops the
/// run. Without it the value is written by `FormReal`.
void WriteDataLineReal(int Unit, std::string_view Keyword, float Value,
                       std::optional<std::string_view> Format = {});

/// Blanks, tabs and CRs at the end of the text are not written, since loading would take them off
/// or change them; a text of nothing else becomes "No data", for the caller too. After a keyword of
/// up to 24 characters, the text is first cut at 229. A tab within it loads back as a blank.
void WriteDataLineString(int Unit, std::string_view Keyword, std::string& Value);

/// A line of its own, such as a block marker; without blanks, tabs and CRs at its end.
void WriteDataLineBlock(int Unit, std::string_view Block);

/// The first `ValueCount` values by `FormReal`. A count below 1 or beyond the list stops the run.
void WriteDataLineRealVector(int Unit, std::string_view Keyword, int ValueCount,
                             std::span<const float> Values);

/// The first `ValueCount` values in fields of 10 columns; with single blanks instead where the
/// fields would run together or make the line too long to load. A count outside 1 to 25 or beyond
/// the list stops the run.
void WriteDataLineIntVector(int Unit, std::string_view Keyword, int ValueCount,
                            std::span<const int> Values);

/// The components are rounded to whole numbers and not normalised.
void WriteDataLineTime(int Unit, std::string_view Keyword, const TimeInstant& Time);

void WriteDataLineOutputTime(int Unit, std::string_view Keyword, int Value1, int Value2);

}  // namespace korva
