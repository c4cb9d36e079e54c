/*
 * Checks how a keyword file is loaded, looked up and released. Loading judges the lines for length
 * and NUL bytes and stops the run at a bad one. A lookup then goes line by line until it meets its
 * keyword, so a malformed line matters only if it stands before the match. The tests share the
 * fixture's `id`, `found` and `status`, and each `Load` puts new content behind `id`. The last
 * test feeds random files to the readers, which must end in a result or an orderly stop.
 */
#include "tests/support/KeywordFile.h"

#include <random>

namespace korva::test {
namespace {

using namespace std::literals;
using KeywordFile = WithKeywordFile;

TEST_F(KeywordFile, LinesAreTakenApartAtTheirDelimiter) {
  // The first delimiter splits the line, and later colons belong to the value, as does the one of
  // a drive letter. Blanks before a keyword are skipped but a tab is not, and a byte order mark is
  // dropped only at the start of the file. Twelve asterisks stand for a text that was not found.
  // The empty `LATER :` does no harm, since the lookup ends on the line before it.
  const std::pair<const char*, const char*> cases[] = {
      {"  KEY \t:\t a, 'b' : c  \r\n", "a, 'b' : c"},
      {"KEY:first\nKEY : second", "first"},
      {"free text\n\nKEY C:\\runs\\a.dat", "C:\\runs\\a.dat"},
      {"KEY : /runs/a.dat", "/runs/a.dat"},
      {"KEY : found\nLATER :", "found"},
      {"\xEF\xBB\xBF KEY : after a mark", "after a mark"},
      {"A : 1\n\xEF\xBB\xBFKEY : behind a mark that is not the first", "************"},
      {"\tKEY : hidden", "************"},
      {"key : other case\nKEYS : longer", "************"},
      {"", "************"},
  };
  for (const auto& [content, expected] : cases) {
    Load(content);
    std::string value;
    GetData(value, id, found, {.Keyword = "KEY"});
    EXPECT_EQ(value, expected) << content;
  }
}

TEST_F(KeywordFile, ALoadedFileAnswersForItsLinesUntilItIsKilled) {
  Load("\n  A\t: 1  \nlast");
  std::string name, line;
  int lines = 0, block = 0;
  GetFileName(id, name);
  GetBufferSize(id, lines);
  GetFullBufferLine(id, 2, line);
  GetExtractType(nullptr, &block);
  EXPECT_EQ(std::tuple(name, lines, line, block), std::tuple("keywords.dat", 3, "A : 1", 2));
  EXPECT_STOP(GetFullBufferLine(id, 4, line), "FullLine - ModuleEnterData - ERR01", "no line");
  EXPECT_STOP(ConstructEnterData(id, name), "ModuleEnterData - ConstructEnterData - ERR99");

  // The number is kept because the kill is given `id` itself. Afterwards a call with a status gets
  // `StatusOff`, while one without it stops the run.
  const int former = id;
  KillEnterData(id);
  GetBufferSize(id, lines, &status);
  EXPECT_EQ(status, StatusOff);
  EXPECT_STOP(GetBufferSize(former, lines), "ModuleEnterData - LocateObjEnterData - ERR01");

  // A byte order mark adds no line.
  for (const auto& [content, count] : {std::pair{"\xEF\xBB\xBF", 0}, {"\xEF\xBB\xBF\n", 1}}) {
    Load(content);
    GetBufferSize(id, lines);
    EXPECT_EQ(lines, count) << content;
  }
}

TEST_F(KeywordFile, WhatCannotBeLoadedStopsTheRun) {
  EXPECT_STOP(ConstructEnterData(id, " none "), "ModuleEnterData - ConstructEnterData - ERR02",
              " Data File does not exists : none\n");
  EXPECT_STOP(ConstructEnterData(id, "."), "ModuleEnterData - ConstructEnterData - ERR02");
  EXPECT_STOP(ConstructEnterData(id, ".", Unformatted),
              "ModuleEnterData - ConstructEnterData - ERR03");
  EXPECT_STOP(ConstructEnterData(id, ".", 3), "ModuleEnterData - ConstructEnterData - ERR06");

  const std::string longest = std::string(256, 'x') + " \t \t\r\n";
  Load(longest);
  // A line is judged whole: however far out its keyword stands, and however many of its more than
  // 10,000 characters are trailing blanks.
  for (const std::string& tooLong : {" " + longest, std::string(1'000'000, '\0'),
                                     std::string(10'000, ' ') + "XY_WINDOW_OUTPUT : 1",
                                     "XY_WINDOW_OUTPUT : 1" + std::string(10'000, ' ')})
    EXPECT_STOP(Load(longest + "\n" + tooLong), "ModuleEnterData - ConstructEnterData - ERR05",
                " File  : keywords.dat\n Line  :            3\n");

  // A byte order mark does not count, nor hides what follows it.
  const std::string mark = "\xEF\xBB\xBF";
  // The three bytes of the mark are left out of the count, so this line has exactly 10,000
  // characters and passes as blank. With 9,998 blanks the keyword starts at character 9,999, with
  // 10,000 just past that bound, and neither line may be taken for a blank one.
  Load(mark + std::string(10'000, ' ') + "\r\n");
  for (const int blanks : {9'998, 10'000})
    EXPECT_STOP(Load(mark + std::string(blanks, ' ') + "XY_WINDOW_OUTPUT : 1"),
                "ModuleEnterData - ConstructEnterData - ERR05", " Line  :            1\n");

  // No text holds a NUL byte, and a name read up to one would be another name.
  EXPECT_STOP(Load("A : 1\nOUTPUTFILENAME : out.hdf5\0x\n"s),
              "ModuleEnterData - ConstructEnterData - ERR07",
              " The file is damaged: a NUL byte follows the string.\n"
              " String: OUTPUTFILENAME : out.hdf5\n File  : keywords.dat\n"
              " Line  :            2\n");
}

TEST_F(KeywordFile, MalformedLinesStopALookupThatMeetsThem) {
  int value = 0;
  Load("\nKEY 5\nOTHER :\t\nLAST : 1");
  EXPECT_STOP(GetData(value, id, found, {.Keyword = "KEY"}),
              "Subroutine LookForLineInBlock; Module ModuleEnterData. ERR02.",
              " Invalid delimiter between keyword and value.\n Line         = KEY 5\n"
              " Line Number  =            2\n File         = keywords.dat\n");
  EXPECT_STOP(GetData(value, id, found, {.Keyword = "LAST"}),
              "Subroutine ScanLine; Module ModuleEnterData. ERR01.",
              " \n Found : at the end of line.\n Line: OTHER :\n");
  EXPECT_STOP(GetData(value, id, found, {.SearchType = 4, .Keyword = "KEY"}),
              "Subroutine LookForLineInBlock; Module ModuleEnterData. ERR01.",
              " \n Error SearchType_ = 0. \n");
}

TEST_F(KeywordFile, NoMangledFileCrashesAReader) {
  const std::string pieces[] = {"\nK : ",
                                "\n<b>\n",
                                "\n<e>\n",
                                "\n",
                                " ",
                                " ",
                                "\t",
                                "\r",
                                ":",
                                ",",
                                "/",
                                "*",
                                "-",
                                ".",
                                "e",
                                "T",
                                "0",
                                "1",
                                "7 ",
                                "1e38",
                                "1e-38",
                                "\xff",
                                std::string(1, '\0'),
                                "2000000000*"};
  // The fixed seed gives the same 300 files in each run, so a failure can be repeated.
  std::mt19937 random(1);
  for (int round = 0; round < 300; ++round) {
    std::string content = "K : ";
    for (int n = random() % 40; n > 0; --n) content += pieces[random() % std::size(pieces)];
    // A stop ends its process, so each round needs one of its own. The values are read in the
    // order of the tuple, and the first stop ends the round.
    const Outcome outcome = RunApart([&] {
      Load(content);
      const auto read = [&](auto value) { GetData(value, id, found, {.Keyword = "K"}); };
      std::apply([&](auto... values) { (read(values), ...); },
                 std::tuple(0, 0.0f, 0.0, std::string(), TimeInstant{}, std::array<int, 4>{}));
      int client = 0;
      bool flag = false;
      ExtractBlockFromBuffer(id, client, "<b>", "<e>", flag);
      ExtractBlockFromBlock(id, client, "K", "", flag);
      GetData(flag, id, found, {.SearchType = FromBlock, .Keyword = "K"});
      std::vector<TimeInstant> times;
      GetOutputTime(id, {2004, 1, 1, 0, 0, 0}, {2004, 1, 1, 0, 1, 0}, "K", FromFile, times, flag);
    });
    // Status 1 is that of an orderly stop, which writes at most one line to standard error.
    ASSERT_LE(outcome.Status, 1) << content;
    ASSERT_LE(Lines(outcome.Errors).size(), 1u) << content << outcome.Errors;
  }
}

}  // namespace
}  // namespace korva::test
