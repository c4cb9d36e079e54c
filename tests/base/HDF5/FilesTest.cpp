#include <sys/stat.h>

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
  EXPECT_GT(H5Fis_hdf5("other.hdf5"), 0);
  EXPECT_STOP(HDF5FlushMemory(2), "ModuleHDF5 - LocateObjHDF5 - ERR01");
  EXPECT_STOP(Open(AccessCreate), "ModuleHDF5 - ConstructHDF5 - ERR99");
}

TEST_F(HDF5Files, AFileThatCannotBeHadStopsTheRun) {
  int create = 0, readOnly = 0, readWrite = 0;
  GetHDF5FileAccess(&create, &readOnly, &readWrite);
  EXPECT_STOP(ConstructHDF5(id, "no/file", create), "ConstructHDF5 - ModuleHDF5 - ERR01");
  EXPECT_STOP(Open(readOnly), "ConstructHDF5 - ModuleHDF5 - ERR02");
  EXPECT_STOP(Open(readWrite), "ConstructHDF5 - ModuleHDF5 - ERR03");
  EXPECT_STOP(Open(4); HDF5CreateGroup(id, "/a"), "CheckGroupExistence - ModuleHDF5 - ERR01");
  // Reading, the library would wait for a writer at the other end of a pipe; writing, it would
  // crash on a device of endless zeros.
  ASSERT_EQ(mkfifo(name, 0600), 0);
  EXPECT_STOP(Open(readOnly), "ConstructHDF5 - ModuleHDF5 - ERR02",
              " This is no regular file, so it cannot be opened: file.hdf5\n");
  EXPECT_STOP(ConstructHDF5(id, "/dev/zero", readWrite), "ConstructHDF5 - ModuleHDF5 - ERR03",
              " This is no regular file, so it cannot be opened: /dev/zero\n");
}

TEST_F(HDF5Files, AFileThatIsOpenElsewhereIsNotReplaced) {
  PlainFile::Create(name).PutGroup("/kept");
  const std::string before = ReadFile(name);
  const Viewer viewer(name);
  EXPECT_STOP(Open(AccessCreate), "ConstructHDF5 - ModuleHDF5 - ERR01", "has it open: file.hdf5");
  EXPECT_TRUE(ReadFile(name) == before);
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
