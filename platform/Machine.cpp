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

double LimitOf(int resource) {
  rlimit own{RLIM_INFINITY, RLIM_INFINITY};
  getrlimit(resource, &own);
  return static_cast<double>(own.rlim_cur);
}

double MachineLimit() {
  struct sysinfo machine {};
  if (sysinfo(&machine) != 0) return static_cast<double>(RLIM_INFINITY);
  return static_cast<double>(machine.totalram + machine.totalswap) * machine.mem_unit;
}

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

namespace {

/// The limit that binds this process, and what it counts of what the process takes now.
struct Binding {
  enum { Machine, AddressSpace, Data } Kind;
  double Limit, InUse;
};

/// Of the process's own limits on its address space and on its data, which count what it has
/// mapped and what it has mapped privately and writable, the one that leaves it less room; the
/// machine's memory and swap where neither is below them. Freed memory stays mapped, and later
/// allocations take it first.
Binding Bound() {
  Binding bound{Binding::Machine, MachineLimit(), -1};
  const double freed = static_cast<double>(mallinfo2().fordblks);
  const struct {
    decltype(Binding::Kind) kind;
    int resource;
    const char* counted;
  } limits[] = {{Binding::AddressSpace, RLIMIT_AS, "VmSize"},
                {Binding::Data, RLIMIT_DATA, "VmData"}};
  for (const auto& own : limits) {
    const double limit = LimitOf(own.resource);
    if (limit > bound.Limit && bound.Kind == Binding::Machine) continue;
    const double inUse = StatusBytes(own.counted) - freed;
    if (bound.Kind == Binding::Machine || limit - inUse < bound.Limit - bound.InUse)
      bound = {own.kind, limit, inUse};
  }
  if (bound.Kind == Binding::Machine) bound.InUse = StatusBytes("VmRSS") + StatusBytes("VmSwap");
  return bound;
}

}  // namespace

double MemoryLimit() { return Bound().Limit; }

double MemoryInUse() { return Bound().InUse; }

double PeakMemoryInUse() {
  switch (Bound().Kind) {
    case Binding::AddressSpace:
      return StatusBytes("VmPeak");
    case Binding::Data:
      // The system keeps no peak of the data. What else is mapped, the program and its libraries,
      // stays as it was mapped at the start.
      return StatusBytes("VmPeak") - (StatusBytes("VmSize") - StatusBytes("VmData"));
    case Binding::Machine:
      break;
  }
  return StatusBytes("VmHWM");
}

bool CanMap(double Bytes) {
  // Private and writable, it counts against both limits of the process; untouched and unreserved,
  // it takes no memory.
  const auto size = static_cast<std::size_t>(Bytes);
  void* const place = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (place == MAP_FAILED) return false;
  munmap(place, size);
  return true;
}

}  // namespace korva
