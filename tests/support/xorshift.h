// The generator of the property tests' random cases: Marsaglia's xorshift64
// (shifts 13, 7, 17), small and fast, the same numbers from a seed on every
// platform.
#pragma once

#include <cstdint>

namespace varnolix::test {

class TXorShift64 {
 public:
  explicit TXorShift64(std::uint64_t Seed) : State_(Seed) {}
  std::uint64_t operator()() {
    State_ ^= State_ << 13;
    State_ ^= State_ >> 7;
    State_ ^= State_ << 17;
    return State_;
  }

 private:
  std::uint64_t State_;
};

}  // namespace varnolix::test
