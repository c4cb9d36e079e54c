#include "platform/FreeRead.h"

#include <array>

#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

TEST(FreeRead, ListsHaveSeparatorsEmptyValuesAndRepeatFactors) {
  constexpr int kept = 99;
  const struct {
    const char* text;
    std::optional<int> filled;
    std::array<int, 3> items;
  } cases[] = {
      {"  1 , 2,3 rest", 3, {1, 2, 3}},
      {",2,,", 1, {kept, 2, kept}},
      {"1/2 3", 1, {1, kept, kept}},
      {"2*7 8", 3, {7, 7, 8}},
      {"2* 8", 1, {kept, kept, 8}},
      {"2000000000*5", 3, {5, 5, 5}},
      {"99999999999999999999999*5", 3, {5, 5, 5}},
      {"1.5 -1.5 1e3", 3, {1, -1, 1000}},
      {"true .F. -2147483648", 3, {-1, 0, -2147483647 - 1}},
      {"1 2", {}, {1, 2, kept}},
      {"1 2,", {}, {1, 2, kept}},
      {"1 2x 3", {}, {1, kept, kept}},
      {"2147483648 1 1", {}, {kept, kept, kept}},
      {"0*1 1 1 1", {}, {kept, kept, kept}},
      {"", {}, {kept, kept, kept}},
  };
  for (const auto& c : cases) {
    std::array<int, 3> items{kept, kept, kept};
    EXPECT_EQ(ReadFree(c.text, items), c.filled) << c.text;
    EXPECT_EQ(items, c.items) << c.text;
  }
}

TEST(FreeRead, RealsAreTheNearestValueOrAFailure) {
  const std::pair<const char*, float> good[] = {
      {".5", 0.5f},      {"+1.", 1},   {"1D3", 1000},     {"-1.5q+03", -1500},
      {"1e-40", 1e-40f}, {"1e-99", 0}, {"1e-9999999", 0}, {"16777217.0000000001", 16777218.0f}};
  for (const auto& [text, expected] : good) {
    float value[] = {99};
    EXPECT_EQ(ReadFree(text, value), 1) << text;
    EXPECT_EQ(value[0], expected) << text;
  }
  for (const char* text :
       {"1e39", "1e", ".", "-", "+-1", "nan", "inf", "T", "0x10", "'1'", "1+3"}) {
    float value[] = {99};
    EXPECT_FALSE(ReadFree(text, value)) << text;
    EXPECT_EQ(value[0], 99) << text;
  }
}

}  // namespace
}  // namespace korva::test
