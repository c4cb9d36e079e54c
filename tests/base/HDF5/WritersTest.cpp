/*
 * Writes through the module, then inspects the result with plain library calls once the file
 * object is closed. The checks cover layout, types, units and the value ranges kept on datasets
 * and their groups. Runs that are meant to stop go through RunApart or EXPECT_STOP, and where
 * earlier data must survive, the file is reopened afterwards and read.
 */
#include <cmath>
#include <random>

#include "tests/base/HDF5/WithHDF5File.h"

namespace korva::test {
namespace {

class HDF5Writers : public WithHDF5File {
 protected:
  // Writes a whole list as a dataset of rank one. It replaces the first pair of limits in the file
  // object with 1 to the length of the list, so a window set earlier does not survive the call.
  template <class T>
  void WriteList(std::string_view group, std::string_view dataset, std::vector<T> values,
                 std::string_view units = "m") {
    const int count = static_cast<int>(values.size());
    HDF5SetLimits(id, {.ILB = 1, .IUB = count});
    HDF5Writer<T, 1>{"write failed"}(id, group, dataset, units, {values.data(), {{{1, count}}}});
  }
};

TEST(DatasetNames, NumbersHaveAtLeastFiveDigits) {
  // The zeros go in front of the complete number, sign included: -3 gets four of them, like any
  // one-digit number, and becomes "0000-3". Six digits are kept whole.
  const std::pair<int, const char*> cases[] = {
      {0, "T_00000"},     {10, "T_00010"},      {100, "T_00100"},
      {999, "T_00999"},   {1000, "T_01000"},    {10000, "T_10000"},
      {99999, "T_99999"}, {100000, "T_100000"}, {-3, "T_0000-3"}};
  for (const auto& [number, expected] : cases) {
    std::string name;
    ConstructDSName(" T ", number, name);
    EXPECT_EQ(name, expected);
  }
}

TEST_F(HDF5Writers, EveryMemberStoresItsWindowInTheFileLayout) {
  // Numbered from 0, the 5 x 3 x 3 box holds i + 5(j + 1) + 15(k - 5) at (i, j, k).
  const Box<3> box{{{0, 4}, {-1, 1}, {5, 7}}};
  Open(AccessCreate, {2, 3, 0, 1});
  // Sets the third pair alone; the expected values rely on the first two pairs from Open staying
  // as they were.
  HDF5SetLimits(id, {.KLB = 6, .KUB = 7});
  const auto write = [&]<class T>(const char* group, HDF5Writer<T, 1> line, HDF5Writer<T, 2> plane,
                                  HDF5Writer<T, 3> block) {
    const auto values = Numbered<T, 3>(box);
    line(id, group, "f", "  m/s ", values.Line(0, {0, -1, 5}), 1);
    plane(id, group, "f", "  m/s ", values.Slice(2, 5), 2);
    block(id, group, "f", "  m/s ", values, 3, &status);
  };
  write("/R4", HDF5WriteDataR4_1D, HDF5WriteDataR4_2D, HDF5WriteDataR4_3D);
  write("/R8", HDF5WriteDataR8_1D, HDF5WriteDataR8_2D, HDF5WriteDataR8_3D);
  write("I4  ", HDF5WriteDataI4_1D, HDF5WriteDataI4_2D, HDF5WriteDataI4_3D);
  EXPECT_EQ(status, StatusOk);

  const PlainFile file = Closed();
  // The line at j = -1, k = 5 gives 2 and 3. The plane at k = 5 gives 7, 8 for j = 0 and 12, 13
  // for j = 1. The block begins at (2, 0, 6) with 2 + 5 + 15 = 22.
  const Values expected[] = {{2, 3}, {7, 8, 12, 13}, {22, 23, 27, 28, 37, 38, 42, 43}};
  const std::pair<std::string, hid_t> groups[] = {
      {"/R4", H5T_NATIVE_FLOAT}, {"/R8", H5T_NATIVE_DOUBLE}, {"/I4", H5T_NATIVE_INT}};
  for (const auto& [group, type] : groups) {
    for (int rank = 1; rank <= 3; ++rank) {
      const std::string path = group + "/f_0000" + std::to_string(rank);
      SCOPED_TRACE(path);
      const Values& values = expected[rank - 1];
      EXPECT_TRUE(file.HasType(path, type));
      EXPECT_EQ(file.ValuesOf(path), values);
      // The values ascend, so the first and last are also the minimum and maximum. The group's
      // range, 2 to 43, spans all three datasets.
      EXPECT_EQ(file.RangeOf(path), (Values{values.front(), values.back()}));
      // Trailing blanks are dropped from the units and leading ones kept.
      EXPECT_EQ(file.UnitsOf(path), "  m/s");
    }
    EXPECT_EQ(file.RangeOf(group), (Values{2, 43}));
  }
}

TEST_F(HDF5Writers, ADatasetIsOneDeflatedChunkInAnOldFormatFile) {
  Open(AccessCreate, {1, 4, 1, 3, 1, 2});
  HDF5WriteDataI4_3D(id, "/a/b", " plain ", "-", Numbered<int, 3>({{{1, 4}, {1, 3}, {1, 2}}}));

  const PlainFile file = Closed();
  EXPECT_EQ(file.ExtentsOf("/a/b/plain"), (Extents{2, 3, 4}));
  EXPECT_EQ(file.ValuesOf("/a/b/plain"), Counting(0, 24));
  // /a contains a group but no dataset, so it still has its starting range, with the minimum above
  // the maximum. Ranges are not handed up from /a/b.
  EXPECT_EQ(file.RangeOf("/a"), (Values{9.9e15f, -9.9e15f}));

  const Handle creation{H5Dget_create_plist(Handle{H5Dopen2(file, "/a/b/plain", H5P_DEFAULT)})};
  Extents chunk(3);
  H5Pget_chunk(creation, 3, chunk.data());
  EXPECT_EQ(chunk, (Extents{2, 3, 4}));
  unsigned level = 0;
  // On input this is the room for filter parameters, on output their number. Deflate has one, its
  // level.
  std::size_t parameters = 1;
  EXPECT_EQ(H5Pget_nfilters(creation), 1);
  EXPECT_EQ(H5Pget_filter2(creation, 0, nullptr, &parameters, &level, 0, nullptr, nullptr),
            H5Z_FILTER_DEFLATE);
  EXPECT_EQ(level, 6u);
  // Byte 8 comes right after the eight-byte signature of the file and holds the version, 0 being
  // the oldest.
  EXPECT_EQ(ReadFile(name).at(8), 0) << "the version of the superblock";
}

TEST_F(HDF5Writers, RangesAreSinglePrecisionAndOnlyALeadingNaNCounts) {
  Open(AccessCreate);
  // The order matters: "later" gives the group its range of -2 to 5, and the NaN range of "first"
  // must then leave it alone.
  WriteList<float>("/nan", "later", {5, NAN, -2});
  WriteList<float>("/nan", "first", {NAN, -9, 9});
  WriteList<double>("/wide", "real", {0.1, 1e300});
  WriteList<int>("/wide", "integer", {123456789});

  const PlainFile file = Closed();
  EXPECT_EQ(file.RangeOf("/nan"), (Values{-2, 5}));
  for (const double bound : file.RangeOf("/nan/first")) EXPECT_TRUE(std::isnan(bound));
  // 1e300 exceeds the largest single and becomes infinity. Near 123456789, singles are 8 apart, so
  // the integer becomes 123456792 in the range.
  EXPECT_EQ(file.RangeOf("/wide/real"), (Values{0.1f, INFINITY}));
  EXPECT_EQ(file.RangeOf("/wide/integer"), (Values{123456792, 123456792}));
}

TEST_F(HDF5Writers, AStopLeavesEarlierDatasetsReadable) {
  const auto withWindow = [&](int first, int last) {
    HDF5SetLimits(id, {first, last});
    HDF5WriteDataR4_1D(id, "/g", "new", "m", Array<float, 1>({1, 3}));
  };
  // The failures come from a name already taken, blank units, a foreign attribute, the root as
  // group, a group path that leads through a dataset, windows that are empty or leave the array,
  // and a stop that has nothing to do with HDF5.
  const struct {
    std::function<void()> write;
    const char *text, *screen;
  } cases[] = {
      {[&] { WriteList<int>("/g", "kept", {1}); }, "PrepareWrite - ModuleHDF5 - ERR06",
       " kept\n file.hdf5\n"},
      {[&] { WriteList<int>("/g", "new", {1}, "  "); },
       "CreateMinMaxAttribute - ModuleHDF5 - ERR13", "written to /g/new\n"},
      {[&] { WriteList<int>("/foreign", "new", {1}); },
       "UpdateMinMaxAttribute - ModuleHDF5 - ERR02", "Minimum is not one number in /foreign\n"},
      {[&] { WriteList<int>("/", "new", {1}); }, "UpdateMinMaxAttribute - ModuleHDF5 - ERR01", ""},
      {[&] { WriteList<int>("/g/kept/h", "new", {1}); }, "CheckGroupExistence - ModuleHDF5 - ERR01",
       ""},
      {[&] { withWindow(2, 1); }, "PrepareWrite - ModuleHDF5 - ERR01", ""},
      {[&] { withWindow(9, 1); }, "PrepareWrite - ModuleHDF5 - ERR01", ""},
      {[&] { withWindow(2, 4); }, "HDF5WriteDataR4 - ModuleHDF5 - ERR08", "2 to 4"},
      {[] { Stop("elsewhere"); }, "elsewhere", ""},
  };
  for (const auto& c : cases) {
    {
      // Each case starts from a new file, closed again before the separate run opens it. Its
      // Minimum has two elements, where the module expects one number.
      const PlainFile file = PlainFile::CreateNewest(name);
      file.PutGroup("/foreign");
      const hsize_t two = 2;
      const Handle minimum{H5Acreate_by_name(file, "/foreign", "Minimum", H5T_NATIVE_FLOAT,
                                             Handle{H5Screate_simple(1, &two, nullptr)},
                                             H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT)};
    }
    const Outcome outcome = RunApart([&] {
      Open(AccessReadWrite);
      WriteList<int>("/g", "kept", {7, 8});
      c.write();
    });
    EXPECT_TRUE(Stopped(outcome, c.text, c.screen));
    // Reopening the file and finding 7 and 8 shows that the stop left it complete, wherever the
    // write broke off.
    EXPECT_EQ(PlainFile::Open(name).ValuesOf("/g/kept"), (Values{7, 8})) << c.text;
  }
}

TEST_F(HDF5Writers, AFullDiskIsAStopWhereverItStrikes) {
  // The library buffers a small chunk until the dataset is closed and writes a large one at once.
  for (const std::size_t count : {10, 5'000, 400'000}) {
    // Noise hardly compresses, so deflating cannot keep the large lists below the limit. Two lists
    // of 5,000 integers, 20,000 bytes each, already exceed 30,000.
    std::vector<int> noise(count);
    std::ranges::generate(noise, std::minstd_rand());
    const Outcome outcome = RunApart([&] {
      LimitFileSize(30'000);
      Open(AccessCreate);
      // Ten integers take 40 bytes, 2,000 in all 50 datasets, so in that case the overhead of the
      // datasets has to fill the file.
      for (int n = 0; n < 50; ++n) WriteList("/g", std::to_string(n), noise);
      KillHDF5(id);
    });
    EXPECT_EQ(outcome.Status, 1) << count;
    EXPECT_TRUE(Contains(outcome.Screen, "The disk is full"));
    EXPECT_TRUE(Contains(outcome.Screen, name));
  }

  // It may also strike only while another stop saves the file.
  const auto stopWithoutRoom = [&] {
    Open(AccessCreate);
    WriteList<int>("/g", "kept", {7, 8});
    // The limit comes after the write, so that the lack of room is first met while the stop is
    // under way. The message must still be that of the original stop.
    LimitFileSize(100);
    Stop("elsewhere");
  };
  EXPECT_STOP(stopWithoutRoom(), "elsewhere");
}

}  // namespace
}  // namespace korva::test
