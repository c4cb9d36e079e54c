// Uniform draws for test fixtures that are the same with every standard library. The engines of
// <random> are defined to the bit, but its distributions may map their numbers as they like, and do
// differ between libraries and their versions: a fixture drawn through them is another system.
#pragma once

namespace korva::test {

/// A number in [low, high) made from the next number of `engine` alone: the start of one of as
/// many equal steps as the engine has numbers. After rounding to a narrower type it may be `high`.
template <class Engine>
double Uniform(Engine& engine, double low, double high) {
  const double steps = static_cast<double>(Engine::max() - Engine::min()) + 1;
  return low + (high - low) * (static_cast<double>(engine() - Engine::min()) / steps);
}

}  // namespace korva::test
