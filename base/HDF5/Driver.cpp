#include "base/HDF5/Driver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>

#include "base/HDF5/Handle.h"
#include "base/HDF5/Versions.h"
#include "platform/FileUse.h"
#include "platform/Screen.h"
#include "platform/Text.h"

namespace korva::hdf5 {
namespace {

/// What the library seeks at the moment: a file by its own name, or the file of an external link.
struct Search {
  std::string Stored;  ///< As the link stores it; empty for a file opened by its own name.
  std::string Named;   ///< That own name, as the caller gave it.
  bool Quiet = false;
  /// Whether a file opened by its own name is noted as read; the file of a link always is.
  bool NotesRead = false;
  bool Refused = false;  ///< Then every further place of this search is refused as well.
};

Search Current;

/// The stop text of the call in which the library makes a file, while it does; else empty.
std::string_view MakingStop;

/// The names of the file that the driver opened last for the library and of the file from which it
/// read last, cut to the system's limit: kept without memory of their own, which could fail once
/// the file is open.
char OpenedLast[PATH_MAX] = "", ReadLast[PATH_MAX] = "";

/// The version of the library, asked before the first file is opened: a call of the library from
/// inside its driver would clear the report of the failure that it is working on.
std::string LibraryInUse;

/// The library's record of the file comes first, so that it can be cast to this.
struct GuardedFile {
  H5FD_t Public;
  int Descriptor;
  dev_t Device;
  ino_t Inode;
  haddr_t EndOfAddresses = 0, EndOfFile = 0;
  /// As `FileOpenedLast` tells it.
  char Name[PATH_MAX] = "";
};

/// The open file from which the driver read last, while it is open.
const GuardedFile* ReadFrom = nullptr;

GuardedFile* Of(H5FD_t* file) { return reinterpret_cast<GuardedFile*>(file); }
const GuardedFile* Of(const H5FD_t* file) { return reinterpret_cast<const GuardedFile*>(file); }

/// The largest address that a signed file offset holds.
constexpr haddr_t MaxAddress = (haddr_t{1} << (8 * sizeof(off_t) - 1)) - 1;

/// At most this many bytes go through one system call.
constexpr std::size_t MostBytesPerCall = std::size_t{1} << 30;

/// Records a failure on the library's error stack, with the system's error number in the form in
/// which the library's own driver records it, so that a want of memory or of disk is recognised.
herr_t Fail(const char* function, hid_t minor, const char* what, const std::string& name,
            int error) {
  H5Epush2(H5E_DEFAULT, __FILE__, function, __LINE__, H5E_ERR_CLS, H5E_VFL, minor,
           "%s: name = '%s', errno = %d, error message = '%s'", what, name.c_str(), error,
           std::strerror(error));
  return -1;
}

/// Records a failure to change a file. A full disk met while the library makes a file stops the
/// run at once: the library then destroys what it has of the file, and the 2.x series ends the
/// process there on an assertion, once a write has failed.
herr_t FailToChange(const char* function, hid_t minor, const char* what, int error) {
  Fail(function, minor, what, "", error);
  if (!MakingStop.empty() && IsFullDisk(error)) StopOnLibraryFailure(MakingStop);
  return -1;
}

/// Prints the line unless the search is quiet, and unless it is the line printed last: the library
/// may seek the file of one link many times.
void Tell(std::string line) {
  static std::string last;
  if (Current.Quiet || line == last) return;
  PrintWhole(line);
  last = std::move(line);
}

/// Fails the open, and every further place of the search.
H5FD_t* Refuse(const char* name, bool written) {
  if (!Current.Refused)
    Tell(Current.Stored.empty()
             ? Join("This is no regular file, so it cannot be opened: ", Current.Named)
             : Join(written ? "An external link leads to a file that this run writes: "
                            : "An external link leads to no regular file: ",
                    Current.Stored));
  Current.Refused = true;
  H5Epush2(H5E_DEFAULT, __FILE__, "Open", __LINE__, H5E_ERR_CLS, H5E_VFL, H5E_CANTOPENFILE,
           "refused to open: name = '%s'", name);
  return nullptr;
}

/// What is no regular file is refused. Only a folder at a place of a link's file is taken for a
/// place that holds nothing, where the library then tries its next place.
H5FD_t* Judged(const char* name, const struct stat& status) {
  if (!S_ISDIR(status.st_mode) || Current.Stored.empty() || Current.Refused)
    return Refuse(name, false);
  Fail("Open", H5E_CANTOPENFILE, "unable to open file", name, EISDIR);
  return nullptr;
}

/// Whether the library can name the folder of a file that it opens under this name: not for a
/// relative one under a working directory of 1,024 characters or more.
bool FolderCanBeNamed(const char* name) {
  char folder[1024];
  return name[0] == '/' || getcwd(folder, sizeof folder) != nullptr;
}

H5FD_t* Open(const char* name, unsigned flags, hid_t, haddr_t) {
  if (Current.Refused) return Refuse(name, false);
  // The file of a link is sought under names that the library makes, some of them relative.
  if (LibraryNeedsTheFolderOfEveryFile && !Current.Stored.empty() && !FolderCanBeNamed(name)) {
    Tell(Join("Under a working directory of 1,024 characters or more, HDF5 ", LibraryInUse,
              " passes over a linked file under a relative name: ", name));
    Fail("Open", H5E_CANTOPENFILE, "unable to name the folder of the file", name, ENAMETOOLONG);
    return nullptr;
  }
  // A device is not even opened, since opening some of them has effects.
  struct stat status {};
  if (stat(name, &status) == 0 && !S_ISREG(status.st_mode)) return Judged(name, status);

  int mode = (flags & H5F_ACC_RDWR) ? O_RDWR : O_RDONLY;
  if (flags & H5F_ACC_TRUNC) mode |= O_TRUNC;
  if (flags & H5F_ACC_CREAT) mode |= O_CREAT;
  if (flags & H5F_ACC_EXCL) mode |= O_EXCL;
  // Without blocking, so that a pipe put in its place since is seen rather than waited on.
  const int descriptor = open(name, mode | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    Fail("Open", H5E_CANTOPENFILE, "unable to open file", name, errno);
    return nullptr;
  }
  const auto give = [&](H5FD_t* result) {
    if (!result) close(descriptor);
    return result;
  };
  if (fstat(descriptor, &status) != 0) {
    Fail("Open", H5E_BADFILE, "unable to read the status of the file", name, errno);
    return give(nullptr);
  }
  if (!S_ISREG(status.st_mode)) return give(Judged(name, status));
  if (!Current.Stored.empty() && NotedFile(name, FileUse::Written)) return give(Refuse(name, true));
  if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    Fail("Open", H5E_CANTOPENFILE, "unable to make reads wait", name, errno);
    return give(nullptr);
  }

  auto* file = new (std::nothrow) GuardedFile{{}, descriptor, status.st_dev, status.st_ino};
  if (!file) {
    Fail("Open", H5E_CANTALLOC, "unable to allocate the file's record", name, ENOMEM);
    return give(nullptr);
  }
  file->EndOfFile = static_cast<haddr_t>(status.st_size);
  std::snprintf(file->Name, sizeof file->Name, "%s",
                Current.Stored.empty() ? Current.Named.c_str() : name);
  std::snprintf(OpenedLast, sizeof OpenedLast, "%s", file->Name);
  if (!Current.Stored.empty())
    NoteFileUse(name, FileUse::Read);
  else if (Current.NotesRead)
    NoteFileUse(Current.Named, FileUse::Read);
  return &file->Public;
}

herr_t Close(H5FD_t* file) {
  if (ReadFrom == Of(file)) ReadFrom = nullptr;
  const int result = close(Of(file)->Descriptor);
  const int error = errno;
  delete Of(file);
  return result == 0 ? 0 : Fail("Close", H5E_CANTCLOSEFILE, "unable to close file", "", error);
}

int Compare(const H5FD_t* one, const H5FD_t* other) {
  const GuardedFile &a = *Of(one), &b = *Of(other);
  if (a.Device != b.Device) return a.Device < b.Device ? -1 : 1;
  if (a.Inode != b.Inode) return a.Inode < b.Inode ? -1 : 1;
  return 0;
}

/// What the library's default driver offers, so that the library reads in the same way.
herr_t Query(const H5FD_t*, unsigned long* flags) {
  if (!flags) return 0;
  *flags = H5FD_FEAT_AGGREGATE_METADATA | H5FD_FEAT_ACCUMULATE_METADATA | H5FD_FEAT_DATA_SIEVE |
           H5FD_FEAT_AGGREGATE_SMALLDATA | H5FD_FEAT_POSIX_COMPAT_HANDLE |
           H5FD_FEAT_SUPPORTS_SWMR_IO;
#ifdef H5FD_FEAT_DEFAULT_VFD_COMPATIBLE
  *flags |= H5FD_FEAT_DEFAULT_VFD_COMPATIBLE;
#endif
  return 0;
}

haddr_t GetEndOfAddresses(const H5FD_t* file, H5FD_mem_t) { return Of(file)->EndOfAddresses; }

herr_t SetEndOfAddresses(H5FD_t* file, H5FD_mem_t, haddr_t address) {
  Of(file)->EndOfAddresses = address;
  return 0;
}

haddr_t GetEndOfFile(const H5FD_t* file, H5FD_mem_t) { return Of(file)->EndOfFile; }

herr_t GetHandle(H5FD_t* file, hid_t, void** handle) {
  *handle = &Of(file)->Descriptor;
  return 0;
}

herr_t Read(H5FD_t* file, H5FD_mem_t, hid_t, haddr_t address, std::size_t size, void* buffer) {
  if (ReadFrom != Of(file)) {
    ReadFrom = Of(file);
    std::memcpy(ReadLast, ReadFrom->Name, sizeof ReadLast);
  }
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t read =
        pread(Of(file)->Descriptor, bytes, std::min(size, MostBytesPerCall), address);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return Fail("Read", H5E_READERROR, "file read failed", "", errno);
    // Addresses beyond the end of the file read as zeros.
    if (read == 0) {
      std::memset(bytes, 0, size);
      break;
    }
    size -= read, address += read, bytes += read;
  }
  return 0;
}

herr_t Write(H5FD_t* file, H5FD_mem_t, hid_t, haddr_t address, std::size_t size,
             const void* buffer) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t written =
        pwrite(Of(file)->Descriptor, bytes, std::min(size, MostBytesPerCall), address);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return FailToChange("Write", H5E_WRITEERROR, "file write failed", errno);
    size -= written, address += written, bytes += written;
  }
  Of(file)->EndOfFile = std::max(Of(file)->EndOfFile, address);
  return 0;
}

herr_t Truncate(H5FD_t* file, hid_t, bool) {
  GuardedFile& guarded = *Of(file);
  if (guarded.EndOfAddresses == guarded.EndOfFile) return 0;
  if (ftruncate(guarded.Descriptor, static_cast<off_t>(guarded.EndOfAddresses)) != 0)
    return FailToChange("Truncate", H5E_SEEKERROR, "unable to extend or shorten file", errno);
  guarded.EndOfFile = guarded.EndOfAddresses;
  return 0;
}

/// A file system without locks is used without them, as the library's default does.
herr_t LockWith(H5FD_t* file, int operation) {
  if (flock(Of(file)->Descriptor, operation | LOCK_NB) == 0 || errno == ENOSYS) return 0;
  return Fail("Lock", H5E_BADFILE, "unable to lock or unlock file", "", errno);
}

herr_t Lock(H5FD_t* file, bool forWriting) {
  return LockWith(file, forWriting ? LOCK_EX : LOCK_SH);
}

herr_t Unlock(H5FD_t* file) { return LockWith(file, LOCK_UN); }

/// Members that a series lacks or that the driver does not need stay empty, as the library allows.
H5FD_class_t MakeDriverClass() {
  H5FD_class_t made{};
  MarkDriverClass(made);
  made.name = "korva_guarded";
  made.maxaddr = MaxAddress;
  made.fc_degree = H5F_CLOSE_WEAK;
  made.open = Open;
  made.close = Close;
  made.cmp = Compare;
  made.query = Query;
  made.get_eoa = GetEndOfAddresses;
  made.set_eoa = SetEndOfAddresses;
  made.get_eof = GetEndOfFile;
  made.get_handle = GetHandle;
  made.read = Read;
  made.write = Write;
  made.truncate = Truncate;
  made.lock = Lock;
  made.unlock = Unlock;
  constexpr H5FD_mem_t map[] = H5FD_FLMAP_DICHOTOMY;
  std::copy(std::begin(map), std::end(map), made.fl_map);
  return made;
}

}  // namespace

std::string NameForLibrary(const std::string& Name) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(Name, error);
  return error || absolute.native().size() >= PATH_MAX ? Name : absolute.string();
}

bool LibraryCanOpen(const std::string& Name) {
  return !LibraryNeedsTheFolderOfEveryFile || FolderCanBeNamed(NameForLibrary(Name).c_str());
}

hid_t GuardedFileAccess() {
  // Never closed: the library closes them when it ends, which may be after this program's data.
  static const hid_t made = [] {
    Checked(H5open(), "OpenThroughDriver - ModuleHDF5 - ERR00");
    LibraryInUse = VersionInUse();
    const H5FD_class_t driverClass = MakeDriverClass();
    const hid_t driver =
        Checked(H5FDregister(&driverClass), "OpenThroughDriver - ModuleHDF5 - ERR01");
    const hid_t access =
        Checked(H5Pcreate(H5P_FILE_ACCESS), "OpenThroughDriver - ModuleHDF5 - ERR02");
    Checked(H5Pset_driver(access, driver, nullptr), "OpenThroughDriver - ModuleHDF5 - ERR03");
    // The oldest format that holds what is written, as older readers of the suite expect: newer
    // series begin later by default.
    Checked(H5Pset_libver_bounds(access, H5F_LIBVER_EARLIEST, H5F_LIBVER_LATEST),
            "OpenThroughDriver - ModuleHDF5 - ERR04");
    return access;
  }();
  return made;
}

hid_t OpenThroughDriver(const std::string& Name, unsigned Flags) {
  const hid_t access = GuardedFileAccess();
  Current = {.Stored = {}, .Named = Name, .NotesRead = true};
  return H5Fopen(NameForLibrary(Name).c_str(), Flags, access);
}

hid_t CreateThroughDriver(const std::string& Name, std::string_view StopText) {
  const hid_t access = GuardedFileAccess();
  Current = {.Stored = {}, .Named = Name};
  MakingStop = StopText;
  const hid_t file = H5Fcreate(NameForLibrary(Name).c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access);
  MakingStop = {};
  return file;
}

hid_t ReopenThroughDriver(const std::string& Name) {
  const hid_t access = GuardedFileAccess();
  Current = {.Stored = {}, .Named = Name};
  return H5Fopen(NameForLibrary(Name).c_str(), H5F_ACC_RDWR, access);
}

std::string_view FileOpenedLast() { return OpenedLast; }

std::string_view FileReadLast() { return ReadLast; }

void BeginLinkSearch(const char* Stored, bool Quiet) {
  Current = {.Stored = Stored, .Named = {}, .Quiet = Quiet};
}

}  // namespace korva::hdf5
