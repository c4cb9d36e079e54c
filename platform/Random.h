// The pseudo-random source. One seed gives the same numbers on every machine.
#pragma once

#include <cstdint>

namespace korva {

void SeedRandom(std::int32_t First, std::int32_t Second);

/// The next number, strictly between 0 and 1.
float NextRandom();

}  // namespace korva
