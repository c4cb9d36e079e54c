// What the tests share: a scratch directory, a started run, and ways to see output and stops.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Set where the address sanitizer is built in, which reserves far more address space than any
// limit of a test and reports a failed allocation itself. GCC says so with a macro, Clang only as
// a feature.
#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_ADDRESS_SANITIZER 1
#endif
#endif

namespace korva::test {

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view content);
std::vector<std::string> Lines(const std::string& text);

::testing::AssertionResult Contains(const std::string& text, std::string_view part);

/// What `action` writes to standard output.
std::string ScreenOf(const std::function<void()>& action);

/// The seconds that a process of RunApart, and a test that could wait on a pipe, may take: so a
/// wait that would never end fails. Only a guard against a hang, with room for the slowest honest
/// run, which takes some 4 s under the sanitizers, on a machine whose every core is busy.
inline constexpr unsigned TimeLimit = 60;

/// How a process ended.
struct Outcome {
  int Status;  ///< The exit status, or 128 plus the signal.
  std::string Screen, Errors;
};

/// Runs `action` in a process of its own, which exits with 0 if it returns. One that still runs
/// after `TimeLimit` seconds, also after an exec, is ended, and the test fails.
Outcome RunApart(const std::function<void()>& action);

/// Ends the test process with a failure that says why, if it has not been destroyed `TimeLimit`
/// seconds after it was made: for a test that could wait for ever in its own process.
class Deadline {
 public:
  Deadline();
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
};

/// Whether the process ended with status 1 and `text` as the last line of standard error, or with
/// nothing there when `text` is empty, and had `screenPart` somewhere on its screen.
::testing::AssertionResult Stopped(const Outcome& outcome, std::string_view text,
                                   std::string_view screenPart = {});

/// A death test: EXPECT_STOP(statement, stop text[, part of the screen]).
#define EXPECT_STOP(statement, ...) \
  EXPECT_TRUE(::korva::test::Stopped(::korva::test::RunApart([&] { statement; }), __VA_ARGS__))

/// From now on no file of this process can grow beyond `bytes`, as on a full disk: a write fails
/// where it would go beyond.
void LimitFileSize(std::size_t bytes);

/// Lets this process map no more than `bytes` beyond what it has mapped now.
void LimitMemoryBeyondMapped(std::size_t bytes);

/// Works in a new, empty directory.
class InScratchDirectory : public ::testing::Test {
 protected:
  InScratchDirectory();
  ~InScratchDirectory() override;

 private:
  std::filesystem::path home_, scratch_;
};

/// The same, with a run started: the two logs are open.
class InRun : public InScratchDirectory {
 protected:
  InRun();
  ~InRun() override;

  static std::string MessageLog() { return ReadFile("Error_and_Messages_1.log"); }
  static std::string KeywordLog() { return ReadFile("UsedKeyWords_1.dat"); }
};

}  // namespace korva::test
