/*
 * Compares, character by character, what the message routines write to the screen and to the logs.
 * The fixture supplies a run with its log files, and each test writes first and then reads back
 * the screen or the log. Blanks and line ends count, so a change of layout fails here.
 */
#include "base/ModuleGlobalData.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

using Logs = InRun;

TEST_F(Logs, MessagesGoToTheLogAndUnlessDeclinedToTheScreen) {
  const std::string screen = ScreenOf([] {
    SetErrorMessage(SeverityWarning, ErrorKeyword, "  Bad value ");
    // Neither number is a known code, so both columns read UNKNOWN.
    SetErrorMessage(7, 0, "Quiet", false);
    // The fractions are cut off and not rounded: 2004.9 is written as 2004 and -0.5 as 0.
    SetErrorTime(SeverityWarning, ErrorOutOfMemory, "Late", 2004.9f, 3, 5, 14, 8, -0.5f);
    WriteErrorMessage("FILENAME", "The input ");
  });
  EXPECT_EQ(screen, " \nWARNING; KEYWORD; Bad value.\n \n \n" + std::string(36, ' ') +
                        "WARNING; OUT_OF_MEM; Late2004: 3: 5:14: 8: 0\n \n");
  EXPECT_EQ(MessageLog(), "WARNING    KEYWORD    Bad value.\nUNKNOWN    UNKNOWN    Quiet.\n" +
                              std::string(34, ' ') +
                              "WARNING    OUT_OF_MEM Late 2004: 3: 5:14: 8: 0\n"
                              " \n \nThe input \nKeyword: FILENAME not found\n\n");
}

TEST_F(Logs, AFatalMessageIsLoggedBeforeTheRunStops) {
  EXPECT_STOP(SetErrorMessage(SeverityFatal, ErrorInternal, "Broken"),
              "Program stop anormaly. See Log file.", " \nFATAL; INTERNAL; Broken.\n \n");
  EXPECT_EQ(MessageLog(), "FATAL      INTERNAL   Broken.\n");
}

TEST_F(Logs, KeywordLinesHaveFixedColumns) {
  LogKeyWord(std::string(30, 'K'), FromBlockInBlock, " Client", "Do not have", false, "   12");
  EXPECT_EQ(KeywordLog(),
            " KKKKKKKKKKKKKKKKKKKKKKKKK Client                    Do not have              "
            " From Block In Block       12" +
                std::string(58, ' ') + " NO \n");
}

TEST_F(Logs, TheTimeStepLogIsWrittenOnlyWhenEnabled) {
  // Sends the time step lines to the message log, where the test can read them.
  DTLogUnit = LogUnit;
  WriteDTLog("Silent", 1, 1);
  DTLogEnabled = true;
  WriteDTLog("Flow", 12, 0.5f);
  // The switch is global and would otherwise stay on for later tests.
  DTLogEnabled = false;
  EXPECT_EQ(MessageLog(), "                     Flow        12      0.5000\n");
}

}  // namespace
}  // namespace korva::test
