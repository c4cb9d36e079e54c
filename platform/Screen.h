// Lines on standard output. Each is passed on at once, so that a redirected run can be followed.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/Format.h"
#include "platform/Text.h"

namespace korva {

/// Writes `line` as it stands, from column 1.
inline void PrintLine(std::string_view line = "") {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

/// Writes the items as one free-format line; without items, a line of one blank.
template <class... Items>
void Print(const Items&... items) {
  PrintLine(FreeFormat(items...));
}

/// Writes the parts as one line with a blank in front, never wrapped: for a line that names a file
/// or a path, which must stay whole to be found.
template <class... Parts>
void PrintWhole(const Parts&... parts) {
  PrintLine(Join(" ", parts...));
}

}  // namespace korva
