/*
 * Reads files built directly with the HDF5 library through the module's own calls, so that no
 * writer of the module takes part. A test builds its file in an inner scope, opens it through
 * `id`, and compares the arrays, or the message of the stop, with what it put in. The window given
 * to Open or HDF5SetLimits is state of the file object that the readers of fixed rank use, whereas
 * HDF5ReadHyperSlab gets its bounds as arguments. Extents in the file run from the slowest index
 * to the fastest and bounds of arrays the other way round, so extents {2, 3} belong to the bounds
 * {1, 3}, {1, 2}.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "tests/base/HDF5/WithHDF5File.h"
#include "tests/support/FailingHDF5.h"

namespace korva::test {
namespace {

using HDF5Readers = WithHDF5File;

// Lists the elements in storage order, the first index running fastest, so that one expected list
// serves arrays of float, double and int alike.
template <class T, int Rank>
Values Elements(const Array<T, Rank>& array) {
  return {array.begin(), array.end()};
}

TEST_F(HDF5Readers, EveryMemberFillsItsWindowAndNothingElse) {
  {
    // The scope closes this handle before Open takes the same file; the fixture also counts what
    // is still open at the end.
    const PlainFile file = PlainFile::Create(name);
    file.Put("/g/f_00001", {2}, {50, 51});
    file.Put("/g/f_00002", {1, 2}, {60, 61});
    file.Put("/g/f_00003", {2, 1, 2}, {70, 71, 72, 73});
  }
  // The window is 1 to 2, 0 to 0 and 6 to 7. Its sizes 2, 1 and 2, reversed, are the extents of
  // f_00003.
  Open(AccessReadOnly, {1, 2, 0, 0, 6, 7});
  const auto read = [&]<class T>(HDF5Reader<T, 1> line, HDF5Reader<T, 2> plane,
                                 HDF5Reader<T, 3> block) {
    // The box has 3 x 2 x 3 elements numbered 0 to 17, so (i, j, k) holds i + 3(j + 1) + 6(k - 5)
    // until something is read. The block therefore lands on 10, 11, 16 and 17, and the plane at k
    // = 5 on 4 and 5. The numbers left in between show that nothing outside the window was
    // touched.
    const auto values = Numbered<T, 3>({{{0, 2}, {-1, 0}, {5, 7}}});
    // The three calls also vary the spelling: blanks around names, a group without its slash, and
    // a number that is either part of the name or passed separately, where 2 turns "f" into
    // "f_00002".
    line(id, "/g", " f_00001", values.Line(0, {0, -1, 5}));
    plane(id, "/g ", "f", values.Slice(2, 5), 2);
    block(id, "g", "f", values, 3, &status);
    EXPECT_EQ(Elements(values),
              (Values{0, 50, 51, 3, 60, 61, 6, 7, 8, 9, 70, 71, 12, 13, 14, 15, 72, 73}));
  };
  read(HDF5ReadDataR4_1D, HDF5ReadDataR4_2D, HDF5ReadDataR4_3D);
  read(HDF5ReadDataR8_1D, HDF5ReadDataR8_2D, HDF5ReadDataR8_3D);
  read(HDF5ReadDataI4_1D, HDF5ReadDataI4_2D, HDF5ReadDataI4_3D);
  EXPECT_EQ(status, StatusOk);
}

TEST_F(HDF5Readers, AnyStorageReadsTheSame) {
  const Values stored = Counting(-100, 16 * 20);
  {
    const PlainFile file = PlainFile::Create(name);
    // Filters work on chunks, so the whole dataset is made one chunk here.
    const Handle szip = Chunked({16, 20});
    ASSERT_GE(H5Pset_szip(szip, H5_SZIP_NN_OPTION_MASK, 8), 0);
    file.Put("contiguous", {16, 20}, stored);
    file.Put("big-endian", {16, 20}, stored, H5T_IEEE_F32BE);
    file.Put("double", {16, 20}, stored, H5T_IEEE_F64LE);
    file.Put("long", {16, 20}, stored, H5T_STD_I64BE);
    // Chunks of 3 x 7 do not divide 16 x 20, which leaves partly used chunks at both far edges.
    file.Put("chunks", {16, 20}, stored, H5T_NATIVE_FLOAT, Chunked({3, 7}));
    const Handle compressed = file.Put("szip", {16, 20}, stored, H5T_NATIVE_INT, szip);
    // Shows that the filter really took effect: unpacked, the 320 integers would need 1280 bytes.
    EXPECT_LT(H5Dget_storage_size(compressed), stored.size() * sizeof(int));
  }
  Open(AccessReadOnly, {1, 20, 1, 16});
  for (const char* dataset : {"contiguous", "big-endian", "double", "long", "chunks", "szip"}) {
    // A new array for each dataset, so that values left by the previous one cannot pass for a
    // successful read.
    const Array<float, 2> values({1, 20}, {1, 16});
    HDF5ReadDataR4_2D(id, "/", dataset, values);
    EXPECT_EQ(Elements(values), stored) << dataset;
  }
}

TEST_F(HDF5Readers, AWholeNumberBeyondAnIntIsClippedWhateverItsSizeAndByteOrder) {
  // Taken as a signed 32-bit pattern, 3444987393 would be -849979903. With its bytes reversed it
  // is 22435533, which fits an int, so a range check made before the bytes are put in order would
  // miss it. 5e9 needs more than 32 bits and would wrap to 705032704.
  const double big = 3444987393, huge = 5e9;
  const struct {
    const char* name;
    hid_t type;
    Values stored, read;
  } cases[] = {
      {"u32le", H5T_STD_U32LE, {big, 7}, {2147483647, 7}},
      {"u32be", H5T_STD_U32BE, {big, 7}, {2147483647, 7}},
      {"u32be-last", H5T_STD_U32BE, {7, big}, {7, 2147483647}},
      {"u64be", H5T_STD_U64BE, {huge, 7}, {2147483647, 7}},
      {"i64le", H5T_STD_I64LE, {huge, -huge}, {2147483647, -2147483648.0}},
      {"i64be", H5T_STD_I64BE, {huge, -huge}, {2147483647, -2147483648.0}},
      {"i32be", H5T_STD_I32BE, {-2147483648.0, 2147483647}, {-2147483648.0, 2147483647}},
      {"u16be", H5T_STD_U16BE, {65535, 7}, {65535, 7}},
      {"i8be", H5T_STD_I8BE, {-128, 127}, {-128, 127}},
  };
  {
    const PlainFile file = PlainFile::Create(name);
    for (const auto& c : cases) file.Put(c.name, {2}, c.stored, c.type);
  }
  Open(AccessReadOnly, {1, 2});
  for (const auto& c : cases) {
    const Array<int, 1> whole{Bounds{1, 2}};
    HDF5ReadDataI4_1D(id, "/", c.name, whole);
    EXPECT_EQ(Elements(whole), c.read) << c.name;
    // A block of whole numbers arrives as reals, through the same clipping.
    const Array<float, 1> block{Bounds{1, 2}};
    HDF5ReadHyperSlab(id, "/", c.name, std::vector{1}, std::vector{2}, {.Array1D = block});
    Values reals;
    // The expected real is the clipped integer rounded to single, so 2147483647 becomes
    // 2147483648. Without clipping, the first case would give about 3.44e9 instead.
    for (const double value : c.read) reals.push_back(static_cast<float>(value));
    EXPECT_EQ(Elements(block), reals) << c.name;
  }
}

TEST_F(HDF5Readers, ARealReadsTheSameInEitherByteOrder) {
  // After a value that becomes a subnormal single, values whose rounding carries into the exponent,
  // a tie, the largest single and the values above it, whole numbers beyond an int, and no number.
  const double largest = FLT_MAX, halfStep = std::ldexp(1.0, 103), none = std::nan("");
  const Values doubles{1e-40,
                       1.9999999990686774,
                       7.999999999,
                       16777217,
                       largest,
                       -largest,
                       largest + halfStep,
                       -largest - halfStep,
                       1e39,
                       largest + halfStep / 2,
                       2147483647.5,
                       -3e9,
                       none,
                       2.5};
  const std::vector<float> singles{1e-40f, 1.99999988f, 16777216,      FLT_MAX, -FLT_MAX,
                                   3e9f,   -3e9f,       std::nanf(""), 2.5f};
  const struct {
    const char* name;
    hid_t little, big;
    std::size_t count;
    hid_t memory;
    const void* stored;
  } cases[] = {
      {"double", H5T_IEEE_F64LE, H5T_IEEE_F64BE, doubles.size(), H5T_NATIVE_DOUBLE, doubles.data()},
      {"single", H5T_IEEE_F32LE, H5T_IEEE_F32BE, singles.size(), H5T_NATIVE_FLOAT, singles.data()},
  };
  {
    // Each is stored in its own size, so that the bits in the file differ only in their order.
    const PlainFile file = PlainFile::Create(name);
    // Put only creates the dataset here. H5Dwrite then stores the values from a memory type of the
    // same size, so no rounding happens on the way into the file.
    for (const auto& c : cases)
      for (const auto& [group, type] : {std::pair{"/le/", c.little}, std::pair{"/be/", c.big}})
        ASSERT_GE(H5Dwrite(file.Put(group + std::string(c.name), {c.count}, {}, type), c.memory,
                           H5S_ALL, H5S_ALL, H5P_DEFAULT, c.stored),
                  0);
  }
  Open(AccessReadOnly);
  // The bits of what a reader gives, and the values.
  const auto bits = []<class T>(const Array<T, 1>& values) {
    // Comparing bits lets a NaN equal itself and tells -0 from 0, neither of which == would do.
    std::string text(values.Size() * sizeof(T), '\0');
    std::memcpy(text.data(), values.Data(), text.size());
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bounds extent{1, static_cast<int>(c.count)};
    HDF5SetLimits(id, {extent.Lower, extent.Upper});
    // T follows from the reader that is passed in, so one lambda covers the float, double and int
    // readers. The window set above tells them how much to read.
    const auto read = [&]<class T>(HDF5Reader<T, 1> reader, const char* group) {
      const Array<T, 1> values{extent};
      reader(id, group, c.name, values);
      return bits(values);
    };
    const auto block = [&](const char* group) {
      const Array<float, 1> values{extent};
      HDF5ReadHyperSlab(id, group, c.name, std::vector{extent.Lower}, std::vector{extent.Upper},
                        {.Array1D = values});
      return bits(values);
    };
    // The little-endian float result is the reference for the big-endian one and for both block
    // reads, since all four give singles. The double and int readers give other types, so each is
    // compared with itself across the two byte orders.
    const std::string little = read(HDF5ReadDataR4_1D, "/le");
    EXPECT_EQ(read(HDF5ReadDataR4_1D, "/be"), little);
    EXPECT_EQ(block("/be"), little);
    EXPECT_EQ(block("/le"), little);
    EXPECT_EQ(read(HDF5ReadDataR8_1D, "/be"), read(HDF5ReadDataR8_1D, "/le"));
    EXPECT_EQ(read(HDF5ReadDataI4_1D, "/be"), read(HDF5ReadDataI4_1D, "/le"));
  }
  // Neither is halved after the subnormal.
  const Array<float, 1> big{Bounds{1, 3}};
  HDF5SetLimits(id, {1, 3});
  // 1.9999999990686774 and 7.999999999 round up to the next power of two. If the carry into the
  // exponent were lost, they would read as 1 and 4.
  HDF5ReadHyperSlab(id, "/be", "double", std::vector{1}, std::vector{3}, {.Array1D = big});
  EXPECT_EQ(Elements(big), (Values{1e-40f, 2, 8}));
}

TEST_F(HDF5Readers, AChunkNeverWrittenReadsAsTheFillValue) {
  // Unfiltered chunks, of which only the first layer is stored: less than the extents claim.
  {
    const PlainFile file = PlainFile::Create(name);
    // With chunks of 1 x 4 x 5, each of the three layers is a chunk of its own and can stay
    // unwritten.
    const Handle dataset = file.Put("/d", {3, 4, 5}, {}, H5T_NATIVE_FLOAT, Chunked({1, 4, 5}));
    const hsize_t start[3] = {0, 0, 0}, count[3] = {1, 4, 5}, layer = 20;
    // The memory is a flat run of 20 values. The library requires it to select as many elements as
    // the file space, here 1 x 4 x 5.
    const Handle space{H5Dget_space(dataset)}, memory{H5Screate_simple(1, &layer, nullptr)};
    H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr);
    const Values values = Counting(1, 20);
    ASSERT_GE(H5Dwrite(dataset, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, values.data()), 0);
    // Confirms the premise: 20 stored singles take 80 bytes, against the 240 that the extents
    // imply.
    ASSERT_LT(H5Dget_storage_size(dataset), 60 * sizeof(float));
  }
  Open(AccessReadOnly, {1, 5, 1, 4, 1, 3});
  const Array<float, 3> values({1, 5}, {1, 4}, {1, 3});
  HDF5ReadDataR4_3D(id, "/", "d", values);
  Values expected = Counting(1, 20);
  // The two layers without a stored chunk are expected as 40 zeros.
  expected.resize(60, 0);
  EXPECT_EQ(Elements(values), expected);
}

TEST_F(HDF5Readers, WhatDoesNotFitStopsTheRun) {
  {
    const PlainFile file = PlainFile::Create(name);
    file.Put("/g/fits", {2, 3}, Counting(0, 6));
    file.Put("/g/turned", {3, 2}, Counting(0, 6));
    file.Put("/g/deeper", {4, 2, 3}, Counting(0, 24));
    file.Put("/g/text", {2, 3}, {}, StringType(4));
  }
  Open(AccessReadOnly, {1, 3, 1, 2});
  const Array<int, 2> values({1, 3}, {1, 2});
  // Each row holds a group, a dataset, the end of the expected message and a text expected on the
  // screen. "turned" has the right six elements but swapped extents, and "deeper" has one
  // dimension too many, so neither a count of elements nor a look at two extents would be enough.
  const char* const cases[][4] = {
      {"/none", "fits", "ERR05c", ""},
      {"/g", "none", "ERR05d", ""},
      {"/g", "turned", "ERR08a", " Dataset /g/turned has the extents 2 x 3 instead of 3 x 2\n"},
      {"/g", "deeper", "ERR08a", "3 x 2 x 4 instead of 3 x 2"},
      {"/g", "text", "ERR08a", ""},
  };
  for (const auto& c : cases)
    EXPECT_STOP(HDF5ReadDataI4_2D(id, c[0], c[1], values),
                std::string("HDF5ReadDataI4_2D - ModuleHDF5 - ") + c[2], c[3]);
  // The dataset matches the window here and the array has six elements as well, but its first
  // index runs from 0 to 2, while the window asks for 1 to 3.
  EXPECT_STOP(HDF5ReadDataR8_2D(id, "/g", "fits", Array<double, 2>({0, 2}, {1, 2})),
              "HDF5ReadDataR8_2D - ModuleHDF5 - ERR30", "outside the array");
}

TEST_F(HDF5Readers, AFailedQuestionAboutTheSpaceOfADatasetNamesIt) {
  PlainFile::Create(name).Put("/g/d", {2, 3}, Counting(0, 6));
  Open(AccessReadOnly, {1, 3, 1, 2});
  const std::string log = (std::filesystem::current_path() / "calls").string();
  // Reads the dataset in a run of its own, with the library call of that number failing. Number 0
  // fails none and serves to record the names of the calls in `calls`.
  const auto read = [&](long call, const std::string& calls) {
    return RunApart([&] {
      FailLibraryCall(call, CallFailure::Recorded, calls);
      HDF5ReadDataR4_2D(id, "/g", "d", Array<float, 2>({1, 3}, {1, 2}));
    });
  };
  ASSERT_EQ(read(0, log).Status, 0);
  const std::vector<std::string> calls = Lines(ReadFile(log));
  // Asked once as the dataset is opened, and once for its extents before it is read.
  ASSERT_EQ(std::ranges::count(calls, "H5Dget_space"), 2);
  // Calls are numbered from 1 and the list from 0. The positions recorded in the first run hold
  // for the later ones because each repeats the same read up to the failure.
  for (long call = 1; call <= std::ssize(calls); ++call) {
    if (calls[call - 1] != "H5Dget_space") continue;
    const Outcome outcome = read(call, "");
    EXPECT_EQ(outcome.Status, 1) << call;
    EXPECT_TRUE(Contains(outcome.Screen, " cannot be read: /g/d\n")) << outcome.Screen;
  }
}

TEST_F(HDF5Readers, ValuesKeptOutsideTheFileAreNeverRead) {
  const std::vector<float> raw{1, 2, 3, 4, 5, 6};
  WriteFile("raw.bin", {reinterpret_cast<const char*>(raw.data()), raw.size() * sizeof(float)});
  {
    const PlainFile file = PlainFile::Create(name);
    file.Put("/g/fits", {2, 3}, Counting(0, 6));
    const Handle space{H5Screate_simple(2, Extents{2, 3}.data(), nullptr)};
    const Handle external{H5Pcreate(H5P_DATASET_CREATE)}, mapped{H5Pcreate(H5P_DATASET_CREATE)};
    // The 24 bytes are the six singles of raw.bin, so the values are there and the refusal is not
    // due to missing data.
    H5Pset_external(external, "raw.bin", 0, 24);
    // "." names the file itself, and the source /g/fits has matching extents, so this mapping
    // could be resolved too.
    H5Pset_virtual(mapped, space, ".", "/g/fits", space);
    file.Put("/g/external", {2, 3}, {}, H5T_NATIVE_FLOAT, external);
    file.Put("/g/mapped", {2, 3}, {}, H5T_NATIVE_FLOAT, mapped);
  }
  Open(AccessReadOnly, {1, 3, 1, 2});
  const std::string external = " This dataset keeps its values in external files: /g/external\n";
  const std::string mapped =
      " This dataset is virtual, and takes its values from other datasets: /g/mapped\n";
  const Array<float, 2> values({1, 3}, {1, 2});
  EXPECT_STOP(HDF5ReadDataR4_2D(id, "/g", "external", values),
              "HDF5ReadDataR4_2D - ModuleHDF5 - ERR05", external);
  EXPECT_STOP(HDF5ReadHyperSlab(id, "/g/", "mapped", std::vector{1, 1}, std::vector{2, 2},
                                {.Array2D = values}),
              "HDF5ReadHyperSlab - ModuleHDF5 - ERR02", mapped);
  std::string member;
  int rank = 0;
  // Member 1 is the first by name of external, fits and mapped. Asking for no more than its rank
  // already stops the run.
  EXPECT_STOP(GetHDF5GroupID(id, "/g", 1, member, {.Rank = &rank}),
              "GetHDF5GroupID - ModuleHDF5 - ERR20", external);
  // Asking whether it is there reads nothing of it.
  bool exists = false;
  GetHDF5DataSetExist(id, "/g/mapped", exists);
  EXPECT_TRUE(exists);
}

// Holds one file with a dataset for each kind of block, and the two target arrays. At (i, j, k),
// counted from 1, real_00007 holds (i - 1) + 4(j - 1) + 12(k - 1).
class HyperSlab : public WithHDF5File {
 protected:
  HyperSlab() {
    {
      const PlainFile file = PlainFile::Create(name);
      file.Put("/g/real_00007", {2, 3, 4}, Counting(0, 24), H5T_IEEE_F64BE);
      file.Put("/g/integer", {3}, {5, 16777217, 7}, H5T_NATIVE_INT);
      file.Put("/g/text", {3}, {}, StringType(4));
      // An extent of 2^33 does not fit an int, and its low 32 bits are zero. The dataset is
      // chunked and never written, so its values take no room on disk.
      file.Put("/g/vast", {hsize_t{1} << 33, 2}, {}, H5T_NATIVE_FLOAT, Chunked({1, 1}));
    }
    Open(AccessReadOnly);
  }

  void Read(const char* dataset, std::vector<int> lower, std::vector<int> upper,
            const HyperSlabOptions& options) {
    HDF5ReadHyperSlab(id, "/g", dataset, lower, upper, options);
  }

  // Neither array starts at 1, so a block placed by position instead of by index would show up in
  // the wrong elements.
  const Array<float, 1> line{Bounds{0, 3}};
  const Array<float, 2> plane{{2, 4}, {2, 3}};
};

TEST_F(HyperSlab, ABlockArrivesUnderItsOwnIndices) {
  const Array<float, 3> block({4, 4}, {1, 2}, {1, 2});
  // The number 7 completes the name to real_00007. With i = 4, the block holds 3 and 7 in the
  // first layer and 15 and 19 in the second.
  Read("real", {4, 1, 1}, {4, 2, 2}, {.Array3D = block, .OutputNumber = 7, .STAT = &status});
  EXPECT_EQ(Elements(block), (Values{3, 7, 15, 19}));
  EXPECT_EQ(status, StatusOk);
  // The third index is 2 throughout, so the block fits a plane. The elements with i = 4 lie
  // outside it and stay 0.
  Read("real_00007", {2, 2, 2}, {3, 3, 2}, {.Array2D = plane});
  EXPECT_EQ(Elements(plane), (Values{17, 18, 0, 21, 22, 0}));
  // Two arrays are offered and the one whose rank suits the block is filled. 16777217 has no exact
  // single and arrives as 16777216.
  Read("integer", {2}, {3}, {.Array1D = line, .Array2D = plane});
  EXPECT_EQ(Elements(line), (Values{0, 0, 16777216, 7}));

  // With Flag set, a missing dataset neither stops the run nor touches the status, hence a value
  // that the call would have to overwrite. Without Flag, the same name ends in ERR02 in the next
  // test.
  status = 5;
  Read("none", {1}, {1}, {.Array1D = line, .Flag = true, .STAT = &status});
  EXPECT_EQ(status, 5);
}

TEST_F(HyperSlab, ABlockThatDoesNotFitStopsTheRun) {
  // ERR08 covers an upper bound below the lower one and two bounds for a dataset of rank three;
  // ERR09 means that no array was given. Index 0 gives ERR10a even though `line` has an element 0,
  // because datasets count from 1. The ERR10b rows are a rank that does not suit the array, an
  // index 1 outside a plane that starts at 2, two layers for one plane, and a layer 3 where there
  // are two.
  const struct {
    const char* dataset;
    std::vector<int> lower, upper;
    HyperSlabOptions options;
    std::string tag;
  } cases[] = {
      {"none", {1}, {1}, {.Array1D = line}, "ERR02"},
      {"text", {1}, {1}, {.Array1D = line}, "ERR04b"},
      {"integer", {2}, {1}, {.Array1D = line}, "ERR08"},
      {"real_00007", {2, 2}, {3, 3}, {.Array2D = plane}, "ERR08"},
      {"integer", {1}, {1}, {}, "ERR09"},
      {"integer", {0}, {1}, {.Array1D = line}, "ERR10a"},
      {"vast", {1, 0}, {2, 0}, {.Array1D = line}, "ERR10a"},
      {"integer", {2}, {3}, {.Array2D = plane}, "ERR10b"},
      {"real_00007", {1, 2, 1}, {3, 3, 1}, {.Array2D = plane}, "ERR10b"},
      {"real_00007", {2, 2, 1}, {3, 3, 2}, {.Array2D = plane}, "ERR10b"},
      {"real_00007", {2, 2, 3}, {3, 3, 3}, {.Array2D = plane}, "ERR10b"},
  };
  for (const auto& c : cases)
    EXPECT_STOP(Read(c.dataset, c.lower, c.upper, c.options),
                "HDF5ReadHyperSlab - ModuleHDF5 - " + c.tag);
}

}  // namespace
}  // namespace korva::test
