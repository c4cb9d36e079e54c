// What the tool does under a limit on its memory.

#include <sys/resource.h>

#include <charconv>

#include "tests/tool/Fixture.h"

namespace korva::test {
namespace {

using Memory = Extraction;

// The address sanitizer reserves far more address space than any limit here.
#ifndef __SANITIZE_ADDRESS__

/// The number that follows `label` in `text`, or -1.
long NumberAfter(const std::string& text, std::string_view label) {
  const std::size_t found = text.find(label);
  long number = -1;
  if (found != std::string::npos)
    std::from_chars(text.data() + found + label.size(), text.data() + text.size(), number);
  return number;
}

TEST_F(Memory, ALimitBelowTheNeedIsRefusedBeforeAnyOutputAndTheNeedSuffices) {
  // A field of 4 MB, so that the run needs clearly more than reading its plan.
  const Extents large{40, 100, 250};
  {
    const PlainFile file = Input();
    file.Remove("/Results/temperature/T_00001");
    PutUnits(file.Put("/Results/temperature/T_00001", large, {}), "degC");
  }
  const std::string earlier = "the output of an earlier run";
  WriteFile("out.hdf5", earlier);
  const auto runUnder = [&](long mebibytes) {
    return Run(Temperature + "START_TIME : 2010 1 1 0 0 0\nEND_TIME : 2010 1 1 0 0 0\n", [&] {
      const rlim_t bytes = static_cast<rlim_t>(mebibytes) << 20;
      const rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_AS, &limit);
    });
  };
  const auto expectRefused = [&](const Outcome& outcome, long mebibytes) {
    EXPECT_TRUE(Stopped(outcome, "RequireRoom - ModuleOstrel - ERR10",
                        " MiB of memory, but may have only " + std::to_string(mebibytes) + " MiB."))
        << mebibytes << " MiB";
    EXPECT_TRUE(ReadFile("out.hdf5") == earlier) << mebibytes << " MiB";
  };

  // From a limit below which the program cannot even be loaded or start, up to one at which the
  // plan is made and the need of the whole run is known.
  long need = -1, mebibytes = 16;
  for (bool started = false;; ++mebibytes) {
    ASSERT_LT(mebibytes, 100);
    const Outcome outcome = runUnder(mebibytes);
    started |= Contains(outcome.Screen, "This run needs ");
    if (started)
      expectRefused(outcome, mebibytes);
    else
      EXPECT_TRUE(outcome.Status == 127 || Stopped(outcome, "Out of memory.")) << mebibytes;
    if ((need = NumberAfter(outcome.Screen, "This run needs about ")) > 0) break;
  }
  EXPECT_GT(need, mebibytes);
  expectRefused(runUnder(need - 1), need - 1);
  EXPECT_EQ(runUnder(need).Status, 0);
  EXPECT_EQ(Output().ExtentsOf("/Results/temperature/temperature_00001"), large);
}
#endif

}  // namespace
}  // namespace korva::test
