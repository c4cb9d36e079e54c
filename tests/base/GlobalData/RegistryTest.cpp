/*
 * Exercises the registry of module instances: how numbers are issued and freed, how users and
 * readers are counted, and which misuse ends the run. The registry keeps its state between the
 * calls of a test, so their order matters. A call that must end the run goes through EXPECT_STOP
 * together with the text expected of it.
 */
#include "base/ModuleGlobalData.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

using Registry = InRun;

TEST_F(Registry, IssuesTheLowestFreeNumberOfEachModule) {
  RegisterModule(EnterDataModule);
  EXPECT_TRUE(ModuleIsRegistered(EnterDataModule));
  EXPECT_EQ(RegisterNewInstance(EnterDataModule), 1);
  EXPECT_EQ(MessageLog(),
            " Registered Module  : EnterData\n Registered Instance: EnterData\n"
            " Instance ID        :            1\n");

  EXPECT_EQ(RegisterNewInstance(EnterDataModule), 2);
  EXPECT_EQ(RegisterNewInstance(HDF5Module), 1);
  EXPECT_FALSE(ModuleIsRegistered(HDF5Module));

  AssociateInstance(EnterDataModule, 1);
  EXPECT_EQ(GetUsersNumber(EnterDataModule, 1), 2);
  EXPECT_EQ(DeassociateInstance(EnterDataModule, 1), 1);
  // A new instance starts with one user and the association made two, so this second release
  // brings the count to 0. That frees number 1, which the next registration gets although 2 is
  // still taken.
  EXPECT_EQ(DeassociateInstance(EnterDataModule, 1), 0);
  EXPECT_EQ(RegisterNewInstance(EnterDataModule), 1);
}

TEST_F(Registry, AReadLockLastsUntilItsLastReaderLeaves) {
  Read_Lock(TimeModule, 4);
  Read_Lock(TimeModule, 4);
  Read_Unlock(TimeModule, 4, "Caller");
  EXPECT_EQ(VerifyReadLock(TimeModule, 4), StatusReadLocked);
  Read_Unlock(TimeModule, 4, "Caller");
  EXPECT_EQ(VerifyReadLock(TimeModule, 4), StatusIdle);
  // Both readers have left, so this unlock finds none to release. The message gives the caller's
  // name without its trailing blanks.
  EXPECT_STOP(Read_Unlock(TimeModule, 4, "Caller  "), "Read_Unlock - ModuleGlobalData - ERR01",
              " Number of Readers error.\n Routine Name    : Caller\n Module  Name    : Time\n"
              " Instance  ID    :            4\n");
}

TEST_F(Registry, MisuseStopsTheRun) {
  EXPECT_STOP(AssociateInstance(TimeModule, 0), "AssociateInstance - ModuleGlobalData - ERR01");
  EXPECT_STOP(DeassociateInstance(TimeModule, 9), "DeassociateInstance - ModuleGlobalData - ERR01");
  EXPECT_STOP(GetUsersNumber(72, 1), "Registry - ModuleGlobalData - ERR01", "no module");
  EXPECT_STOP(Read_Lock(TimeModule, 501), "Registry - ModuleGlobalData - ERR01", "no instance");

  for (int n = 1; n <= 500; ++n) ASSERT_EQ(RegisterNewInstance(FunctionsModule), n);
  EXPECT_STOP(RegisterNewInstance(FunctionsModule),
              "RegisterNewInstance - ModuleGlobalData - ERR01", "more than 500");
}

}  // namespace
}  // namespace korva::test
