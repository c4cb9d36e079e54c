#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "platform/Stop.h"
#include "tests/base/HDF5/WithHDF5File.h"

namespace korva::test {
namespace {

using HDF5Memory = WithHDF5File;

struct Entry {
  hid_t Major, Minor;
  const char* Text;
};

/// Leaves the stack of the library's latest failure as a plain probe for a missing group, which
/// the module ignores, leaves it; with these entries added, as the library would add them.
void FailWith(int id, const std::vector<Entry>& entries) {
  bool exists = true;
  GetHDF5GroupExist(id, "/missing", exists);
  for (const Entry& entry : entries)
    H5Epush2(H5E_DEFAULT, __FILE__, __func__, __LINE__, H5E_ERR_CLS, entry.Major, entry.Minor, "%s",
             entry.Text);
}

constexpr const char* OwnStop = "Test - ModuleHDF5 - ERR01";

TEST_F(HDF5Memory, AStopAfterAFailureForWantOfMemoryIsOutOfMemory) {
  Open(AccessCreate);
  const struct {
    std::vector<Entry> entries;
    std::string_view stop;
  } cases[] = {
      {{{H5E_CACHE, H5E_CANTALLOC, "Can't allocate space"}}, "Out of memory."},
      {{{H5E_PLIST, H5E_NOSPACE, "memory allocation failed"}}, "Out of memory."},
      {{{H5E_FILE, H5E_CANTOPENFILE, "unable to open file: errno = 12, error message = 'x'"}},
       "Out of memory."},
      {{}, OwnStop},
      // A full disk is the cause, whatever else could not be had on the way.
      {{{H5E_IO, H5E_WRITEERROR, "file write failed: errno = 28, error message = 'x'"},
        {H5E_RESOURCE, H5E_CANTALLOC, "unable to allocate space"}},
       OwnStop},
      // zlib says this of a damaged chunk too, and memory can be had.
      {{{H5E_PLINE, H5E_CANTINIT, "inflate() failed"}}, OwnStop},
  };
  for (const auto& c : cases)
    EXPECT_STOP(FailWith(id, c.entries); Stop(OwnStop), c.stop)
        << (c.entries.empty() ? "the probe alone" : c.entries.front().Text);
}

TEST_F(HDF5Memory, AWriteThatCouldNotHaveMemoryLeavesTheFilesUnflushed) {
  // The library would crash when it went on flushing. After a read, what was written is kept.
  for (const char* call : {"H5Dwrite", "H5Fflush", "H5Dread"}) {
    const Outcome outcome = RunApart([&] {
      Open(AccessCreate, {1, 1});
      HDF5WriteDataI4_1D(id, "/g", "d", "-", Array<int, 1>({1, 1}));
      H5Eclear2(H5E_DEFAULT);
      // Pushed as the library pushes them: the innermost first, the call that failed last.
      H5Epush2(H5E_DEFAULT, __FILE__, __func__, __LINE__, H5E_ERR_CLS, H5E_RESOURCE, H5E_CANTALLOC,
               "unable to allocate space");
      H5Epush2(H5E_DEFAULT, __FILE__, call, __LINE__, H5E_ERR_CLS, H5E_DATASET, H5E_CANTINIT,
               "failed");
      StopOnLibraryFailure(OwnStop);
    });
    EXPECT_TRUE(Stopped(outcome, "Out of memory.")) << call;
    bool kept = false;
    H5E_BEGIN_TRY {
      const Handle file{H5Fopen(name, H5F_ACC_RDONLY, H5P_DEFAULT)};
      kept = file && H5Lexists(file, "/g/d", H5P_DEFAULT) > 0;
    }
    H5E_END_TRY;
    EXPECT_EQ(kept, std::string_view(call) == "H5Dread") << call;
  }
}

// The address sanitizer reserves far more address space than any limit here.
#ifndef OSTREL_ADDRESS_SANITIZER
TEST_F(HDF5Memory, AFailedFilterIsAWantOfMemoryWhereNoneCanBeHad) {
  Open(AccessCreate);
  const auto nearTheLimit = [] {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t mapped = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE);
    const rlimit limit{mapped + (256 << 10), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
  };
  EXPECT_STOP(FailWith(id, {{H5E_PLINE, H5E_CANTINIT, "inflate() failed"}}); nearTheLimit();
              Stop(OwnStop), "Out of memory.");
}
#endif

}  // namespace
}  // namespace korva::test
