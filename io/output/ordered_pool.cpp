#include "io/output/ordered_pool.h"

#include <sched.h>

namespace varnolix {

unsigned HardwareThreads() {
#ifdef __EMSCRIPTEN__
  // The web edition runs in one worker without shared memory: one thread.
  return 1;
#else
  // The processors this process may run on (taskset and cgroups narrow them),
  // not every processor of the machine.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
#endif
}

}  // namespace varnolix
