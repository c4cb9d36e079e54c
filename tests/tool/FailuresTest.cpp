// What the tool does when a call of the HDF5 library fails: each call of a small extraction fails
// in turn, in each way in which the library fails.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "tests/support/FailingHDF5.h"
#include "tests/tool/Fixture.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;

/// A range of layers, so that the 3-D items are cut and the 2-D ones copied whole. The gauges are a
/// series of another rank, which is passed over.
const std::string Request = AllTimes + Temperature + Parameter("gauge", "/Results/gauge") +
                            "LAYERS_OUTPUT : 1\nLAYERS_MIN_MAX : 2 3\n";

/// What the file of an output holds before the run: an earlier output that no stop before the
/// first output may replace.
constexpr std::string_view StaleOutput = "an earlier output";

/// Words of a line that names what was read or written: a file, or the path of a group, a dataset
/// or an attribute in it, or the library itself, which could not start.
constexpr std::string_view NamingWords[] = {".hdf5", "/", "HDF5 library"};

/// Everything that a file holds, one line for each object, through plain library calls.
std::string Contents(const std::string& name) {
  const PlainFile file = PlainFile::Open(name);
  std::string text;
  const auto describe = [&](const auto& self, const std::string& group) -> void {
    for (const std::string& member : file.Members(group)) {
      const std::string path = (group == "/" ? "" : group) + "/" + member;
      const Handle object{H5Oopen(file, path.c_str(), H5P_DEFAULT)};
      text += path + " range";
      for (const double bound : file.RangeOf(path)) text += " " + std::to_string(bound);
      if (H5Iget_type(object) == H5I_GROUP) {
        text += "\n";
        self(self, path);
        continue;
      }
      const Handle type{H5Dget_type(object)};
      text += " class " + std::to_string(H5Tget_class(type)) + " size " +
              std::to_string(H5Tget_size(type)) + " units \"" + file.UnitsOf(path) + "\" extents";
      for (const hsize_t extent : file.ExtentsOf(path)) text += " " + std::to_string(extent);
      text += " values";
      for (const double value : file.ValuesOf(path)) text += " " + std::to_string(value);
      text += "\n";
    }
  };
  describe(describe, "/");
  return text;
}

/// One run of the tool, with the call `Call` failing as `How`; none with `Call` 0.
struct Trial {
  long Call = 0;
  CallFailure How = CallFailure::Recorded;
};

struct Ran {
  Trial Of;
  Outcome Result;
};

class Failures : public Extraction {
 protected:
  /// Two instants, a grid of one 2-D and one 3-D dataset and one series, and two parameters, one of
  /// them of one dimension. The 3-D datasets of the grid and the parameter are stored in types that
  /// the readers convert themselves.
  Failures() {
    const PlainFile file = PlainFile::Create("in.hdf5");
    PutUnits(file.Put("/Grid/Bathymetry", {4, 5}, Cells(0, {1, 5, 1, 4, 0, 0})), "m");
    // Unsigned numbers in the other byte order, the last beyond an int, and reals in it too.
    Values water = Cells(0, AllCells);
    water.back() = 4e9;
    PutUnits(file.Put("/Grid/WaterPoints", {3, 4, 5}, water, H5T_STD_U32BE), "-");
    for (int n = 1; n <= 2; ++n) {
      file.Put(Numbered("/Time/Time", n), {6}, {2010, 1, 1, n - 1.0, 0, 0});
      PutUnits(file.Put(Numbered("/Grid/OpenPoints/OpenPoints", n), {3, 4, 5}, Cells(n, AllCells),
                        H5T_NATIVE_INT),
               "-");
      PutUnits(file.Put(Numbered("/Results/temperature/T", n), {3, 4, 5}, Cells(n, AllCells),
                        n == 1 ? H5T_NATIVE_DOUBLE : H5T_IEEE_F64BE),
               "degC");
      PutUnits(file.Put(Numbered("/Results/gauge/G", n), {2}, {n + 0.0, n + 0.5}), "m");
    }
  }

  /// Runs the tool once for each trial, as many at a time as there are processors, each in a folder
  /// of its own with the request, a copy of the input and a stale output. `check` sees each run as
  /// it ends, in its folder.
  static void RunAll(const std::vector<Trial>& trials, const std::string& log,
                     const std::function<void(const Ran&)>& check,
                     const std::string& request = Request);
};

void Failures::RunAll(const std::vector<Trial>& trials, const std::string& log,
                      const std::function<void(const Ran&)>& check, const std::string& request) {
  WriteFile("request.dat", request + "FILENAME : in.hdf5\r\nOUTPUTFILENAME : out.hdf5");
  WriteFile("nomfich.dat", "IN_MODEL : request.dat\r\n");
  const std::size_t slots =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, trials.size());
  const fs::path home = fs::current_path();
  for (std::size_t slot = 0; slot < slots; ++slot) {
    const fs::path folder = home / std::to_string(slot);
    fs::create_directory(folder);
    for (const char* name : {"request.dat", "nomfich.dat", "in.hdf5"})
      fs::copy_file(name, folder / name, fs::copy_options::overwrite_existing);
  }
  std::map<pid_t, std::pair<std::size_t, Trial>> running;
  std::vector<std::size_t> idle(slots);
  for (std::size_t slot = 0; slot < slots; ++slot) idle[slot] = slot;

  const auto start = [&](std::size_t slot, const Trial& trial) {
    const fs::path folder = home / std::to_string(slot);
    WriteFile(folder / "out.hdf5", StaleOutput);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      std::signal(SIGALRM, SIG_DFL);
      alarm(TimeLimit);
      if (chdir(folder.c_str()) != 0) std::_Exit(127);
      dup2(open("screen", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), STDOUT_FILENO);
      dup2(open("errors", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), STDERR_FILENO);
      setenv("LD_PRELOAD", OSTREL_FAILING_HDF5, 1);
      setenv("OSTREL_FAIL_CALL", std::to_string(trial.Call).c_str(), 1);
      setenv("OSTREL_FAIL_AS", std::string(NameOf(trial.How)).c_str(), 1);
      if (!log.empty()) setenv("OSTREL_CALL_LOG", log.c_str(), 1);
      // The preloaded library comes before the sanitizer's runtime, which it need not precede.
      setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
      execl(OSTREL_EXECUTABLE, "Ostrel", nullptr);
      std::_Exit(127);
    }
    running[child] = {slot, trial};
  };

  std::size_t next = 0;
  while (next < trials.size() || !running.empty()) {
    while (next < trials.size() && !idle.empty()) {
      start(idle.back(), trials[next++]);
      idle.pop_back();
    }
    int status = 0;
    const pid_t child = waitpid(-1, &status, 0);
    const auto found = running.find(child);
    if (found == running.end()) continue;
    const auto [slot, trial] = found->second;
    running.erase(found);
    const fs::path folder = home / std::to_string(slot);
    fs::current_path(folder);
    check({trial,
           {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile("screen"),
            ReadFile("errors")}});
    fs::current_path(home);
    idle.push_back(slot);
  }
}

/// What a stop says of the input where it lacks something or holds something else: never the
/// answer to a call that failed.
constexpr std::string_view AnswersOfTheInput[] = {"Does not contain group required",
                                                  "not time dependent",
                                                  "is not a dataset",
                                                  "holds no numbers",
                                                  "differ in their number of dimensions",
                                                  "needs a newer HDF5 library"};

std::set<std::string> LinesOf(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return {lines.begin(), lines.end()};
}

/// The first line of `screen` that names an object and is not among the lines of `usual`, or
/// nothing.
std::string NamingLine(const std::string& screen, const std::set<std::string>& usual) {
  for (const std::string& line : Lines(screen))
    if (!usual.contains(line) && std::ranges::any_of(NamingWords, [&](std::string_view word) {
          return line.find(word) != std::string::npos;
        }))
      return line;
  return "";
}

TEST_F(Failures, EveryFailedCallStopsNamingItsObjectOrForWantOfMemoryOrChangesNothing) {
  const std::string input = ReadFile("in.hdf5");
  const std::string log = (fs::current_path() / "calls").string();
  std::vector<std::string> calls;
  std::set<std::string> usualScreen;
  std::string expected;
  RunAll({{}}, log, [&](const Ran& run) {
    ASSERT_EQ(run.Result.Status, 0) << run.Result.Screen << run.Result.Errors;
    usualScreen = LinesOf(run.Result.Screen);
    expected = Contents("out.hdf5");
  });
  calls = Lines(ReadFile(log));
  const auto create = std::ranges::find(calls, "H5Fcreate");
  ASSERT_NE(create, calls.end());
  // The failure of the call that would make the first output leaves the stale file in place too.
  const long firstOutput = create - calls.begin() + 1;
  std::cout << calls.size() << " calls of the library, the first output made by call "
            << firstOutput << "\n";

  std::vector<Trial> trials;
  for (const CallFailure how : CallFailures) {
#ifdef OSTREL_ADDRESS_SANITIZER
    // The address sanitizer reserves far more address space than the limit leaves. The ways that
    // differ only in the error number that they leave take the paths of the others, which the
    // sanitizers watch: left out there, they keep the sanitizers' run of the table short.
    if (how == CallFailure::SilentWithoutRoom || how == CallFailure::RecordedSystemError ||
        how == CallFailure::SilentAfterStaleNoMemory)
      continue;
#endif
    for (long call = 1; call <= std::ssize(calls); ++call) trials.push_back({call, how});
  }
  RunAll(trials, "", [&](const Ran& run) {
    const auto& [status, screen, errors] = run.Result;
    SCOPED_TRACE(testing::Message() << "call " << run.Of.Call << ", " << calls[run.Of.Call - 1]
                                    << ", fails " << NameOf(run.Of.How) << "\nscreen:\n"
                                    << screen << "errors:\n"
                                    << errors);
    EXPECT_TRUE(ReadFile("in.hdf5") == input) << "The input was changed";
    if (status != 0 && run.Of.Call <= firstOutput) {
      EXPECT_EQ(ReadFile("out.hdf5"), StaleOutput) << "The output was made or replaced";
    }
    if (status == 0) {
      EXPECT_EQ(Contents("out.hdf5"), expected);
      return;
    }
    ASSERT_EQ(status, 1);
    const std::vector<std::string> errorLines = Lines(errors);
    ASSERT_FALSE(errorLines.empty());
    const std::string naming = NamingLine(screen, usualScreen);
    for (const std::string_view answer : AnswersOfTheInput)
      EXPECT_EQ(screen.find(answer), std::string::npos) << "A failed call is taken for the input";
    EXPECT_EQ(errorLines.back() == "Out of memory.", LacksMemory(run.Of.How));
    if (LeavesMemory(run.Of.How)) {
      EXPECT_NE(naming, "") << "No line names what failed";
    } else {
      EXPECT_EQ(naming, "") << "A line blames an object for the want of memory";
    }
    EXPECT_EQ(Contains(screen, " asks for more memory than the machine has"),
              LacksMemory(run.Of.How) && LeavesMemory(run.Of.How));
  });
}

TEST_F(Failures, AWantOfMemoryThatACallMetIsToldOnlyForItAndInTheInput) {
  // The bathymetry is a link to another file, which the library opens before it reads the rest of
  // the input. A window needs grids of cell corners, which the input lacks: every run stops.
  const std::string far = (fs::current_path() / "far.hdf5").string();
  PutUnits(PlainFile::Create(far).Put("/b", {4, 5}, Cells(0, {1, 5, 1, 4, 0, 0})), "m");
  {
    const PlainFile file = Input();
    file.Remove("/Grid/Bathymetry");
    H5Lcreate_external(far.c_str(), "/b", file, "/Grid/Bathymetry", H5P_DEFAULT, H5P_DEFAULT);
  }
  const std::string request = Request + "XY_WINDOW_OUTPUT : 1\nXY_WINDOW_LIMITS : 1 1 5 4\n";
  const std::string corners =
      " A window of cells needs the corner grid Latitude, which /Grid lacks.\n";
  constexpr std::string_view cornersStop = "OpenOutputFile - ModuleOstrel - ERR80";
  const std::string log = (fs::current_path() / "calls").string();
  RunAll(
      {{}}, log, [&](const Ran& run) { ASSERT_TRUE(Stopped(run.Result, cornersStop, corners)); },
      request);
  const std::vector<std::string> calls = Lines(ReadFile(log));
  std::vector<Trial> trials;
  for (long call = 1; call <= std::ssize(calls); ++call)
    trials.push_back({call, CallFailure::SilentSayingNoMemory});
  // A call that asked for more memory than there is, and which the run can do without, is
  // forgotten by the next that succeeds. The file that asked is the input, never the file of the
  // link, which the library opened before.
  RunAll(
      trials, "",
      [&](const Ran& run) {
        const auto& [status, screen, errors] = run.Result;
        SCOPED_TRACE(testing::Message()
                     << "call " << run.Of.Call << ", " << calls[run.Of.Call - 1] << "\nscreen:\n"
                     << screen << "errors:\n"
                     << errors);
        ASSERT_EQ(status, 1);
        if (Contains(screen, corners)) {
          EXPECT_EQ(Lines(errors).back(), cornersStop);
        } else {
          EXPECT_TRUE(Contains(screen, " may be damaged: in.hdf5\n"));
        }
      },
      request);
}

}  // namespace
}  // namespace korva::test
