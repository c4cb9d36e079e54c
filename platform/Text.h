// Blanks around texts. Only the space character counts as a blank.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace korva {

inline std::string_view TrimLeft(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

inline std::string_view TrimRight(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

inline std::string_view Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

/// `text` cut, or filled with blanks on the right, to exactly `width` characters.
inline std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

/// The parts one after another.
template <class... Parts>
std::string Join(const Parts&... parts) {
  std::string text;
  ((text += parts), ...);
  return text;
}

}  // namespace korva
