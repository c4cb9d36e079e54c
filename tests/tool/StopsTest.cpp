// What the tool refuses, and what it leaves behind when it does.

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>

#include "base/HDF5/Versions.h"
#include "platform/Machine.h"
#include "tests/tool/Fixture.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;

std::string Tag(const std::string& routine, int number) {
  return routine + " - ModuleOstrel - ERR" + std::to_string(number);
}

void Replace(const PlainFile& file, const std::string& path, const Extents& extents,
             const Values& values) {
  file.Remove(path);
  file.Put(path, extents, values);
}

void Rename(const PlainFile& file, const std::string& path, const std::string& to) {
  EXPECT_GE(H5Lmove(file, path.c_str(), file, to.c_str(), H5P_DEFAULT, H5P_DEFAULT), 0) << path;
}

/// Gives the superblock of a file a version that does not exist.
void SpoilSuperblock(const std::string& fileName) {
  std::string bytes = ReadFile(fileName);
  bytes.at(8) = 9;  // behind the signature
  WriteFile(fileName, bytes);
}

/// The whole release of the library in use, as the library tells it, such as "1.14.5".
std::string Release() {
  unsigned major = 0, minor = 0, release = 0;
  H5get_libversion(&major, &minor, &release);
  char text[40];
  std::snprintf(text, sizeof text, "%u.%u.%u", major, minor, release);
  return text;
}

/// The line that tells that the library met a version that it does not know in `file`.
std::string NewerFormat(const std::string& file) {
  return " This file needs a newer HDF5 library than " + Release() +
         ", which this run uses, or is damaged: " + file + "\n";
}

/// Gives a dataset other extents, beyond its maximum ones where it has those, or beyond what it
/// stores, which the library would never write.
void ClaimExtents(const std::string& fileName, const std::string& path, const Extents& claimed) {
  const auto bytesOf = [](const Extents& extents) {
    std::string bytes;
    for (const hsize_t extent : extents)
      for (int shift = 0; shift < 64; shift += 8) bytes += static_cast<char>(extent >> shift);
    return bytes;
  };
  haddr_t address;
  Extents extents;
  {
    const PlainFile file = PlainFile::Open(fileName);
    address = hdf5::AddressOf(file, path.c_str());
    extents = file.ExtentsOf(path);
  }
  std::string bytes = ReadFile(fileName);
  // In the dataspace message, the first message of the object's header, come the extents.
  const std::size_t at = bytes.find(bytesOf(extents), address);
  ASSERT_NE(at, std::string::npos) << path;
  bytes.replace(at, claimed.size() * 8, bytesOf(claimed));
  WriteFile(fileName, bytes);
}

/// Makes the size that the type of an attribute of a dataset claims another: of a one-character
/// "Units" string or of a "Maximum" real.
void ClaimAttributeSize(const std::string& fileName, const std::string& path,
                        const std::string& attribute, std::uint32_t size) {
  const haddr_t address = hdf5::AddressOf(PlainFile::Open(fileName), path.c_str());
  std::string bytes = ReadFile(fileName);
  // The name, padded to 8 bytes, and the first byte of the type: its version and its class.
  const std::string named =
      attribute == "Units" ? std::string("Units\0\0\0\x13", 9) : std::string("Maximum\0\x11", 9);
  const std::size_t at = bytes.find(named, address);
  ASSERT_NE(at, std::string::npos) << path;
  for (int shift = 0; shift < 32; shift += 8) bytes.at(at + 12 + shift / 8) = char(size >> shift);
  WriteFile(fileName, bytes);
}

// Only for a test that the address sanitizer leaves out.
#ifndef OSTREL_ADDRESS_SANITIZER
/// Makes the header of a dataset claim a continuation of `length` bytes, in place of the free room
/// at its end, as a damaged header would. The dataset must be stored in one piece.
void ClaimContinuation(const std::string& fileName, const std::string& path, std::uint64_t length) {
  haddr_t address, values;
  {
    const PlainFile file = PlainFile::Open(fileName);
    address = hdf5::AddressOf(file, path.c_str());
    values = H5Dget_offset(Handle{H5Dopen2(file, path.c_str(), H5P_DEFAULT)});
  }
  ASSERT_NE(values, HADDR_UNDEF) << path;
  std::string bytes = ReadFile(fileName);
  const auto number = [&](std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int byte = size - 1; byte >= 0; --byte)
      value = value << 8 | static_cast<unsigned char>(bytes.at(at + byte));
    return value;
  };
  const auto put = [&](std::size_t at, int size, std::uint64_t value) {
    for (int byte = 0; byte < size; ++byte)
      bytes.at(at + byte) = static_cast<char>(value >> 8 * byte);
  };
  // The oldest form of a header: its version, and from 16 bytes on its messages, each with its
  // type, its size and 4 bytes of flags before what it holds.
  ASSERT_EQ(bytes.at(address), 1) << path;
  const std::size_t end = address + 16 + number(address + 8, 4);
  std::size_t at = address + 16;
  while (at < end && !(number(at, 2) == 0 && number(at + 2, 2) >= 16)) at += 8 + number(at + 2, 2);
  ASSERT_LT(at, end) << path << " has no free room at the end of its header";
  constexpr int ContinuationMessage = 0x10;
  put(at, 2, ContinuationMessage);
  // It continues where the values are stored, which the library has not read before.
  put(at + 8, 8, values);
  put(at + 16, 8, length);
  WriteFile(fileName, bytes);
}
#endif

/// Makes the single-precision type of a dataset claim another size, its precision kept.
void ClaimTypeSize(const std::string& fileName, const std::string& path, char size) {
  const haddr_t address = hdf5::AddressOf(PlainFile::Open(fileName), path.c_str());
  std::string bytes = ReadFile(fileName);
  // Version and class, the layout of a little-endian IEEE real, its size, offset and precision.
  const std::string type("\x11\x20\x1f\x00\x04\x00\x00\x00\x00\x00\x20\x00", 12);
  const std::size_t at = bytes.find(type, address);
  ASSERT_NE(at, std::string::npos) << path;
  bytes.at(at + 4) = size;
  WriteFile(fileName, bytes);
}

/// Gives the one node of a chunk index in the file a type that does not exist.
void SpoilChunkIndex(const std::string& fileName) {
  std::string bytes = ReadFile(fileName);
  const std::size_t at = bytes.find(std::string("TREE\x01", 5));
  ASSERT_NE(at, std::string::npos) << fileName;
  bytes.at(at + 4) = 9;
  WriteFile(fileName, bytes);
}

/// Overwrites 8 bytes in the middle of the first chunk of a dataset, as a bad sector would.
void SpoilChunk(const std::string& fileName, const std::string& path) {
  haddr_t address = 0;
  hsize_t size = 0;
  {
    const Handle dataset{H5Dopen2(PlainFile::Open(fileName), path.c_str(), H5P_DEFAULT)};
    H5Dget_chunk_info(dataset, Handle{H5Dget_space(dataset)}, 0, nullptr, nullptr, &address, &size);
  }
  ASSERT_GT(size, 16u) << path;
  std::string bytes = ReadFile(fileName);
  bytes.replace(address + size / 2, 8, "\xde\xad\xbe\xef\xde\xad\xbe\xef");
  WriteFile(fileName, bytes);
}

/// Writes the dataset of the input anew, as one deflated chunk.
void Deflate(const std::string& path, const Extents& extents, hid_t type) {
  const Handle deflated = Chunked(extents);
  H5Pset_deflate(deflated, 6);
  const PlainFile file = PlainFile::Open("in.hdf5", H5F_ACC_RDWR);
  const Values values = file.ValuesOf(path);
  file.Remove(path);
  PutUnits(file.Put(path, extents, values, type, deflated), "-");
}

/// Makes a dataset of the input claim more cells than it may have.
void Overextend(const std::string& path, const Extents& stored, const Extents& claimed) {
  {
    const PlainFile file = PlainFile::Open("in.hdf5", H5F_ACC_RDWR);
    file.Remove(path);
    const std::size_t cells =
        std::reduce(stored.begin(), stored.end(), hsize_t{1}, std::multiplies{});
    PutUnits(file.Put(path, stored, Counting(1, cells), H5T_NATIVE_FLOAT, Chunked(stored)), "-");
  }
  ClaimExtents("in.hdf5", path, claimed);
}

/// Makes a dataset of the input anew, as one that takes its values from elsewhere: from an external
/// raw-data file, or as a virtual dataset that maps the whole of a dataset of another file.
void PointElsewhere(const std::string& path, const std::string& rawFile,
                    const std::string& source = {}) {
  const PlainFile file = PlainFile::Open("in.hdf5", H5F_ACC_RDWR);
  const Extents extents = file.ExtentsOf(path);
  const Handle space{H5Screate_simple(static_cast<int>(extents.size()), extents.data(), nullptr)};
  const Handle creation{H5Pcreate(H5P_DATASET_CREATE)};
  if (source.empty())
    H5Pset_external(creation, rawFile.c_str(), 0, H5Sget_simple_extent_npoints(space) * 4);
  else
    H5Pset_virtual(creation, space, rawFile.c_str(), source.c_str(), space);
  file.Remove(path);
  file.Put(path, extents, {}, H5T_NATIVE_FLOAT, creation);
}

/// Leaves a Unix socket at `path`, as a server that has ended leaves it.
void PutSocket(const std::string& path) {
  sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  EXPECT_EQ(bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  close(socket);
}

/// Mounts an empty file system of its own on each of the folders, seen by this process and those it
/// starts alone, with the mount options `options`; false where the system lets it mount none.
/// Without root, it does so in a user namespace of its own, under the same user.
bool MountEmptyFileSystems(std::initializer_list<const char*> folders,
                           const char* options = nullptr) {
  const auto put = [](const char* path, const std::string& text) {
    return static_cast<bool>(std::ofstream(path) << text << std::flush);
  };
  const std::string user = std::to_string(geteuid()), group = std::to_string(getegid());
  if (unshare(CLONE_NEWNS) != 0 &&
      (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !put("/proc/self/setgroups", "deny") ||
       !put("/proc/self/uid_map", user + ' ' + user + " 1") ||
       !put("/proc/self/gid_map", group + ' ' + group + " 1")))
    return false;
  // Else the mounts would be seen outside, as those of a shared tree are. Under a changed root, the
  // root may be no mount point, and the mount that holds it is not seen from here: then each mount
  // must show that it has no peers, and else is taken back at once.
  const bool inPrivateTree = mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  if (!inPrivateTree && errno != EINVAL) return false;
  for (const char* folder : folders) {
    if (mount("tmpfs", folder, "tmpfs", 0, options) != 0) return false;
    if (inPrivateTree) continue;
    // The fields of a mount, its mount point fifth, then those of its peers up to a dash.
    const std::string point = fs::absolute(folder).string();
    bool shared = true;
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
      std::istringstream fields(line);
      std::string field, at;
      for (int n = 0; n < 5; ++n) fields >> at;
      if (at != point) continue;
      shared = false;
      while (fields >> field && field != "-") shared |= field.starts_with("shared:");
    }
    if (shared) {
      umount(folder);
      return false;
    }
  }
  return true;
}

/// Makes a file one that may only be appended to, for as long as this lives: not even root may
/// rewrite it then, though its rights say that anyone may.
class AppendOnly {
 public:
  explicit AppendOnly(const char* name) : file(open(name, O_RDONLY)) {
    made = file >= 0 && ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_APPEND_FL;
    made = made && ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    if (!made) reason = std::strerror(errno);
  }
  ~AppendOnly() {
    flags &= ~FS_APPEND_FL;
    if (made) ioctl(file, FS_IOC_SETFLAGS, &flags);
    if (file >= 0) close(file);
  }
  AppendOnly(const AppendOnly&) = delete;
  AppendOnly& operator=(const AppendOnly&) = delete;

  /// Empty where the file was made append-only, else the system's reason why not.
  std::string WhyNot() const { return made ? "" : reason; }

 private:
  int file;
  int flags = 0;
  bool made = false;
  std::string reason;
};

/// Sends the screen and the errors of the run into files of these names, as a shell does.
std::function<void()> ScreenAndErrorsInto(const std::string& screen, const std::string& errors) {
  return [=] {
    for (const auto& [name, stream] : {std::pair{screen, STDOUT_FILENO}, {errors, STDERR_FILENO}}) {
      const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (file < 0 || dup2(file, stream) < 0) std::_Exit(126);
      close(file);
    }
  };
}

class Stops : public Extraction {
 protected:
  /// The run must stop before it creates or replaces an output file.
  static void ExpectRefusal(const std::string& request, const std::string& text,
                            const std::string& screen) {
    SCOPED_TRACE(request);
    WriteFile("out.hdf5", "earlier output");
    EXPECT_TRUE(Stopped(Run(request), text, screen));
    EXPECT_EQ(ReadFile("out.hdf5"), "earlier output");
    EXPECT_FALSE(fs::exists("out1.hdf5"));
  }

  struct Damage {
    std::function<void(const PlainFile&)> Apply;
    std::string Text, Screen;
  };
};

TEST_F(Stops, TheRequestMustBeFoundAndNameBothFiles) {
  EXPECT_TRUE(Stopped(RunAsItStands(), "ModuleEnterData - ConstructEnterData - ERR02",
                      " Data File does not exists : nomfich.dat\n"));
  WriteFile("nomfich.dat", "");
  EXPECT_TRUE(Stopped(RunAsItStands(), "ReadKeywords - Ostrel - ERR01"));
  EXPECT_TRUE(
      Contains(ReadFile("Error_and_Messages_1.log"), "Ostrel\nKeyword: IN_MODEL not found"));
  WriteFile("nomfich.dat", "IN_MODEL : nomfich.dat");
  EXPECT_TRUE(Stopped(RunAsItStands(), Tag("ReadKeywords", 20)));
  WriteFile("nomfich.dat", "IN_MODEL : nomfich.dat\nFILENAME : in.hdf5");
  EXPECT_TRUE(Stopped(RunAsItStands(), Tag("ReadKeywords", 30)));
}

TEST_F(Stops, ALibraryThatCannotStartIsToldAsSuch) {
  // The 1.10 series reads neither variable.
  for (const char* variable : {"HDF5_DRIVER", "HDF5_VOL_CONNECTOR"}) {
    const Outcome outcome = Run(Whole, [&] { setenv(variable, "none", 1); });
    if (H5_VERSION_GE(1, 14, 0))
      EXPECT_TRUE(Stopped(outcome, "ConstructHDF5 - ModuleHDF5 - ERR00",
                          " The HDF5 library " + Release() + " could not start; " + variable +
                              "=none in the environment may be why.\n"));
    else
      EXPECT_EQ(outcome.Status, 0) << variable;
  }
}

TEST_F(Stops, ABadRequestIsRefusedBeforeAnyOutput) {
  const auto window = [](const std::string& limits) {
    return "XY_WINDOW_OUTPUT : 1\nXY_WINDOW_LIMITS : " + limits + "\n" + Whole;
  };
  const auto layers = [](const std::string& limits) {
    return "LAYERS_OUTPUT : 1\nLAYERS_MIN_MAX : " + limits + "\n" + Whole;
  };
  const std::string interval = Temperature + "INTERVAL : 1\n";
  // Opening it would wait for a writer.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  fs::create_directory("folder");
  PutSocket("socket");
  fs::create_symlink("/dev/zero", "out2.hdf5");
  const std::string cases[][3] = {
      {"XY_WINDOW_OUTPUT : yes\n" + Whole, Tag("ReadKeywords", 40), ""},
      {window("1 1 2"), Tag("ReadKeywords", 50), ""},
      {layers("1"), Tag("ReadKeywords", 80), ""},
      {interval, Tag("ReadKeywords", 110), " A DT_INTERVAL must be provided!\n"},
      {interval + "DT_INTERVAL : 0\n", Tag("ReadKeywords", 110), "but is 0"},
      {Temperature, Tag("ReadKeywords", 120), ""},
      {"START_TIME : 2010/01/15 12 0 0\n" + Whole, Tag("ReadKeywords", 120), "START_TIME must be"},
      {"END_TIME : 2010 1 1 4,,0\n" + Whole, Tag("ReadKeywords", 130), "END_TIME must be"},
      {"END_TIME : 2009 12 31 23 59 59\n" + Whole, Tag("ReadKeywords", 140),
       " End Time is BEFORE Start Time\n Module :Ostrel\n"},
      {Whole + "<BeginParameter>\n", Tag("ReadParameters", 20),
       " \n Error calling ExtractBlockFromBuffer. \n"},
      {AllTimes, Tag("ReadParameters", 40), " \n No parameter block is indicated in input file.\n"},

      {"FILENAME : none\n" + Whole, Tag("OpenAndDateHDF5File", 10),
       " \n HDF5 file does not exist:none\n"},
      {"FILENAME : request.dat\n" + Whole, "ConstructHDF5 - ModuleHDF5 - ERR02", ""},
      {"FILENAME : pipe\n" + Whole, "ConstructHDF5 - ModuleHDF5 - ERR02",
       " This is no regular file, so it cannot be opened: pipe\n"},
      {"FILENAME : folder\n" + Whole, "ConstructHDF5 - ModuleHDF5 - ERR02",
       " This is no regular file, so it cannot be opened: folder\n"},
      {"FILENAME : socket\n" + Whole, "ConstructHDF5 - ModuleHDF5 - ERR02",
       " This is no regular file, so it cannot be opened: socket\n"},
      {"OUTPUTFILENAME : /dev/null\n" + Whole, Tag("PrepareOutput", 30),
       " This is no regular file, so it cannot be written: /dev/null\n"},
      {"OUTPUTFILENAME : pipe\n" + Whole, Tag("PrepareOutput", 30), "cannot be written: pipe\n"},
      {interval + "DT_INTERVAL : 7200\n", Tag("PrepareOutput", 30),
       "cannot be written: out2.hdf5\n"},
      {"START_TIME : 2010 1 5 0 0 0\nEND_TIME : 2010 1 6 0 0 0\n" + Temperature,
       Tag("OpenAndDateHDF5File", 40),
       " 2010.  1.  6.  0.  0.  0.\n There is no requested data in the HDF5 file provided.\n"},
      {interval + "DT_INTERVAL : 14400\n", Tag("OpenAndDateHDF5File", 60), "Interval is longer"},
      {Whole + Parameter("oxygen", "/None"), Tag("InquireParameters", 10),
       " \n HDF5 file: in.hdf5\n Does not contain group required: /None\n For parameter: oxygen\n"},
      {Whole + Parameter("oxygen", "/Results"), Tag("InquireParameters", 20),
       " \n Parameter to extract not time dependent: oxygen\n"},
      {Whole + Parameter("oxygen", "/Grid"), Tag("InquireParameters", 20), ""},

      {window("1 3 2 2"), Tag("CheckRequestWindow", 10), "reversed: j from 3 to 2"},
      {layers("3 2"), Tag("CheckRequestWindow", 10), "reversed: k from 3 to 2"},
      {window("0 1 2 2"), Tag("FitWindow", 10), "asks for i from 0 to 2"},
      {window("1 1 5 5"), Tag("FitWindow", 10), "temperature) has only j from 1 to 4"},
      {window("1 1 2147483647 4"), Tag("FitWindow", 10), "has only i from 1 to 5"},
      {layers("1 4"), Tag("FitWindow", 10), "LAYERS_MIN_MAX asks for k from 1 to 4"},
  };
  for (const auto& [request, text, screen] : cases) ExpectRefusal(request, text, screen);
}

TEST_F(Stops, ABadInputIsRefusedBeforeAnyOutput) {
  const auto third = [](Values time) {
    return [=](auto& file) { Replace(file, "/Time/Time_00003", {time.size()}, time); };
  };
  const Damage cases[] = {
      {third({2010, 1, 1, 1, 0, 0}), Tag("OpenAndDateHDF5File", 80),
       "Instant 3 of the time axis is not later"},
      {third({2010, 1, 1, 2, NAN, 0}), Tag("OpenAndDateHDF5File", 80), "not finite"},
      {third({2010, 1, 1, 2, 0, 0, 0}), "HDF5ReadDataR4_1D - ModuleHDF5 - ERR08",
       "/Time/Time_00003 has the extents 7 instead of 6"},
      {[](auto& file) {
         Replace(file, "/Grid/Latitude", {4, 5}, {});
       },
       Tag("FitWindow", 10), "one more in a grid of cell corners"},
      // A window widens the four grids of cell corners, so each must be one dataset.
      {[](auto& file) { file.Remove("/Grid/ConnectionX"); }, Tag("OpenOutputFile", 80),
       " A window of cells needs the corner grid ConnectionX, which /Grid lacks.\n"},
      {[](auto& file) {
         file.Put("/Grid/Sub/Latitude", {5, 6}, {});
       },
       Tag("OpenOutputFile", 80),
       " A window of cells needs the corner grid Latitude once, which /Grid holds at:\n"
       " /Grid/Latitude\n /Grid/Sub/Latitude\n"},
      {[](auto& file) {
         file.Remove("/Grid/ConnectionY");
         file.Put("/Grid/ConnectionY/Y", {5, 6}, {});
       },
       Tag("OpenOutputFile", 80), "as a dataset, which it is not: /Grid/ConnectionY\n"},
      {[](auto& file) {
         file.Put("/Grid/Names", {2, 2}, {}, StringType(4));
       },
       Tag("InquireSubGroup", 20), "holds no numbers: /Grid/Names\n"},
      {[](auto& file) {
         H5Lcreate_hard(file, "/Grid", file, "/Grid/Again", H5P_DEFAULT, H5P_DEFAULT);
       },
       Tag("InquireSubGroup", 30), "longer than 128"},
      {[](auto& file) {
         file.Put("/Grid/Vast", {hsize_t{1} << 40, INT_MAX}, {}, H5T_NATIVE_INT, Chunked({1, 1}));
       },
       Tag("RequireRoom", 10), "Vast (in /Grid) is too large to hold"},
      {[](auto& file) {
         // One whole field just fits, and so do the windows, but not both.
         const auto layers = static_cast<hsize_t>(MemoryLimit() / (4 * 200 * 250));
         file.Remove("/Results/temperature/T_00001");
         file.Put("/Results/temperature/T_00001", {layers, 200, 250}, {});
       },
       Tag("RequireRoom", 10), "beside one whole field"},
      {[](auto& file) {
         file.Remove("/Results/temperature/T_00001");
         file.PutGroup("/Results/temperature/T_00001");
       },
       Tag("InquireParameters", 30), "not a dataset"},
      {[](auto& file) {
         file.Remove("/Results/temperature/T_00001");
         H5Lcreate_soft("/nowhere", file, "/Results/temperature/T_00001", H5P_DEFAULT, H5P_DEFAULT);
       },
       Tag("InquireParameters", 30),
       "leads to nothing that can be opened: /Results/temperature/T_00001\n"},
      {[](auto& file) {
         H5Lcreate_soft("/Grid/Lost", file, "/Grid/Nested/Lost", MakingParents(), H5P_DEFAULT);
       },
       Tag("InquireSubGroup", 20), "leads to nothing that can be opened: /Grid/Nested/Lost\n"},
      {[](auto& file) {
         WriteFile("other.hdf5", "no HDF5 file");
         H5Lcreate_external("other.hdf5", "/Grid", file, "/Grid/Far", H5P_DEFAULT, H5P_DEFAULT);
       },
       Tag("InquireSubGroup", 20),
       "leads to nothing that can be opened: /Grid/Far\n"
       " It is an external link to /Grid in the file other.hdf5\n"},
      {[](auto& file) {
         H5Lcreate_external("gone/lost.hdf5", "/Grid/Bathymetry", file, "/Grid/Gone", H5P_DEFAULT,
                            H5P_DEFAULT);
       },
       Tag("InquireSubGroup", 20),
       "leads to nothing that can be opened: /Grid/Gone\n"
       " It is an external link to /Grid/Bathymetry in the file gone/lost.hdf5\n"},
      {[](auto& file) { Rename(file, "/Grid/Bathymetry", "/Grid/Depth "); },
       Tag("InquireSubGroup", 20),
       " A name that begins or ends with a blank cannot be read: \"/Grid/Depth \"\n"},
      {[](auto& file) {
         file.Put("/Grid/ Sub/Depth", {4, 5}, {});
       },
       Tag("InquireSubGroup", 20), "cannot be read: \"/Grid/ Sub\"\n"},
      {[](auto& file) {
         Rename(file, "/Results/temperature/T_00001", "/Results/temperature/T_00001 ");
       },
       Tag("InquireParameters", 30), "cannot be read: \"/Results/temperature/T_00001 \"\n"},
  };
  for (const Damage& c : cases) {
    MakeInput({0, 1, 2, 3, 4});
    c.Apply(Input());
    // The first instant describes a series even where it is not chosen.
    ExpectRefusal(
        "XY_WINDOW_OUTPUT : 1\nXY_WINDOW_LIMITS : 1 1 5 4\nSTART_TIME : 2010 1 1 4 0 0\n" + Whole,
        c.Text, c.Screen);
  }

  MakeInput({0, 1, 2, 3, 4});
  SpoilDataspace("in.hdf5", "/Results/temperature/T_00001");
  ExpectRefusal(Whole, Tag("InquireParameters", 30),
                "opened: /Results/temperature/T_00001\n" + NewerFormat("in.hdf5"));
  MakeInput({0, 1, 2, 3, 4});
  SpoilSuperblock("in.hdf5");
  ExpectRefusal(Whole, "ConstructHDF5 - ModuleHDF5 - ERR02", NewerFormat("in.hdf5"));
  // The file of a link is named where the library found it. The 1.10 series goes on to the next
  // place, and ends where it finds nothing.
  MakeInput({0, 1, 2, 3, 4});
  PutUnits(PlainFile::Create("far.h5").Put("/x", {3, 4, 5}, Cells(9, AllCells)), "degC");
  SpoilSuperblock("far.h5");
  Input().Remove("/Results/temperature/T_00003");
  H5Lcreate_external("far.h5", "/x", Input(), "/Results/temperature/T_00003", H5P_DEFAULT,
                     H5P_DEFAULT);
  {
    const std::string unread =
        " This link leads to nothing that can be opened: /Results/temperature/T_00003\n"
        " It is an external link to /x in the file far.h5\n"
        " Instant 3 cannot be read from the input: /Results/temperature/T_00003\n";
    const Outcome outcome = Run(Whole);
    EXPECT_TRUE(Stopped(outcome, Tag("InquireSeries", 10),
                        SearchGoesPastAFileItCannotOpen
                            ? unread
                            : unread + NewerFormat((fs::current_path() / "far.h5").string())));
    EXPECT_FALSE(Contains(outcome.Screen, "in.hdf5\n"));
  }
  MakeInput({0, 1, 2, 3, 4});
  Overextend("/Results/temperature/T_00001", {1, 4, 5}, {1'000'000, 4, 5});
  ExpectRefusal(Whole, Tag("InquireParameters", 30), "opened: /Results/temperature/T_00001\n");
  for (const Extents& claimed : {Extents{1'000'000, 6}, Extents{5, 1'000'000}}) {
    MakeInput({0, 1, 2, 3, 4});
    Overextend("/Grid/ConnectionX", {5, 6}, claimed);
    ExpectRefusal(Whole, Tag("InquireSubGroup", 20), "opened: /Grid/ConnectionX\n");
  }
  // Stored in one piece, values beyond those stored would be read from whatever follows them. From
  // the 1.14 series on, the library refuses to open such a dataset.
  const auto claimsMore = [](const std::string& path, const std::string& claim) {
    return H5_VERSION_GE(1, 14, 0)
               ? "This dataset cannot be opened: " + path + "\n"
               : "This dataset claims more values than its file stores: " + path +
                     "\n Its extents and its type ask for " + claim + " bytes.\n";
  };
  const struct {
    std::function<void()> damage;
    std::string text, screen;
  } claims[] = {
      {[] {
         ClaimExtents("in.hdf5", "/Grid/Bathymetry", {8, 5});
       },
       Tag("InquireSubGroup", 20), claimsMore("/Grid/Bathymetry", "40 values of 4 bytes, in 80")},
      {[] {
         ClaimExtents("in.hdf5", "/Results/temperature/T_00001", {6, 4, 5});
       },
       Tag("InquireParameters", 30),
       claimsMore("/Results/temperature/T_00001", "120 values of 8 bytes, in 480")},
      // Refused by the library itself from the 1.14 series on.
      {[] { ClaimTypeSize("in.hdf5", "/Grid/Bathymetry", char(249)); }, Tag("InquireSubGroup", 20),
       ": /Grid/Bathymetry\n"},
      // The size of what it stores cannot be told.
      {[] {
         Deflate("/Grid/OpenPoints/OpenPoints_00001", {3, 4, 5}, H5T_NATIVE_INT);
         SpoilChunkIndex("in.hdf5");
       },
       Tag("InquireSubGroup", 20),
       " This dataset cannot be read: /Grid/OpenPoints/OpenPoints_00001\n"},
      {[] { ClaimAttributeSize("in.hdf5", "/Grid/Bathymetry", "Units", 165); },
       "GetHDF5GroupID - ModuleHDF5 - ERR20",
       " The Units of this dataset cannot be read: /Grid/Bathymetry\n"},
      {[] {
         {
           const Handle dataset{H5Dopen2(Input(), "/Results/temperature/T_00001", H5P_DEFAULT)};
           const Handle scalar{H5Screate(H5S_SCALAR)};
           const float maximum = 1;
           // Before "Units", so that seeking them meets it.
           H5Adelete(dataset, "Units");
           H5Awrite(Handle{H5Acreate2(dataset, "Maximum", H5T_NATIVE_FLOAT, scalar, H5P_DEFAULT,
                                      H5P_DEFAULT)},
                    H5T_NATIVE_FLOAT, &maximum);
           PutUnits(dataset, "degC");
         }
         ClaimAttributeSize("in.hdf5", "/Results/temperature/T_00001", "Maximum", 8196);
       },
       "GetHDF5GroupID - ModuleHDF5 - ERR20",
       " The Units of this dataset cannot be read: /Results/temperature/T_00001\n"},
  };
  for (const auto& c : claims) {
    MakeInput({0, 1, 2, 3, 4});
    c.damage();
    ExpectRefusal(Whole, c.text, c.screen);
  }
  // A grid series whose member for a chosen instant is missing, or stands for another.
  const Damage shifted[] = {
      {[](auto& file) { file.Remove("/Grid/VerticalZ/Vertical_00005"); },
       Tag("ReadTimeDependentFields", 10), "VerticalZ has too few members: none for instant 5"},
      {[](auto& file) { file.Remove("/Grid/VerticalZ/Vertical_00002"); },
       Tag("ReadTimeDependentFields", 10), "Vertical_00003 stands for instant 2"},
      {[](auto& file) { file.Put("/Grid/VerticalZ/Levels_11", {3}, {}); },
       Tag("ReadTimeDependentFields", 10), "Levels_11 stands for instant 1"},
  };
  for (const Damage& c : shifted) {
    MakeInput({0, 1, 2, 3, 4});
    c.Apply(Input());
    ExpectRefusal(Whole, c.Text, c.Screen);
  }
  MakeInput({});
  ExpectRefusal(Whole, Tag("OpenAndDateHDF5File", 80), "time axis is empty");
  MakeInput({0});
  ExpectRefusal("INTERVAL : 1\nDT_INTERVAL : 60\n" + Temperature, Tag("OpenAndDateHDF5File", 50),
                " \n HDF5 file provided has only one time.\n");
}

TEST_F(Stops, AVersionOfTheFormatThatTheLibraryDoesNotKnowNamesTheFileThatHoldsIt) {
  // Each dataset of far.h5 claims a version of its dataspace that no series knows, as a newer
  // series writes a newer version of a part of a dataset: the library opens the file and fails on
  // the dataset. The file is named as the library found it.
  fs::create_directories("p");
  fs::create_directories("pre");
  for (const std::string name : {"p/far.h5", "pre/far.h5"}) {
    {
      const PlainFile far = PlainFile::Create(name);
      PutUnits(far.Put("/t", {3, 4, 5}, Cells(3, AllCells)), "degC");
      PutUnits(far.Put("/b", {4, 5}, Cells(0, {1, 5, 1, 4, 0, 0})), "m");
      PutUnits(far.Put("/c", {5, 6}, Cells(0, {1, 6, 1, 5, 0, 0})), "m");
    }
    for (const char* path : {"/t", "/b", "/c"}) SpoilDataspace(name, path);
  }
  {
    const PlainFile chain = PlainFile::Create("p/chain.h5");
    H5Lcreate_external("far.h5", "/t", chain, "/t", H5P_DEFAULT, H5P_DEFAULT);
  }
  const std::string found = (fs::current_path() / "p/far.h5").string();
  const std::string instant = Tag("InquireSeries", 10), grid = Tag("InquireSubGroup", 20);
  const struct {
    std::string stored, object, path, request, text, named;
    const char* prefix = nullptr;
  } cases[] = {
      {"p/far.h5", "/t", "/Results/temperature/T_00003", Whole, instant, found},
      {"far.h5", "/t", "/Results/temperature/T_00003", Whole, instant, "pre/far.h5", "pre"},
      {"p/chain.h5", "/t", "/Results/temperature/T_00003", Whole, instant, found},
      {"p/far.h5", "/b", "/Grid/Bathymetry", Whole, grid, found},
      {"p/far.h5", "/c", "/Grid/ConnectionX",
       "XY_WINDOW_OUTPUT : 1\nXY_WINDOW_LIMITS : 1 1 5 4\n" + Whole, grid, found},
      {"p/far.h5", "/t", "/Results/temperature/T_00003",
       "INTERVAL : 1\nDT_INTERVAL : 7200\n" + Whole, instant, found},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " in " + c.stored);
    MakeInput({0, 1, 2, 3, 4});
    {
      const PlainFile file = Input();
      file.Remove(c.path);
      H5Lcreate_external(c.stored.c_str(), c.object.c_str(), file, c.path.c_str(), H5P_DEFAULT,
                         H5P_DEFAULT);
    }
    WriteFile("out.hdf5", "earlier output");
    const Outcome outcome = Run(c.request, [&] {
      if (c.prefix) setenv("HDF5_EXT_PREFIX", c.prefix, 1);
    });
    EXPECT_TRUE(Stopped(outcome, c.text, NewerFormat(c.named)));
    EXPECT_EQ(ReadFile("out.hdf5"), "earlier output");
  }
}

TEST_F(Stops, AnExternalLinkToAPipeADeviceOrAnOutputIsRefusedWhereverTheRunMeetsIt) {
  // Opening any of these would wait for a writer.
  fs::create_directory("sub");
  ASSERT_EQ(mkfifo("pipe.h5", 0600), 0);
  ASSERT_EQ(mkfifo("sub/pipe.h5", 0600), 0);
  fs::create_symlink("pipe.h5", "named.h5");
  {
    const PlainFile far = PlainFile::Create("sub/far.h5");
    far.PutGroup("/g");
    // Sought in the folder of the file that holds the link.
    H5Lcreate_external("pipe.h5", "/x", far, "/g/Deep", H5P_DEFAULT, H5P_DEFAULT);
  }
  // Files whose /x leads on to a device, and to the log that the run writes.
  H5Lcreate_external("/dev/zero", "/x", PlainFile::Create("sub/zero.h5"), "/x", H5P_DEFAULT,
                     H5P_DEFAULT);
  H5Lcreate_external("Error_and_Messages_1.log", "/x", PlainFile::Create("sub/log.h5"), "/x",
                     H5P_DEFAULT, H5P_DEFAULT);
  const auto linkTo = [](const std::string& fileName, const std::string& path) {
    return [=](const PlainFile& file) {
      if (H5Lexists(file, path.c_str(), H5P_DEFAULT) > 0) file.Remove(path);
      EXPECT_GE(H5Lcreate_external(fileName.c_str(), "/x", file, path.c_str(), MakingParents(),
                                   H5P_DEFAULT),
                0);
    };
  };
  const struct {
    std::function<void(const PlainFile&)> apply;
    std::string text, named;
    bool beforeOutput;
    bool written = false;  ///< Then the link leads to a file that the run writes.
  } cases[] = {
      {linkTo("pipe.h5", "/Grid/Bathymetry"), Tag("InquireSubGroup", 20), "pipe.h5", true},
      {linkTo("sub/pipe.h5", "/Grid/Deep"), Tag("InquireSubGroup", 20), "sub/pipe.h5", true},
      {linkTo("pipe.h5", "/Grid/OpenPoints/OpenPoints_00001"), Tag("InquireSubGroup", 20),
       "pipe.h5", true},
      {[&](auto& file) {
         H5Lmove(file, "/Grid/Bathymetry", file, "/Store/Bathymetry", MakingParents(), H5P_DEFAULT);
         H5Lcreate_soft("/Store/Bathymetry", file, "/Grid/Bathymetry", H5P_DEFAULT, H5P_DEFAULT);
         linkTo("pipe.h5", "/Store/Bathymetry")(file);
       },
       Tag("InquireSubGroup", 20), "pipe.h5", true},
      {linkTo("named.h5", "/Grid/Bathymetry"), Tag("InquireSubGroup", 20), "named.h5", true},
      {[](auto& file) {
         H5Lcreate_external("sub/far.h5", "/g", file, "/Grid/Far", H5P_DEFAULT, H5P_DEFAULT);
       },
       Tag("InquireSubGroup", 20), "pipe.h5", true},
      {linkTo("sub/zero.h5", "/Grid/Bathymetry"), Tag("InquireSubGroup", 20), "/dev/zero", true},
      {linkTo("pipe.h5", "/Results"), Tag("InquireParameters", 10), "pipe.h5", true},
      {linkTo("pipe.h5", "/Time/Time_00002"), "HDF5ReadDataR4_1D - ModuleHDF5 - ERR05", "pipe.h5",
       true},
      // At a chosen instant, a series is followed before the first output.
      {linkTo("pipe.h5", "/Results/temperature/T_00003"), Tag("InquireSeries", 10), "pipe.h5",
       true},
      {linkTo("pipe.h5", "/Grid/VerticalZ/Vertical_00004"), Tag("InquireSeries", 10), "pipe.h5",
       true},
      {linkTo("sub/log.h5", "/Results/temperature/T_00003"), Tag("InquireSeries", 10),
       "Error_and_Messages_1.log", true, true},
  };
  for (const auto& c : cases) {
    MakeInput({0, 1, 2, 3, 4});
    c.apply(Input());
    const std::string line = (c.written ? " An external link leads to a file that this run writes: "
                                        : " An external link leads to no regular file: ") +
                             c.named + "\n";
    SCOPED_TRACE(c.named);
    fs::remove("out.hdf5");
    if (c.beforeOutput) WriteFile("out.hdf5", "earlier output");
    const Outcome outcome = Run(Whole);
    EXPECT_TRUE(Stopped(outcome, c.text, line));
    // The library may seek the file of one link many times, and the line is told once.
    EXPECT_EQ(outcome.Screen.find(line), outcome.Screen.rfind(line)) << outcome.Screen;
    if (c.beforeOutput) {
      EXPECT_EQ(ReadFile("out.hdf5"), "earlier output");
      EXPECT_FALSE(fs::exists("out1.hdf5"));
    }
  }
}

TEST_F(Stops, AnExternalLinkIsJudgedWhereTheLibraryFindsItsFile) {
  // The input lies in a folder of its own, and its bathymetry is a link to /x of "t.h5".
  fs::create_directories("in");
  fs::create_directories("sub");
  fs::create_directories("abs");
  fs::create_directory("pre");
  const auto good = [](const std::string& name) {
    PutUnits(PlainFile::Create(name).Put("/x", {4, 5}, Counting(7, 20)), "m");
  };
  const auto pipe = [](const std::string& name) { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); };
  const auto text = [](const std::string& name) { WriteFile(name, "no HDF5 file"); };
  const std::string absolute = (fs::current_path() / "abs/t.h5").string();
  const auto linked = [&](const std::string& stored, const char* object = "/x") {
    MakeInput({0, 1, 2, 3, 4});
    {
      const PlainFile file = Input();
      file.Remove("/Grid/Bathymetry");
      H5Lcreate_external(stored.c_str(), object, file, "/Grid/Bathymetry", H5P_DEFAULT,
                         H5P_DEFAULT);
    }
    fs::rename("in.hdf5", "in/in.hdf5");
  };
  const std::string refused = " An external link leads to no regular file: ";
  const std::string nothing = " This link leads to nothing that can be opened: /Grid/Bathymetry\n";
  const std::string signature = "\x89HDF\r\n\x1a\n";
  std::optional<PlainFile> writer;
  // Where the library opens a file at one place and then cannot read it, it goes on to the next
  // place or ends the search there, as its series does. These cases name the screen after a pipe
  // at that next place; the other ending is a link that leads nowhere.
  const auto behind = [&](const std::string& screen) {
    return SearchGoesPastAFileItCannotOpen ? screen : nothing;
  };
  const struct {
    std::function<void()> prepare;
    std::string stored, screen;
    const char* prefix;
  } cases[] = {
      {[&] { pipe(absolute); }, absolute, refused + absolute + "\n", nullptr},
      {[&] { pipe("in/t.h5"); }, "t.h5", refused + "t.h5\n", nullptr},
      {[&] { pipe("t.h5"); }, "t.h5", refused + "t.h5\n", nullptr},
      {[&] { text("in/t.h5"), pipe("t.h5"); }, "t.h5", behind(refused + "t.h5\n"), nullptr},
      {[&] { text(absolute), pipe("in/t.h5"); }, absolute, behind(refused + absolute + "\n"),
       nullptr},
      {[&] { good("in/t.h5"), pipe("pre/t.h5"); }, "t.h5", refused + "t.h5\n", "pre"},
      {[&] {
         {
           const PlainFile far = PlainFile::Create("sub/a.h5");
           far.PutGroup("/g");
           H5Lcreate_external("b.h5", "/x", far, "/g/x", H5P_DEFAULT, H5P_DEFAULT);
         }
         text("sub/b.h5"), pipe("b.h5");
       },
       "sub/a.h5", behind(refused + "b.h5\n"), nullptr},
      {[&] { fs::create_directory("in/t.h5"); }, "t.h5", nothing, nullptr},
      // The first place holds no file that the library opens, and the next one is a pipe.
      {[&] { WriteFile("in/t.h5", signature + std::string(2000, 'x')), pipe("t.h5"); }, "t.h5",
       behind(refused + "t.h5\n"), nullptr},
      {[&] {
         WriteFile("in/t.h5", std::string(512, 'x') + signature + std::string(2000, 'x'));
         pipe("t.h5");
       },
       "t.h5", behind(refused + "t.h5\n"), nullptr},
      {[&] { good("in/t.h5"), fs::resize_file("in/t.h5", 1200), pipe("t.h5"); }, "t.h5",
       behind(refused + "t.h5\n"), nullptr},
      {[&] {
         // A writer that died left its file marked as being written.
         RunApart([&] {
           const PlainFile file = PlainFile::CreateNewest("in/t.h5");
           PutUnits(file.Put("/x", {4, 5}, Counting(7, 20)), "m");
           H5Fflush(file, H5F_SCOPE_GLOBAL);
           std::_Exit(0);
         });
         pipe("t.h5");
       },
       "t.h5", behind(refused + "t.h5\n"), nullptr},
      {[&] {
         good("in/t.h5"), writer.emplace(PlainFile::Open("in/t.h5", H5F_ACC_RDWR)), pipe("t.h5");
       },
       "t.h5", behind(refused + "t.h5\n"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    for (const char* name : {"in/t.h5", "t.h5", "pre/t.h5", "sub/b.h5", "b.h5"}) fs::remove(name);
    fs::remove(absolute);
    fs::remove_all("in/t.h5");
    // A chain goes on from /g/x of sub/a.h5.
    linked(c.stored, c.stored == "sub/a.h5" ? "/g/x" : "/x");
    c.prepare();
    WriteFile("out.hdf5", "earlier output");
    EXPECT_TRUE(Stopped(Run("FILENAME : in/in.hdf5\n" + Whole,
                            [&] {
                              if (c.prefix) setenv("HDF5_EXT_PREFIX", c.prefix, 1);
                            }),
                        Tag("InquireSubGroup", 20), c.screen));
    EXPECT_EQ(ReadFile("out.hdf5"), "earlier output");
    writer.reset();
  }

  // A folder is passed over, and a good file behind it is read.
  fs::remove_all("in/t.h5");
  fs::remove("t.h5");
  linked("t.h5");
  fs::create_directory("in/t.h5");
  good("t.h5");
  Extract("FILENAME : in/in.hdf5\n" + Whole);
  EXPECT_EQ(Output().ValuesOf("/Grid/Bathymetry"), Counting(7, 20));

  // The file that the library read is noted where it found it, so that no output replaces it.
  for (const bool firstIsDamaged : {true, false}) {
    fs::remove_all("in/t.h5");
    fs::remove("t.h5");
    linked("t.h5");
    firstIsDamaged ? (text("in/t.h5"), good("t.h5")) : good("in/t.h5");
    const std::string read = firstIsDamaged ? "t.h5" : "in/t.h5";
    const std::string before = ReadFile(read);
    const bool found = !firstIsDamaged || SearchGoesPastAFileItCannotOpen;
    EXPECT_TRUE(Stopped(Run("FILENAME : in/in.hdf5\nOUTPUTFILENAME : " + read + "\n" + Whole),
                        found ? Tag("PrepareOutput", 10) : Tag("InquireSubGroup", 20),
                        found ? " Output file: " + read + "\n" : nothing))
        << read;
    EXPECT_TRUE(ReadFile(read) == before) << read;
  }

  const std::string passedOver = " Under a working directory of 1,024 characters or more, HDF5 " +
                                 Release() +
                                 " passes over a linked file under a relative name: t.h5\n";
  // Under a working directory whose name just fills the library's buffer for it, and under longer
  // ones, the file is still sought in the folder of the input first. A file that the library finds
  // under a relative name, here in the working directory, is read where the library can name its
  // folder, which is up to 1,023 characters; beyond, it is passed over where the series would end
  // the process, and read on the others.
  const fs::path top = fs::current_path();
  for (const std::size_t length : {1023, 1024, 1100}) {
    SCOPED_TRACE(length);
    fs::path deep = top;
    while (deep.string().size() < length) {
      const std::size_t left = length - deep.string().size() - 1;
      deep /= std::string(left <= 200 ? left : std::min<std::size_t>(200, left - 2), 'd');
    }
    ASSERT_EQ(deep.string().size(), length);
    fs::create_directories(deep / "in");
    fs::current_path(deep);
    linked("t.h5");
    good("in/t.h5");
    pipe("t.h5");
    Extract("FILENAME : in/in.hdf5\n" + Whole);
    EXPECT_EQ(Output().ValuesOf("/Grid/Bathymetry"), Counting(7, 20));
    // A relative folder of the prefix comes first, and each question about the link seeks the
    // file anew there; the line that the search repeats is told once.
    const Outcome prefixed =
        Run("FILENAME : in/in.hdf5\n" + Whole, [] { setenv("HDF5_EXT_PREFIX", "pre", 1); });
    EXPECT_EQ(prefixed.Status, 0) << prefixed.Screen << prefixed.Errors;
    const std::string_view line = " passes over a linked file under a relative name: pre/t.h5\n";
    const bool passes = LibraryEndsWhereItCannotNameAFolder && length >= 1024;
    EXPECT_EQ(prefixed.Screen.find(line) != std::string::npos, passes) << prefixed.Screen;
    EXPECT_EQ(prefixed.Screen.find(line), prefixed.Screen.rfind(line)) << prefixed.Screen;
    EXPECT_EQ(Output().ValuesOf("/Grid/Bathymetry"), Counting(7, 20));
    fs::remove("in/t.h5");
    fs::remove("t.h5");
    good("t.h5");
    if (LibraryEndsWhereItCannotNameAFolder && length >= 1024) {
      // The library seeks the file once for each question about the link, and the line comes once.
      const Outcome outcome = Run("FILENAME : in/in.hdf5\n" + Whole);
      EXPECT_TRUE(Stopped(outcome, Tag("InquireSubGroup", 20), passedOver + nothing));
      EXPECT_EQ(outcome.Screen.find(passedOver), outcome.Screen.rfind(passedOver));
    } else {
      Extract("FILENAME : in/in.hdf5\n" + Whole);
      EXPECT_EQ(Output().ValuesOf("/Grid/Bathymetry"), Counting(7, 20));
    }
  }
  // So is a field of a series, before the first output where its instant is chosen.
  MakeInput({0, 1, 2, 3, 4});
  {
    const PlainFile file = Input();
    file.Remove("/Results/temperature/T_00003");
    H5Lcreate_external("t.h5", "/x", file, "/Results/temperature/T_00003", H5P_DEFAULT,
                       H5P_DEFAULT);
  }
  fs::rename("in.hdf5", "in/in.hdf5");
  fs::remove("t.h5");
  PutUnits(PlainFile::Create("t.h5").Put("/x", {3, 4, 5}, Cells(9, AllCells)), "degC");
  if (LibraryEndsWhereItCannotNameAFolder) {
    EXPECT_TRUE(
        Stopped(Run("FILENAME : in/in.hdf5\n" + Whole), Tag("InquireSeries", 10),
                passedOver +
                    " This link leads to nothing that can be opened: /Results/temperature/T_00003\n"
                    " It is an external link to /x in the file t.h5\n"
                    " Instant 3 cannot be read from the input: /Results/temperature/T_00003\n"));
  } else {
    Extract("FILENAME : in/in.hdf5\n" + Whole);
    EXPECT_EQ(Output().ValuesOf("/Results/temperature/temperature_00003"), Cells(9, AllCells));
  }
}

TEST_F(Stops, AWorkingDirectoryBeyondTheSystemsLimitServesWhereTheLibraryCan) {
  // Under it, no absolute name of a file fits into the system's limit, so everything is named
  // relative to it, step by step.
  const std::string step(200, 'd');
  int depth = 0;
  for (; depth * (step.size() + 1) < PATH_MAX + 100; ++depth) {
    fs::create_directory(step);
    fs::rename("in.hdf5", step + "/in.hdf5");
    fs::current_path(step);
  }
  WriteFile("out.hdf5", "earlier output");
  const Outcome outcome = Run(Whole);
  if (LibraryEndsWhereItCannotNameAFolder) {
    EXPECT_TRUE(Stopped(outcome, "ConstructHDF5 - ModuleHDF5 - ERR02",
                        " The working directory is too deep for this HDF5 library"));
    EXPECT_EQ(ReadFile("out.hdf5"), "earlier output");
  } else {
    EXPECT_EQ(outcome.Status, 0) << outcome.Screen << outcome.Errors;
  }
  for (; depth > 0; --depth) {
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
      if (entry.path().filename() != "out.hdf5") fs::remove_all(entry.path().filename());
    fs::current_path("..");
    fs::rename(step + "/out.hdf5", "out.hdf5");
    fs::remove(step);
  }
  if (!LibraryEndsWhereItCannotNameAFolder) {
    EXPECT_EQ(Output().ValuesOf("/Grid/Bathymetry"), Cells(0, {1, 5, 1, 4, 0, 0}));
  }
}

TEST_F(Stops, AnAbsoluteNameThatJustReachesTheSystemsLimitIsNotGivenToTheLibrary) {
  // The limit counts the zero that ends a name, so that an absolute name of the input of exactly
  // PATH_MAX characters does not fit, and the input is named relative to the working directory.
  const fs::path top = fs::current_path();
  const std::size_t length = PATH_MAX - std::string_view("/in.hdf5").size();
  fs::path deep = top;
  while (deep.string().size() < length) {
    const std::size_t left = length - deep.string().size() - 1;
    deep /= std::string(left <= 200 ? left : std::min<std::size_t>(200, left - 2), 'd');
  }
  fs::create_directories(deep);
  fs::current_path(deep);
  fs::rename(top / "in.hdf5", "in.hdf5");
  ASSERT_EQ((fs::current_path() / "in.hdf5").string().size(), std::size_t{PATH_MAX});
  const std::string tooDeep = " The working directory is too deep for this HDF5 library, " +
                              Release() +
                              ".\n The absolute name of a file is too long there, and under a "
                              "relative name\n the library could not name its folder: ";
  if (LibraryEndsWhereItCannotNameAFolder) {
    ExpectRefusal(Whole, "ConstructHDF5 - ModuleHDF5 - ERR02", tooDeep + "in.hdf5\n");
    // So is the output, before any output is made, where the input has an absolute name that fits.
    fs::copy_file("in.hdf5", top / "in.hdf5");
    ExpectRefusal("FILENAME : " + (top / "in.hdf5").string() + "\n" + Whole,
                  Tag("PrepareOutput", 40), tooDeep + "out.hdf5\n");
  } else {
    Extract(Whole);
    fs::rename("out.hdf5", top / "out.hdf5");
  }
  // Files whose absolute names do not fit are removed under their relative ones.
  for (const fs::directory_entry& entry : fs::directory_iterator("."))
    fs::remove_all(entry.path().filename());
  fs::current_path(top);
  if (!LibraryEndsWhereItCannotNameAFolder) {
    EXPECT_EQ(Output().ValuesOf("/Grid/Bathymetry"), Cells(0, {1, 5, 1, 4, 0, 0}));
  }
}

TEST_F(Stops, AFileOfAnotherFileSystemIsNotTakenForTheInput) {
  // The first file of an empty file system of its own has the same inode number in each. So the
  // input, on one, has the number of the file that its link leads to, on the other.
  constexpr int NoMount = 3;
  fs::create_directory("a");
  fs::create_directory("b");
  {
    const PlainFile file = Input();
    file.Remove("/Grid/Bathymetry");
    H5Lcreate_external((fs::current_path() / "b/t.h5").c_str(), "/x", file, "/Grid/Bathymetry",
                       H5P_DEFAULT, H5P_DEFAULT);
  }
  PutUnits(PlainFile::Create("t.h5").Put("/x", {4, 5}, Counting(7, 20)), "m");
  const Outcome outcome = Run("FILENAME : a/in.hdf5\n" + Whole, [] {
    std::error_code error;
    if (!MountEmptyFileSystems({"a", "b"}) || !fs::copy_file("in.hdf5", "a/in.hdf5", error) ||
        !fs::copy_file("t.h5", "b/t.h5", error))
      std::_Exit(NoMount);
    struct stat input = {};
    struct stat linked = {};
    stat("a/in.hdf5", &input), stat("b/t.h5", &linked);
    if (input.st_ino != linked.st_ino || input.st_dev == linked.st_dev) std::_Exit(NoMount);
  });
  if (outcome.Status == NoMount) GTEST_SKIP() << "No file systems of its own can be mounted here.";
  EXPECT_EQ(outcome.Status, 0) << outcome.Screen << outcome.Errors;
  EXPECT_EQ(Output().ValuesOf("/Grid/Bathymetry"), Counting(7, 20));
}

TEST_F(Stops, NoExternalLinkLeadsIntoAnOutput) {
  // Read while the output is written.
  {
    const PlainFile file = Input();
    file.Remove("/Results/temperature/T_00003");
    H5Lcreate_external("out.hdf5", "/Grid/WaterPoints", file, "/Results/temperature/T_00003",
                       H5P_DEFAULT, H5P_DEFAULT);
  }
  ExpectRefusal(Whole, Tag("InquireSeries", 10),
                " This link leads to nothing that can be opened: /Results/temperature/T_00003\n"
                " It is an external link to /Grid/WaterPoints in the file out.hdf5\n"
                " Instant 3 cannot be read from the input: /Results/temperature/T_00003\n");

  // Read before the output is made, which would then replace it.
  MakeInput({0, 1, 2, 3, 4});
  Extract(Whole);
  const std::string earlier = ReadFile("out.hdf5");
  {
    const PlainFile file = Input();
    file.Remove("/Grid/WaterPoints");
    H5Lcreate_external("out.hdf5", "/Grid/WaterPoints", file, "/Grid/WaterPoints", H5P_DEFAULT,
                       H5P_DEFAULT);
  }
  EXPECT_TRUE(Stopped(Run(Whole), Tag("PrepareOutput", 10),
                      " The output would overwrite a file that this run reads.\n"
                      " Output file: out.hdf5\n Other file : " +
                          (fs::current_path() / "out.hdf5").string() + "\n"));
  EXPECT_TRUE(ReadFile("out.hdf5") == earlier);
}

TEST_F(Stops, EveryFileThatALinkOfASeriesLeadsToIsKnownBeforeTheFirstOutput) {
  const auto linkTo = [](const std::string& stored, const std::string& path) {
    return [=] {
      const PlainFile file = Input();
      file.Remove(path);
      EXPECT_GE(
          H5Lcreate_external(stored.c_str(), "/x", file, path.c_str(), H5P_DEFAULT, H5P_DEFAULT),
          0);
    };
  };
  // The group lives in a.h5, and its member outside the window in b.h5.
  const auto linkedGroup = [] {
    {
      const PlainFile far = PlainFile::Create("a.h5");
      for (int n = 1; n <= 4; ++n)
        PutUnits(far.Put(Numbered("/T/T", n), {3, 4, 5}, Cells(n, AllCells)), "degC");
      H5Lcreate_external("b.h5", "/x", far, Numbered("/T/T", 5).c_str(), H5P_DEFAULT, H5P_DEFAULT);
    }
    const PlainFile file = Input();
    file.Remove("/Results/temperature");
    H5Lcreate_external("a.h5", "/T", file, "/Results/temperature", H5P_DEFAULT, H5P_DEFAULT);
  };
  // Opening it would wait for a writer.
  ASSERT_EQ(mkfifo("pipe.h5", 0600), 0);
  const std::string early = "START_TIME : 2010 1 1 0 0 0\nEND_TIME : 2010 1 1 2 0 0\n";
  const std::string intervals = "INTERVAL : 1\nDT_INTERVAL : 3600\n";
  const struct {
    std::function<void()> apply;
    std::string lines, spared;
  } cases[] = {
      {linkTo("side.h5", "/Results/temperature/T_00004"), Whole, "side.h5"},
      {linkTo("side.h5", "/Grid/OpenPoints/OpenPoints_00002"), Whole, "side.h5"},
      {linkTo("./side.h5", "/Results/temperature/T_00005"), early + Temperature, "side.h5"},
      {linkedGroup, early + Temperature, "b.h5"},
      {linkTo("out3.hdf5", "/Results/temperature/T_00002"), intervals + Temperature, "out3.hdf5"},
      // After a refused link the members that follow are followed, and so is a linked group.
      {[&] {
         linkTo("pipe.h5", "/Results/temperature/T_00004")();
         linkTo("side.h5", "/Results/temperature/T_00005")();
       },
       early + Temperature, "side.h5"},
      {[&] {
         linkTo("pipe.h5", "/Grid/OpenPoints/OpenPoints_00005")();
         linkedGroup();
       },
       early + Temperature, "b.h5"},
      // A soft link that leads to an external one.
      {[] {
         const PlainFile file = Input();
         file.Remove("/Results/temperature/T_00005");
         H5Lcreate_soft("/Store/T", file, "/Results/temperature/T_00005", H5P_DEFAULT, H5P_DEFAULT);
         H5Lcreate_external("side.h5", "/x", file, "/Store/T", MakingParents(), H5P_DEFAULT);
       },
       early + Temperature, "side.h5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << &c - cases << ", " << c.spared);
    MakeInput({0, 1, 2, 3, 4});
    c.apply();
    PutUnits(PlainFile::Create(c.spared).Put("/x", {3, 4, 5}, Cells(9, AllCells)), "degC");
    const std::string before = ReadFile(c.spared);
    const std::string output = c.spared == "out3.hdf5" ? "out.hdf5" : c.spared;
    EXPECT_TRUE(Stopped(Run("OUTPUTFILENAME : " + output + "\n" + c.lines),
                        Tag("PrepareOutput", 10),
                        " The output would overwrite a file that this run reads.\n"));
    EXPECT_TRUE(ReadFile(c.spared) == before);
    EXPECT_FALSE(fs::exists("out1.hdf5"));
  }

  // At a chosen instant, a link that leads nowhere stops the run before the first output.
  MakeInput({0, 1, 2, 3, 4});
  Input().Remove("/Grid/VerticalZ/Vertical_00004");
  H5Lcreate_soft("/nowhere", Input(), "/Grid/VerticalZ/Vertical_00004", H5P_DEFAULT, H5P_DEFAULT);
  ExpectRefusal(Whole, Tag("InquireSeries", 10),
                " This link leads to nothing that can be opened: /Grid/VerticalZ/Vertical_00004\n"
                " Instant 4 cannot be read from the input: /Grid/VerticalZ/Vertical_00004\n");

  // A link at an instant that is not chosen need not lead anywhere, and nothing is said of it.
  MakeInput({0, 1, 2, 3, 4});
  const std::string screen = Extract(early + Temperature);
  linkTo("pipe.h5", "/Results/temperature/T_00004")();
  linkTo("nowhere.h5", "/Grid/VerticalZ/Vertical_00005")();
  EXPECT_EQ(Extract(early + Temperature), screen);
  EXPECT_EQ(InstantsIn("out.hdf5"), (std::vector<int>{1, 2, 3}));

  // One that leads into a later interval file leads nowhere before the first output.
  MakeInput({0, 1, 2, 3, 4});
  linkTo("out2.hdf5", "/Results/temperature/T_00004")();
  WriteFile("out1.hdf5", "earlier output");
  EXPECT_TRUE(
      Stopped(Run("INTERVAL : 1\nDT_INTERVAL : 7200\n" + Temperature), Tag("InquireSeries", 10),
              " This link leads to nothing that can be opened: /Results/temperature/T_00004\n"
              " It is an external link to /x in the file out2.hdf5\n"
              " Instant 4 cannot be read from the input: /Results/temperature/T_00004\n"));
  EXPECT_EQ(ReadFile("out1.hdf5"), "earlier output");
}

TEST_F(Stops, ValuesKeptOutsideTheirFileAreNeverRead) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  const std::string external = " This dataset keeps its values in external files: ";
  const std::string mapped = " This dataset is virtual, and takes its values from other datasets: ";
  const std::string later = "START_TIME : 2010 1 1 4 0 0\n";
  const struct {
    std::string path, rawFile, source, request, text, screen;
    bool beforeOutput;
  } cases[] = {
      {"/Grid/Bathymetry", "pipe", "", "", Tag("InquireSubGroup", 20), external, true},
      {"/Time/Time_00002", "request.dat", "", "", "HDF5ReadDataR4_1D - ModuleHDF5 - ERR05",
       external, true},
      // Only described, since the window leaves it out.
      {"/Results/temperature/T_00001", "out.hdf5", "", later, Tag("InquireParameters", 30),
       external, true},
      {"/Results/temperature/T_00003", "/dev/zero", "", "",
       "HDF5ReadDataR4_3D - ModuleHDF5 - ERR05", external, false},
      {"/Grid/Bathymetry", "none.hdf5", "/x", "", Tag("InquireSubGroup", 20), mapped, true},
      {"/Results/temperature/T_00001", "pipe", "/x", later, Tag("InquireParameters", 30), mapped,
       true},
      {"/Results/temperature/T_00003", ".", "/Results/temperature/T_00003", "",
       "HDF5ReadDataR4_3D - ModuleHDF5 - ERR05", mapped, false},
      {"/Grid/OpenPoints/OpenPoints_00002", "out.hdf5", "/Grid/WaterPoints", "",
       "HDF5ReadDataI4_3D - ModuleHDF5 - ERR05f", mapped, false},
  };
  for (const auto& c : cases) {
    MakeInput({0, 1, 2, 3, 4});
    PointElsewhere(c.path, c.rawFile, c.source);
    const std::string request = c.request + Whole;
    const std::string line = c.screen + c.path + "\n";
    if (c.beforeOutput) {
      ExpectRefusal(request, c.text, line);
    } else {
      fs::remove("out.hdf5");
      EXPECT_TRUE(Stopped(Run(request), c.text, line)) << c.path;
    }
  }
}

TEST_F(Stops, TheInputIsNeverOverwritten) {
  const std::string before = ReadFile("in.hdf5");
  fs::create_symlink("in.hdf5", "soft.hdf5");
  fs::create_hard_link("in.hdf5", "out2.hdf5");
  for (const std::string lines : {"OUTPUTFILENAME : ./in.hdf5\n", "OUTPUTFILENAME : soft.hdf5\n",
                                  "INTERVAL : 1\nDT_INTERVAL : 7200\n"})
    ExpectRefusal(lines + Whole, Tag("PrepareOutput", 10), "would overwrite the input");
  EXPECT_TRUE(ReadFile("in.hdf5") == before);
}

TEST_F(Stops, NoOutputReplacesAFileThatTheRunReadsOrLogsTo) {
  WriteFile("request.dat", "");
  fs::create_hard_link("request.dat", "second.hdf5");
  fs::create_symlink("nomfich.dat", "list.hdf5");
  fs::create_hard_link("request.dat", "out2.hdf5");
  const std::string cases[][4] = {
      {"OUTPUTFILENAME : request.dat\n", "request.dat", "reads", "request.dat"},
      {"OUTPUTFILENAME : second.hdf5\n", "second.hdf5", "reads", "request.dat"},
      {"OUTPUTFILENAME : list.hdf5\n", "list.hdf5", "reads", "nomfich.dat"},
      {"INTERVAL : 1\nDT_INTERVAL : 7200\n", "out2.hdf5", "reads", "request.dat"},
      {"OUTPUTFILENAME : Error_and_Messages_1.log\n", "Error_and_Messages_1.log", "writes",
       "Error_and_Messages_1.log"},
  };
  for (const auto& [lines, output, use, spared] : cases) {
    ExpectRefusal(lines + Whole, Tag("PrepareOutput", 10),
                  " The output would overwrite a file that this run " + use +
                      ".\n Output file: " + output + "\n Other file : " + spared + "\n");
    EXPECT_FALSE(Contains(ReadFile(spared), "\x89HDF")) << spared;
  }
  // The list of the other cases was written as they ran, and came through whole.
  EXPECT_EQ(ReadFile("nomfich.dat"), "IN_MODEL : request.dat\r\n");
}

TEST_F(Stops, NoOutputReplacesTheFileThatTheScreenOrTheErrorsGoTo) {
  const auto told = [](const Outcome& outcome) {
    return Outcome{outcome.Status, ReadFile("screen.txt"), ReadFile("errors.txt")};
  };
  // Named as the system names the streams, by the file's own name, and through a link.
  fs::create_symlink("errors.txt", "out2.hdf5");
  const struct {
    std::string lines, output, stream;
  } cases[] = {
      {"OUTPUTFILENAME : /dev/stdout\n", "/dev/stdout", "standard output"},
      {"OUTPUTFILENAME : screen.txt\n", "screen.txt", "standard output"},
      {"OUTPUTFILENAME : /proc/self/fd/2\n", "/proc/self/fd/2", "standard error"},
      {"INTERVAL : 1\nDT_INTERVAL : 7200\n", "out2.hdf5", "standard error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const Outcome outcome =
        told(Run(c.lines + Whole, ScreenAndErrorsInto("screen.txt", "errors.txt")));
    EXPECT_TRUE(Stopped(outcome, Tag("PrepareOutput", 10),
                        " The output would overwrite a file that this run writes.\n Output file: " +
                            c.output + "\n Other file : " + c.stream + "\n"));
    EXPECT_FALSE(Contains(outcome.Screen + outcome.Errors, "\x89HDF"));
    EXPECT_FALSE(fs::exists("out.hdf5") || fs::exists("out1.hdf5"));
  }

  // Nor is an input read from there through a link.
  {
    const PlainFile file = Input();
    file.Remove("/Grid/Bathymetry");
    H5Lcreate_external("screen.txt", "/x", file, "/Grid/Bathymetry", H5P_DEFAULT, H5P_DEFAULT);
  }
  EXPECT_TRUE(Stopped(told(Run(Whole, ScreenAndErrorsInto("screen.txt", "errors.txt"))),
                      Tag("InquireSubGroup", 20),
                      " An external link leads to a file that this run writes: screen.txt\n"));
  EXPECT_FALSE(fs::exists("out.hdf5"));

  // A log goes under the next number, and the screen comes through whole.
  MakeInput({0, 1, 2, 3, 4});
  const Outcome outcome = Run(Whole, ScreenAndErrorsInto("Error_and_Messages_1.log", "errors.txt"));
  EXPECT_EQ(outcome.Status, 0) << ReadFile("errors.txt");
  const std::string screen = ReadFile("Error_and_Messages_1.log");
  EXPECT_TRUE(screen.starts_with(" -------------------------- KORVA ---")) << screen;
  EXPECT_TRUE(Contains(screen, " Program Ostrel succefully terminated\n")) << screen;
  EXPECT_TRUE(Contains(ReadFile("Error_and_Messages_2.log"), "Registered Module"));
}

TEST_F(Stops, NoTwoOutputsAreOneFile) {
  const std::string intervals = "INTERVAL : 1\nDT_INTERVAL : 7200\n" + Temperature;
  const std::string refusal =
      " The output would overwrite another output of this run.\n Output file: out2.hdf5\n"
      " Other file : out1.hdf5\n";
  // A symbolic link to a file that the run would make first, and a second name of an earlier one.
  fs::create_symlink("out1.hdf5", "out2.hdf5");
  EXPECT_TRUE(Stopped(Run(intervals), Tag("PrepareOutput", 10), refusal));
  EXPECT_FALSE(fs::exists("out1.hdf5"));
  fs::remove("out2.hdf5");
  WriteFile("out1.hdf5", "earlier output");
  fs::create_hard_link("out1.hdf5", "out2.hdf5");
  EXPECT_TRUE(Stopped(Run(intervals), Tag("PrepareOutput", 10), refusal));
  EXPECT_EQ(ReadFile("out1.hdf5"), "earlier output");
  fs::remove("out1.hdf5");
  fs::remove("out2.hdf5");

  // Links that lead nowhere yet, followed as the system follows them: a relative target counts from
  // the link's own folder, and "lnk/.." is the folder above the one that lnk leads to.
  const struct {
    std::string folder;
    std::vector<std::pair<std::string, std::string>> links;  // name, target
    bool oneFile;
  } cases[] = {
      {"", {{"out2.hdf5", "link.hdf5"}, {"link.hdf5", "out1.hdf5"}}, true},
      {"", {{"out2.hdf5", "./out1.hdf5"}}, true},
      {"sub/", {{"sub/out2.hdf5", "out1.hdf5"}}, true},
      {"", {{"out2.hdf5", "sub/link.hdf5"}, {"sub/link.hdf5", "../out1.hdf5"}}, true},
      {"", {{"out2.hdf5", "sub/link.hdf5"}, {"sub/link.hdf5", "out1.hdf5"}}, false},
      {"sub/", {{"sub/out2.hdf5", "sub/out1.hdf5"}}, false},
      {"", {{"lnk", "sub/deep"}, {"out2.hdf5", "lnk/../out1.hdf5"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.links.back().first + " -> " + c.links.back().second);
    fs::create_directories("sub/sub");
    fs::create_directories("sub/deep");
    for (const auto& [name, target] : c.links) fs::create_symlink(target, name);
    const std::string first = c.folder + "out1.hdf5", second = c.folder + "out2.hdf5";
    const Outcome outcome = Run("OUTPUTFILENAME : " + c.folder + "out.hdf5\n" + intervals);
    if (c.oneFile) {
      EXPECT_TRUE(Stopped(outcome, Tag("PrepareOutput", 10),
                          "another output of this run.\n Output file: " + second +
                              "\n Other file : " + first + "\n"));
      EXPECT_FALSE(fs::exists(first));
    } else {
      EXPECT_EQ(outcome.Status, 0) << outcome.Screen;
      EXPECT_EQ(InstantsIn(first), (std::vector<int>{1, 2, 3}));
      EXPECT_EQ(InstantsIn(second), (std::vector<int>{3, 4, 5}));
    }
    for (const auto& link : c.links) fs::remove(link.first);
    fs::remove_all("sub");
    fs::remove("out1.hdf5");
  }
}

TEST_F(Stops, FilesOnOtherFileSystemsAreOtherFiles) {
  // The first file of an empty file system of its own has the same inode number in each. So two
  // earlier outputs and the file that the screen goes to, one on each, have the same number.
  constexpr int NoMount = 3, OtherNumbers = 4;
  for (const char* folder : {"a", "b", "c"}) fs::create_directory(folder);
  fs::create_symlink("a/earlier.hdf5", "out1.hdf5");
  fs::create_symlink("b/earlier.hdf5", "out2.hdf5");
  const Outcome outcome = Run("INTERVAL : 1\nDT_INTERVAL : 7200\n" + Temperature, [] {
    if (!MountEmptyFileSystems({"a", "b", "c"})) std::_Exit(NoMount);
    WriteFile("a/earlier.hdf5", "earlier output");
    WriteFile("b/earlier.hdf5", "earlier output");
    const int screen = open("c/screen.txt", O_WRONLY | O_CREAT, 0666);
    if (screen < 0 || dup2(screen, STDOUT_FILENO) < 0) std::_Exit(NoMount);
    std::set<dev_t> devices;
    std::set<ino_t> numbers;
    for (const char* name : {"a/earlier.hdf5", "b/earlier.hdf5", "c/screen.txt"}) {
      struct stat status = {};
      stat(name, &status);
      devices.insert(status.st_dev), numbers.insert(status.st_ino);
    }
    if (devices.size() != 3 || numbers.size() != 1) std::_Exit(OtherNumbers);
  });
  if (outcome.Status == NoMount) GTEST_SKIP() << "No file systems of its own can be mounted here.";
  if (outcome.Status == OtherNumbers)
    GTEST_SKIP() << "The first files of empty file systems have different inode numbers here.";
  EXPECT_EQ(outcome.Status, 0) << outcome.Errors;
  EXPECT_EQ(outcome.Errors, "");
}

TEST_F(Stops, AnOutputThatCannotBeMadeIsToldBeforeAnyOutput) {
  // Root may write anywhere, so a row about rights runs as nobody, for whom the directory is open,
  // with a copy of the tool that nobody can reach wherever the build is. Any other user runs it
  // as itself. Either way the row tests rights only where its process cannot write into a folder
  // that is shut.
  const bool root = geteuid() == 0;
  if (root) fs::copy_file(OSTREL_EXECUTABLE, "Ostrel");
  const auto asOrdinaryUser = [root] {
    if (root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      std::_Exit(126);
    if (faccessat(AT_FDCWD, "shut", W_OK, AT_EACCESS) == 0) {
      std::fputs("This process may write into a folder that is shut to it.\n", stderr);
      std::_Exit(125);
    }
    if (root) {
      execl("./Ostrel", "Ostrel", nullptr);
      std::_Exit(127);
    }
  };
  constexpr fs::perms readOnly =
      fs::perms::all & ~fs::perms::owner_write & ~fs::perms::group_write & ~fs::perms::others_write;
  fs::permissions(".", fs::perms::all);
  fs::create_directory("folder");
  fs::create_directory("shut");
  WriteFile("shut/out.hdf5", "earlier output");
  fs::permissions("shut/out.hdf5", fs::perms::all);
  fs::permissions("shut", readOnly);
  WriteFile("file", "");
  fs::create_symlink("round.hdf5", "circle.hdf5");
  fs::create_symlink("circle.hdf5", "round.hdf5");
  fs::create_symlink("shut/new.hdf5", "toshut.hdf5");
  const std::string intervals = "INTERVAL : 1\nDT_INTERVAL : 3600\n" + Temperature;
  const auto output = [](const std::string& name) {
    return "OUTPUTFILENAME : " + name + "\n" + Whole;
  };
  const struct {
    std::string lines, file;
    bool ordinaryUser;
    std::string reason;
    std::function<void()> put = [] {};
  } cases[] = {
      {output("none/out.hdf5"), "none/out.hdf5", false, "No such file or directory"},
      {output("file/out.hdf5"), "file/out.hdf5", false, "Not a directory"},
      {output("folder"), "folder", false, "Is a directory"},
      {output("circle.hdf5"), "circle.hdf5", false, "Too many levels of symbolic links"},
      // The system cannot pass through a folder that is not there, even to come back.
      {intervals, "out2.hdf5", false, "No such file or directory",
       [] { fs::create_symlink("nosuch/../out1.hdf5", "out2.hdf5"); }},
      {output("shut/new.hdf5"), "shut/new.hdf5", true, "Permission denied"},
      {output("toshut.hdf5"), "toshut.hdf5", true, "Permission denied"},
      // A name that the system refuses is told with its reason, also behind a link.
      {intervals, "out2.hdf5", false, "File name too long",
       [] { fs::create_symlink(std::string(265, 'n'), "out2.hdf5"); }},
      // Judged before the first interval file is made.
      {intervals, "out3.hdf5", true, "Permission denied",
       [&] {
         WriteFile("out3.hdf5", "earlier output");
         fs::permissions("out3.hdf5", readOnly);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove("Error_and_Messages_1.log");
    fs::remove("UsedKeyWords_1.dat");
    c.put();
    const Outcome outcome = Run(c.lines, [&] {
      if (c.ordinaryUser) asOrdinaryUser();
    });
    EXPECT_TRUE(Stopped(outcome, Tag("PrepareOutput", 50),
                        " This output cannot be made here: " + c.file + ": " + c.reason + "\n"));
    EXPECT_FALSE(fs::exists("out.hdf5") || fs::exists("out1.hdf5"));
    if (c.lines == intervals) fs::remove(c.file);
  }
  // Where no file could be made, one that may be written is replaced.
  fs::remove("Error_and_Messages_1.log");
  fs::remove("UsedKeyWords_1.dat");
  EXPECT_EQ(Run(output("shut/out.hdf5"), asOrdinaryUser).Status, 0);
  EXPECT_EQ(InstantsIn("shut/out.hdf5"), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(Stops, AnEarlierOutputThatMayOnlyBeAppendedToIsToldBeforeAnyOutput) {
  for (const char* name : {"out1.hdf5", "out2.hdf5", "out3.hdf5"})
    WriteFile(name, "earlier output");
  const AppendOnly appendOnly("out3.hdf5");
  if (!appendOnly.WhyNot().empty())
    GTEST_SKIP() << "No file can be made append-only here: " << appendOnly.WhyNot();
  EXPECT_TRUE(Stopped(Run("INTERVAL : 1\nDT_INTERVAL : 3600\n" + Temperature),
                      Tag("PrepareOutput", 50),
                      " This output cannot be made here: out3.hdf5: Operation not permitted\n"));
  for (const char* name : {"out1.hdf5", "out2.hdf5", "out3.hdf5"})
    EXPECT_EQ(ReadFile(name), "earlier output") << name;
}

TEST_F(Stops, NoOutputIsTouchedWhileOneOfThemIsOpenElsewhere) {
  WriteFile("out2.hdf5", "on view");
  const Viewer viewer("out2.hdf5");
  ExpectRefusal("INTERVAL : 1\nDT_INTERVAL : 7200\n" + Temperature, Tag("PrepareOutput", 20),
                "has it open: out2.hdf5\n");
  EXPECT_EQ(ReadFile("out2.hdf5"), "on view");
}

TEST_F(Stops, AFaultMetOnTheWayLeavesWhatWasWrittenReadable) {
  const Damage cases[] = {
      {[](auto& file) { Replace(file, "/Results/temperature/T_00001", {3}, {}); },
       Tag("ReadTimeDependentFields", 20), "T_00001 has 1\n /Results/temperature/T_00002 has 3\n"},
      {[](auto& file) {
         file.Remove("/Results/temperature/T_00001");
         PutUnits(file.Put("/Results/temperature/T_00001", {3, 4, 5}, {}), " ");
       },
       "CreateMinMaxAttribute - ModuleHDF5 - ERR13", "blank Units: /Results/temperature/T_00001\n"},
      {[](auto& file) {
         Replace(file, "/Results/temperature/T_00004", {3, 5, 4}, {});
       },
       "HDF5ReadDataR4_3D - ModuleHDF5 - ERR08b", "T_00004 has the extents 4 x 5 x 3"},
  };
  for (const Damage& c : cases) {
    MakeInput({0, 1, 2, 3, 4});
    c.Apply(Input());
    fs::remove("out.hdf5");
    EXPECT_TRUE(Stopped(Run("XY_WINDOW_OUTPUT : 1\nXY_WINDOW_LIMITS : 1 1 5 4\n" + Whole), c.Text,
                        c.Screen));
    EXPECT_EQ(Output().ValuesOf("/Grid/WaterPoints"), Cells(0, AllCells));
  }
}

TEST_F(Stops, ADatasetThatCannotBeReadIsNamedWithItsInstant) {
  const auto intoGroup = [](const std::string& path) {
    return [=] {
      Input().Remove(path);
      Input().PutGroup(path);
    };
  };
  const struct {
    std::function<void()> damage;
    std::string text, screen;
  } cases[] = {
      {intoGroup("/Results/temperature/T_00003"), "HDF5ReadDataR4_3D - ModuleHDF5 - ERR05",
       " Instant 3 cannot be read from the input: /Results/temperature/T_00003\n"},
      {[] { SpoilDataspace("in.hdf5", "/Grid/OpenPoints/OpenPoints_00003"); },
       "HDF5ReadDataI4_3D - ModuleHDF5 - ERR05f",
       " Instant 3 cannot be read from the input: /Grid/OpenPoints/OpenPoints_00003\n" +
           NewerFormat("in.hdf5")},
      {[] {
         Deflate("/Results/temperature/T_00005", {3, 4, 5}, H5T_NATIVE_FLOAT);
         SpoilChunk("in.hdf5", "/Results/temperature/T_00005");
       },
       "HDF5ReadDataR4_3D - ModuleHDF5 - ERR08b",
       "Instant 5 cannot be read from the input: /Results/temperature/T_00005\n"},
      {[] {
         Deflate("/Grid/Bathymetry", {4, 5}, H5T_NATIVE_FLOAT);
         SpoilChunk("in.hdf5", "/Grid/Bathymetry");
       },
       "HDF5ReadDataR4_2D - ModuleHDF5 - ERR08a",
       " A dataset cannot be read from the input: /Grid/Bathymetry\n"},
      {[] {
         Deflate("/Grid/WaterPoints", {3, 4, 5}, H5T_NATIVE_INT);
         SpoilChunk("in.hdf5", "/Grid/WaterPoints");
       },
       "HDF5ReadDataI4_3D - ModuleHDF5 - ERR08b",
       "cannot be read from the input: /Grid/WaterPoints\n"},
      {intoGroup("/Time/Time_00002"), "HDF5ReadDataR4_1D - ModuleHDF5 - ERR05",
       " Instant 2 cannot be read from the input: /Time/Time_00002\n"},
      // From the 1.14 series on, the library refuses to open such a dataset; before, to read it.
      {[] {
         Overextend("/Results/temperature/T_00002", {1, 4, 5}, {3, 4, 5});
       },
       H5_VERSION_GE(1, 14, 0) ? "HDF5ReadDataR4_3D - ModuleHDF5 - ERR05"
                               : "HDF5ReadDataR4_3D - ModuleHDF5 - ERR08b",
       " Instant 2 cannot be read from the input: /Results/temperature/T_00002\n"},
      {[] {
         ClaimExtents("in.hdf5", "/Results/temperature/T_00003", {6, 4, 5});
       },
       "HDF5ReadDataR4_3D - ModuleHDF5 - ERR05",
       H5_VERSION_GE(1, 14, 0)
           ? " Instant 3 cannot be read from the input: /Results/temperature/T_00003\n"
           : "claims more values than its file stores: /Results/temperature/T_00003\n"},
      {[] { Rename(Input(), "/Results/temperature/T_00003", "/Results/temperature/T_00003 "); },
       "HDF5ReadDataR4_3D - ModuleHDF5 - ERR05",
       "cannot be read: \"/Results/temperature/T_00003 \"\n"
       " Instant 3 cannot be read from the input: /Results/temperature/T_00003 \n"},
  };
  for (const auto& c : cases) {
    MakeInput({0, 1, 2, 3, 4});
    c.damage();
    EXPECT_TRUE(Stopped(Run(Whole), c.text, c.screen));
  }

  // The instant is that of the input, and a long path stays on one line.
  MakeInput({0, 1, 2, 3, 4});
  const std::string group = "/Results/the temperature of the water, as the model computed it";
  Rename(Input(), "/Results/temperature", group);
  intoGroup(group + "/T_00004")();
  EXPECT_TRUE(
      Stopped(Run("START_TIME : 2010 1 1 2 0 0\n" + AllTimes + Parameter("temperature", group)),
              "HDF5ReadDataR4_3D - ModuleHDF5 - ERR05",
              "\n Instant 4 cannot be read from the input: " + group + "/T_00004\n"));
}

// The address sanitizer reports an allocation that cannot be had itself.
#ifndef OSTREL_ADDRESS_SANITIZER
TEST_F(Stops, AHeaderThatAsksForMoreMemoryThanThereIsIsNamed) {
  const std::string asks =
      " This file asks for more memory than the machine has, and may be damaged: in.hdf5\n";
  const struct {
    std::string path, screen;
  } cases[] = {
      {"/Results/temperature/T_00001",
       " This member of the input cannot be read: /Results/temperature/T_00001\n"},
      {"/Results/temperature/T_00003",
       " Instant 3 cannot be read from the input: /Results/temperature/T_00003\n"},
      {"/Grid/Bathymetry", " This member of the input cannot be read: /Grid/Bathymetry\n"},
  };
  for (const auto& c : cases) {
    MakeInput({0, 1, 2, 3, 4});
    ClaimContinuation("in.hdf5", c.path, std::uint64_t{1} << 40);
    EXPECT_TRUE(Stopped(Run(Whole), "Out of memory.", c.screen + asks));
  }
  // Where the run cannot have 64 MiB more, as under a limit of 64 MiB in all, it wants memory as
  // any other run would, and no file is blamed. It takes some 30 MiB to reach the dataset.
  for (const std::string path : {"/Grid/Bathymetry", "/Results/temperature/T_00003"}) {
    MakeInput({0, 1, 2, 3, 4});
    ClaimContinuation("in.hdf5", path, std::uint64_t{1} << 40);
    const Outcome outcome = Run(Whole, [] {
      const rlimit own{64 << 20, 64 << 20};
      setrlimit(RLIMIT_AS, &own);
    });
    EXPECT_TRUE(Stopped(outcome, "Out of memory.")) << path;
    EXPECT_FALSE(Contains(outcome.Screen, path));
    EXPECT_FALSE(Contains(outcome.Screen, "asks for more memory"));
  }
}

// The address sanitizer reserves far more address space than any limit here.
TEST_F(Stops, AWantOfMemoryIsNotTakenForDamage) {
  {
    // One deflated chunk, which the library inflates into memory of its own.
    const Handle deflated = Chunked({10, 7, 54000});
    H5Pset_deflate(deflated, 6);
    const PlainFile file = Input();
    file.Remove("/Results/temperature/T_00001");
    PutUnits(file.Put("/Results/temperature/T_00001", {10, 7, 54000}, Counting(0, 3780000),
                      H5T_NATIVE_FLOAT, deflated),
             "degC");
  }
  bool refused = false;
  for (rlim_t megabytes = 20; megabytes <= 400; megabytes += 4) {
    const Outcome outcome =
        Run(Temperature + "START_TIME : 2010 1 1 0 0 0\nEND_TIME : 2010 1 1 0 0 0\n", [&] {
          const rlimit limit{megabytes << 20, megabytes << 20};
          setrlimit(RLIMIT_AS, &limit);
        });
    if (outcome.Status == 0) break;
    // Below some limit the program cannot even be loaded.
    if (outcome.Status != 1) continue;
    const std::string stop = Lines(outcome.Errors).back();
    EXPECT_TRUE(stop == "Out of memory." || stop == Tag("RequireRoom", 10))
        << megabytes << " MB: " << stop;
    refused |= stop == Tag("RequireRoom", 10);
  }
  EXPECT_TRUE(refused);
}
#endif

TEST_F(Stops, AFullDiskIsAStopAtEveryStage) {
  Extract(Whole);
  const std::size_t needed = fs::file_size("out.hdf5");
  // The limit also holds for the screen and the logs, so it leaves room for those.
  for (std::size_t limit = 8000; limit < needed; limit += needed / 16) {
    const Outcome outcome = Run(Whole, [&] { LimitFileSize(limit); });
    EXPECT_EQ(outcome.Status, 1) << limit;
    EXPECT_TRUE(Contains(outcome.Screen, "The disk is full"));
    EXPECT_TRUE(Contains(Lines(outcome.Errors).back(), " - ModuleHDF5 - ERR"));
  }

  // A file system of its own holds the output, with no room at all, or with some. The limit on the
  // size of files cannot show a full disk as the output is made: it holds for the screen and the
  // logs too.
  constexpr int NoMount = 3;
  fs::create_directory("full");
  for (const std::size_t room : {std::size_t{0}, std::size_t{4096}, needed / 2 / 4096 * 4096}) {
    SCOPED_TRACE(room);
    const Outcome outcome = Run("OUTPUTFILENAME : full/out.hdf5\n" + Whole, [&] {
      if (!MountEmptyFileSystems({"full"}, "size=1m")) std::_Exit(NoMount);
      // Filled to the last byte, then given back the room.
      std::ofstream fill("full/fill", std::ios::binary);
      while (fill << std::string(4096, 'x') << std::flush) continue;
      fill.close();
      fs::resize_file("full/fill", fs::file_size("full/fill") - room);
      if (fs::space("full").available != room) std::_Exit(NoMount);
    });
    if (outcome.Status == NoMount)
      GTEST_SKIP() << "No file systems of its own can be mounted here.";
    EXPECT_EQ(outcome.Status, 1) << outcome.Screen << outcome.Errors;
    EXPECT_TRUE(Contains(outcome.Screen,
                         " The disk is full, or a limit on its use is reached: No space left on "
                         "device\n Incomplete file: full/out.hdf5\n"))
        << outcome.Screen;
    const std::vector<std::string> errors = Lines(outcome.Errors);
    ASSERT_FALSE(errors.empty());
    if (room == 0) {
      EXPECT_EQ(errors.back(), "ConstructHDF5 - ModuleHDF5 - ERR01");
    } else {
      EXPECT_TRUE(Contains(errors.back(), " - ModuleHDF5 - ERR")) << errors.back();
    }
  }
}

}  // namespace
}  // namespace korva::test
