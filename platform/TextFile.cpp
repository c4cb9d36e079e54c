#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/Screen.h"
#include "platform/Stop.h"

namespace korva {
namespace {

struct Connection {
  std::FILE* Stream;
  std::string Name;
};

std::map<int, Connection> Units;

bool Open(int unit, const std::string& name, const char* mode) {
  if (UnitInUse(unit)) return false;
  std::FILE* stream = std::fopen(name.c_str(), mode);
  if (stream) Units[unit] = {stream, name};
  return stream != nullptr;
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

bool SameFile(const std::string& Name, const std::string& Other) {
  std::error_code error;
  return std::filesystem::equivalent(Name, Other, error);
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
  return IsRegularFile(Name) && Open(Unit, Name, "rb");
}

bool OpenForWriting(int Unit, const std::string& Name) { return Open(Unit, Name, "wb"); }

bool CloseUnit(int Unit) {
  const auto entry = Units.extract(Unit);
  return entry && std::fclose(entry.mapped().Stream) == 0;
}

bool ReadLine(int Unit, std::string& Line, std::size_t MaxLength) {
  const Connection& file = FileOn(Unit, "ReadLine - TextFile - ERR01");
  Line.clear();
  std::size_t length = 0;
  int next;
  while ((next = std::getc(file.Stream)) != EOF && next != '\n')
    if (++length <= MaxLength) Line += static_cast<char>(next);
  if (std::ferror(file.Stream)) Fail("Cannot read ", file, "ReadLine - TextFile - ERR02");
  if (length <= MaxLength && Line.ends_with('\r')) Line.pop_back();
  return next != EOF || length > 0;
}

void WriteLine(int Unit, std::string_view Line) {
  const Connection& file = FileOn(Unit, "WriteLine - TextFile - ERR01");
  if (!Line.empty()) std::fwrite(Line.data(), 1, Line.size(), file.Stream);
  std::fputc('\n', file.Stream);
  if (std::fflush(file.Stream) != 0 || std::ferror(file.Stream))
    Fail("Cannot write ", file, "WriteLine - TextFile - ERR02");
}

}  // namespace korva
