#include "model/cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

unsigned UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1u, unsigned(CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}
