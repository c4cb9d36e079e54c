/*
 * Checks the table that links property names and numbers, in both directions, and the letters for
 * point types. Lookups need no run or setup. Counts and a checksum cover the whole table, so
 * adding, renaming or renumbering a property means changing them too.
 */
#include <cstdint>

#include "base/ModuleGlobalData.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

// Runs while globals are still being initialised, so the lookup must not depend on a table that
// another source file may construct later.
const int OxygenBeforeMain = GetPropertyIDNumber("oxygen");

TEST(Properties, NamesMatchExactlyButForTrailingBlanks) {
  const std::pair<const char*, int> known[] = {
      {"temperature  ", 1}, {"density", 0}, {"wind modulos", 607}, {"TSS", 9101}};
  for (const auto& [name, number] : known) EXPECT_EQ(GetPropertyIDNumber(name), number);
  EXPECT_EQ(OxygenBeforeMain, 25);

  for (const char* name : {"Temperature", " temperature", "temp", ""}) {
    // A failed lookup must leave the caller's variable alone, which a value unlike any result
    // makes visible.
    int number = -5;
    EXPECT_FALSE(CheckPropertyName(name, &number)) << name;
    EXPECT_EQ(number, -5);
  }
  EXPECT_STOP(GetPropertyIDNumber("tss"), "GetPropertyIDNumber - ModuleGlobalData - ERR01",
              " Unknown property\n");
}

TEST(Properties, EveryNumberLeadsBackToItselfAndFiftySevenAreParticulate) {
  int known = 0, particulate = 0;
  std::uint32_t checksum = 0;
  for (int number = -1; number <= 10000; ++number) {
    if (GetPropertyName(number) == NullText) {
      EXPECT_FALSE(Check_Particulate_Property(number)) << number;
      continue;
    }
    EXPECT_EQ(GetPropertyIDNumber(GetPropertyName(number)), number);
    // Unsigned arithmetic wraps by definition, so the sum is the same everywhere. It depends on
    // the order, which the rising numbers fix.
    for (const char letter : GetPropertyName(number)) checksum = checksum * 31 + letter + number;
    ++known;
    particulate += Check_Particulate_Property(number);
  }
  EXPECT_EQ(known, 279);
  EXPECT_EQ(particulate, 57);
  EXPECT_EQ(checksum, 194270517u) << "other programs rely on every name and number";
}

TEST(Properties, PointTypesAreOneLetter) {
  EXPECT_EQ(TranslateTypeZUV("Z  "), 1);
  EXPECT_EQ(TranslateTypeZUV("u"), 2);
  EXPECT_EQ(TranslateTypeZUV("v"), 3);
  EXPECT_STOP(TranslateTypeZUV(" Z"), "TranslateTypeZUV - ModuleGlobalData - ERR01",
              " Invalid type ZUV\n");
}

}  // namespace
}  // namespace korva::test
