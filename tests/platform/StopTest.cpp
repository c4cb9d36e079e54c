// What a stop writes, and the memory that the process is said to take.

#include "platform/Stop.h"

#include <sys/resource.h>

#include <memory>
#include <vector>

#include "platform/Machine.h"
#include "tests/support/Fixtures.h"

namespace korva {
namespace {

using test::Outcome;
using test::RunApart;
using test::Stopped;

TEST(Stop, AWantOfMemoryBlamesNothingThatTheRunWasWorkingOn) {
  const auto withNote = [](auto stop) {
    return RunApart([&] {
      const StopNote note("Instant 3 cannot be read from the input: /Results/T_00003");
      stop();
    });
  };
  const Outcome damaged = withNote([] { Stop("Read - ERR05"); });
  EXPECT_TRUE(Stopped(damaged, "Read - ERR05", "Instant 3 cannot be read"));
  for (const auto& outcome : {withNote(StopOutOfMemory), withNote([] {
                                SetStopQuestion([] { return StopCause{.LackedMemory = true}; });
                                Stop("Read - ERR05");
                              })}) {
    EXPECT_TRUE(Stopped(outcome, "Out of memory."));
    EXPECT_FALSE(test::Contains(outcome.Screen, "cannot be read"));
  }
}

// The address sanitizer reserves far more address space than any limit here.
#ifndef OSTREL_ADDRESS_SANITIZER
TEST(Machine, MemoryThatTheAllocatorKeepsFreeIsNotInUse) {
  const Outcome outcome = RunApart([] {
    const rlimit limit{rlim_t{4} << 30, rlim_t{4} << 30};
    setrlimit(RLIMIT_AS, &limit);
    // Blocks below the size that the allocator maps apart, and one kept last, so that freeing
    // them leaves them to the allocator.
    std::vector<std::unique_ptr<char[]>> blocks(400);
    for (auto& block : blocks) block = std::make_unique<char[]>(100'000);
    const auto last = std::make_unique<char[]>(100'000);
    const double held = MemoryInUse();
    blocks.clear();
    if (MemoryInUse() > held - 0.9 * 400 * 100'000) Stop("MemoryInUse counts free blocks");
  });
  EXPECT_EQ(outcome.Status, 0) << outcome.Errors;
}
#endif

}  // namespace
}  // namespace korva
