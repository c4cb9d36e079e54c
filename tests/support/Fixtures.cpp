#include "tests/support/Fixtures.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/ModuleGlobalData.h"

namespace korva::test {
namespace {

/// Reads a temporary file from its start and closes it.
std::string Drain(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int next; (next = std::getc(file)) != EOF;) text += static_cast<char>(next);
  std::fclose(file);
  return text;
}

/// What a test that has run out of time leaves on standard error.
std::string deadlineText;
/// The scratch directory of the test, as a text that a signal handler may use; empty outside one.
char scratchText[PATH_MAX];

void EndForTakingTooLong(int) {
  [[maybe_unused]] const auto written =
      write(STDERR_FILENO, deadlineText.data(), deadlineText.size());
  // The scratch directory goes too, by a program of the system, since the test's own process may
  // be stopped anywhere, as in the allocator.
  if (scratchText[0] != '\0') {
    const pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", "chmod -R u+rwx -- \"$0\"; rm -rf -- \"$0\"", scratchText,
            nullptr);
      _exit(127);
    }
    if (child > 0) waitpid(child, nullptr, 0);
  }
  std::_Exit(1);
}

/// Gives the owner of each directory below `top` the rights to read, enter and change it, and
/// lets every file there be changed, as far as this process may.
void GiveBackRights(const std::filesystem::path& top) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::permissions(top, fs::perms::owner_all, fs::perm_options::add, error);
  for (fs::recursive_directory_iterator entry(top, error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::file_type type = entry->symlink_status(error).type();
    if (type == fs::file_type::directory)
      fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    // A file that may only grow, or not change at all, cannot be removed either.
    if (type == fs::file_type::directory || type == fs::file_type::regular) {
      const int file = open(entry->path().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
      int flags = 0;
      if (file >= 0 && ioctl(file, FS_IOC_GETFLAGS, &flags) == 0 &&
          (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) {
        flags &= ~(FS_APPEND_FL | FS_IMMUTABLE_FL);
        ioctl(file, FS_IOC_SETFLAGS, &flags);
      }
      if (file >= 0) close(file);
    }
    error.clear();
  }
}

/// Removes the scratch directory with all that it holds, also where a test took rights away;
/// a test that leaves one that cannot be removed fails.
void RemoveScratch(const std::filesystem::path& scratch) {
  std::error_code error;
  if (std::filesystem::remove_all(scratch, error); !error) return;
  GiveBackRights(scratch);
  if (std::filesystem::remove_all(scratch, error); !error) return;
  ADD_FAILURE() << "The scratch directory " << scratch << " cannot be removed: " << error.message();
}

}  // namespace

std::string ReadFile(const std::filesystem::path& path) {
  std::ostringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

::testing::AssertionResult Contains(const std::string& text, std::string_view part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << '"' << part << "\" is not in:\n" << text;
}

std::string ScreenOf(const std::function<void()>& action) {
  ::testing::internal::CaptureStdout();
  action();
  return ::testing::internal::GetCapturedStdout();
}

Outcome RunApart(const std::function<void()>& action) {
  std::FILE* screen = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // A process that waits for ever, as on a pipe, is ended by the alarm, which outlives an exec.
    std::signal(SIGALRM, SIG_DFL);
    alarm(TimeLimit);
    dup2(fileno(screen), STDOUT_FILENO);
    dup2(fileno(errors), STDERR_FILENO);
    action();
    std::fflush(nullptr);
    std::_Exit(0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    ADD_FAILURE() << "The process was ended for taking longer than " << TimeLimit << " s";
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Drain(screen),
          Drain(errors)};
}

Deadline::Deadline() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = test ? std::string(test->test_suite_name()) + '.' + test->name() : "";
  deadlineText = "\nThe test " + name + " was ended for taking longer than " +
                 std::to_string(TimeLimit) + " s\n";
  std::signal(SIGALRM, EndForTakingTooLong);
  alarm(TimeLimit);
}

Deadline::~Deadline() {
  alarm(0);
  std::signal(SIGALRM, SIG_DFL);
}

::testing::AssertionResult Stopped(const Outcome& outcome, std::string_view text,
                                   std::string_view screenPart) {
  const std::vector<std::string> errors = Lines(outcome.Errors);
  const bool textIsRight = text.empty() ? errors.empty() : !errors.empty() && errors.back() == text;
  if (outcome.Status == 1 && textIsRight) return Contains(outcome.Screen, screenPart);
  return ::testing::AssertionFailure() << "expected the stop \"" << text << "\", but the status is "
                                       << outcome.Status << "\nscreen:\n"
                                       << outcome.Screen << "errors:\n"
                                       << outcome.Errors;
}

InScratchDirectory::InScratchDirectory() : home_(std::filesystem::current_path()) {
  std::string pattern = std::filesystem::temp_directory_path() / "ostrel-test-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  scratch_ = pattern;
  pattern.copy(scratchText, sizeof scratchText - 1);
  std::filesystem::current_path(scratch_);
}

InScratchDirectory::~InScratchDirectory() {
  std::filesystem::current_path(home_);
  RemoveScratch(scratch_);
  scratchText[0] = '\0';
}

InRun::InRun() {
  ScreenOf([] { StartupKorva("Test"); });
}

InRun::~InRun() {
  UnitsManager(LogUnit, CloseFile);
  UnitsManager(KeywordLogUnit, CloseFile);
}

void LimitFileSize(std::size_t bytes) {
  // Else the process would be killed where the write fails.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

void LimitMemoryBeyondMapped(std::size_t bytes) {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t mapped = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE);
  const rlimit limit{mapped + bytes, RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace korva::test
