// The clocks and the memory of the machine.
#pragma once

namespace korva {

struct LocalTime {
  int Year, Month, Day, Hour, Minute, Second, Millisecond;
};

LocalTime LocalTimeNow();

/// Processor time that this process has used, in seconds.
float CPUSeconds();

/// The most bytes that this process could ever hold: memory and swap, or one of its own lower
/// limits, on its address space or on its data, whichever leaves it less room now.
double MemoryLimit();

/// The bytes of `MemoryLimit` that this process takes already, less what its allocator keeps free
/// for reuse. Under its limit on address space that is what it has mapped; under its limit on data,
/// what it has mapped privately and writable; otherwise what it holds in memory and swap.
double MemoryInUse();

/// The most of `MemoryLimit` that this process has taken so far: its peak address space under that
/// limit, the same less what it maps beside its data under the limit on data, else the most that it
/// held in memory.
double PeakMemoryInUse();

/// Whether this process could map `Bytes` more now, within its own limits on address space and on
/// data.
bool CanMap(double Bytes);

}  // namespace korva
