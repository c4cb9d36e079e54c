#include "platform/Machine.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <ctime>

namespace korva {

LocalTime LocalTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int>(now.tv_nsec / 1'000'000)};
}

float CPUSeconds() {
  return static_cast<float>(static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
}

double MemoryLimit() {
  rlimit own{RLIM_INFINITY, RLIM_INFINITY};
  getrlimit(RLIMIT_AS, &own);
  const double limit = static_cast<double>(own.rlim_cur);
  struct sysinfo machine {};
  if (sysinfo(&machine) != 0) return limit;
  return std::min(limit,
                  static_cast<double>(machine.totalram + machine.totalswap) * machine.mem_unit);
}

}  // namespace korva
