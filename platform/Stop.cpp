#include "platform/Stop.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/Screen.h"

namespace korva {
namespace {

constexpr std::string_view OutOfMemoryText = "Out of memory.";

void (*StopAction)() = nullptr;
StopCause (*StopQuestion)() = nullptr;
const StopNote* NewestNote = nullptr;

}  // namespace

StopNote::StopNote(std::string Line) : line_(std::move(Line)), older_(NewestNote) {
  NewestNote = this;
}

StopNote::~StopNote() { NewestNote = older_; }

void StopNote::PrintAll() {
  // Without a list of its own, since memory may have run out.
  const auto printFrom = [](const auto& self, const StopNote* note) -> void {
    if (!note) return;
    self(self, note->older_);
    PrintLine(note->line_);
  };
  printFrom(printFrom, std::exchange(NewestNote, nullptr));
}

void Stop(std::string_view Text) {
  std::fflush(nullptr);
  // Taken out first, so that a stop inside the question does not ask it again.
  const auto question = std::exchange(StopQuestion, nullptr);
  const StopCause cause =
      !Text.empty() && Text != OutOfMemoryText && question ? question() : StopCause{};
  if (cause.LackedMemory) Text = OutOfMemoryText;
  // The notes would blame what the run was working on for the want of memory, unless the cause
  // says that it asked for more than there is.
  if (Text == OutOfMemoryText && cause.Line.empty()) {
    NewestNote = nullptr;
  } else {
    StopNote::PrintAll();
    if (!cause.Line.empty()) PrintLine(cause.Line);
  }
  if (!Text.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(Text.size()), Text.data());
  // Taken out first, so that a stop inside the action does not run it again.
  if (const auto action = std::exchange(StopAction, nullptr)) action();
  // No exit handlers: that of the HDF5 library crashes once a write has failed.
  std::_Exit(EXIT_FAILURE);
}

void StopOutOfMemory() { Stop(OutOfMemoryText); }

void SetStopQuestion(StopCause (*Question)()) { StopQuestion = Question; }

void SetStopAction(void (*Action)()) { StopAction = Action; }

void TrapResourceFailures() {
  std::set_new_handler(StopOutOfMemory);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace korva
