#include "platform/Format.h"

#include <cmath>

#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

TEST(Format, NumbersTakeTheirColumns) {
  const std::pair<std::string, std::string> cases[] = {
      {FreeField(-12), "         -12"},
      {FreeField(true), " T"},
      {FreeField(1.0f), "   1.000000    "},
      {FreeField(0.5f), "  0.5000000    "},
      {FreeField(-2.5f), "  -2.500000    "},
      {FreeField(1234.5f), "   1234.500    "},
      {FreeField(9999999.0f), "   9999999.    "},
      {FreeField(1e7f), "  1.0000000E+07"},
      {FreeField(0.0625f), "  6.2500000E-02"},
      {FreeField(-0.0f), "  0.0000000E+00"},
      {FreeField(NAN), "            NaN"},
      {FreeField(1.0), "   1.00000000000000     "},
      {FreeField(0.09999999999999999), "  0.100000000000000     "},
      {FreeField(1e15), "  1.000000000000000E+015"},
      {FreeField(-0x1p-1000), " -9.332636185032189E-302"},
      {RealField(2004, 5, 0), "2004."},
      {RealField(59.6, 3, 0), "60."},
      {RealField(-0.5, 6, 3), "-0.500"},
      {RealField(-0.5, 5, 3), "-.500"},
      {RealField(-99.999, 6, 2), "******"},
      {IntegerField(-10, 2), "**"},
      {TruncatedField(-0.5, 2), " 0"},
      {TruncatedField(-9.9e15, 4), "****"},
      {ExponentField(0.000123, 12, 5), " 1.23000E-04"},
      {TextField("abc", 5), "  abc"},
      {TextField("abcdef", 4), "abcd"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(Format, FreeLinesSeparateItemsAndWrapAtEightyColumns) {
  const auto x = [](int count) { return std::string(count, 'x'); };
  const std::pair<std::string, std::string> cases[] = {
      {FreeFormat(), " "},
      {FreeFormat("Module :", "Ostrel"), " Module :Ostrel"},
      {FreeFormat("n =", 7, "."), " n =           7 ."},
      {FreeFormat(x(67), 7), " " + x(67) + "           7"},
      {FreeFormat(x(68), 7), " " + x(68) + "\n           7"},
      {FreeFormat("ab", x(77)), " ab" + x(77)},
      {FreeFormat("ab", x(78)), " ab\n " + x(78)},
      {FreeFormat("ab", x(160), "c"), " ab\n " + x(79) + "\n " + x(79) + "\n xxc"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace korva::test
