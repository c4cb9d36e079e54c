// What the tool does under a limit on its memory.

#include <sys/resource.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "tests/tool/Fixture.h"
#include "tool/ModuleOstrel.h"

namespace korva::test {
namespace {

// The address sanitizer reserves far more address space than any limit here.
#ifndef OSTREL_ADDRESS_SANITIZER

/// The number that follows `label` in `text`, or -1.
long NumberAfter(const std::string& text, std::string_view label) {
  const std::size_t found = text.find(label);
  long number = -1;
  if (found != std::string::npos)
    std::from_chars(text.data() + found + label.size(), text.data() + text.size(), number);
  return number;
}

class Memory : public Extraction {
 protected:
  /// Runs the tool under a limit on its address space, or on its data.
  static Outcome RunUnder(const std::string& lines, long mebibytes, int resource = RLIMIT_AS);
  /// Runs the tool as `Run` does, but in a process of this test, so that `prepare` can reach into
  /// the library.
  static Outcome RunHere(const std::string& lines, const std::function<void()>& prepare);
  /// What the run says it needs in all: it asks under a low limit first, then under what the
  /// checks before the last one name.
  static long NeedOf(const std::string& lines, int resource = RLIMIT_AS);
};

Outcome Memory::RunUnder(const std::string& lines, long mebibytes, int resource) {
  return Run(lines, [&] {
    const rlim_t bytes = static_cast<rlim_t>(mebibytes) << 20;
    const rlimit limit{bytes, bytes};
    setrlimit(resource, &limit);
  });
}

Outcome Memory::RunHere(const std::string& lines, const std::function<void()>& prepare) {
  WriteFile("request.dat", lines + "FILENAME : in.hdf5\r\nOUTPUTFILENAME : out.hdf5");
  return RunApart([&] {
    StartupKorva("Ostrel");
    prepare();
    int id = 0;
    StartOstrel(id, "request.dat");
    ModifyOstrel();
    KillOstrel();
  });
}

long Memory::NeedOf(const std::string& lines, int resource) {
  // A run that needs less than the first limit goes through it without a word: then a lower one.
  for (const long first : {40, 32, 24})
    for (long mebibytes = first; mebibytes < 2000;) {
      const Outcome outcome = RunUnder(lines, mebibytes, resource);
      if (const long need = NumberAfter(outcome.Screen, "This run needs about "); need > 0)
        return need;
      const long least = NumberAfter(outcome.Screen, "This run needs at least ");
      if (least <= mebibytes) break;
      mebibytes = least;
    }
  ADD_FAILURE() << "no need named";
  return 0;
}

/// Values that deflate stores in some nine tenths of their size, as it does real fields.
Values Noisy(std::size_t count) {
  Values values(count);
  unsigned state = 1;
  for (double& value : values) value = (state = state * 1103515245u + 12345u) >> 8;
  return values;
}

enum class Storage { Contiguous, Chunk, Deflated };

/// A dataset of extents `extents`, stored so, in place of the one at `path`. A chunk holds it
/// whole.
void PutStored(const PlainFile& file, const std::string& path, const Extents& extents,
               Storage storage = Storage::Deflated) {
  const Handle creation =
      storage == Storage::Contiguous ? Handle{H5Pcreate(H5P_DATASET_CREATE)} : Chunked(extents);
  if (storage == Storage::Deflated) H5Pset_deflate(creation, 6);
  file.Remove(path);
  PutUnits(file.Put(path, extents, Noisy(extents[0] * extents[1] * extents[2]), H5T_NATIVE_FLOAT,
                    creation),
           "m");
}

/// Two fields of VerticalZ of 11 MiB, stored so.
void PutLargeFields(Storage first, Storage second) {
  const PlainFile file = PlainFile::Open("in.hdf5", H5F_ACC_RDWR);
  for (int n = 1; n <= 2; ++n)
    PutStored(file, Numbered("/Grid/VerticalZ/Vertical", n), {24, 300, 400},
              n == 1 ? first : second);
}

/// An input of `count` instants, a minute apart, of a grid of 5 x 4 x 3 cells, with OpenPoints and
/// one parameter. The datasets of each instant are stored as the suite stores them: deflated, with
/// a range.
void MakeLongInput(int count) {
  const PlainFile file = PlainFile::Create("in.hdf5");
  PutUnits(file.Put("/Grid/Bathymetry", {4, 5}, Cells(0, {1, 5, 1, 4, 0, 0})), "m");
  PutUnits(file.Put("/Grid/WaterPoints", {3, 4, 5}, Cells(0, AllCells), H5T_NATIVE_INT), "-");
  const Handle scalar{H5Screate(H5S_SCALAR)};
  const auto put = [&](const std::string& path, const Extents& extents, const Values& values,
                       hid_t type, const char* units) {
    const Handle deflated = Chunked(extents);
    H5Pset_deflate(deflated, 6);
    const Handle dataset = file.Put(path, extents, values, type, deflated);
    for (const char* name : {"Minimum", "Maximum"}) {
      const float value = 0;
      const Handle range{
          H5Acreate2(dataset, name, H5T_NATIVE_FLOAT, scalar, H5P_DEFAULT, H5P_DEFAULT)};
      H5Awrite(range, H5T_NATIVE_FLOAT, &value);
    }
    PutUnits(dataset, units);
  };
  for (int n = 1; n <= count; ++n) {
    const double minute = n - 1;
    put(Numbered("/Time/Time", n), {6},
        {2010, 1, 1 + std::floor(minute / 1440), std::fmod(std::floor(minute / 60), 24),
         std::fmod(minute, 60), 0},
        H5T_NATIVE_FLOAT, "YYYY/MM/DD HH:MM:SS");
    put(Numbered("/Grid/OpenPoints/OpenPoints", n), {3, 4, 5}, Cells(n, AllCells), H5T_NATIVE_INT,
        "-");
    put(Numbered("/Results/temperature/T", n), {3, 4, 5}, Cells(n, AllCells), H5T_NATIVE_FLOAT,
        "degC");
  }
}

const std::string AllMonth = "START_TIME : 2010 1 1 0 0 0\nEND_TIME : 2010 1 31 0 0 0\n";
const std::string FirstTwo = "START_TIME : 2010 1 1 0 0 0\nEND_TIME : 2010 1 1 1 0 0\n";
const std::string SmallWindow =
    "XY_WINDOW_OUTPUT : 1\nXY_WINDOW_LIMITS : 1 1 2 2\nLAYERS_OUTPUT : 1\nLAYERS_MIN_MAX : 1 1\n";

TEST_F(Memory, ALimitBelowTheNeedIsRefusedBeforeAnyOutputAndTheNeedSuffices) {
  const std::string earlier = "the output of an earlier run";
  constexpr const char* deflated = "large fields of a grid series, cut to a window";
  constexpr const char* contiguous = "the same, stored contiguous";
  constexpr const char* chunk = "the same, in one chunk without a filter";
  constexpr const char* mixed = "the same, the first contiguous and the other deflated";
  constexpr const char* many = "many small fields";
  constexpr const char* longer = "the same, 5,000 instants";
  const std::string window = FirstTwo + SmallWindow + Temperature;
  const struct {
    const char* work;
    std::function<void()> make;
    std::string lines;
    std::string_view series;
    std::size_t instants;
  } cases[] = {
      // Each instant is read from one deflated chunk, beside one whole field for the window.
      {deflated, [] { PutLargeFields(Storage::Deflated, Storage::Deflated); }, window,
       "/Grid/VerticalZ", 2},
      // Read into their place: nothing is inflated.
      {contiguous, [] { PutLargeFields(Storage::Contiguous, Storage::Contiguous); }, window,
       "/Grid/VerticalZ", 2},
      {chunk, [] { PutLargeFields(Storage::Chunk, Storage::Chunk); }, window, "/Grid/VerticalZ", 2},
      {mixed, [] { PutLargeFields(Storage::Contiguous, Storage::Deflated); }, window,
       "/Grid/VerticalZ", 2},
      // The library's caches take their share for every dataset.
      {many, [] { MakeLongInput(600); }, AllMonth + Temperature, "/Results/temperature", 600},
      {longer, [] { MakeLongInput(5000); }, AllMonth + Temperature, "/Results/temperature", 5000},
  };
  std::map<std::string_view, long> needs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    c.make();
    const long need = needs[c.work] = NeedOf(c.lines);
    WriteFile("out.hdf5", earlier);
    const Outcome refused = RunUnder(c.lines, need - 1);
    EXPECT_TRUE(Stopped(refused, "RequireRoom - ModuleOstrel - ERR10",
                        "This run needs about " + std::to_string(need) + " MiB of memory"));
    EXPECT_TRUE(ReadFile("out.hdf5") == earlier);
    const Outcome passed = RunUnder(c.lines, need);
    ASSERT_EQ(passed.Status, 0) << need << " MiB: " << passed.Screen << passed.Errors;
    EXPECT_EQ(Output().Members(std::string(c.series)).size(), c.instants);
    MakeInput({0, 1, 2, 3, 4});
  }
  // Inflating a field of 11 MiB takes up to four times as much, which only a filter asks for. In a
  // series of large fields, a filter on any one counts.
  for (const char* plain : {contiguous, chunk})
    EXPECT_GE(needs[deflated] - needs[plain], 3 * 11) << plain;
  EXPECT_GE(needs[mixed], needs[deflated]);
  // The input's cache is held to the names in the groups that are read, so a further instant takes
  // far less than the 33 KB that the library takes for each dataset while a cache has room.
  EXPECT_LT(needs[longer] - needs[many], (5000 - 600) * 33 / 1024);
}

TEST_F(Memory, ALimitOnDataIsCountedAsTheLimitOnAddressSpaceIs) {
  // What the process maps beside its data, its program and libraries, counts against the one
  // limit but not against the other.
  const std::string earlier = "the output of an earlier run";
  const std::string window = FirstTwo + SmallWindow + Temperature;
  const struct {
    const char* work;
    std::function<void()> make;
    std::string lines;
  } cases[] = {
      {"large fields of a grid series, deflated",
       [] { PutLargeFields(Storage::Deflated, Storage::Deflated); }, window},
      {"many small fields", [] { MakeLongInput(600); }, AllMonth + Temperature},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    c.make();
    const long need = NeedOf(c.lines, RLIMIT_DATA);
    EXPECT_LT(need, NeedOf(c.lines));
    WriteFile("out.hdf5", earlier);
    for (const long mebibytes : {need - 1, need / 2})
      EXPECT_TRUE(Stopped(RunUnder(c.lines, mebibytes, RLIMIT_DATA),
                          "RequireRoom - ModuleOstrel - ERR10", "This run needs "))
          << mebibytes << " MiB";
    EXPECT_TRUE(ReadFile("out.hdf5") == earlier);
    const Outcome passed = RunUnder(c.lines, need, RLIMIT_DATA);
    EXPECT_EQ(passed.Status, 0) << need << " MiB: " << passed.Screen << passed.Errors;
    MakeInput({0, 1, 2, 3, 4});
  }
}

TEST_F(Memory, WhatTheChecksBeforeTheLastLetThroughReachesTheLast) {
  // The time datasets hold a range, as the suite writes them, and the library's cache of the input
  // would grow with their headers while the time axis is read.
  MakeLongInput(3000);
  const std::string lines = AllMonth + Temperature;
  const long least = NumberAfter(RunUnder(lines, 40).Screen, "This run needs at least ");
  const long need = NeedOf(lines);
  ASSERT_GT(need, least + 2);
  for (const long mebibytes : {least, (least + need) / 2, need - 1})
    EXPECT_TRUE(Stopped(RunUnder(lines, mebibytes), "RequireRoom - ModuleOstrel - ERR10",
                        "This run needs about "))
        << mebibytes << " MiB";
  EXPECT_EQ(RunUnder(lines, need).Status, 0);
}

TEST_F(Memory, AFailedOpenThatRecordedNothingIsAWantOfMemoryWhereNoneCanBeHad) {
  // The stops of the walk that follow a failed open of the input.
  const std::string first = "/Results/temperature/T_00001";
  const struct {
    const char* work;
    std::function<void()> damage;
    std::string lines, stop, screen;
  } cases[] = {
      {"a missing group", [] {}, Whole + Parameter("salinity", "/Results/salinity"),
       "InquireParameters - ModuleOstrel - ERR10",
       "Does not contain group required: /Results/salinity"},
      {"a link that leads to nothing",
       [&] {
         const PlainFile file = Input();
         file.Remove(first);
         H5Lcreate_soft("/nowhere", file, first.c_str(), H5P_DEFAULT, H5P_DEFAULT);
       },
       Whole, "InquireParameters - ModuleOstrel - ERR30",
       "leads to nothing that can be opened: " + first},
      {"a dataset that cannot be opened", [&] { SpoilDataspace("in.hdf5", first); }, Whole,
       "InquireParameters - ModuleOstrel - ERR30", "This dataset cannot be opened: " + first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    MakeInput({0, 1, 2, 3, 4});
    c.damage();
    const auto failing = [&](const WantOfMemory& want) {
      return RunHere(c.lines, [&] { FailNextCallAs(want); });
    };
    EXPECT_TRUE(Stopped(failing({.RecordsNothing = true, .LeavesNoRoom = true}), "Out of memory."));
    // With memory to spare, or where the library said what it did not find, it is told as it is.
    EXPECT_TRUE(Stopped(failing({.RecordsNothing = true}), c.stop, c.screen));
    EXPECT_TRUE(Stopped(failing({.LeavesNoRoom = true}), c.stop, c.screen));
  }
}

TEST_F(Memory, AWantOfMemoryIsToldAsSuch) {
  // Below what reading the time axis takes, the run is refused before it reads it.
  MakeLongInput(3000);
  const Outcome axis = RunUnder(AllMonth + Temperature, 40);
  const long least = NumberAfter(axis.Screen, "This run needs at least ");
  ASSERT_GT(least, 40);
  EXPECT_TRUE(Stopped(RunUnder(AllMonth + Temperature, least - 1),
                      "RequireRoom - ModuleOstrel - ERR10", "This run needs at least "));

  // A damaged chunk is damage, under the least limit that the checks let through.
  MakeInput({0, 1, 2, 3, 4});
  {
    const PlainFile file = Input();
    for (int n = 1; n <= 2; ++n)
      PutStored(file, Numbered("/Grid/VerticalZ/Vertical", n), {12, 300, 400});
    const Handle dataset{H5Dopen2(file, "/Grid/VerticalZ/Vertical_00001", H5P_DEFAULT)};
    const std::string damage(1000, 'x');
    const hsize_t origin[3] = {0, 0, 0};
    ASSERT_GE(H5Dwrite_chunk(dataset, H5P_DEFAULT, 0, origin, damage.size(), damage.data()), 0);
  }
  const std::string lines = FirstTwo + SmallWindow + Temperature;
  EXPECT_TRUE(Stopped(RunUnder(lines, NeedOf(lines)), "HDF5ReadDataR4_3D - ModuleHDF5 - ERR08b",
                      "Instant 1 cannot be read from the input: /Grid/VerticalZ/Vertical_00001"));
}
#endif

}  // namespace
}  // namespace korva::test
