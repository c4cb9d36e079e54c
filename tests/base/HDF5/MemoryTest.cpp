#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>

#include "platform/Stop.h"
#include "tests/base/HDF5/WithHDF5File.h"
#include "tests/support/Draws.h"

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

/// Whether the file, as it is on disk, holds an object at `path`.
bool Holds(const char* fileName, const char* path) {
  bool holds = false;
  H5E_BEGIN_TRY {
    const Handle file{H5Fopen(fileName, H5F_ACC_RDONLY, H5P_DEFAULT)};
    holds = file && H5Lexists(file, path, H5P_DEFAULT) > 0;
  }
  H5E_END_TRY;
  return holds;
}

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
    EXPECT_EQ(Holds(name, "/g/d"), std::string_view(call) == "H5Dread") << call;
  }
}

// The address sanitizer reserves far more address space than any limit here.
#ifndef OSTREL_ADDRESS_SANITIZER

/// Lets this process map no more than `bytes` privately and writable beyond what it has mapped so
/// now: its limit on data.
void LimitDataBeyondMapped(std::size_t bytes) {
  std::ifstream status("/proc/self/status");
  rlim_t data = 0;
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmData:")) data = std::stoull(line.substr(7)) << 10;
  const rlimit limit{data + bytes, RLIM_INFINITY};
  setrlimit(RLIMIT_DATA, &limit);
}

/// Takes all the memory that the process may still have: every allocation from now on fails. The
/// library's free lists are emptied first, as the library itself empties them when one fails.
void TakeAllMemory() {
  H5garbage_collect();
  LimitMemoryBeyondMapped(0);
  // Small blocks are kept by size, and one is given only for a request of its size.
  for (std::size_t size = 1 << 20; size > 0;)
    if (void* volatile taken = std::malloc(size); !taken) size = size > 1024 ? size / 2 : size - 8;
}

TEST_F(HDF5Memory, AFailedFilterIsAWantOfMemoryWhereNoneCanBeHad) {
  // One deflated chunk of noise, which deflate stores in some nine tenths of its size. The library
  // inflates it into a buffer of that size, which it doubles when it is full.
  constexpr const char* deflated = "deflated.hdf5";
  const Extents extents{16, 256, 256};
  hsize_t stored = 0;
  {
    std::minstd_rand engine;
    Values noise(16 * 256 * 256);
    for (double& value : noise) value = Uniform(engine, 0, 1);
    const Handle creation = Chunked(extents);
    H5Pset_deflate(creation, 6);
    stored = H5Dget_storage_size(
        PlainFile::Create(deflated).Put("/d", extents, noise, H5T_NATIVE_FLOAT, creation));
  }
  const struct {
    const char* work;
    std::function<void()> stop;
  } cases[] = {
      {"a filter that says no more than that it failed",
       [&] {
         Open(AccessCreate);
         FailWith(id, {{H5E_PLINE, H5E_CANTINIT, "inflate() failed"}});
         LimitMemoryBeyondMapped(256 << 10);
         Stop(OwnStop);
       }},
      // Room for the stored chunk and more, but not for the doubled buffer. The 1.14 series
      // records nothing of what failed inside the filter, and the buffers are freed by then.
      {"inflating a chunk",
       [&] {
         ConstructHDF5(id, deflated, AccessReadOnly);
         HDF5SetLimits(id, {1, 256, 1, 256, 1, 16});
         const Array<float, 3> values({1, 256}, {1, 256}, {1, 16});
         LimitMemoryBeyondMapped(stored * 3 / 2);
         HDF5ReadDataR4_3D(id, "/", "d", values);
       }},
  };
  for (const auto& c : cases) EXPECT_STOP(c.stop(), "Out of memory.") << c.work;
}

TEST_F(HDF5Memory, AFailedCallThatRecordedNothingIsAWantOfMemoryWhereNoneCanBeHad) {
  Open(AccessCreate);
  // Without memory, the library may fail without an entry, as in listing a long group.
  const auto recordingNothing = [&] {
    FailWith(id, {});
    H5Eclear2(H5E_DEFAULT);
  };
  const struct {
    const char* work;
    std::function<void()> stop;
    std::string_view text;
  } cases[] = {
      {"a failed call near the limit",
       [&] {
         recordingNothing();
         LimitMemoryBeyondMapped(256 << 10);
         StopOnLibraryFailure(OwnStop);
       },
       "Out of memory."},
      {"a failed call near the limit on data",
       [&] {
         recordingNothing();
         LimitDataBeyondMapped(256 << 10);
         StopOnLibraryFailure(OwnStop);
       },
       "Out of memory."},
      {"a failed open near the limit, told as a missing group",
       [&] {
         recordingNothing();
         LimitMemoryBeyondMapped(256 << 10);
         StopIfCallLackedMemory();
         Stop(OwnStop);
       },
       "Out of memory."},
      {"a failed call with memory to spare",
       [&] {
         recordingNothing();
         StopOnLibraryFailure(OwnStop);
       },
       OwnStop},
      // As when a check of the room refuses the run: no call has failed.
      {"a stop of its own near the limit",
       [&] {
         recordingNothing();
         LimitMemoryBeyondMapped(256 << 10);
         Stop(OwnStop);
       },
       OwnStop},
  };
  for (const auto& c : cases) EXPECT_STOP(c.stop(), c.text) << c.work;
}

TEST_F(HDF5Memory, AFailedOpenThatRecordedNothingIsAWantOfMemoryWhereNoneCanBeHad) {
  PlainFile::Create(name).Put("/g/d", {2, 3}, Counting(0, 6), H5T_NATIVE_INT);
  Open(AccessReadOnly, {1, 3, 1, 2});
  const Array<int, 2> values({1, 3}, {1, 2});
  const Array<float, 1> line{Bounds{1, 3}};
  const std::vector<int> lower{1, 1}, upper{3, 1};
  int count = 0;
  const struct {
    std::function<void()> open;
    std::string_view stop;
  } cases[] = {
      {[&] { HDF5ReadDataI4_2D(id, "/none", "d", values); },
       "HDF5ReadDataI4_2D - ModuleHDF5 - ERR05c"},
      {[&] { HDF5ReadDataI4_2D(id, "/g", "none", values); },
       "HDF5ReadDataI4_2D - ModuleHDF5 - ERR05d"},
      {[&] { HDF5ReadHyperSlab(id, "/none", "d", lower, upper, {.Array1D = line}); },
       "HDF5ReadHyperSlab - ModuleHDF5 - ERR01"},
      {[&] { HDF5ReadHyperSlab(id, "/g", "none", lower, upper, {.Array1D = line}); },
       "HDF5ReadHyperSlab - ModuleHDF5 - ERR02"},
      {[&] { GetHDF5GroupNumberOfItems(id, "/none", count); },
       "GetHDF5GroupNumberOfItems - ModuleHDF5 - ERR01"},
  };
  for (const auto& c : cases) {
    EXPECT_STOP(FailNextCallAs({.RecordsNothing = true, .LeavesNoRoom = true});
                c.open(), "Out of memory.")
        << c.stop;
    // A group or a dataset that is not there, with memory to spare or where the library said so.
    EXPECT_STOP(FailNextCallAs({.RecordsNothing = true}); c.open(), c.stop);
    EXPECT_STOP(FailNextCallAs({.LeavesNoRoom = true}); c.open(), c.stop);
  }
}
#endif

/// A filter that fails whatever it is given.
constexpr H5Z_filter_t Failing = 256;
const H5Z_class2_t FailingFilter{.version = H5Z_CLASS_T_VERS,
                                 .id = Failing,
                                 .encoder_present = 1,
                                 .decoder_present = 1,
                                 .name = "failing",
                                 .can_apply = nullptr,
                                 .set_local = nullptr,
                                 .filter = [](unsigned, std::size_t, const unsigned[], std::size_t,
                                              std::size_t*, void**) -> std::size_t { return 0; }};

TEST_F(HDF5Memory, AFailedCloseLeavesTheFilesUnflushed) {
  // Closing a dataset that was written to filters its chunk. A close that fails leaves the library
  // with objects that it has freed, on which it would crash if the files were flushed then, though
  // memory can be had for that. Where none can be had, the close may name no cause.
  const struct {
    bool memoryRunsOut;
    const char* stop;
  } cases[] = {
      {false, OwnStop},
#ifndef OSTREL_ADDRESS_SANITIZER
      {true, "Out of memory."},
#endif
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunApart([&] {
      Open(AccessCreate);
      hid_t file = H5I_INVALID_HID;
      GetHDF5FileID(id, file);
      const Handle creation = Chunked({1});
      if (c.memoryRunsOut) {
        H5Pset_deflate(creation, 6);
      } else {
        H5Zregister(&FailingFilter);
        H5Pset_filter(creation, Failing, H5Z_FLAG_MANDATORY, 0, nullptr);
      }
      const hsize_t extent = 1;
      Handle dataset{H5Dcreate2(file, "/d", H5T_NATIVE_INT,
                                Handle{H5Screate_simple(1, &extent, nullptr)}, H5P_DEFAULT,
                                creation, H5P_DEFAULT)};
      const int value = 7;
      H5Dwrite(dataset, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &value);
#ifndef OSTREL_ADDRESS_SANITIZER
      if (c.memoryRunsOut) TakeAllMemory();
#endif
      dataset.Close(OwnStop);
    });
    EXPECT_TRUE(Stopped(outcome, c.stop));
    EXPECT_FALSE(Holds(name, "/d")) << c.stop;
  }
}

}  // namespace
}  // namespace korva::test
