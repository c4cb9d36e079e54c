// What a successful extraction writes.

#include <algorithm>
#include <limits>
#include <sstream>

#include "tests/tool/Fixture.h"

namespace korva::test {
namespace {

using Subset = Extraction;
using Instants = std::vector<int>;

// With hourly instants from midnight, the window from 1:00 to 2:00 takes instants 2 and 3, which
// the output numbers anew from 1. So `OpenPoints_00001` must equal `Cells(2, block)`, and
// `VerticalZ_00002` must equal `Cells(3, block)`.
TEST_F(Subset, AWindowOfCellsLayersAndInstantsIsCutFromEveryItem) {
  const std::string before = ReadFile("in.hdf5");
  // What stands under the output's name is not HDF5, so the run has to replace it and cannot
  // merely open it.
  WriteFile("out.hdf5", "to be replaced");
  const std::string screen = Extract(
      "XY_WINDOW_OUTPUT : 1\nXY_WINDOW_LIMITS : 2 3 5 4\nLAYERS_OUTPUT : 1\nLAYERS_MIN_MAX : 2 3\n"
      "START_TIME : 2010 1 1 1 0 0\nEND_TIME : 2010 1 1 2 0 0\n" +
      Temperature + Parameter("Level", "/Results/level"));

  // An unrecognised property draws only a warning: `Level` is still read and written, after the
  // grid series.
  EXPECT_EQ(screen,
            " \n The property name is not recognised by the model: Level\n"
            " ConstructParameters - ModuleOstrel - WARN10\n"
            " \n Reading time independent data...\n \n Writing time independent data...\n"
            " \n Reading time dependent data...\n Reading OpenPoints fields\n"
            " Reading VerticalZ fields\n Reading temperature fields\n Reading Level fields\n"
            " \n Writing time dependent data...\n Writing OpenPoints fields\n"
            " Writing VerticalZ fields\n Writing temperature fields\n Writing Level fields\n \n");
  // Wrapped in `EXPECT_TRUE` so that a mismatch does not print two whole binary files.
  EXPECT_TRUE(ReadFile("in.hdf5") == before);

  // The request names two corners, 2 3 and 5 4, while a window here holds low and high per axis: 2
  // to 5, 3 to 4, layers 2 to 3. Extents run the other way, layers first, which gives {2, 2, 4}.
  // Corner grids reach one further on both horizontal axes, hence {3, 5}.
  const IndexWindow block{2, 5, 3, 4, 2, 3}, plane{2, 5, 3, 4, 0, 0}, corners{2, 6, 3, 5, 0, 0};
  const hid_t real = H5T_NATIVE_FLOAT, integer = H5T_NATIVE_INT;
  const struct {
    const char* path;
    Extents extents;
    Values values;
    hid_t type;
    const char* units;
  } datasets[] = {
      {"/Grid/Bathymetry", {2, 4}, Cells(0, plane), real, "m"},
      {"/Grid/Latitude", {3, 5}, Cells(0, corners), real, "m"},
      {"/Grid/ConnectionY", {3, 5}, Cells(0, corners), real, "m"},
      {"/Grid/WaterPoints", {2, 2, 4}, Cells(0, block), integer, "-"},
      {"/Grid/OpenPoints/OpenPoints_00001", {2, 2, 4}, Cells(2, block), integer, "-"},
      {"/Grid/VerticalZ/VerticalZ_00002", {2, 2, 4}, Cells(3, block), real, "m"},
      {"/Results/temperature/temperature_00002", {2, 2, 4}, Cells(3, block), real, "degC"},
      {"/Results/level/Level_00001", {2, 4}, Cells(2, plane), real, "cm"},
      {"/Time/Time_00002", {6}, {2010, 1, 1, 2, 0, 0}, real, "YYYY/MM/DD HH:MM:SS"},
  };
  const PlainFile file = Output();
  for (const auto& d : datasets) {
    SCOPED_TRACE(d.path);
    EXPECT_EQ(file.ExtentsOf(d.path), d.extents);
    EXPECT_EQ(file.ValuesOf(d.path), d.values);
    EXPECT_TRUE(file.HasType(d.path, d.type));
    EXPECT_EQ(file.UnitsOf(d.path), d.units);
  }
  EXPECT_EQ(file.Members("/Results/level"), (Names{"Level_00001", "Level_00002"}));
  // The digits of a cell's value are its instant, layer and two horizontal indices. The lowest
  // value in the window is therefore 2232 (instant 2, layer 2, 3, 2) and the highest 3345 (instant
  // 3, layer 3, 4, 5).
  EXPECT_EQ(file.RangeOf("/Results/temperature"), (Values{2232, 3345}));

  std::string keywords;
  // Each keyword line begins with a blank, so the search for the end of the keyword starts at 1.
  // The leading blank is kept and separates the keywords in the joined string.
  for (const std::string& line : Lines(ReadFile("UsedKeyWords_1.dat")))
    keywords += line.substr(0, line.find(' ', 1));
  EXPECT_EQ(keywords,
            " IN_MODEL FILENAME OUTPUTFILENAME XY_WINDOW_OUTPUT XY_WINDOW_LIMITS LAYERS_OUTPUT"
            " LAYERS_MIN_MAX INTERVAL START_TIME END_TIME CONVERT_V3_TO_V4"
            " PROPERTY HDF_GROUP PROPERTY HDF_GROUP");
  EXPECT_TRUE(
      ReadFile("Error_and_Messages_1.log").starts_with(" Registered Module  : EnterData\n"));
}

// The start moves forward and the end back to the nearest instant: 0:30 to 3:30 becomes 1:00 to
// 3:00, instants 2 to 4. A window that falls between two instants, 1:10 to 1:50, yields none and
// no notice.
TEST_F(Subset, TheTimeWindowMovesInwardOntoInstants) {
  const std::string all =
      " \n All HDF5 data is already included in requested period.\n"
      " Time Extraction is not needed only spatial!\n OpenAndDateHDF5File - ModuleOstrel - "
      "WARN10\n";
  // The gap after the data runs from the last instant to the requested end; the one before it runs
  // from the requested start to the first instant. A window that overshoots both ends is expected
  // to report only the gap after.
  const std::string lackingAfter =
      " \n Data lacking from\n 2010.  1.  1.  4.  0.  0.\n to\n 2010.  1. 15. 12.  0.  0.\n";
  const std::string lackingBefore =
      " \n Data lacking from\n 2009. 12. 31. 12.  0.  0.\n to\n 2010.  1.  1.  0.  0.  0.\n";
  const std::string onlyOne = " \n File has only one relevant time:\n 2010.  1.  1.  2.  0.  0.\n";
  const struct {
    std::string start, end;
    Instants instants;
    std::string notices;
  } cases[] = {
      {"2010 1 1 0 30 0", "2010 1 1 3 30 0", {2, 3, 4}, ""},
      {"2010 1 1 1 10 0", "2010 1 1 1 50 0", {}, ""},
      {"2010 1 1 0 0 0", "2010 1 1 4 0 0", {1, 2, 3, 4, 5}, all},
      {"2009 12 31 12 0 0", "2010 1 15 12 0 0", {1, 2, 3, 4, 5}, all + lackingAfter},
      {"2009 12 31 12 0 0", "2010 1 1 0 0 0", {1}, lackingBefore},
      {"2010 1 1 4 0 0", "2010 1 15 12 0 0", {5}, lackingAfter},
      {"2010 1 1 1 30 0", "2010 1 1 2 30 0", {3}, onlyOne},
      {"2010 1 1 2 0 0", "2010 1 1 2 0 0", {3}, onlyOne},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start + " to " + c.end);
    const std::string screen =
        Extract("START_TIME : " + c.start + "\nEND_TIME : " + c.end + "\n" + Temperature);
    // Keeps just what was printed before the first reading stage, which is where the notices about
    // the time window appear.
    EXPECT_EQ(screen.substr(0, screen.find(" \n Reading time independent")), c.notices);
    EXPECT_EQ(InstantsIn("out.hdf5"), c.instants);
  }
}

// A file begins with the last instant at or before its start. With 5400 s, the second file spans
// 1:30 to 3:00 and so begins with instant 2, at 1:00. With data at 0, 3 and 4 hours and 3600 s,
// the second file spans 1:00 to 2:00 and holds instant 1 alone.
TEST_F(Subset, IntervalFilesShareTheirBoundaryInstantAndBridgeGaps) {
  const struct {
    Values hours;
    int seconds;
    // The root is the name less its last five characters, whatever they are: `out.h5` leaves `o`,
    // and the four characters of `tiny` leave nothing, so its files are `1.hdf5`, `2.hdf5` and so
    // on.
    std::string name, root;
    std::vector<Instants> files;
  } cases[] = {
      {{0, 1, 2, 3, 4}, 7200, "even.hdf5", "even", {{1, 2, 3}, {3, 4, 5}}},
      {{0, 1, 2, 3, 4}, 5400, "out.h5", "o", {{1, 2}, {2, 3, 4}, {4, 5}}},
      {{0, 3, 4}, 3600, "tiny", "", {{1}, {1}, {1, 2}, {2, 3}}},
  };
  for (const auto& c : cases) {
    MakeInput(c.hours);
    Extract("OUTPUTFILENAME : " + c.name +
            "\nINTERVAL : 1\nDT_INTERVAL : " + std::to_string(c.seconds) + "\n" + Temperature);
    const auto fileName = [&](std::size_t n) { return c.root + std::to_string(n + 1) + ".hdf5"; };
    for (std::size_t n = 0; n < c.files.size(); ++n)
      EXPECT_EQ(InstantsIn(fileName(n), c.hours), c.files[n]);
    // Neither a file beyond the plan nor one under the unnumbered name may appear.
    EXPECT_FALSE(std::filesystem::exists(fileName(c.files.size())));
    EXPECT_FALSE(std::filesystem::exists(c.name));
  }
}

TEST_F(Subset, APlanMayHave499FilesButNot500) {
  const std::string request = "INTERVAL : 1\nDT_INTERVAL : 1\n" + Temperature;
  // Makes an input of two instants and moves the second to the given time after midnight. The old
  // dataset has to go first, since HDF5 does not create a second one under the same name.
  const auto endAfter = [](double minutes, double seconds) {
    MakeInput({0, 1});
    Input().Remove("/Time/Time_00002");
    Input().Put("/Time/Time_00002", {6}, {2010, 1, 1, 0, minutes, seconds});
  };
  // 8 min 20 s is 500 intervals of one second, one too many. The run must stop before it creates
  // even the first file.
  endAfter(8, 20);
  EXPECT_TRUE(Stopped(Run(request), "OpenAndDateHDF5File - ModuleOstrel - ERR90", "more than 499"));
  EXPECT_FALSE(std::filesystem::exists("out1.hdf5"));

  // 499 s fills the last permitted file. It covers second 498 to 499, so it begins with instant 1
  // and has instant 2 as its second field.
  endAfter(8, 19);
  Extract(request);
  EXPECT_EQ(Output("out499.hdf5").ValuesOf("/Results/temperature/temperature_00002"),
            Cells(2, AllCells));
}

TEST_F(Subset, ParametersAreReadUnderTheirOldNamesAndWrittenUnderTheNew) {
  const std::string screen = Extract(
      AllTimes + Temperature +
      "CONVERT_V3_TO_V4 : 1\n<BeginParameter>\nPROPERTY : water level\nHDF_GROUP : /New/surface\n"
      "PROPERTY_V3 : level\nHDF_GROUP_V3 : /Results/level\n<EndParameter>\n");
  EXPECT_TRUE(Contains(screen, " Reading level fields\n"));
  EXPECT_TRUE(Contains(screen, " Writing water level fields\n"));
  // The old group `/Results/level` must not be created in the output beside the new one.
  EXPECT_EQ(Output().Members("/Results"), Names{"temperature"});
  EXPECT_EQ(Output().ValuesOf("/New/surface/water level_00005"), Cells(5, {1, 5, 1, 4, 0, 0}));
}

TEST_F(Subset, RealsComeOutAlikeInEitherByteOrder) {
  // After a value that becomes a subnormal single: values whose rounding carries into the
  // exponent, a tie, and values beyond the largest single.
  const Values special{1e-40,    1.9999999990686774,    7.999999999,
                       16777217, 3.4028235677973366e38, -3.4028235170913126e38};
  std::vector<Values> written;
  for (const hid_t type : {H5T_IEEE_F64LE, H5T_IEEE_F64BE}) {
    MakeInput({0, 1, 2, 3, 4});
    {
      // The file handle lives only in this block, so the input is closed again before the
      // extraction opens it.
      const PlainFile file = Input();
      const std::string path = Numbered("/Results/temperature/T", 2);
      Values values = Cells(2, AllCells);
      // Replaces the first six of the field's 60 cells; the rest keep their ordinary values.
      std::ranges::copy(special, values.begin());
      file.Remove(path);
      PutUnits(file.Put(path, {3, 4, 5}, values, type), "degC");
    }
    Extract(Whole);
    written.push_back(Output().ValuesOf(Numbered("/Results/temperature/temperature", 2)));
  }
  // Compares the whole field between the two byte orders, so the check of exact values below holds
  // for both.
  EXPECT_EQ(written[1], written[0]);
  const float infinity = std::numeric_limits<float>::infinity();
  // 16777217 lies midway between two singles and goes to the even one, 16777216. The last value is
  // nearer to the largest single than to the next step, yet must become infinite: anything beyond
  // the largest single overflows instead of being rounded back.
  EXPECT_EQ(Values(written[1].begin(), written[1].begin() + 6),
            (Values{1e-40f, 2, 8, 16777216, infinity, -infinity}));
}

TEST_F(Subset, TheWalkFindsTheWholeGridAndEndsAfterIt) {
  {
    const PlainFile file = Input();
    // Of the three extra groups at the root, only `/Residual` is announced, and none is copied.
    // The empty series group inside `/Grid/Nested` leaves no trace in the output either.
    for (const char* group : {"/Fluxes", "/Residual", "/Statistics", "/Grid/Nested/OpenPoints"})
      file.PutGroup(group);
    file.Put("/Grid/Nested/Slope", {1, 2}, {7, 8}, H5T_STD_I16BE);
    // Of rank 1, and only ranks 2 and 3 are copied, so `Nested` comes out with `Slope` alone.
    file.Put("/Grid/Nested/Levels", {3}, {1, 2, 3});
    // A requested parameter of rank 1 is left out as well, together with its group.
    for (int n = 1; n <= 5; ++n) file.Put(Numbered("/Results/profile/p", n), {2}, {1, 2});
  }
  const std::string screen = Extract(Whole + Parameter("oxygen", "/Results/profile"));
  EXPECT_TRUE(Contains(screen, " \n Residual group is present in file but not extracted.\n"));
  EXPECT_FALSE(Contains(screen, "Statistics"));

  const PlainFile file = Output();
  EXPECT_EQ(file.Members("/"), (Names{"Grid", "Results", "Time"}));
  EXPECT_EQ(file.Members("/Grid"), Input().Members("/Grid"));
  EXPECT_EQ(file.Members("/Grid/Nested"), Names{"Slope"});
  EXPECT_EQ(file.ValuesOf("/Grid/Nested/Slope"), (Values{7, 8}));
  EXPECT_TRUE(file.HasType("/Grid/Nested/Slope", H5T_NATIVE_INT));
  EXPECT_EQ(file.Members("/Results"), Names{"temperature"});
  // `Slope` was stored without units.
  EXPECT_EQ(file.UnitsOf("/Grid/Nested/Slope"), NullText);
}

/// Every group and dataset at and below `group`, with its range, units and values. The file must
/// hold no links.
void AddContents(const PlainFile& file, const std::string& group, std::vector<std::string>& lines) {
  for (const std::string& member : file.Members(group)) {
    // The root already ends in a slash, so its members get no second one.
    const std::string path = (group == "/" ? "/" : group + "/") + member;
    std::ostringstream line;
    line << path;
    for (const double bound : file.RangeOf(path)) line << ' ' << bound;
    const Handle object{H5Oopen(file, path.c_str(), H5P_DEFAULT)};
    if (H5Iget_type(object) == H5I_DATASET) {
      line << " [" << file.UnitsOf(path) << "]";
      for (const double value : file.ValuesOf(path)) line << ' ' << value;
    }
    lines.push_back(line.str());
    // Descends after the group's own line is stored, so a parent precedes its members in the list.
    if (H5Iget_type(object) == H5I_GROUP) AddContents(file, path, lines);
  }
}

std::vector<std::string> Contents(const std::string& name) {
  std::vector<std::string> lines;
  AddContents(PlainFile::Open(name), "/", lines);
  return lines;
}

// An extraction of the plain input gives the reference. Each way of linking must then produce the
// same listing, so groups that only hold link targets, such as `/Model` and `/Store`, must not
// show up.
TEST_F(Subset, LinksAreFollowedAsIfTheirTargetsStoodThere) {
  const std::string request = "XY_WINDOW_OUTPUT : 1\nXY_WINDOW_LIMITS : 2 1 4 3\n" + Whole;
  Extract(request);
  const std::vector<std::string> plain = Contents("out.hdf5");
  // Guards against a comparison of two nearly empty listings, which would prove nothing.
  ASSERT_GT(plain.size(), 20u);

  // Moves the object to `to`, creating the groups on the way, and leaves a soft link at its old
  // path.
  const auto soft = [](const PlainFile& file, const std::string& path, const std::string& to) {
    H5Lmove(file, path.c_str(), file, to.c_str(), MakingParents(), H5P_DEFAULT);
    EXPECT_GE(H5Lcreate_soft(to.c_str(), file, path.c_str(), H5P_DEFAULT, H5P_DEFAULT), 0);
  };
  // Moves the object into a second file and leaves an external link. The names of that file and of
  // the object in it are fixed, so one input can take this only once.
  const auto external = [](const PlainFile& file, const std::string& path) {
    const PlainFile other = PlainFile::Create("other.hdf5");
    H5Ocopy(file, path.c_str(), other, "/moved", H5P_DEFAULT, H5P_DEFAULT);
    file.Remove(path);
    EXPECT_GE(
        H5Lcreate_external("other.hdf5", "/moved", file, path.c_str(), H5P_DEFAULT, H5P_DEFAULT),
        0);
  };
  const std::function<void(const PlainFile&)> cases[] = {
      [&](auto& file) { soft(file, "/Grid", "/Model"); },
      [&](auto& file) { external(file, "/Grid"); },
      [&](auto& file) {
        soft(file, "/Grid/Bathymetry", "/Store/Bathymetry");
        soft(file, "/Grid/OpenPoints", "/Store/OpenPoints");
        external(file, "/Grid/WaterPoints");
      },
      // The first member describes a series.
      [&](auto& file) {
        soft(file, "/Grid/VerticalZ/Vertical_00001", "/Store/first");
        external(file, "/Results/temperature/T_00001");
      },
  };
  for (const auto& apply : cases) {
    MakeInput({0, 1, 2, 3, 4});
    apply(Input());
    // Without this, the output of the previous round could pass for that of the current one.
    std::filesystem::remove("out.hdf5");
    Extract(request);
    EXPECT_EQ(Contents("out.hdf5"), plain);
  }
}

TEST_F(Subset, FieldsMeetTheirOwnInstantPast99999) {
  {
    // The size of the group decides, so it can be longer than the time axis, and most of its
    // members can be links.
    const PlainFile file = Input();
    // The links lead nowhere, which HDF5 allows on creation. They belong to no chosen instant, so
    // they must do no harm. With the five real members the group holds 100,002 names.
    for (int n = 6; n <= 100'002; ++n)
      H5Lcreate_soft("nowhere", file, Numbered("/Grid/OpenPoints/OpenPoints", n).c_str(),
                     H5P_DEFAULT, H5P_DEFAULT);
    // In plain order this member would come between the first two.
    H5Lmove(file, "/Grid/OpenPoints/OpenPoints_100002", file, "/Grid/OpenPoints/OpenPoints_000010",
            H5P_DEFAULT, H5P_DEFAULT);
  }
  Extract(Whole);
  // In plain order `OpenPoints_000010` would follow `OpenPoints_00001` directly, and instant 2
  // would meet a link that leads nowhere.
  EXPECT_EQ(InstantsIn("out.hdf5"), (Instants{1, 2, 3, 4, 5}));
}

// The end at 3:00 is instant 4, so the missing fifth member is never needed.
TEST_F(Subset, AGridSeriesThatEndsEarlyServesTheInstantsItHas) {
  Input().Remove("/Grid/OpenPoints/OpenPoints_00005");
  Extract("END_TIME : 2010 1 1 3 0 0\n" + Whole);
  EXPECT_EQ(InstantsIn("out.hdf5"), (Instants{1, 2, 3, 4}));
}

// One buffer serves field after field. HDF5 leaves it untouched for chunks that were never written
// when the fill time is `H5D_FILL_TIME_NEVER`, so the values of instant 1 would show through in
// instant 2 unless they are cleared.
TEST_F(Subset, AFieldThatWasNeverWrittenShowsNothingOfTheOneBefore) {
  const Handle unfilled = Chunked({3, 4, 5});
  H5Pset_fill_time(unfilled, H5D_FILL_TIME_NEVER);
  // Stored in one piece, it has no storage at all, and its fill value is 0.
  for (const hid_t creation : {hid_t{unfilled}, hid_t{H5P_DEFAULT}}) {
    MakeInput({0, 1, 2, 3, 4});
    Input().Remove("/Results/temperature/T_00002");
    Input().Put("/Results/temperature/T_00002", {3, 4, 5}, {}, H5T_NATIVE_FLOAT, creation);
    Extract("LAYERS_OUTPUT : 1\nLAYERS_MIN_MAX : 2 2\n" + Whole);
    // One layer of 4 by 5 cells, all zero.
    EXPECT_EQ(Output().ValuesOf("/Results/temperature/temperature_00002"), Values(20, 0));
  }
}

// `A longer name` sorts before `T_00002` in plain order and so still stands for instant 1. Sorting
// by length first would put it last and shift every field by one instant.
TEST_F(Subset, ASmallGroupKeepsThePlainOrderOfItsNames) {
  H5Lmove(Input(), "/Results/temperature/T_00001", H5L_SAME_LOC,
          "/Results/temperature/A longer name", H5P_DEFAULT, H5P_DEFAULT);
  Extract(Whole);
  EXPECT_EQ(InstantsIn("out.hdf5"), (Instants{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace korva::test
