#include <sstream>

#include "base/ModuleTime.h"
#include "platform/Machine.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

class RunClock : public InRun {
 protected:
  ~RunClock() override { KillComputeTime(id); }

  const TimeInstant begin{2004, 12, 31, 23, 30, 0}, end{2005, 1, 2, 0, 0, 0};
  int id = 0, status = -1;
};

TEST_F(RunClock, HandsBackWhatItWasGivenAndAdvances) {
  StartComputeTime(id, begin, end, 60, true, {}, -3.0f);
  ActualizeCurrentTime(id, 3600);
  ActualizeDT(id, 30);

  TimeInstant now, first, last;
  float step = 0, maxStep = 0, zone = 0;
  bool variable = false;
  GetComputeCurrentTime(id, now);
  GetComputeTimeLimits(id, &last, &first);
  GetComputeTimeStep(id, step);
  GetMaxComputeTimeStep(id, maxStep);
  GetGmtReference(id, &zone);
  GetVariableDT(id, &variable, &status);
  EXPECT_EQ(now, (TimeInstant{2005, 1, 1, 0, 30, 0}));
  EXPECT_EQ(std::pair(first, last), std::pair(begin, end));
  EXPECT_EQ(std::tuple(step, maxStep, zone, variable), std::tuple(30, NullReal, -3, true));
  EXPECT_EQ(status, StatusOk);
}

TEST_F(RunClock, RefusesWhatItsStateDoesNotAllow) {
  TimeInstant now = begin;
  GetComputeCurrentTime(0, now, &status);
  EXPECT_EQ(status, StatusOff);
  EXPECT_EQ(now, TimeInstant{});
  EXPECT_STOP(PrintProgress(7), "ModuleTime - LocateMe - ERR01");

  StartComputeTime(id, begin, end, 60, false);
  EXPECT_STOP(StartComputeTime(id, begin, end, 60, false), "ModuleTime - StartComputeTime - ERR01");
  EXPECT_STOP(GetComputeTimeLimits(id, nullptr),
              "Sub. GetComputeTimeLimits - ModuleTime -  Error01");

  Read_Lock(TimeModule, id);
  ActualizeCurrentTime(id, 60, &status);
  EXPECT_EQ(status, StatusUnknown);
  GetComputeCurrentTime(id, now);
  EXPECT_EQ(now, begin);
  Read_Unlock(TimeModule, id, "Test");

  AssociateInstance(TimeModule, id);
  KillComputeTime(id, &status);
  EXPECT_EQ(std::pair(id, status), std::pair(1, StatusUnknown));
  KillComputeTime(id, &status);
  EXPECT_EQ(std::pair(id, status), std::pair(0, StatusOk));
}

TEST_F(RunClock, TheReportPredictsOnlyOnceTimeHasPassed) {
  // Of a line whose figure depends on the machine, only the label and the width are known.
  const auto report = [&] {
    std::string text;
    for (std::string line : Lines(ScreenOf([&] { PrintProgress(id); }))) {
      for (const char* label : {" Elapsed", " Remaining", " Coef", " Seconds", " System", " End"})
        if (line.starts_with(label)) std::fill(line.begin() + 26, line.end(), '#');
      text += line + '\n';
    }
    return text;
  };
  StartComputeTime(id, begin, end, 60, false);
  EXPECT_EQ(report(),
            " -----Current Simulation Instant---------------------------\n"
            " Time Instant           : 2004:12:31:23:30: 0\n \n"
            " -----System Time------------------------------------------\n"
            " System time            : ###################\n");
  KillComputeTime(id);

  StartComputeTime(id, begin, end, 60, true);
  for (const float step : {30.0f, 90.0f, 45.0f}) {
    ActualizeDT(id, step);
    ActualizeCurrentTime(id, step);
  }
  EXPECT_EQ(report(),
            " -----Current Simulation Instant---------------------------\n"
            " Time Instant           : 2004:12:31:23:32:45\n"
            " Time Step              :          45.00s\n"
            " Min Time Step so far   :          30.00s\n"
            " Max Time Step so far   :          90.00s\n"
            " Average Time Step      :          55.00s\n\n"
            " -----CPU Time---------------------------------------------\n"
            " Elapsed                : ###############\n"
            " Remaining (aprox.)     : ###############\n"
            " Coeficient CPU / Model : ##############\n"
            " Seconds per Iteration  : ###############\n\n"
            " -----System Time------------------------------------------\n"
            " System time            : ###################\n"
            " End of the run         : ###################\n\n\n\n\n\n\n");
  EXPECT_FALSE(Contains(report(), "Seconds per Iteration"));
}

TEST_F(RunClock, TheFiguresOfALongRunAreRight) {
  // More steps than single precision can count, and a quarter of the run.
  constexpr int steps = 17'280'000;
  StartComputeTime(id, begin, begin + 4 * steps, 1, true);
  for (int step = 0; step < steps; ++step) ActualizeCurrentTime(id, 1);
  // The report has whole seconds, which would hide a prediction from a fraction of one.
  while (CPUSeconds() < 1) continue;

  const float cpuBefore = CPUSeconds();
  const std::string report = ScreenOf([&] { PrintProgress(id); });
  const float cpuAfter = CPUSeconds();
  EXPECT_TRUE(Contains(report, " Average Time Step      :           1.00s\n"));
  const auto after = [&](const char* label) {
    return report.substr(report.find(':', report.find(label)) + 1);
  };
  const auto date = [&](const char* label) {
    std::array<float, 6> components{};
    std::istringstream text(after(label));
    for (float& component : components) (text >> component).ignore();
    return InstantOf(components);
  };
  const int remaining = std::stoi(after("Remaining"));
  EXPECT_GE(remaining, static_cast<int>(3 * cpuBefore - 0.01f));
  EXPECT_LE(remaining, 3 * cpuAfter + 0.01f);
  EXPECT_NEAR(TimeLess(date("End of the run"), date("System time")), remaining, 1);
}

}  // namespace
}  // namespace korva::test
