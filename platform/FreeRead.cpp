/*
 * Reads list-directed input word by word. ReadItems splits the text, takes off a repeat factor and
 * hands the rest to the Convert overload for the item type; the three ReadFree functions only
 * select that type. Failure travels back as false or an empty optional.
 */
#include "platform/FreeRead.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/Text.h"

namespace korva {
namespace {

/// Takes the first character off `text` if it is one of `choices`.
bool Skip(std::string_view& text, std::string_view choices) {
  const bool found = !text.empty() && choices.find(text.front()) != std::string_view::npos;
  if (found) text.remove_prefix(1);
  return found;
}

template <class Real>
bool Convert(std::string_view word, Real& value) {
  const bool negative = word.starts_with('-');
  Skip(word, "+-");
  // from_chars would also take a second sign, "inf" and "nan".
  if (word.find_first_of("0123456789.") != 0) return false;
  std::string number(word);
  // from_chars knows only E as the exponent letter, so 1.5D3 is read as 1.5e3. A second letter
  // stays and fails the check on the end.
  if (const auto letter = number.find_first_of("dDqQ"); letter != std::string::npos)
    number[letter] = 'e';

  Real magnitude = 0;
  const char* end = number.data() + number.size();
  const auto [last, error] = std::from_chars(number.data(), end, magnitude);
  if (last != end) return false;
  if (error == std::errc::result_out_of_range) {
    // Too small is no failure: the nearest value is zero or next to it.
    const double wide = std::strtod(number.c_str(), nullptr);
    // from_chars reports overflow and underflow alike, and the size tells them apart: for a float,
    // 1e50 fails and 1e-50 becomes 0.
    if (wide >= 1) return false;
    magnitude = static_cast<Real>(wide);
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// For an int this plain overload wins over the template, which it calls with a double. Only the
// first letter of a truth value counts, after an optional point; .5 falls through to the number
// and gives 0.
bool Convert(std::string_view word, int& value) {
  std::string_view truth = word;
  Skip(truth, ".");
  double real = 0;
  if (Skip(truth, "Tt"))
    real = -1;
  else if (!Skip(truth, "Ff") && !Convert(word, real))
    return false;
  real = std::trunc(real);
  // Checked after truncation, so 2147483647.9 still fits. A double holds every int exactly.
  if (real < std::numeric_limits<int>::min() || real > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(real);
  return true;
}

/// Takes the repeat factor off `word`: 1 when it has none, 0 when it is not a positive number.
std::size_t TakeRepeatFactor(std::string_view& word) {
  const std::size_t star = word.find_first_not_of("0123456789");
  if (star == 0 || star == std::string_view::npos || word[star] != '*') return 1;
  std::size_t factor = std::numeric_limits<std::size_t>::max();  // stays on overflow
  std::from_chars(word.data(), word.data() + star, factor);
  word.remove_prefix(star + 1);
  return factor;
}

template <class T>
std::optional<int> ReadItems(std::string_view text, std::span<T> items) {
  int filled = 0;
  while (!items.empty()) {
    // With four items, "1,,2*5" sets the first, skips the second and sets the last two, so 3 is
    // returned.
    text = TrimLeft(text);
    if (text.empty()) return std::nullopt;
    if (text.front() == '/') break;

    std::string_view word = text.substr(0, text.find_first_of(" ,/"));
    text = TrimLeft(text.substr(word.size()));
    Skip(text, ",");

    // A factor larger than what is left is cut to the remaining items; a factor of 0 fails the
    // read.
    const std::size_t count = std::min(TakeRepeatFactor(word), items.size());
    if (count == 0) return std::nullopt;
    if (!word.empty()) {
      // Converted into a local first, so that a bad word leaves its items untouched.
      T value;
      if (!Convert(word, value)) return std::nullopt;
      std::fill_n(items.begin(), count, value);
      filled += static_cast<int>(count);
    }
    items = items.subspan(count);
  }
  return filled;
}

}  // namespace

std::optional<int> ReadFree(std::string_view Text, std::span<int> Items) {
  return ReadItems(Text, Items);
}
std::optional<int> ReadFree(std::string_view Text, std::span<float> Items) {
  return ReadItems(Text, Items);
}
std::optional<int> ReadFree(std::string_view Text, std::span<double> Items) {
  return ReadItems(Text, Items);
}

}  // namespace korva
