// How a run ends.
#pragma once

#include <string>
#include <string_view>

namespace korva {

/// Ends the run with exit status 1. `Text`, unless it is empty, goes to standard error as one line.
/// Everything written to the screen and to text files before is kept.
[[noreturn]] void Stop(std::string_view Text = {});

/// Stops because memory could not be had.
[[noreturn]] void StopOutOfMemory();

/// What a stop learns of the cause of what failed.
struct StopCause {
  bool LackedMemory = false;
  /// A line that names another cause, or nothing. It must last until the process ends.
  std::string_view Line{};
};

/// Names the question that a stop with a text asks before it writes that text: what caused the
/// failure. The line of the cause, if any, comes after the notes and before the text. When memory
/// was lacking, the text is that of `StopOutOfMemory`, and without a line of the cause no notes
/// come before it either; a line says that what the run was working on asked for more memory than
/// there is. The question must get by without memory.
void SetStopQuestion(StopCause (*Question)());

/// While it lives, a stop first writes `Line` to the screen, after the lines of the notes that
/// were made before it and still live. It tells what the run was doing, where the stop itself
/// cannot. A stop for want of memory writes no notes, since what the run was working on is not at
/// fault. Notes end in the reverse order of their making.
class StopNote {
 public:
  explicit StopNote(std::string Line);
  StopNote(const StopNote&) = delete;
  StopNote& operator=(const StopNote&) = delete;
  ~StopNote();

 private:
  /// Writes the lines of all living notes, the oldest first, and forgets them, so that a stop
  /// within a stop does not repeat them.
  static void PrintAll();
  friend void Stop(std::string_view Text);

  std::string line_;
  const StopNote* older_;
};

/// Names the one action that saves open work before a stop ends the process.
void SetStopAction(void (*Action)());

/// From now on a failed allocation is a stop, and exceeding the file size limit is a failed write,
/// where either would otherwise kill the process with a signal.
void TrapResourceFailures();

}  // namespace korva
