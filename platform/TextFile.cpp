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

/// The file, made empty, if it is a regular file with no other name; else null. A pipe is not
/// waited for, a device does not become the terminal, and a link is not followed.
std::FILE* OwnFileForWriting(const std::string& name) {
  const int file =
      open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (file < 0) return nullptr;
  struct stat status {};
  const bool own = fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
  std::FILE* stream = own && ftruncate(file, 0) == 0 ? fdopen(file, "wb") : nullptr;
  if (!stream) close(file);
  return stream;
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
  if (struct stat status{}; stat(Name.c_str(), &status) == 0)
    return Join("file ", std::to_string(status.st_dev), " ", std::to_string(status.st_ino));
  // A symbolic link that leads nowhere yet is followed to where the file would be made. The system
  // follows as many in one name.
  constexpr int MostLinks = 40;
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path = Name;
  for (int link = 0; link < MostLinks && fs::is_symlink(path, error); ++link) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  const fs::path place = fs::weakly_canonical(fs::absolute(path, error), error);
  return Join("place ", error ? Name : place.string());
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
