// A keyword file, loaded into memory.
//
// A line holds a keyword, ":" and a value; the first line with a keyword wins. Leading blanks do
// not count, but a leading tab hides the keyword; other tabs count as blanks. A first ":" that is
// followed by a slash or a backslash belongs to a path, and the first blank then ends the keyword.
// Lines without ":" are passed over; there is no other kind of comment. A UTF-8 byte order mark at
// the start of the file is skipped.
//
// A search stops the run at a line that ends with its first ":", and at one that holds the keyword
// sought but no ":".
#pragma once

#include <string>
#include <string_view>

#include "base/ModuleGlobalData.h"

namespace korva {

inline constexpr int MaxLineLength = 256;  ///< Trailing blanks and tabs not counted.

inline constexpr int Formatted = 1;
inline constexpr int Unformatted = 2;  ///< Loaded as text too; only the stop text differs.

/// Loads the file and closes it again. `EnterDataID` must be 0 or less and receives the identifier.
/// Stops the run when the file cannot be read, or holds a line that is too long or a NUL byte,
/// which no text file holds unless it is damaged.
void ConstructEnterData(int& EnterDataID, std::string_view FileName, int Form = Formatted,
                        int* STAT = nullptr);

/// Removes a user. The last one frees the file and sets `EnterDataID` to 0; else `StatusUnknown`.
void KillEnterData(int& EnterDataID, int* STAT = nullptr);

void GetFileName(int EnterDataID, std::string& FileName, int* STAT = nullptr);

/// The number of lines, empty ones included.
void GetBufferSize(int EnterDataID, int& BufferSize, int* STAT = nullptr);

/// A line as loaded, counted from 1. A number outside the file stops the run.
void GetFullBufferLine(int EnterDataID, int LineNumber, std::string& FullBufferLine,
                       int* STAT = nullptr);

/// Hands out the three search types.
void GetExtractType(int* File, int* Block = nullptr, int* BlockInBlock = nullptr);

}  // namespace korva
