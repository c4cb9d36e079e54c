// The layouts of numbers and lines on the screen, in the logs and in keyword files.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// Fixed fields: right-aligned in `width` columns. A number that does not fit gives asterisks.

/// A longer text shows its first `width` characters.
std::string TextField(std::string_view text, int width);
std::string IntegerField(long long value, int width);
/// `value` truncated toward zero, as an integer.
std::string TruncatedField(double value, int width);
/// Always has the point; has the zero before it only where there is room.
std::string RealField(double value, int width, int decimals);
/// One digit, the point, `decimals` digits and a signed exponent, as in 1.23000E-04.
std::string ExponentField(double value, int width, int decimals, int exponentDigits = 2);

// Free-format numbers. A real that is not finite reads NaN, Infinity or -Infinity.

/// 12 columns.
std::string FreeField(int value);
/// " T" or " F".
std::string FreeField(bool value);
/// 15 columns: 7 significant digits from 0.1 to below 10^7, else 8 and an exponent.
std::string FreeField(float value);
/// 24 columns: 15 significant digits from 0.1 to below 10^15, else 16 and an exponent.
std::string FreeField(double value);

/// A free-format line in the making. A text has one blank in front, unless it follows a text. What
/// does not fit into 80 columns goes on in a further line.
class FreeLine {
 public:
  void Add(std::string_view text);
  void Add(const char* text) { Add(std::string_view(text)); }
  void Add(int value) { AddNumber(FreeField(value)); }
  void Add(bool value) { AddNumber(FreeField(value)); }
  void Add(float value) { AddNumber(FreeField(value)); }
  void Add(double value) { AddNumber(FreeField(value)); }

  /// The lines, joined by line feeds; one blank when nothing was added.
  std::string Text() const { return text_.empty() ? " " : text_; }

 private:
  void AddNumber(std::string_view field);
  std::size_t Room() const;
  void Break();

  std::string text_;
  std::size_t lineStart_ = 0;
  bool afterText_ = false;
};

template <class... Items>
std::string FreeFormat(const Items&... items) {
  FreeLine line;
  (line.Add(items), ...);
  return line.Text();
}

}  // namespace korva
