/*
 * Checks that a file name comes from its entry in the list or, failing that, is built from the
 * root, the end time and the extension, and that a damaged list or an overlong name stops the run.
 */
#include "base/ModuleEnterData.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

using namespace std::literals;
using FileList = InRun;

TEST_F(FileList, GivesAnEntryOrBuildsItFromTheRoot) {
  const TimeInstant end{2004, 3, 1, 6, 59, 59};
  std::string name;
  int status = -1;
  const auto read = [&](std::string_view list, std::optional<std::string_view> extension) {
    WriteFile("nomfich.dat", list);
    ReadFileName("OUT", name, {.EndTime = end, .Extension = extension, .STAT = &status});
    return std::pair(name, status);
  };
  using Result = std::pair<std::string, int>;
  EXPECT_EQ(read("ROOT : r/\nOUT : a b.dat", "hdf5"), Result("a b.dat", StatusOk));
  // `ROOT` wins although `RAIZ` stands first. The end time gives two digits each for year, month,
  // day and hour: 04, 03, 01, 06.
  EXPECT_EQ(read("RAIZ : z/\nROOT : r/", "hdf5"), Result("r/04030106.hdf5", StatusOk));
  EXPECT_EQ(read("RAIZ : z/", "hdf5 "), Result("z/04030106.hdf5", StatusOk));
  EXPECT_EQ(read("ROOT : r/", {}), Result("************", StatusNotFound));
  EXPECT_STOP(read("", "hdf5"), "SUBROUTINE ReadFileName; Module ModuleEnterData. ERR01",
              " \n Keyword ROOT not found in nomfich.dat\n");
  EXPECT_STOP(read("OUT : a.dat\0b.dat"sv, {}), "ModuleEnterData - ConstructEnterData - ERR07",
              " File  : nomfich.dat\n Line  :            1\n");

  // A number too wide for two characters becomes `**`, as 100 and 2000 do, while -1 fits. The name
  // takes exactly 11 characters, so a limit of 10 stops the run.
  CreateName(name, "R", "x", {100, -1, 2000, 0, 0, 0}, 11);
  EXPECT_EQ(name, "R**-1**00.x");
  EXPECT_STOP(CreateName(name, "R", "x", end, 10),
              "SUBROUTINE CreateName; Module ModuleEnterData. ERR01.", " \n Root too long. \n");
}

}  // namespace
}  // namespace korva::test
