// The inquiries when a call of the library fails: each call of each inquiry fails in turn, in each
// way in which the library fails.

#include <unistd.h>

#include "tests/base/HDF5/WithHDF5File.h"
#include "tests/support/FailingHDF5.h"

namespace korva::test {
namespace {

// Lays out one file with what the inquiries need: a dataset with units beside a group in /g, and
// in /h one link that leads to the dataset and one that leads nowhere. The module then opens it
// read only, so that each case starts from the same file.
class HDF5Failures : public WithHDF5File {
 protected:
  HDF5Failures() {
    {
      // The inner scope ends this handle before the module opens the file.
      const PlainFile file = PlainFile::Create(name);
      PutUnits(file.Put("/g/depth", {3, 2}, {1, 2, 3, 4, 5, 6}), "m");
      file.PutGroup("/g/sub");
      file.PutGroup("/h");
      EXPECT_GE(H5Lcreate_soft("/g/depth", file, "/h/alias", H5P_DEFAULT, H5P_DEFAULT), 0);
      EXPECT_GE(H5Lcreate_soft("/nowhere", file, "/h/lost", H5P_DEFAULT, H5P_DEFAULT), 0);
    }
    Open(AccessReadOnly);
  }
};

TEST_F(HDF5Failures, EachFailedCallOfAnInquiryStopsNamingItsObjectAndAbsentStaysAbsent) {
  // Turns an answer into text, so that it can be printed by one process and compared in another. A
  // count of -1 marks an inquiry that was not asked for one.
  const auto exists = [](bool found, int count = -1) {
    return std::to_string(found) + " " + std::to_string(count);
  };
  // One inquiry with what is expected of it: the routine that a stop must name, the path that the
  // screen must mention, and the answer as text. The variables inside `ask` start with values
  // other than the expected ones, so a result that was never set shows.
  const struct {
    std::string inquiry;
    std::function<std::string(int)> ask;
    std::string routine, path, answer;
    /// The answer that tells a dataset which cannot be opened, also where the call failed; the
    /// caller stops at it.
    std::string unopened = {};
  } cases[] = {
      {"a group that is there",
       [&](int object) {
         bool found = false;
         int count = -1;
         GetHDF5GroupExist(object, "/g/sub", found, &count);
         return exists(found, count);
       },
       "GetHDF5GroupExist", "/g", exists(true, 0)},
      {"a group that is missing",
       [&](int object) {
         bool found = true;
         GetHDF5GroupExist(object, "/g/none", found);
         return exists(found);
       },
       "GetHDF5GroupExist", "/g", exists(false)},
      {"a dataset that is there",
       [&](int object) {
         bool found = false;
         GetHDF5DataSetExist(object, "/g/depth", found);
         return exists(found);
       },
       "GetHDF5DataSetExist", "/g", exists(true)},
      {"a dataset that is missing",
       [&](int object) {
         bool found = true;
         GetHDF5DataSetExist(object, "/g/none", found);
         return exists(found);
       },
       "GetHDF5DataSetExist", "/g", exists(false)},
      {"the number of members",
       [](int object) {
         int count = -1;
         GetHDF5GroupNumberOfItems(object, "/g", count);
         return std::to_string(count);
       },
       "GetHDF5GroupNumberOfItems", "/g", "2"},
      {"a dataset by position",
       [](int object) {
         // Members go by name, so position 1 is depth and 2 is sub. The file holds depth as 3 by
         // 2, and the module tells the extents in reverse, hence "2 3" at the end of the answer.
         std::string member, units;
         int rank = -1;
         std::array<int, 7> dimensions{};
         GetHDF5GroupID(object, "/g", 1, member, {&units, &rank, &dimensions});
         return member + " " + units + " " + std::to_string(rank) + " " +
                std::to_string(dimensions[0]) + " " + std::to_string(dimensions[1]);
       },
       "GetHDF5GroupID", "/g", "depth m 2 2 3",
       "depth " + std::string(NullText) + " " + std::to_string(NullInteger) + " 0 0"},
      {"a group by position",
       [](int object) {
         std::string member;
         int type = -9;
         GetHDF5ObjectInfo(object, "/g", 2, member, type);
         return member + " " + std::to_string(type);
       },
       "GetHDF5ObjectInfo", "/g", "sub " + std::to_string(TypeGroup)},
      // A link whose end cannot be had is told as one that leads nowhere, which the caller then
      // follows again, aloud.
      {"the links of a group",
       [](int object) {
         hid_t file = H5I_INVALID_HID;
         GetHDF5FileID(object, file);
         std::string broken = "broken:";
         for (const std::string& link : FollowMemberLinks(file, "/h")) broken += " " + link;
         return broken;
       },
       "FollowMemberLinks", "/h", "broken: lost", "broken: alias lost"},
  };
  // The list of calls has to pass through a file, because the inquiry runs in another process
  // whose memory is out of reach here.
  const std::string log = (std::filesystem::current_path() / "calls").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inquiry);
    std::filesystem::remove(log);
    // Asks in a process of its own, with the given call set to fail. The failure is switched off
    // before the answer is printed, and the print is reached only if the inquiry returns, so a
    // stop leaves no answer on the screen.
    const auto ask = [&](long call, CallFailure how, const std::string& calls) {
      return RunApart([&] {
        FailLibraryCall(call, how, calls);
        const std::string answer = c.ask(id);
        FailLibraryCall(0, how);
        std::printf("%s\n", answer.c_str());
      });
    };
    // Call 0 lets nothing fail. This pass checks the plain answer and records the library's calls
    // in order, one to a line, which tells the loop below how many calls there are to fail.
    const Outcome asked = ask(0, CallFailure::Recorded, log);
    ASSERT_EQ(asked.Status, 0) << asked.Screen << asked.Errors;
    EXPECT_EQ(asked.Screen, c.answer + "\n");
    const std::vector<std::string> calls = Lines(ReadFile(log));
    ASSERT_FALSE(calls.empty());

    for (const CallFailure how : CallFailures) {
      // Only a checked call clears what the system said before, and an inquiry may begin with
      // another.
      if (how == CallFailure::SilentAfterStaleNoMemory) continue;
        // The address sanitizer reserves far more address space than the limit leaves.
#ifdef OSTREL_ADDRESS_SANITIZER
      if (how == CallFailure::SilentWithoutRoom) continue;
#endif
      // Calls count from 1 and the list from 0, hence `calls[call - 1]`. Each attempt starts anew
      // from the same parent process, so one failure cannot affect the next.
      for (long call = 1; call <= std::ssize(calls); ++call) {
        const auto [ended, screen, errors] = ask(call, how, "");
        SCOPED_TRACE(testing::Message() << "call " << call << ", " << calls[call - 1] << ", fails "
                                        << NameOf(how) << "\nscreen:\n"
                                        << screen << "errors:\n"
                                        << errors);
        if (ended == 0) {
          // An inquiry may get over a failed call, but must not answer wrongly: only the usual
          // answer or the one in `unopened` will do. Where `unopened` is empty this compares with
          // a bare line break, which none of the answers is.
          if (screen != c.unopened + "\n") {
            EXPECT_EQ(screen, c.answer + "\n");
          }
          continue;
        }
        ASSERT_EQ(ended, 1);
        // Other text may come before the stop, so only the last line is judged. `rfind` from
        // position 0 finds the routine's name only at the very start of that line.
        const std::vector<std::string> lines = Lines(errors);
        ASSERT_FALSE(lines.empty());
        if (LacksMemory(how))
          EXPECT_EQ(lines.back(), "Out of memory.");
        else
          EXPECT_EQ(lines.back().rfind(c.routine + " - ModuleHDF5 - ERR", 0), 0u);
        // Asked apart from the cause: a call may fail for want of memory while the process still
        // has some, and then the path must be told. With none left, nothing may be printed.
        if (LeavesMemory(how))
          EXPECT_TRUE(Contains(screen, c.path));
        else
          EXPECT_EQ(screen, "");
      }
    }
  }
}

}  // namespace
}  // namespace korva::test
