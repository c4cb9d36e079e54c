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

}  // namespace korva
