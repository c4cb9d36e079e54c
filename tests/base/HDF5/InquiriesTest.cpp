/*
 * Checks what the module answers about the contents of a file: members by position, their units,
 * whether objects exist, and whether the answers keep up while the file changes. Most tests lay
 * out a file with PlainFile and let that handle go before the module opens the file, then ask
 * through the fixture's object. Results start from stale values, so a test can tell an answer from
 * an output that was left alone. The last test compares CPU times and so depends on the speed of
 * the machine.
 */
#include <climits>
#include <functional>

#include "base/HDF5/Versions.h"
#include "platform/Machine.h"
#include "tests/base/HDF5/WithHDF5File.h"

namespace korva::test {
namespace {

class HDF5Inquiries : public WithHDF5File {
 protected:
  using Dimensions = std::array<int, 7>;
  using Member = std::tuple<std::string, std::string, int, Dimensions>;

  // Asks for all that GetHDF5GroupID can tell. The outputs are references into the returned tuple,
  // so whatever the module does not set comes back as its preset: a group yields its name, but
  // still "stale", -1 and nines.
  Member At(const char* group, int position) {
    Member member{"stale", "stale", -1, Dimensions{9, 9, 9, 9, 9, 9, 9}};
    auto& [memberName, units, rank, dimensions] = member;
    GetHDF5GroupID(id, group, position, memberName, {&units, &rank, &dimensions, &status});
    return member;
  }

  std::pair<std::string, int> Info(const char* group, int position) {
    std::pair<std::string, int> info{"stale", 99};
    GetHDF5ObjectInfo(id, group, position, info.first, info.second);
    return info;
  }
};

TEST_F(HDF5Inquiries, MembersAreDescribedByPositionInNameOrder) {
  {
    const PlainFile file = PlainFile::CreateNewest(name);
    PutUnits(file.Put("/g/depth", {60, 80}, {}), "m");
    file.Put("/g/Many", {9, 8, 7, 6, 5, 4, 3, 2, 1}, {});
    file.Put("/g/Vast", {hsize_t{1} << 33, 2}, {}, H5T_NATIVE_FLOAT, Chunked({1, 1}));
    file.PutGroup("/g/sub");
    H5Lcreate_soft("/g/depth", file, "/g/to depth", H5P_DEFAULT, H5P_DEFAULT);
    // Neither kind of link is checked when it is made, so the file that this one leads to can
    // follow on the next line.
    H5Lcreate_external("far.hdf5", "/level", file, "/g/to level", H5P_DEFAULT, H5P_DEFAULT);
    PutUnits(PlainFile::Create("far.hdf5").Put("/level", {3}, {}), "cm");
  }
  Open(AccessReadOnly);
  const Dimensions untouched{9, 9, 9, 9, 9, 9, 9};
  // Names are ordered by byte value, so capitals come first: Many, Vast, depth, sub, to depth, to
  // level. Extents are told in reverse, here 1 to 9, of which the seven places take 1 to 7, while
  // the rank is still told as 9.
  EXPECT_EQ(At("/g", 1), Member("Many", NullText, 9, Dimensions{1, 2, 3, 4, 5, 6, 7}));
  // Reversed, the extents are 2 and 2^33. The latter does not fit an int and is told as INT_MAX,
  // and the places beyond the rank are 0.
  EXPECT_EQ(At("/g", 2), Member("Vast", NullText, 2, Dimensions{2, INT_MAX}));
  EXPECT_EQ(At(" g ", 3), Member("depth", "m", 2, {80, 60}));
  EXPECT_EQ(At("/g", 4), Member("sub", "stale", -1, untouched));
  EXPECT_EQ(At("/g", 5), Member("to depth", "m", 2, {80, 60}));
  EXPECT_EQ(At("/g", 6), Member("to level", "cm", 1, {3}));
  // The group has six members, so 0 and 7 lie just outside. The name is emptied, the other outputs
  // stay as they were, and the status is still that of success.
  for (const int outside : {0, 7}) EXPECT_EQ(At("/g", outside), Member("", "stale", -1, untouched));
  EXPECT_EQ(status, StatusOk);

  using Object = std::pair<std::string, int>;
  EXPECT_EQ(Info("/g", 3), Object("depth", TypeDataset));
  EXPECT_EQ(Info("/g", 4), Object("sub", TypeGroup));
  // Info tells the kind of the link itself, whereas At above follows the same link and describes
  // the dataset behind it.
  EXPECT_EQ(Info("/g", 5), Object("to depth", TypeSoftLink));
  EXPECT_EQ(Info("/g", 6), Object("to level", TypeUserLink));
  EXPECT_EQ(Info("/g", 7), Object("", TypeUnknown));
  EXPECT_STOP(At("/none", 1), "GetHDF5GroupID - ModuleHDF5 - ERR10");
}

TEST_F(HDF5Inquiries, UnitsAreOneStringOfEitherKindOrNull) {
  {
    const PlainFile file = PlainFile::Create(name);
    const char* variable = "m/s ";
    const int number = 1;
    // For a string of variable length the library takes the address of the pointer, not the
    // characters.
    PutUnits(file.Put("1", {1}, {}), StringType(H5T_VARIABLE, H5T_CSET_UTF8), &variable);
    PutUnits(file.Put("2", {1}, {}), StringType(6, H5T_CSET_UTF8), "\xC2\xB0K\0\0\0", {1});
    PutUnits(file.Put("3", {1}, {}), std::string(200, 'u'));
    PutUnits(file.Put("4", {1}, {}), StringType(2), "a\0b", {2});
    PutUnits(file.Put("5", {1}, {}), H5T_NATIVE_INT, &number);
  }
  Open(AccessReadOnly);
  Names units;
  for (int position = 1; position <= 5; ++position) units.push_back(std::get<1>(At("/", position)));
  // The trailing blank and the padding of nulls are gone, and 200 characters are cut to 128. Two
  // strings in one attribute, or a number, give the null text.
  EXPECT_EQ(units,
            (Names{"m/s", "\xC2\xB0K", std::string(128, 'u'), "************", "************"}));
}

TEST_F(HDF5Inquiries, MissingObjectsAreAnAnswerOnlyForTheExistenceTests) {
  {
    const PlainFile file = PlainFile::Create(name);
    file.Put("/g/d", {1}, {});
    H5Lcreate_soft("/nowhere", file, "/g/lost", H5P_DEFAULT, H5P_DEFAULT);
    H5Lcreate_external("missing.hdf5", "/g", file, "/g/far", H5P_DEFAULT, H5P_DEFAULT);
  }
  Open(AccessReadOnly);
  // Links that lead nowhere are missing objects too, at the end of a path and on its way.
  for (const std::string path : {"/g", "/g/d", "/none/deeper", "/g/d/deeper", "/g/lost", "/g/far",
                                 "/g/lost/deeper", "/g/far/deeper"}) {
    bool isGroup = true, isDataset = true;
    int count = -1;
    GetHDF5GroupExist(id, path, isGroup, &count);
    GetHDF5DataSetExist(id, path, isDataset);
    // /g has three members, d, lost and far: a link that leads nowhere counts as a member,
    // although asking for it by its path finds nothing.
    EXPECT_EQ(std::tuple(isGroup, count, isDataset),
              std::tuple(path == "/g", path == "/g" ? 3 : 0, path == "/g/d"))
        << path;
  }
  int count = 0;
  // Unlike the existence tests, a request for the number of members takes a missing group as an
  // error.
  EXPECT_TRUE(Stopped(RunApart([&] { GetHDF5GroupNumberOfItems(id, "/none", count); }),
                      "GetHDF5GroupNumberOfItems - ModuleHDF5 - ERR01",
                      " This group cannot be opened: /none\n"));
}

TEST_F(HDF5Inquiries, AMemberThatTheLibraryCannotReadIsAStopThatNamesIt) {
  // The lambda ends the file's handle before the bytes are changed on disk, and leaves only the
  // address of the header of /g/d.
  const haddr_t address = [] {
    const PlainFile file = PlainFile::Create(name);
    file.Put("/g/a", {1}, {});
    file.Put("/g/d", {1}, {});
    return hdf5::AddressOf(file, "/g/d");
  }();
  // A version of the object's header that does not exist.
  std::string bytes = ReadFile(name);
  bytes.at(address) = 9;
  WriteFile(name, bytes);
  Open(AccessReadOnly);
  // The neighbour can still be read, so the damage is confined to /g/d and the stops below are due
  // to that member alone.
  EXPECT_EQ(Info("/g", 1), (std::pair<std::string, int>("a", TypeDataset)));
  bool exists = false;
  std::string member, units;
  const struct {
    std::function<void()> inquiry;
    std::string text;
  } cases[] = {
      {[&] { Info("/g", 2); }, "GetHDF5ObjectInfo - ModuleHDF5 - ERR20"},
      {[&] { GetHDF5GroupID(id, "/g", 2, member, {.Units = &units}); },
       "GetHDF5GroupID - ModuleHDF5 - ERR20"},
      {[&] { GetHDF5DataSetExist(id, "/g/d", exists); },
       "GetHDF5DataSetExist - ModuleHDF5 - ERR01"},
      {[&] { GetHDF5GroupExist(id, "/g/d", exists); }, "GetHDF5GroupExist - ModuleHDF5 - ERR01"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(
        Stopped(RunApart(c.inquiry), c.text, "This member of the input cannot be read: /g/d\n"));
}

TEST_F(HDF5Inquiries, NewMembersAreSeenAtOnceThroughEveryObjectOfTheFile) {
  PlainFile::Create(name);
  Open(AccessReadWrite);
  int writer = 0;
  ConstructHDF5(writer, name, AccessReadWrite);
  HDF5SetLimits(writer, {1, 1});
  HDF5CreateGroup(writer, "/g/c");
  // Written through one object and asked through the other. Each new name sorts before the last, c
  // then b then a, so a list of members kept from the previous inquiry would show at position 1.
  EXPECT_EQ(Info("/g", 1).first, "c");
  HDF5WriteDataI4_1D(writer, "g", "b", "-", Array<int, 1>({1, 1}));
  EXPECT_EQ(Info("/g", 1).first, "b");
  HDF5CreateGroup(writer, "/g/a");
  EXPECT_EQ(Info("/g", 1).first, "a");
  EXPECT_EQ(Info("/g/a", 1).first, "");
  // The name of the dataset carries a path of its own, so the new member lands in /g/a, which was
  // listed as empty just before.
  HDF5WriteDataI4_1D(writer, "/g", "a/inner", "-", Array<int, 1>({1, 1}));
  EXPECT_EQ(Info("/g/a", 1).first, "inner");
  KillHDF5(writer);
}

TEST_F(HDF5Inquiries, AGroupBehindAnExternalLinkIsListedOnceUntilItIsWritten) {
  PlainFile::Create("far.hdf5").PutGroup("/g/d");
  H5Lcreate_external("far.hdf5", "/g", PlainFile::Create(name), "near", H5P_DEFAULT, H5P_DEFAULT);
  Open(AccessReadOnly);
  int writer = 0;
  ConstructHDF5(writer, "other.hdf5", AccessCreate);
  EXPECT_EQ(Info("/near", 1).first, "d");

  // A member made behind the module's back tells whether the group is listed again.
  PlainFile::Open("far.hdf5", H5F_ACC_RDWR).PutGroup("/g/c");
  HDF5CreateGroup(writer, "/elsewhere");
  // Still d, though c is in the file by now: the list is kept, and writing to an unrelated file
  // does not discard it.
  EXPECT_EQ(Info("/near", 1).first, "d");
  KillHDF5(writer);

  // Once the writing object is killed, the group is listed afresh and c appears.
  EXPECT_EQ(Info("/near", 1).first, "c");
  // Writes go to the file under its own name, while the inquiry comes through the link in another
  // file. Both must be known as the same group, or the kept list would go stale.
  ConstructHDF5(writer, "far.hdf5", AccessReadWrite);
  for (const std::string member : {"b", "a"}) {
    HDF5CreateGroup(writer, "/g/" + member);
    EXPECT_EQ(Info("/near", 1).first, member);
  }
  KillHDF5(writer);
}

TEST_F(HDF5Inquiries, WritingAndVisitingTakeTimeInProportionToTheGroup) {
  Open(AccessCreate, {1, 1});
  const Array<int, 1> value({1, 1});
  // Gives the CPU seconds for each member, first for writing and then for visiting by position.
  // Passing `n` makes each write a new member, so the group grows to `count`.
  const auto secondsEach = [&](const char* group, int count) {
    const float start = CPUSeconds();
    for (int n = 1; n <= count; ++n) HDF5WriteDataI4_1D(id, group, "d", "-", value, n);
    const float written = CPUSeconds();
    for (int n = 1; n <= count; ++n) EXPECT_EQ(Info(group, n).second, TypeDataset);
    return std::pair((written - start) / count, (CPUSeconds() - written) / count);
  };
  const auto [smallWrite, smallVisit] = secondsEach("/small", 1000);
  const auto [largeWrite, largeVisit] = secondsEach("/large", 30000);
  // A search of the group for each member would make these some thirty times as much. The slack is
  // for a busy machine and a coarse clock.
  EXPECT_LT(largeWrite, 5 * smallWrite + 2e-5);
  EXPECT_LT(largeVisit, 5 * smallVisit + 2e-5);
}

}  // namespace
}  // namespace korva::test
