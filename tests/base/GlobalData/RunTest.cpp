/*
 * Checks how a run starts and ends: the choice of log files, repeatable random numbers, the
 * closing report of times, the handing out of file units, and the stop when memory runs out.
 * Startup cases begin in a scratch directory and call StartupKorva themselves, while the
 * RunControl cases rely on the InRun fixture. What a run prints, or how it ends, is captured
 * through RunApart, ScreenOf or EXPECT_STOP and then compared.
 */
#include <sys/stat.h>

#include <new>

#include "base/ModuleGlobalData.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;
using Startup = InScratchDirectory;
using RunControl = InRun;

const std::string Title = " -------------------------- KORVA -------------------------";

TEST_F(Startup, WritesTheBannerAndTakesTheFirstLogNumbersThatOpen) {
  // Only a regular file of its own takes a log: a pipe would hold up the run, and a link would
  // lead the log into another file.
  WriteFile("request", "kept");
  WriteFile("input", "kept too");
  // Numbers 1 to 4 are each taken by something unfit: a directory, a pipe, a symbolic link and a
  // hard link. The error log therefore falls to 5, while the keyword log can take 1, since an
  // earlier regular file is simply emptied.
  fs::create_directory("Error_and_Messages_1.log");
  ASSERT_EQ(mkfifo("Error_and_Messages_2.log", 0600), 0);
  fs::create_symlink("request", "Error_and_Messages_3.log");
  fs::create_hard_link("input", "Error_and_Messages_4.log");
  WriteFile("UsedKeyWords_1.dat", "from an earlier run");

  const auto lines = Lines(RunApart([] { StartupKorva("Model"); }).Screen);

  ASSERT_EQ(lines.size(), 12u);
  for (const int n : {0, 8}) EXPECT_EQ(lines[n], Title);
  for (const int n : {1, 4, 5, 9}) EXPECT_EQ(lines[n], " ");
  EXPECT_EQ(lines[10], " Constructing Model");
  EXPECT_EQ(lines[11], " Please Wait...");
  EXPECT_TRUE(fs::is_regular_file("Error_and_Messages_5.log"));
  EXPECT_EQ(fs::file_size("UsedKeyWords_1.dat"), 0u);
  // Had the log gone through either link, the file behind it would have changed.
  EXPECT_EQ(ReadFile("request") + ReadFile("input"), "keptkept too");
}

TEST_F(Startup, StopsWhenNoLogCanBeWritten) {
  fs::create_directory("gone");
  // A process whose working directory has been removed can create nothing under a relative name,
  // so no number can give a log.
  fs::current_path("gone");
  fs::remove("../gone");
  EXPECT_STOP(StartupKorva("Model"), "StartupKorva - GlobalData - ERR01", "working directory");
}

TEST_F(Startup, EveryRunDrawsTheSameRandomNumbers) {
  const auto run = [] {
    StartupKorva("Model");
    Print(NextRandom(), NextRandom());
  };
  const std::string first = RunApart(run).Screen;
  // Moves the generator of this process on. The second run starts from that state and must still
  // print the same numbers, so the startup has to set the seed itself.
  NextRandom();
  EXPECT_EQ(RunApart(run).Screen, first);
}

TEST_F(RunControl, ShutdownReportsTheTimesAndSucceeds) {
  const std::string head = Title + "\n \n Program Model succefully terminated\n \n \n";
  const std::string foot = " \n " + std::string(58, '-') + "\n";

  // Usage is CPU time over elapsed time: 10 / 12.5 gives 80 %. The workcycle time of 3 comes
  // without a CPU time, so no workcycle lines appear.
  const Outcome plain = RunApart([] { ShutdownKorva("Model", 12.5, 10, 3); });
  EXPECT_EQ(plain.Status, 0);
  EXPECT_EQ(plain.Errors, "");
  EXPECT_EQ(plain.Screen, head +
                              " Total Elapsed Time     :        12.5000\n\n"
                              " Total CPU time         :        10.0000\n\n"
                              " CPU usage (%)          :        80.0000\n\n" +
                              foot);

  // With an elapsed time of 0 the usage line is left out, as there is nothing to divide by. The
  // workcycle has both times, and 1 / 4 gives 25 %.
  EXPECT_EQ(RunApart([] { ShutdownKorva("Model", 0, 1, 4, 1); }).Screen,
            head +
                " Total Elapsed Time     :         0.0000\n\n"
                " Total CPU time         :         1.0000\n\n"
                " Workcycle Elapsed Time :         4.0000\n\n"
                " Workcycle CPU time     :         1.0000\n\n"
                " Workcycle CPU usage (%):        25.0000\n\n" +
                foot);

  EXPECT_STOP(UnitsManager(KeywordLogUnit, CloseFile);
              ShutdownKorva("Model", 1, 1), "ShutdownKorva - GlobalData - ERR02");
}

TEST_F(RunControl, UnitsAreHandedOutFromNineAndTakenBack) {
  int unit = 0, status = -1;
  UnitsManager(unit, OpenFile, &status);
  EXPECT_EQ(unit, 11);
  EXPECT_EQ(status, StatusOk);

  // No file was opened under the number, so closing it gives a warning and a status, not a stop.
  EXPECT_EQ(ScreenOf([&] { UnitsManager(unit, CloseFile, &status); }),
            " \n Error closing file unit           11\n The unit is already closed.\n"
            " UnitsManager - ModuleGlobalData - WRN02\n");
  EXPECT_EQ(status, StatusCloseWarning);
  EXPECT_STOP(UnitsManager(unit, 2), "UnitsManager - ModuleGlobalData - ERR01",
              " OPENCLOSE is            2\n");
}

// The address sanitizer reports a failed allocation itself.
#ifndef OSTREL_ADDRESS_SANITIZER
TEST_F(RunControl, RunningOutOfMemoryIsAStop) {
  // No address space holds 2^62 bytes, so the request must fail. The volatile pointer keeps the
  // compiler from dropping an allocation that nothing uses.
  EXPECT_STOP(void* volatile memory = ::operator new (std::size_t{1} << 62);
              ::operator delete(memory), "Out of memory.");
}
#endif

}  // namespace
}  // namespace korva::test
