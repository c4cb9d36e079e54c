// Processor time, peak memory and page faults of the tool, beside those of a floor: a bare loop of
// HDF5 calls that reads the same datasets and writes the same windows with their three attributes.
// Usage: extract_bench PATH_OF_OSTREL

#include <hdf5.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/ModuleGlobalData.h"
#include "examples/SampleResults.h"

namespace {

using korva::IndexWindow;

constexpr int Repeats = 5;

// `Window` holds the first and last index of each axis, counted from 1 with both ends included: 71
// to 110, 31 to 60 and 15 to 19 make 40x30x5. `TimeLimit` is only printed beside the measured
// ratio; the exit status does not depend on it.
struct Work {
  const char* Title;
  korva::SampleSize Size;
  IndexWindow Window;
  double TimeLimit;  ///< As a multiple of the floor's.
};

const Work Works[] = {
    {"180x90x19, 192 instants, window 40x30x5",
     {180, 90, 19, 192},
     {71, 110, 31, 60, 15, 19},
     1.15},
    {"180x90x19, 48 instants, whole", {180, 90, 19, 48}, {1, 180, 1, 90, 1, 19}, 1.15},
    {"9x7x4, 8760 instants, whole", {9, 7, 4, 8760}, {1, 9, 1, 7, 1, 4}, 1.5},
};

void WriteAttribute(hid_t dataset, const char* name, hid_t type, hid_t scalar, const void* value) {
  const hid_t attribute = H5Acreate2(dataset, name, type, scalar, H5P_DEFAULT, H5P_DEFAULT);
  H5Awrite(attribute, type, value);
  H5Aclose(attribute);
}

/// Copies the window of `count` numbered datasets of a group, or with 0 that of the one called
/// `name`. Whatever the datasets have in common is made once.
template <class T>
void CopySeries(hid_t from, hid_t to, const char* name, int count, int rank, const IndexWindow& all,
                const IndexWindow& w) {
  const hid_t type = std::is_same_v<T, int> ? H5T_NATIVE_INT : H5T_NATIVE_FLOAT;
  // Slowest axis first, as HDF5 orders dimensions. A lower rank takes the tail of the list: rank 2
  // uses J and I, rank 1 only I.
  const hsize_t extents[] = {hsize_t(w.KUB - w.KLB + 1), hsize_t(w.JUB - w.JLB + 1),
                             hsize_t(w.IUB - w.ILB + 1)};
  const hid_t space = H5Screate_simple(rank, extents + 3 - rank, nullptr);
  const hid_t creation = H5Pcreate(H5P_DATASET_CREATE);
  // Deflate needs a chunked layout. One chunk spans the whole window, so each dataset is
  // compressed in one piece.
  H5Pset_chunk(creation, rank, extents + 3 - rank);
  H5Pset_deflate(creation, 6);
  const hid_t scalar = H5Screate(H5S_SCALAR), text = H5Tcopy(H5T_FORTRAN_S1);
  std::vector<T> whole(all.IUB * all.JUB * all.KUB), cut(extents[0] * extents[1] * extents[2]);
  // A window as large as the source needs no cutting; `part` is then the read buffer itself and
  // `cut` stays unused.
  const std::vector<T>& part = cut.size() == whole.size() ? whole : cut;

  // A `count` of 0 gives one pass with the bare name; 192 gives `temperature_00001` to
  // `temperature_00192`.
  for (int n = std::min(count, 1); n <= count; ++n) {
    char member[64];
    std::snprintf(member, sizeof member, count ? "%s_%05d" : "%s", name, n);
    const hid_t source = H5Dopen2(from, member, H5P_DEFAULT);
    if (H5Dread(source, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, whole.data()) < 0) std::exit(1);
    H5Dclose(source);

    auto next = cut.begin();
    for (int k = w.KLB - 1; k < w.KUB && &part == &cut; ++k)
      for (int j = w.JLB - 1; j < w.JUB; ++j)
        next = std::copy_n(&whole[(k * all.JUB + j) * all.IUB + w.ILB - 1], extents[2], next);
    const auto [lowest, highest] = std::ranges::minmax(part);
    const float minimum = lowest, maximum = highest;

    const hid_t target = H5Dcreate2(to, member, type, space, H5P_DEFAULT, creation, H5P_DEFAULT);
    if (H5Dwrite(target, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, part.data()) < 0) std::exit(1);
    WriteAttribute(target, "Minimum", H5T_NATIVE_FLOAT, scalar, &minimum);
    WriteAttribute(target, "Maximum", H5T_NATIVE_FLOAT, scalar, &maximum);
    WriteAttribute(target, "Units", text, scalar, "-");
    H5Dclose(target);
  }
}

/// Leaves its groups and files to the library's exit handler.
void RunFloor(const Work& work) {
  const hid_t input = H5Fopen("Results.hdf5", H5F_ACC_RDONLY, H5P_DEFAULT);
  const hid_t output = H5Fcreate("Floor.hdf5", H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  const auto in = [&](const char* path) { return H5Gopen2(input, path, H5P_DEFAULT); };
  const auto out = [&](const char* path) {
    return H5Gcreate2(output, path, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  };
  const auto plane = [](IndexWindow w, int extra) {
    return IndexWindow{w.ILB, w.IUB + extra, w.JLB, w.JUB + extra, 1, 1};
  };
  const auto [ni, nj, nk, instants] = work.Size;
  const IndexWindow all{1, ni, 1, nj, 1, nk}, window = work.Window, date{1, 6, 1, 1, 1, 1};

  const hid_t gridIn = in("/Grid"), gridOut = out("/Grid");
  CopySeries<float>(gridIn, gridOut, "Bathymetry", 0, 2, plane(all, 0), plane(window, 0));
  for (const char* name : {"ConnectionX", "ConnectionY", "Latitude", "Longitude"})
    CopySeries<float>(gridIn, gridOut, name, 0, 2, plane(all, 1), plane(window, 1));
  CopySeries<int>(gridIn, gridOut, "WaterPoints3D", 0, 3, all, window);
  CopySeries<float>(in("/Time"), out("/Time"), "Time", instants, 1, date, date);
  CopySeries<int>(in("/Grid/OpenPoints"), out("/Grid/OpenPoints"), "OpenPoints", instants, 3, all,
                  window);
  // HDF5 does not create missing parent groups by default, so this must precede the `temperature`
  // subgroup, just as `/Grid` precedes `/Grid/OpenPoints`.
  out("/Results");
  CopySeries<float>(in("/Results/temperature"), out("/Results/temperature"), "temperature",
                    instants, 3, all, window);
}

struct Usage {
  double Seconds = 1e30, Mebibytes = 0;
  long PageFaults = 0;
};

/// Runs `action` in a process of its own, and keeps the least time and the most of the rest.
void Measure(Usage& usage, const std::function<void()>& action) {
  // Text still buffered would be duplicated by `fork` and written a second time when the child
  // reopens stdout.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(1);
    action();
    std::exit(0);
  }
  // Stays -1 if `fork` failed and there is no child to wait for, so that too counts as a failed
  // run.
  int status = -1;
  rusage used{};
  wait4(child, &status, 0, &used);
  if (status != 0) {
    std::fputs("A measured run failed.\n", stderr);
    std::exit(1);
  }
  const auto seconds = [](timeval time) { return time.tv_sec + time.tv_usec / 1e6; };
  usage.Seconds = std::min(usage.Seconds, seconds(used.ru_utime) + seconds(used.ru_stime));
  usage.Mebibytes = std::max(usage.Mebibytes, used.ru_maxrss / 1024.0);  // given in KiB
  usage.PageFaults = std::max(usage.PageFaults, used.ru_minflt + used.ru_majflt);
}

// A null `first` ends the argument list early, so the tool starts without arguments. `execl`
// returns only on failure, and the exit code of 1 then makes `Measure` end the benchmark.
void Execute(const std::string& program, const char* first = nullptr,
             const char* second = nullptr) {
  execl(program.c_str(), program.c_str(), first, second, nullptr);
  std::_Exit(1);
}

// The limits go out as both lower bounds, then both upper, unlike the order in `IndexWindow`: the
// first case writes 71 31 110 60. Each temporary stream closes at the end of its statement, so the
// files are complete before a run starts.
void WriteRequest(const IndexWindow& w) {
  std::ofstream("nomfich.dat") << "IN_MODEL : Extract.dat\n";
  std::ofstream("Extract.dat")
      << "FILENAME : Results.hdf5\nOUTPUTFILENAME : Extract.hdf5\n"
      << "START_TIME : 2000 1 1 0 0 0\nEND_TIME : 2100 1 1 0 0 0\n"
      << "XY_WINDOW_OUTPUT : 1\nXY_WINDOW_LIMITS : " << w.ILB << ' ' << w.JLB << ' ' << w.IUB << ' '
      << w.JUB << "\nLAYERS_OUTPUT : 1\nLAYERS_MIN_MAX : " << w.KLB << ' ' << w.KUB
      << "\n<BeginParameter>\nPROPERTY : temperature\nHDF_GROUP : /Results/temperature\n"
      << "<EndParameter>\n";
}

void Compare(std::size_t number, const std::string& tool) {
  const Work& work = Works[number];
  Usage making, floor, ostrel;
  // Made in a child as well, so the writer's memory and HDF5 state do not pass into the processes
  // forked later.
  Measure(making, [&] {
    korva::StartupKorva("Bench");
    korva::WriteSampleResults("Results.hdf5", work.Size, false);
  });
  WriteRequest(work.Window);
  for (int repeat = 0; repeat < Repeats; ++repeat) {
    // Floor and tool alternate, so a slow spell of the machine tends to touch both.
    // `/proc/self/exe` finds this program whatever the working directory.
    Measure(floor, [&] { Execute("/proc/self/exe", "floor", std::to_string(number).c_str()); });
    Measure(ostrel, [&] { Execute(tool); });
  }

  // Two four-byte numbers per cell and instant, in MiB: 6000 cells over 192 instants give 2 * 4 *
  // 192 * 6000 / 1048576, about 8.8.
  double fields = 2 * sizeof(float) * work.Size.Instants / (1024.0 * 1024.0);
  for (const korva::Bounds range : korva::BoxOf<3>(work.Window)) fields *= range.Extent();
  std::printf("%s\n", work.Title);
  std::printf("  CPU time   : %6.2f s,  floor %6.2f s,  ratio %.2f (limit %.2f)\n", ostrel.Seconds,
              floor.Seconds, ostrel.Seconds / floor.Seconds, work.TimeLimit);
  std::printf(
      "  peak memory: %6.0f MiB, floor %6.0f MiB, windowed fields %.0f MiB (limit %.0f MiB)\n",
      ostrel.Mebibytes, floor.Mebibytes, fields, floor.Mebibytes + fields + 64);
  std::printf("  page faults: %6ld,    floor %6ld\n", ostrel.PageFaults, floor.PageFaults);
}

}  // namespace

int main(int count, char** arguments) {
  namespace fs = std::filesystem;
  if (count == 3) {  // the floor runs as a fresh program, like the tool
    RunFloor(Works[std::atoi(arguments[2])]);
    return 0;
  }
  if (count != 2) {
    std::fputs("Usage: extract_bench PATH_OF_OSTREL\n", stderr);
    return 2;
  }
  // Resolved before the working directory changes, or a relative path would no longer lead to the
  // tool.
  const std::string tool = fs::absolute(arguments[1]);
  std::string scratch = fs::temp_directory_path() / "ostrel-bench-XXXXXX";
  if (!mkdtemp(scratch.data())) return 1;
  fs::current_path(scratch);
  for (std::size_t number = 0; number < std::size(Works); ++number) Compare(number, tool);
  fs::remove_all(scratch);
}
