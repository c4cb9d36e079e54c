/*
 * Builds a small HDF5 input, runs the executable on it in a process apart, and reads back what it
 * wrote. Every field value encodes its instant and cell, so the checks recompute the expected
 * output with the function that filled the input. The input must exist before a run, and the
 * output is read after it.
 */
#include "tests/tool/Fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace korva::test {

// i runs fastest and k slowest, which matches extents given as {k, j, i}. For instant 2 and
// AllCells the values start 2111 to 2115, then 2121. A two-dimensional field passes 0 for both k
// bounds.
Values Cells(int instant, const IndexWindow& window) {
  Values values;
  for (int k = window.KLB; k <= window.KUB; ++k)
    for (int j = window.JLB; j <= window.JUB; ++j)
      for (int i = window.ILB; i <= window.IUB; ++i)
        values.push_back(1000 * instant + 100 * k + 10 * j + i);
  return values;
}

std::string Numbered(const std::string& base, int number) {
  char digits[16];
  // An int prints in at most 11 characters, so the underscore, digits and terminator fit in 16.
  std::snprintf(digits, sizeof digits, "_%05d", number);
  return base + digits;
}

std::string Parameter(const std::string& name, const std::string& group) {
  return "<BeginParameter>\nPROPERTY : " + name + "\nHDF_GROUP : " + group + "\n<EndParameter>\n";
}

void Extraction::MakeInput(const Values& hours) {
  const PlainFile file = PlainFile::Create("in.hdf5");
  PutUnits(file.Put("/Grid/Bathymetry", {4, 5}, Cells(0, {1, 5, 1, 4, 0, 0})), "m");
  for (const std::string name : {"ConnectionX", "ConnectionY", "Latitude", "Longitude"})
    PutUnits(file.Put("/Grid/" + name, {5, 6}, Cells(0, {1, 6, 1, 5, 0, 0})), "m");
  PutUnits(file.Put("/Grid/WaterPoints", {3, 4, 5}, Cells(0, AllCells), H5T_NATIVE_INT), "-");
  file.PutGroup("/Time");

  for (int n = 1; n <= std::ssize(hours); ++n) {
    const auto put = [&](const std::string& base, const Extents& extents, const IndexWindow& window,
                         hid_t type, const char* units) {
      PutUnits(file.Put(Numbered(base, n), extents, Cells(n, window), type), units);
    };
    file.Put(Numbered("/Time/Time", n), {6}, {2010, 1, 1, hours[n - 1], 0, 0});
    put("/Grid/OpenPoints/OpenPoints", {3, 4, 5}, AllCells, H5T_NATIVE_INT, "-");
    // Four layers here, against three of cells.
    put("/Grid/VerticalZ/Vertical", {4, 4, 5}, {1, 5, 1, 4, 1, 4}, H5T_NATIVE_FLOAT, "m");
    put("/Results/temperature/T", {3, 4, 5}, AllCells, H5T_NATIVE_DOUBLE, "degC");
    put("/Results/level/level", {4, 5}, {1, 5, 1, 4, 0, 0}, H5T_NATIVE_INT, "cm");
  }
}

Outcome Extraction::RunAsItStands(const std::function<void()>& prepare) {
  return RunApart([&] {
    prepare();
    // Limits that `prepare` sets on the process survive this call. It returns only on failure, and
    // the exit then keeps the child from running on into the test's code.
    execl(OSTREL_EXECUTABLE, "Ostrel", nullptr);
    std::_Exit(127);
  });
}

Outcome Extraction::Run(const std::string& lines, const std::function<void()>& prepare) {
  WriteFile("nomfich.dat", "IN_MODEL : request.dat\r\n");
  // `lines` must end in a newline, or FILENAME would join its last line.
  WriteFile("request.dat", lines + "FILENAME : in.hdf5\r\nOUTPUTFILENAME : out.hdf5");
  return RunAsItStands(prepare);
}

std::string Extraction::Extract(const std::string& lines) {
  const auto [status, screen, errors] = Run(lines);
  EXPECT_EQ(status, 0) << screen;
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(Contains(screen, " Program Ostrel succefully terminated\n"));
  const std::string_view bannerEnd = " Constructing Ostrel\n Please Wait...\n";
  const std::size_t start = screen.find(bannerEnd) + bannerEnd.size();
  return screen.substr(start, screen.find(" -----", start) - start);
}

std::vector<int> Extraction::InstantsIn(const std::string& name, const Values& hours) {
  SCOPED_TRACE(name);
  const PlainFile file = Output(name);
  EXPECT_EQ(file.ValuesOf("/Grid/WaterPoints"), Cells(0, AllCells));
  std::vector<int> instants;
  // With no instant written there is no /Time group to count.
  if (file.Members("/") == Names{"Grid"}) return instants;

  const std::size_t count = file.Members("/Time").size();
  EXPECT_EQ(file.Members("/Grid/OpenPoints").size(), count);
  EXPECT_EQ(file.Members("/Results/temperature").size(), count);
  for (int n = 1; n <= static_cast<int>(count); ++n) {
    const double hour = file.ValuesOf(Numbered("/Time/Time", n)).at(3);
    // Element 3 is the hour: with the default hours, hour 2 is at index 2, hence instant 3. An
    // hour not in the list gives one past the last instant, and the field comparison below then
    // fails.
    instants.push_back(static_cast<int>(std::ranges::find(hours, hour) - hours.begin()) + 1);
    for (const char* series : {"/Grid/OpenPoints/OpenPoints", "/Results/temperature/temperature"})
      EXPECT_EQ(file.ValuesOf(Numbered(series, n)), Cells(instants.back(), AllCells))
          << series << n;
  }
  return instants;
}

}  // namespace korva::test
