#include "platform/Random.h"

#include <random>

namespace korva {
namespace {

std::mt19937 Engine;

}  // namespace

void SeedRandom(std::int32_t First, std::int32_t Second) {
  std::seed_seq seed{First, Second};
  Engine.seed(seed);
}

float NextRandom() {
  // The middle of one of 2^23 equal steps: exact in single precision, so never 0 or 1.
  return (static_cast<float>(Engine() >> 9) + 0.5f) / (1 << 23);
}

}  // namespace korva
