#include "platform/Machine.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace korva {
namespace {

double OwnLimit() {
  rlimit own{RLIM_INFINITY, RLIM_INFINITY};
  getrlimit(RLIMIT_AS, &own);
  return static_cast<double>(own.rlim_cur);
}

double MachineLimit() {
  struct sysinfo machine {};
  if (sysinfo(&machine) != 0) return static_cast<double>(RLIM_INFINITY);
  return static_cast<double>(machine.totalram + machine.totalswap) * machine.mem_unit;
}

/// Whether the process's own limit on address space is below memory and swap.
bool UnderOwnLimit() { return OwnLimit() <= MachineLimit(); }

/// A line "Name:   N kB" of /proc/self/status, in bytes; 0 without it.
double StatusBytes(const char* name) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  const std::size_t length = std::strlen(name);
  double bytes = 0;
  for (char line[256]; std::fgets(line, sizeof line, status);)
    if (std::strncmp(line, name, length) == 0 && line[length] == ':')
      bytes = std::atof(line + length + 1) * 1024;
  std::fclose(status);
  return bytes;
}

}  // namespace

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

double MemoryLimit() { return std::min(OwnLimit(), MachineLimit()); }

double MemoryInUse() {
  if (!UnderOwnLimit()) return StatusBytes("VmRSS") + StatusBytes("VmSwap");
  // Freed memory stays mapped, and later allocations take it first.
  return StatusBytes("VmSize") - static_cast<double>(mallinfo2().fordblks);
}

double PeakMemoryInUse() { return StatusBytes(UnderOwnLimit() ? "VmPeak" : "VmHWM"); }

bool CanMap(double Bytes) {
  // Without access it takes no memory, but counts against the limit all the same.
  const auto size = static_cast<std::size_t>(Bytes);
  void* const place = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (place == MAP_FAILED) return false;
  munmap(place, size);
  return true;
}

}  // namespace korva
