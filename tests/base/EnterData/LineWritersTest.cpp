/*
 * Checks the functions that write keyword lines, both by the exact text they produce and by
 * loading that text again. `Written` collects what a writer puts into a file, and `Load` turns it
 * into a keyword file from which `GetData` reads the values back. The writers thus have to keep
 * the rules of the loader: lines of at most 256 characters, no NUL byte, and no value that loading
 * would leave empty. What cannot be written so must stop the run.
 */
#include <cmath>
#include <numeric>

#include "platform/TextFile.h"
#include "tests/support/KeywordFile.h"

namespace korva::test {
namespace {

class LineWriters : public WithKeywordFile {
 protected:
  static constexpr int unit = 30;

  // Opening empties the file, so the result holds just what this call wrote. The unit has to be
  // closed again, or the next call would find it in use.
  static std::string Written(const std::function<void()>& write) {
    EXPECT_TRUE(OpenForWriting(unit, "written.dat"));
    write();
    CloseUnit(unit);
    return ReadFile("written.dat");
  }
};

TEST(FormReal, TheDecimalsFollowTheMagnitude) {
  // 1 keeps three decimals, the next float above it gets two, and so does -1. To make room for its
  // sign, -0.5 gives up the zero before the point. 100.00 fills six characters, but -99.999 rounds
  // to -100.00, which needs seven and turns into six stars.
  const std::pair<float, const char*> cases[] = {{0, "0.000"},
                                                 {-0.005f, "-0.005"},
                                                 {0.01f, "0.010"},
                                                 {-0.5f, "-.500"},
                                                 {1, "1.000"},
                                                 {std::nextafter(1.0f, 2.0f), "1.00"},
                                                 {-1, "-1.00"},
                                                 {9.999f, "10.00"},
                                                 {100, "100.00"},
                                                 {12345.6f, "12345.6"},
                                                 {100000, "100000."},
                                                 {1e6f, "1000000."},
                                                 {1e7f, "1.0000000E+07"},
                                                 {-99.999f, "******"},
                                                 {NAN, "NaN"}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(FormReal(value), expected);
}

TEST_F(LineWriters, EachKindOfValueHasItsLayout) {
  // A keyword of up to 24 characters is padded to that width; a longer one gets a blank before it
  // and no padding. There -1000000000, with eleven characters, becomes ten stars. Of the 300
  // characters of `text` 229 are written, which with the keyword and its colon and blank make a
  // line of 255.
  std::string blank = "  ", text(300, 'x');
  EXPECT_EQ(Written([&] {
              WriteDataLineBlock(unit, " <Begin>  ");
              WriteDataLineLogical(unit, " ON ", true);
              WriteDataLineInteger(unit, "A_KEYWORD_OF_24_LETTERS_", 3600);
              WriteDataLineInteger(unit, "A_KEYWORD_OF_25_LETTERS__", -1000000000);
              WriteDataLineReal(unit, "DT", 3600);
              WriteDataLineReal(unit, "DT", 0.125f, "(F12.5)");
              WriteDataLineString(unit, "NAME", blank);
              WriteDataLineRealVector(unit, "REALS", 2, std::array{0.5f, 10.0f, 7.0f});
              WriteDataLineIntVector(unit, "INTEGERS", 3, std::array{1, 20, 300});
              WriteDataLineTime(unit, "START_TIME", {2004, 12, 1, 0, 0, 59.6f});
              WriteDataLineOutputTime(unit, "OUTPUT_TIME", 0, 3600);
              WriteDataLineString(unit, "LONG", text);
            }),
            " <Begin>\n"
            "ON                      : 1\n"
            "A_KEYWORD_OF_24_LETTERS_: 3600\n"
            " A_KEYWORD_OF_25_LETTERS__ : **********\n"
            "DT                      : 3600.0\n"
            "DT                      : 0.12500\n"
            "NAME                    : No data\n"
            "REALS                   :  0.500 10.00\n"
            "INTEGERS                : 1         20        300\n"
            " START_TIME              : 2004. 12.  1.  0.  0. 60.\n"
            " OUTPUT_TIME             : 0 3600\n"
            "LONG                    : " +
                std::string(229, 'x') + "\n");
  EXPECT_EQ(blank, "No data");
}

TEST_F(LineWriters, ATextLosesAtItsEndWhatLoadingWouldDrop) {
  // Loading turns tabs into blanks, and takes off a last CR and the blanks; a text cut to fit
  // loses them after the cut.
  const std::pair<std::string, std::string> cases[] = {
      {"\t", "No data"},       {" \t \t", "No data"},
      {"\r", "No data"},       {"\r\r", "No data"},
      {" \r\t\r ", "No data"}, {"a \r\r", "a"},
      {"a\rb \t\r", "a\rb"},   {std::string(229, '\t') + "cut off", "No data"}};
  // `STEPS` stands behind the comment on purpose: a `COMMENT :` line without a value would stop
  // any lookup that has to pass it. That is why a text with nothing left is written as `No data`.
  for (const auto& [text, loaded] : cases) {
    std::string value = text;
    Load(Written([&] {
      WriteDataLineString(unit, "COMMENT", value);
      WriteDataLineInteger(unit, "STEPS", 10);
    }));
    std::string comment;
    int steps = 0;
    GetData(comment, id, found, {.Keyword = "COMMENT"});
    GetData(steps, id, found, {.Keyword = "STEPS"});
    EXPECT_EQ(comment, loaded) << ::testing::PrintToString(text);
    EXPECT_EQ(steps, 10) << ::testing::PrintToString(text);
    // The caller's string is replaced only when nothing is left of it. Otherwise it keeps its
    // tail, and just the line in the file is shortened: `a \r\r` stays as it is, though `a` is
    // loaded.
    EXPECT_EQ(value, loaded == "No data" ? loaded : text);
  }

  // So does a block marker.
  Load(Written([] {
    WriteDataLineBlock(unit, "<begin>\r\r");
    WriteDataLineBlock(unit, "<end> \t\r");
  }));
  int client = 0;
  bool inBlock = false;
  ExtractBlockFromBuffer(id, client, "<begin>", "<end>", inBlock);
  EXPECT_TRUE(inBlock);
}

TEST_F(LineWriters, WhatIsWrittenIsReadBack) {
  std::vector<int> many(25);
  std::iota(many.begin(), many.end(), 1000);
  for (const std::string& keyword : {std::string("K"), std::string(70, 'K')}) {
    const auto roundTrip = [&](auto write, auto value) {
      Load(Written([&] { write(unit, keyword, value); }));
      // The copy gives a vector the length to be read. As a value left untouched would compare
      // equal too, the status has to show that the keyword was found.
      auto read = value;
      GetData(read, id, found, {.Keyword = keyword, .STAT = &status});
      EXPECT_EQ(read, value) << ReadFile("written.dat");
      EXPECT_EQ(status, StatusOk) << ReadFile("written.dat");
    };
    // Gives the vector writers the same three arguments as the others, with the count taken from
    // the list.
    const auto whole = [](auto write) {
      return [=](int to, auto key, auto list) { write(to, key, std::ssize(list), list); };
    };
    roundTrip(WriteDataLineLogical, true);
    roundTrip(WriteDataLineInteger, 2147483647);
    // The lambda is needed because a function passed as a value loses the default of its format
    // argument.
    roundTrip([](auto... arguments) { WriteDataLineReal(arguments...); }, -0.25f);
    roundTrip(WriteDataLineString, "/a b:" + std::string(150, 'x'));
    roundTrip(WriteDataLineTime, TimeInstant{2004, 12, 31, 23, 59, 59});
    roundTrip(whole(WriteDataLineRealVector), std::vector<float>(10, -1.5e10f));
    roundTrip(whole(WriteDataLineIntVector), std::vector{1234567890, 5, -999999999, -1});
    roundTrip(whole(WriteDataLineIntVector), many);

    // These fit only without the padding of the keyword.
    roundTrip(WriteDataLineString, std::string(keyword.size() > 1 ? 184 : 229, 'x'));
    if (keyword.size() > 1) continue;
    // Each 3600.0 takes seven characters with its blank, 231 in all. The padded keyword with its
    // colon and blank would add 26 and make 257, one too many.
    roundTrip(whole(WriteDataLineRealVector), std::vector<float>(33, 3600));
    roundTrip(whole(WriteDataLineIntVector), std::vector(24, 123456789));
  }
}

TEST_F(LineWriters, ImpossibleFormatsAndCountsStopTheRun) {
  // No file is open on the unit in this test. The expected texts therefore come from checks made
  // before the line is handed on, since `WriteLine` would stop with a text of its own.
  for (const char* format : {"(f16.2)", "(i5)", "(f8.1", "(f8.1)x", ""})
    EXPECT_STOP(WriteDataLineReal(unit, "K", 1, format),
                "WriteDataLineReal - ModuleEnterData - ERR01");
  for (const int count : {0, 2})
    EXPECT_STOP(WriteDataLineRealVector(unit, "K", count, std::array{1.0f}),
                "WriteDataLineRealVector - ModuleEnterData - ERR01");
  // 25 is the largest count, and the test above reads that many back.
  for (const int count : {0, 26})
    EXPECT_STOP(WriteDataLineIntVector(unit, "K", count, std::vector<int>(26)),
                "WriteDataLineIntVector - ModuleEnterData - ERR01");

  // One stop text serves for lines that are too long, broken in two or holding a NUL byte, so the
  // output on the screen has to tell them apart.
  constexpr std::string_view tooLong = "WriteDataLine - ModuleEnterData - ERR01";
  // 37 values of seven characters make 259, too many even without padding.
  EXPECT_STOP(WriteDataLineRealVector(unit, "K", 37, std::vector<float>(37, 3600)), tooLong);
  EXPECT_STOP(WriteDataLineBlock(unit, std::string(257, 'b')), tooLong, "256 characters");

  // A line feed would make a second line, whose keyword could win over a later one.
  std::string title = "run of May\nSTEPS : 99";
  EXPECT_STOP(WriteDataLineString(unit, "TITLE", title), tooLong, "two lines: TITLE\n");
  EXPECT_STOP(WriteDataLineBlock(unit, "<Begin>\n<End>"), tooLong, "two lines: <Begin>\n");
  // Nor could a file with a NUL byte be loaded.
  title = std::string("run of May\0", 11);
  EXPECT_STOP(WriteDataLineString(unit, "TITLE", title), tooLong, "loaded again: TITLE\n");
}

}  // namespace
}  // namespace korva::test
