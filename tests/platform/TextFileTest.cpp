#include "platform/TextFile.h"

#include <sys/stat.h>

#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

using TextFile = InScratchDirectory;

TEST_F(TextFile, LinesEndAtLineFeedAtCarriageReturnLineFeedOrWithTheFile) {
  // A line as long as the cap is read whole with its LF or CR LF; a CR after the cap that no LF
  // follows begins the rest.
  WriteFile("in",
            "unix\nwindows\r\n\r\nmuch too long\r\n1234567\r\r\n12345678\r\n12345678\rX\n"
            "12345678\na\rb\nlast\r");
  ASSERT_TRUE(OpenForReading(20, "in"));
  std::vector<std::string> lines;
  for (std::string line; ReadLine(20, line, 8);) lines.push_back(line);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"unix", "windows", "", "much too", " long", "1234567\r",
                                      "12345678", "12345678", "\rX", "12345678", "a\rb", "last"}));
  EXPECT_TRUE(CloseUnit(20));

  // Whether a line had an ending of its own, or the file or the cap ended it.
  const std::pair<const char*, std::vector<std::pair<std::string, bool>>> cases[] = {
      {"", {}},
      {"\r", {{"", true}}},
      {"12345678\r", {{"12345678", true}}},
      {"12345678", {{"12345678", false}}},
      {"123456789\n", {{"12345678", false}, {"9", true}}},
  };
  for (const auto& [content, expected] : cases) {
    WriteFile("in", content);
    ASSERT_TRUE(OpenForReading(20, "in"));
    std::vector<std::pair<std::string, bool>> read;
    bool ended = false;
    for (std::string line; ReadLine(20, line, 8, &ended);) read.emplace_back(line, ended);
    EXPECT_EQ(read, expected) << ::testing::PrintToString(content);
    CloseUnit(20);
  }
}

TEST_F(TextFile, OnlyRegularFilesOpen) {
  // A pipe that opened for reading would wait for a writer.
  const Deadline deadline;
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  EXPECT_FALSE(OpenForReading(20, "missing"));
  for (const char* name : {".", "pipe", "/dev/zero"}) {
    EXPECT_FALSE(OpenForReading(20, name)) << name;
    EXPECT_FALSE(OpenForWriting(20, name)) << name;
  }
  EXPECT_FALSE(UnitInUse(20));
}

TEST_F(TextFile, AFailedWriteIsAStop) {
  EXPECT_STOP(WriteLine(20, "text"), "WriteLine - TextFile - ERR01");
  ASSERT_TRUE(OpenForWriting(20, "out"));
  const auto writeTooMuch = [] {
    LimitFileSize(1 << 16);
    WriteLine(20, std::string(1 << 17, 'x'));
  };
  EXPECT_STOP(writeTooMuch(), "WriteLine - TextFile - ERR02", "Cannot write out: File too large");
  CloseUnit(20);
}

}  // namespace
}  // namespace korva::test
