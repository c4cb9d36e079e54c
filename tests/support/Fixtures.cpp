#include "tests/support/Fixtures.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

void EndForTakingTooLong(int) {
  [[maybe_unused]] const auto written =
      write(STDERR_FILENO, deadlineText.data(), deadlineText.size());
  std::_Exit(1);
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
  std::filesystem::current_path(scratch_);
}

InScratchDirectory::~InScratchDirectory() {
  std::filesystem::current_path(home_);
  std::filesystem::remove_all(scratch_);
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
