#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "platform/FileUse.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {
namespace {

struct Connection {
  std::FILE* Stream;
  std::string Name;
};

std::map<int, Connection> Units;

bool Connect(int unit, const std::string& name, std::FILE* stream) {
  if (stream) Units[unit] = {stream, name};
  return stream != nullptr;
}

std::string IdentityOf(const struct stat& status) {
  return Join(std::to_string(status.st_dev), " ", std::to_string(status.st_ino));
}

/// The standard stream that goes to this file, where it is a regular file: the run writes into it
/// from its first line on.
std::optional<std::string> StreamInto(const struct stat& file) {
  constexpr std::pair<int, const char*> streams[] = {{STDOUT_FILENO, "standard output"},
                                                     {STDERR_FILENO, "standard error"}};
  for (const auto& [descriptor, name] : streams) {
    struct stat status {};
    if (S_ISREG(file.st_mode) && fstat(descriptor, &status) == 0 &&
        IdentityOf(status) == IdentityOf(file))
      return name;
  }
  return std::nullopt;
}

/// The file, made empty, if it is a regular file with no other name, and no standard stream goes
/// to it; else null. A pipe is not waited for, a device does not become the terminal, and a link is
/// not followed.
std::FILE* OwnFileForWriting(const std::string& name) {
  const int file =
      open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (file < 0) return nullptr;
  struct stat status {};
  const bool own = fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
                   !StreamInto(status);
  std::FILE* stream = own && ftruncate(file, 0) == 0 ? fdopen(file, "wb") : nullptr;
  if (!stream) close(file);
  return stream;
}

/// The folder of a name as it is written, "." for none, and the last part of the name.
std::pair<std::string, std::string> Split(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {".", name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

/// Where opening `name` to write makes a file that is not there yet: `name` itself, or where its
/// symbolic links lead, a relative target counting from the link's own folder. The names are only
/// put together; the system resolves them. None after more links than the system follows.
std::optional<std::string> PlaceToMake(std::string name) {
  constexpr int MostLinks = 40;
  for (int link = 0; link <= MostLinks; ++link) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
    std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length = readlink(name.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    const std::size_t slash = name.rfind('/');
    name = target.starts_with('/') || slash == std::string::npos
               ? target
               : Join(std::string_view(name).substr(0, slash + 1), target);
  }
  return std::nullopt;
}

const Connection& FileOn(int unit, std::string_view stopText) {
  const auto found = Units.find(unit);
  if (found == Units.end()) {
    Print("No file is open on unit ", unit);
    Stop(stopText);
  }
  return found->second;
}

[[noreturn]] void Fail(std::string_view what, const Connection& file, std::string_view stopText) {
  const std::string reason = std::strerror(errno);
  Print(what, file.Name, ": ", reason);
  Stop(stopText);
}

}  // namespace

bool FileExists(const std::string& Name) {
  std::error_code error;
  return std::filesystem::exists(Name, error);
}

bool IsRegularFile(const std::string& Name) {
  std::error_code error;
  return std::filesystem::is_regular_file(Name, error);
}

bool IsDirectory(const std::string& Name) {
  std::error_code error;
  return std::filesystem::is_directory(Name, error);
}

bool SameFile(const std::string& Name, const std::string& Other) {
  std::error_code error;
  return std::filesystem::equivalent(Name, Other, error);
}

std::string FileIdentity(const std::string& Name) {
  struct stat status {};
  if (stat(Name.c_str(), &status) == 0) return Join("file ", IdentityOf(status));
  // Where nothing is yet, the file would be made in a folder that the system names, through
  // whatever links, also when a name in between is "..".
  if (const std::optional<std::string> place = PlaceToMake(Name)) {
    const auto [folder, leaf] = Split(*place);
    if (stat(folder.c_str(), &status) == 0) return Join("folder ", IdentityOf(status), " ", leaf);
  }
  // No such file can be made, so it is no other.
  return Join("name ", Name);
}

std::optional<std::string> StreamInto(const std::string& Name) {
  struct stat status {};
  if (stat(Name.c_str(), &status) != 0) return std::nullopt;
  return StreamInto(status);
}

int WhyNotWritable(const std::string& Name) {
  struct stat status {};
  if (stat(Name.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return EISDIR;
    // Opening a device may have effects, and a pipe, once open, may be waited on.
    if (!S_ISREG(status.st_mode))
      return faccessat(AT_FDCWD, Name.c_str(), R_OK | W_OK, AT_EACCESS) == 0 ? 0 : errno;
    // The library opens a file that it makes to read it back too. An open of that kind is what the
    // system judges, rights and all else: a file that may only be appended to or not be changed at
    // all, a read-only file system, a program that runs. Without truncation the file comes to no
    // harm, and no lock is taken: the run's locks lock whole files, and stay with their own open.
    const int file = open(Name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return errno;
    close(file);
    return 0;
  }
  if (errno != ENOENT) return errno;
  const std::optional<std::string> place = PlaceToMake(Name);
  if (!place) return ELOOP;
  const std::string folder = Split(*place).first;
  if (stat(folder.c_str(), &status) != 0) return errno;
  if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

bool FileIsLocked(const std::string& Name) {
  // A network file system grants an exclusive lock only on a file that is open for writing.
  const int file = open(Name.c_str(), O_RDWR | O_NONBLOCK);
  if (file < 0) return false;
  const bool locked = flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(file);
  return locked;
}

bool UnitInUse(int Unit) { return Units.contains(Unit); }

bool OpenForReading(int Unit, const std::string& Name) {
  // A pipe or a device could keep a reader waiting, or reading, for ever.
  if (UnitInUse(Unit) || !IsRegularFile(Name) ||
      !Connect(Unit, Name, std::fopen(Name.c_str(), "rb")))
    return false;
  NoteFileUse(Name, FileUse::Read);
  return true;
}

bool OpenForWriting(int Unit, const std::string& Name) {
  if (UnitInUse(Unit) || !Connect(Unit, Name, OwnFileForWriting(Name))) return false;
  NoteFileUse(Name, FileUse::Written);
  return true;
}

bool CloseUnit(int Unit) {
  const auto entry = Units.extract(Unit);
  return entry && std::fclose(entry.mapped().Stream) == 0;
}

bool ReadLine(int Unit, std::string& Line, std::size_t MaxLength, bool* Ended) {
  const Connection& file = FileOn(Unit, "ReadLine - TextFile - ERR01");
  std::FILE* const stream = file.Stream;
  Line.clear();
  int next;
  while ((next = std::getc(stream)) != EOF && next != '\n' && Line.size() < MaxLength)
    Line += static_cast<char>(next);
  const bool atCap = next != EOF && next != '\n';
  bool ended = next == '\n';
  if (!atCap && Line.ends_with('\r')) {
    Line.pop_back();
    ended = true;
  } else if (atCap && next == '\r') {
    // The CR is the line's ending if LF or the end of the file follows; else it begins the rest,
    // and both characters are given back.
    const int after = std::getc(stream);
    ended = after == '\n' || after == EOF;
    if (!ended && std::fseek(stream, -2, SEEK_CUR) != 0)
      Fail("Cannot read ", file, "ReadLine - TextFile - ERR02");
  } else if (atCap) {
    std::ungetc(next, stream);
  }
  if (std::ferror(stream)) Fail("Cannot read ", file, "ReadLine - TextFile - ERR02");
  if (Ended) *Ended = ended;
  return atCap || ended || !Line.empty();
}

void WriteLine(int Unit, std::string_view Line) {
  const Connection& file = FileOn(Unit, "WriteLine - TextFile - ERR01");
  if (!Line.empty()) std::fwrite(Line.data(), 1, Line.size(), file.Stream);
  std::fputc('\n', file.Stream);
  if (std::fflush(file.Stream) != 0 || std::ferror(file.Stream))
    Fail("Cannot write ", file, "WriteLine - TextFile - ERR02");
}

}  // namespace korva
