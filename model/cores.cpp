#include "model/cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

unsigned UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1u, unsigned(CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunOnThreads(unsigned threads, const std::function<void()>& work) {
    std::vector<std::thread> pool;
    try {
        for (unsigned t = 1; t < threads; ++t)
            pool.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked: the ones running and this one share the work.
    }
    work();
    for (std::thread& t : pool)
        t.join();
}
