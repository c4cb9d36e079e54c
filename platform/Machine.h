// The clocks and the memory of the machine.
#pragma once

namespace korva {

struct LocalTime {
  int Year, Month, Day, Hour, Minute, Second, Millisecond;
};

LocalTime LocalTimeNow();

/// Processor time that this process has used, in seconds.
float CPUSeconds();

/// The most bytes that this process could ever hold: memory and swap, or its own lower limit.
double MemoryLimit();

/// The bytes of `MemoryLimit` that this process takes already. Its own limit counts address space,
/// so under it that is what the process has mapped, less what its allocator keeps free for reuse;
/// otherwise it is what the process holds in memory and swap.
double MemoryInUse();

/// The most of `MemoryLimit` that this process has taken so far: its peak address space under its
/// own limit, else the most that it held in memory.
double PeakMemoryInUse();

/// Whether this process could map `Bytes` more now, within its own limit on address space.
bool CanMap(double Bytes);

}  // namespace korva
