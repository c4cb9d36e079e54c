/*
 * Checks what GetData hands back for each type of value: the value itself, how much was found, and
 * the status. Read loads a text, looks for the keyword K and returns the three together, so one
 * comparison covers a case. The tests that need other options call GetData themselves after Load,
 * and share the file id, the flag and the status of the fixture. The last test compares the table
 * of lookups and the message log that a series of calls leaves behind.
 */
#include "platform/Text.h"
#include "tests/support/KeywordFile.h"

namespace korva::test {
namespace {

class Readers : public WithKeywordFile {
 protected:
  /// The value, the flag and the status that looking for K gives.
  template <class T>
  std::tuple<T, int, int> Read(std::string_view content) {
    Load(content);
    T value{};
    GetData(value, id, found, {.Keyword = "K", .STAT = &status});
    return {value, found, status};
  }
};

TEST_F(Readers, ScalarsAreReadOrLeftNull) {
  using std::tuple;
  // The fraction is cut towards zero, and words after the first are ignored.
  EXPECT_EQ(Read<int>("K : -1.7 13"), tuple(-1, 1, StatusOk));
  EXPECT_EQ(Read<int>("K : many"), tuple(NullInteger, 1, StatusBadValue));
  // Nothing stands before the comma, so the value stays null although the keyword is found and the
  // status is good.
  EXPECT_EQ(Read<int>("K : ,5"), tuple(NullInteger, 1, StatusOk));
  EXPECT_EQ(Read<int>(""), tuple(NullInteger, 0, StatusOk));
  EXPECT_EQ(Read<float>("K : 0.1"), tuple(0.1f, 1, StatusOk));
  EXPECT_EQ(Read<double>("K : 0.1"), tuple(0.1, 1, StatusOk));
  // This is -9.9e15 rounded to single precision: a missing double holds the same number as a
  // missing float.
  EXPECT_EQ(Read<double>(""), tuple(-9899999475269632.0, 0, StatusOk));
  // The parts of a date are not checked against the calendar, and a seventh number is ignored.
  // Fewer than six give no date, as the next case shows.
  EXPECT_EQ(Read<TimeInstant>("K : 2004 13 40 25 0 0 9"),
            tuple(TimeInstant{2004, 13, 40, 25, 0, 0}, 1, StatusOk));
  EXPECT_EQ(Read<TimeInstant>("K : 2004 1 15"), tuple(TimeInstant{}, 1, StatusBadValue));

  int value = 0;
  Load("K : many");
  // The default stands in for a missing keyword, not for a value that cannot be read.
  GetData(value, id, found, {.Keyword = "K", .Default = 7, .STAT = &status});
  EXPECT_EQ(tuple(value, status), tuple(NullInteger, StatusBadValue));
}

TEST_F(Readers, ALogicalIsZeroOrOneAndAMistypedOneIsNotTakenAsOff) {
  using std::tuple;
  EXPECT_EQ(Read<bool>("K : 1"), tuple(true, 1, StatusOk));
  for (const char* off : {"K : 0", "K : F", "K : 0.9"})
    EXPECT_EQ(Read<bool>(off), tuple(false, 1, StatusOk)) << off;
  // The value is false here as well, so a caller can tell these from a real 0 by the status alone.
  // An empty value is an error here, unlike for an integer.
  for (const char* mistyped : {"K : yes", "K : ,", "K : /"})
    EXPECT_EQ(Read<bool>(mistyped), tuple(false, 1, StatusBadValue)) << mistyped;
  for (const char* other : {"K : 2", "K : T"})
    EXPECT_STOP(Read<bool>(other),
                "Subroutine GetData (ReadLogical_New); module ModuleEnterData. ERR03.",
                " \n Value in front of a logical keyword must be 0 or 1.\nKeyword: \nK\n");
}

TEST_F(Readers, ATextMustFitItsLength) {
  Load("K : 12345678");
  std::string text;
  // Eight characters just fill the length of 8; with a length of 7 the same text stops the run.
  GetData(text, id, found, {.Keyword = "K", .Length = 8});
  EXPECT_EQ(text, "12345678");
  // A missing text overwrites the old one with as many asterisks as the length allows.
  GetData(text, id, found, {.Keyword = "L", .Length = 8});
  EXPECT_EQ(text, "********");
  EXPECT_STOP(GetData(text, id, found, {.Keyword = "K", .Length = 7}),
              "GetData (ReadString_New); ModuleEnter_Data. ERR04.");
}

TEST_F(Readers, VectorsAreCountedByTheirWords) {
  using Three = std::array<int, 3>;
  constexpr int null = NullInteger;
  // Words are parted by blanks, so 1,2,3 is a single word. A wrong number of words gives
  // StatusBadValue, even where four words fill all three elements. The right number with something
  // unreadable among them gives StatusUnknown: "1 , 2" has three words but two numbers.
  const std::pair<const char*, std::tuple<Three, int, int>> cases[] = {
      {"K : 1  2 3", {{1, 2, 3}, 3, StatusOk}},
      {"K : 1 2", {{1, 2, null}, 2, StatusBadValue}},
      {"K : 1 2 3 4", {{1, 2, 3}, 3, StatusBadValue}},
      {"K : 1,2,3", {{1, null, null}, 1, StatusBadValue}},
      {"K : 1 x 3", {{1, null, null}, 1, StatusUnknown}},
      {"K : 1 , 2", {{1, 2, null}, 1, StatusUnknown}},
      {"", {{null, null, null}, 0, StatusNotFound}},
  };
  for (const auto& [content, expected] : cases)
    EXPECT_EQ(Read<Three>(content), expected) << content;

  using Pair = std::array<double, 2>;
  // A missing vector of reals keeps a good status, where one of integers gives StatusNotFound.
  EXPECT_EQ(Read<Pair>(""), std::tuple(Pair{NullReal, NullReal}, 0, StatusOk));
}

TEST_F(Readers, AValueIsNamedByExactlyOneOfKeywordAndLine) {
  Load("1.5 2.5\n");
  std::array<float, 2> values{};
  GetData(values, id, found, {.BufferLineNumber = 1});
  EXPECT_EQ(values, (std::array{1.5f, 2.5f}));
  // With an id of 0 the call changes nothing but the status: the value and the count of 2 are
  // those of the call before.
  GetData(values, 0, found, {.Keyword = "K", .STAT = &status});
  EXPECT_EQ(std::tuple(values[0], found, status), std::tuple(1.5f, 2, StatusOff));
  // Neither a read by line nor a call with no file is entered in the table.
  EXPECT_EQ(KeywordLog(), "");

  int value = 0;
  EXPECT_STOP(GetData(value, id, found, {}), "GetData (ReadInteger_New); ModuleEnter_Data. ERR01.");
  EXPECT_STOP(GetData(values, id, found, {.BufferLineNumber = 1, .Keyword = "K"}),
              "Error 02 ReadRealVector_New - ModuleEnter_Data");
  EXPECT_STOP(GetData(value, id, found, {.BufferLineNumber = 0}),
              "FullLine - ModuleEnterData - ERR01");
}

TEST_F(Readers, LookupsAreLoggedAndOnlyThoseWithoutADefaultAreMissed) {
  Load("Dt : 60\nLIST : 1 2\nBAD : x\nWHEN : 2004 1 15 12 30 0");
  // Load writes messages of its own. They are set aside so that the last check sees what the
  // lookups add.
  const std::string loaded = MessageLog();
  float real = 0;
  bool logical = false;
  std::array<int, 2> list{};
  std::string text;
  TimeInstant time;
  GetData(real, id, found, {.Keyword = "DT", .ClientModule = "Flow", .CaseSensitive = false});
  GetData(logical, id, found, {.Text = "Unseen", .Keyword = "ON", .Default = true});
  GetData(list, id, found, {.Keyword = "LIST"});
  // This lookup finds its keyword but no usable numbers, and leaves no row in the table.
  GetData(list, id, found, {.Keyword = "BAD"});
  GetData(list, id, found, {.SearchType = FromBlock, .Keyword = "LIST", .Default = 7});
  GetData(text, id, found, {.Text = "The name", .Keyword = "NAME"});
  GetData(time, id, found, {.Keyword = "WHEN"});
  EXPECT_EQ(std::tuple(real, logical, list), std::tuple(60, true, std::array{7, 7}));

  std::string columns;
  for (const std::string& line : Lines(KeywordLog())) {
    // The fields are cut out by position: four of 25 characters that start 26 apart, one of 60 at
    // 105, and the rest from 166. A change to the layout of the table must be followed here.
    for (const int start : {1, 27, 53, 79}) columns += Join(TrimRight(line.substr(start, 25)), "|");
    columns += Join(TrimRight(line.substr(105, 60)), "|", line.substr(166), "\n");
  }
  // The last column is the case sensitivity, NO for the one lookup that switched it off. The rows
  // stand in the order of the calls.
  EXPECT_EQ(columns,
            "DT|Flow|Do not have|From File|60.00000|NO \n"
            "ON|Unknown Client|TRUE|From File|TRUE|YES\n"
            "LIST|Unknown Client|Do not have|From File|1           2|YES\n"
            "LIST|Unknown Client|7|From Block||YES\n"
            "NAME|Unknown Client|Do not have|From File|************|YES\n"
            "WHEN|Unknown Client|Do not have|From File|"
            "2004.000       1.000000       15.00000       12.00000|YES\n");
  // ON and the second LIST are missing too, but have a default, so NAME alone is reported.
  EXPECT_EQ(MessageLog(), loaded + " \n \nThe name\nKeyword: NAME not found\n\n");
}

}  // namespace
}  // namespace korva::test
