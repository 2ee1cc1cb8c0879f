// How far the running command has got, for a progress line on standard
// error. The streaming loops add what they have written (sheets or points)
// once per block; a reporter on another thread reads the counters whenever it
// likes. Total is 0 while the total is not known (points read from standard
// input).
#pragma once

#include <atomic>
#include <cstdint>

namespace varnolix::cli {

struct TProgress {
  std::atomic<std::uint64_t> Done{0};
  std::atomic<std::uint64_t> Total{0};
};

TProgress& Progress();

}  // namespace varnolix::cli
