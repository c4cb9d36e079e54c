#include <sys/stat.h>

#include <climits>

#include "base/HDF5/Versions.h"
#include "platform/FileUse.h"
#include "tests/base/HDF5/WithHDF5File.h"

namespace korva::test {
namespace {

using HDF5Files = WithHDF5File;

TEST_F(HDF5Files, ObjectsAreRegisteredButTheModuleIsNot) {
  WriteFile(name, "to be replaced");
  Open(AccessCreate);
  int other = 0;
  ConstructHDF5(other, "other.hdf5  ", AccessCreate, &status);
  EXPECT_EQ(std::tuple(id, other, status), std::tuple(1, 2, StatusOk));
  EXPECT_EQ(MessageLog(),
            " Registered Instance: HDF5\n Instance ID        :            1\n"
            " Registered Instance: HDF5\n Instance ID        :            2\n");

  KillHDF5(other);
  KillHDF5(other, &status);
  EXPECT_EQ(status, StatusOff);
  EXPECT_GE(static_cast<hid_t>(PlainFile::Open("other.hdf5")), 0);
  EXPECT_STOP(HDF5FlushMemory(2), "ModuleHDF5 - LocateObjHDF5 - ERR01");
  EXPECT_STOP(Open(AccessCreate), "ModuleHDF5 - ConstructHDF5 - ERR99");
}

TEST_F(HDF5Files, AFileThatCannotBeHadStopsTheRun) {
  int create = 0, readOnly = 0, readWrite = 0;
  GetHDF5FileAccess(&create, &readOnly, &readWrite);
  EXPECT_STOP(ConstructHDF5(id, "no/file", create), "ConstructHDF5 - ModuleHDF5 - ERR01",
              " This file cannot be created: no/file\n");
  EXPECT_STOP(Open(readOnly), "ConstructHDF5 - ModuleHDF5 - ERR02",
              " This file cannot be opened: file.hdf5\n");
  EXPECT_STOP(Open(readWrite), "ConstructHDF5 - ModuleHDF5 - ERR03",
              " This file cannot be opened: file.hdf5\n");
  EXPECT_STOP(Open(4); HDF5CreateGroup(id, "/a"), "CheckGroupExistence - ModuleHDF5 - ERR01");
  // Reading, the library would wait for a writer at the other end of a pipe; writing, it would
  // crash on a device of endless zeros.
  ASSERT_EQ(mkfifo(name, 0600), 0);
  EXPECT_STOP(Open(readOnly), "ConstructHDF5 - ModuleHDF5 - ERR02",
              " This is no regular file, so it cannot be opened: file.hdf5\n");
  EXPECT_STOP(ConstructHDF5(id, "/dev/zero", readWrite), "ConstructHDF5 - ModuleHDF5 - ERR03",
              " This is no regular file, so it cannot be opened: /dev/zero\n");
}

TEST_F(HDF5Files, EachPlaceOfALinkedFileIsJudgedAsTheLibraryOpensIt) {
  // The library seeks "t.h5" in the folder of the file that holds the link, then in the working
  // directory.
  std::filesystem::create_directory("in");
  H5Lcreate_external("t.h5", "/d", PlainFile::Create("in/file.hdf5"), "/x", H5P_DEFAULT,
                     H5P_DEFAULT);
  PlainFile::Create("t.h5").Put("/d", {2}, {1, 2});
  const auto exists = [&] {
    ConstructHDF5(id, "in/file.hdf5", AccessReadOnly);
    bool exist = false;
    GetHDF5DataSetExist(id, "/x", exist);
    KillHDF5(id);
    return exist;
  };

  // The first place holds no HDF5 file, which is opened and noted. The 1.10 series goes on to the
  // next place, which is opened and noted too; later series end the search there.
  WriteFile("in/t.h5", "no HDF5 file");
  EXPECT_EQ(ScreenOf([&] { EXPECT_EQ(exists(), SearchGoesPastAFileItCannotOpen); }), "");
  EXPECT_TRUE(NotedFile("in/t.h5", FileUse::Read));
  EXPECT_EQ(NotedFile("t.h5", FileUse::Read).has_value(), SearchGoesPastAFileItCannotOpen);

  // What the library meets first decides: a refusal there holds, though the next place would do.
  const Outcome written = RunApart([&] {
    NoteFileUse("in/t.h5", FileUse::Written);
    if (exists()) std::_Exit(2);
  });
  EXPECT_EQ(written.Screen, " An external link leads to a file that this run writes: t.h5\n");
  EXPECT_EQ(written.Status, 0);
  std::filesystem::remove("in/t.h5");
  ASSERT_EQ(mkfifo("in/t.h5", 0600), 0);
  const Outcome pipe = RunApart([&] {
    if (exists()) std::_Exit(2);
  });
  EXPECT_EQ(pipe.Screen, " An external link leads to no regular file: t.h5\n");
  EXPECT_EQ(pipe.Status, 0);
}

TEST_F(HDF5Files, AMemberIsDescribedThroughTheGuardedLinks) {
  // Asked about a member before anything else follows its link, the driver judges the file of the
  // link as such; the member is then described as nothing.
  ASSERT_EQ(mkfifo("pipe.h5", 0600), 0);
  H5Lcreate_external("pipe.h5", "/d", PlainFile::Create(name), "/g/x", MakingParents(),
                     H5P_DEFAULT);
  const Outcome outcome = RunApart([&] {
    std::string member;
    int rank = 0;
    Open(AccessReadOnly);
    GetHDF5GroupID(id, "/g", 1, member, {.Rank = &rank});
  });
  EXPECT_EQ(outcome.Status, 0) << outcome.Errors;
  EXPECT_EQ(outcome.Screen, " An external link leads to no regular file: pipe.h5\n");
}

TEST_F(HDF5Files, AFileIsRefusedByNameWhereTheLibraryCouldNotNameItsFolder) {
  if (!hdf5::LibraryNeedsTheFolderOfEveryFile)
    GTEST_SKIP() << "Only the 2.x series needs the folder of every file.";
  // Under a working directory of more than 1,024 characters, a relative name whose absolute one
  // would not fit into the system's limit.
  const std::filesystem::path top = std::filesystem::current_path();
  std::filesystem::path deep = top;
  while (deep.string().size() <= 1024) deep /= std::string(200, 'd');
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  std::string fileName;
  while (fileName.size() + deep.string().size() < PATH_MAX) fileName += std::string(200, 'f') + '/';
  fileName += name;
  unsigned major = 0, minor = 0, release = 0;
  H5get_libversion(&major, &minor, &release);
  const std::string screen = " The working directory is too deep for this HDF5 library, " +
                             std::to_string(major) + "." + std::to_string(minor) + "." +
                             std::to_string(release) +
                             ".\n The absolute name of a file is too long there, and under a "
                             "relative name\n the library could not name its folder: " +
                             fileName + "\n";
  const struct {
    int access;
    const char* stop;
  } cases[] = {{AccessCreate, "ConstructHDF5 - ModuleHDF5 - ERR01"},
               {AccessReadOnly, "ConstructHDF5 - ModuleHDF5 - ERR02"},
               {AccessReadWrite, "ConstructHDF5 - ModuleHDF5 - ERR03"}};
  for (const auto& c : cases) EXPECT_STOP(ConstructHDF5(id, fileName, c.access), c.stop, screen);
  std::filesystem::current_path(top);
}

TEST_F(HDF5Files, AFileOpenedTwiceIsOneFileInEveryOrder) {
  const struct {
    int first, second;
    bool flushed;  ///< The first is flushed, and so opened again, before the second open.
  } cases[] = {
      {AccessCreate, AccessReadWrite, false},    {AccessCreate, AccessReadOnly, false},
      {AccessReadWrite, AccessReadWrite, false}, {AccessReadWrite, AccessReadOnly, false},
      {AccessReadOnly, AccessReadOnly, false},   {AccessCreate, AccessReadOnly, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second) +
                 (c.flushed ? " after a flush" : ""));
    PlainFile::Create(name).PutGroup("/kept");
    Open(c.first);
    if (c.flushed) HDF5FlushMemory(id);
    int other = 0;
    ConstructHDF5(other, name, c.second, &status);
    EXPECT_EQ(status, StatusOk);
    // What one handle writes, the other sees at once.
    const bool writes = c.first != AccessReadOnly;
    if (writes) HDF5CreateGroup(id, "/made");
    bool exists = false;
    GetHDF5GroupExist(other, writes ? "/made" : "/kept", exists);
    EXPECT_TRUE(exists);
    KillHDF5(other);
    KillHDF5(id);
    const Names kept = c.first == AccessCreate ? Names{"made"}
                       : writes                ? Names{"kept", "made"}
                                               : Names{"kept"};
    EXPECT_EQ(PlainFile::Open(name).Members("/"), kept);
  }
}

TEST_F(HDF5Files, AFileIsNotedAsReadUnderTheCallersNameWhereItIsOpenedToBeRead) {
  // Each case runs in a process of its own, since notes last as long as the process; and under a
  // name that no other test opens, since that process has the notes of the tests before.
  const std::string own = "noted.hdf5";
  const struct {
    int access;
    bool flushed;
    std::string noted;
  } cases[] = {
      {AccessReadOnly, false, own}, {AccessReadWrite, false, own}, {AccessCreate, false, ""},
      {AccessCreate, true, ""},     {AccessReadOnly, true, own},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.access) + (c.flushed ? " and flushed" : ""));
    PlainFile::Create(own);
    const Outcome outcome = RunApart([&] {
      ConstructHDF5(id, own, c.access);
      if (c.flushed) HDF5FlushMemory(id);
      std::fputs(NotedFile(own, FileUse::Read).value_or("").c_str(), stdout);
    });
    EXPECT_EQ(outcome.Status, 0) << outcome.Errors;
    EXPECT_EQ(outcome.Screen, c.noted);
  }
}

TEST_F(HDF5Files, AFileThatIsOpenElsewhereIsNotReplaced) {
  PlainFile::Create(name).PutGroup("/kept");
  const std::string before = ReadFile(name);
  const Viewer viewer(name);
  EXPECT_STOP(Open(AccessCreate), "ConstructHDF5 - ModuleHDF5 - ERR01", "has it open: file.hdf5");
  EXPECT_TRUE(ReadFile(name) == before);
  // It can still be read beside the other program.
  const Outcome read = RunApart([&] { Open(AccessReadOnly); });
  EXPECT_EQ(read.Status, 0) << read.Errors;
}

TEST_F(HDF5Files, AReadLockedObjectDoesNothing) {
  Open(AccessCreate);
  Read_Lock(HDF5Module, id);
  HDF5CreateGroup(id, "/a", &status);
  EXPECT_EQ(status, StatusReadLocked);
  Read_Unlock(HDF5Module, id, "Test");
  EXPECT_EQ(Closed().Members("/"), Names{});
}

TEST_F(HDF5Files, AFlushReopensForWritingUnderTheWholeName) {
  const std::string folder(200, 'd');
  const std::string longName = folder + '/' + std::string(100, 'f');
  std::filesystem::create_directory(folder);
  PlainFile::Create(longName);

  ConstructHDF5(id, longName, AccessReadOnly);
  HDF5FlushMemory(id, &status);
  EXPECT_EQ(status, StatusOk);
  HDF5CreateGroup(id, "/a/b/");
  KillHDF5(id);
  EXPECT_EQ(PlainFile::Open(longName).RangeOf("/a/b"),
            (Values{9899999475269632, -9899999475269632}));
}

}  // namespace
}  // namespace korva::test
