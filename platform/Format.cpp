/*
 * Builds every number with snprintf, then fits it to its column width. The free-format overloads
 * choose between the fixed and the exponent layout and reuse RealField and ExponentField, while
 * FreeLine collects the resulting fields and texts and breaks them into lines.
 */
#include "platform/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Text.h"

namespace korva {
namespace {

constexpr std::size_t LineWidth = 80;

std::string Printed(const char* format, int precision, double value) {
  if (value == 0) value = 0;  // zero has no sign
  // The first call only measures. The second writes its terminating null onto the one that the
  // string already has.
  std::string text(std::snprintf(nullptr, 0, format, precision, value), ' ');
  std::snprintf(text.data(), text.size() + 1, format, precision, value);
  return text;
}

std::string NumberField(std::string_view number, int width) {
  return std::ssize(number) > width ? std::string(width, '*') : TextField(number, width);
}

std::string NotFiniteField(double value, int width) {
  return NumberField(std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity", width);
}

int ExponentOf(const std::string& scientific) {
  return std::atoi(scientific.c_str() + scientific.find('E') + 1);
}

std::string FreeReal(double value, int width, int digits, int exponentDigits) {
  if (std::isfinite(value) && value != 0) {
    // The exponent is read from the rounded text, not from the value: 999999999999999.9 rounds to
    // 1.00000000000000E+15 at 15 digits and so takes the exponent form.
    const int exponent = ExponentOf(Printed("%.*E", digits - 1, value));
    // The fixed form leaves blank the columns that an exponent would take.
    const int gap = exponentDigits + 2;
    // For the float 123.456 the exponent is 2, which leaves 4 decimals: 123.4560, right-aligned in
    // 11 columns and followed by 4 blanks. Zero never gets here and is shown with an exponent.
    if (exponent >= -1 && exponent < digits)
      return Padded(RealField(value, width - gap, digits - 1 - exponent), width);
  }
  return ExponentField(value, width, digits, exponentDigits);
}

}  // namespace

std::string TextField(std::string_view text, int width) {
  text = text.substr(0, width);
  return Join(std::string(width - text.size(), ' '), text);
}

std::string IntegerField(long long value, int width) {
  return NumberField(std::to_string(value), width);
}

std::string TruncatedField(double value, int width) {
  if (!std::isfinite(value)) return NotFiniteField(value, width);
  return NumberField(Printed("%.*f", 0, std::trunc(value)), width);
}

std::string RealField(double value, int width, int decimals) {
  if (!std::isfinite(value)) return NotFiniteField(value, width);
  std::string number = Printed("%#.*f", decimals, value);
  const std::size_t firstDigit = number.front() == '-' ? 1 : 0;
  // In 4 columns with 2 decimals, -0.25 becomes -.25. Without decimals the zero is the only digit
  // and has to stay.
  if (std::ssize(number) > width && decimals > 0 && number[firstDigit] == '0')
    number.erase(firstDigit, 1);
  return NumberField(number, width);
}

std::string ExponentField(double value, int width, int decimals, int exponentDigits) {
  if (!std::isfinite(value)) return NotFiniteField(value, width);
  std::string number = Printed("%#.*E", decimals, value);
  // Skips the E and the sign, so that zeros go in before the digits: for 3 exponent digits E+05
  // becomes E+005.
  const std::size_t exponentStart = number.find('E') + 2;
  const int missing = exponentDigits - static_cast<int>(number.size() - exponentStart);
  if (missing > 0) number.insert(exponentStart, missing, '0');
  return NumberField(number, width);
}

std::string FreeField(int value) { return IntegerField(value, 12); }
std::string FreeField(bool value) { return value ? " T" : " F"; }
std::string FreeField(float value) { return FreeReal(value, 15, 7, 2); }
std::string FreeField(double value) { return FreeReal(value, 24, 15, 3); }

void FreeLine::Add(std::string_view text) {
  const std::size_t blank = afterText_ ? 0 : 1;
  // An untouched line is not broken again, however long the text. A 100-character text put there
  // is split by the loop below into a blank and 79 characters, then a blank and 21.
  const bool startsLine = Room() < LineWidth && blank + text.size() > Room();
  if (startsLine) Break();
  if (startsLine || !afterText_) text_ += ' ';
  while (text.size() > Room()) {
    const std::size_t room = Room();
    text_ += text.substr(0, room);
    text.remove_prefix(room);
    Break();
    text_ += ' ';
  }
  text_ += text;
  afterText_ = true;
}

// No blank is added, since a field brings its own padding. Six integers fill 72 columns and the
// seventh starts a new line.
void FreeLine::AddNumber(std::string_view field) {
  if (field.size() > Room()) Break();
  text_ += field;
  afterText_ = false;
}

std::size_t FreeLine::Room() const { return LineWidth - (text_.size() - lineStart_); }

void FreeLine::Break() {
  text_ += '\n';
  lineStart_ = text_.size();
}

}  // namespace korva
