// The fixture of the end-to-end tests: a small results file, a request, and the real executable.
#pragma once

#include <string>

#include "base/ModuleGlobalData.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PlainHDF5.h"

namespace korva::test {

/// The input has 5 x 4 x 3 cells. A value tells where it came from: its digits are the instant,
/// then k, j and i.
Values Cells(int instant, const IndexWindow& window);
inline constexpr IndexWindow AllCells{1, 5, 1, 4, 1, 3};

/// `base`, an underscore and the number in five digits or more.
std::string Numbered(const std::string& base, int number);

std::string Parameter(const std::string& name, const std::string& group);
inline const std::string Temperature = Parameter("temperature", "/Results/temperature");
inline const std::string AllTimes = "START_TIME : 2010 1 1 0 0 0\nEND_TIME : 2010 1 1 4 0 0\n";
inline const std::string Whole = AllTimes + Temperature;

class Extraction : public InScratchDirectory {
 protected:
  Extraction() { MakeInput({0, 1, 2, 3, 4}); }

  /// Makes in.hdf5, with instants at these hours of 1 January 2010.
  static void MakeInput(const Values& hours);
  static PlainFile Input() { return PlainFile::Open("in.hdf5", H5F_ACC_RDWR); }
  static PlainFile Output(const std::string& name = "out.hdf5") { return PlainFile::Open(name); }

  /// Runs the tool on a request of `lines`. Unless they say otherwise it reads in.hdf5 and writes
  /// out.hdf5. `prepare` runs first, in the tool's process.
  static Outcome Run(
      const std::string& lines, const std::function<void()>& prepare = [] {});
  static Outcome RunAsItStands(const std::function<void()>& prepare = [] {});

  /// Runs the tool, which must succeed, and returns its screen between banner and closing report.
  static std::string Extract(const std::string& lines);

  /// The instants of the input that an output file holds. Its fields must agree with its time axis.
  static std::vector<int> InstantsIn(const std::string& name,
                                     const Values& hours = {0, 1, 2, 3, 4});
};

}  // namespace korva::test
