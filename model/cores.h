#pragma once
// How many threads a computation over many frames or bytes may use, and running it on them.
#include <functional>

// The cores this process may run on (its affinity), at least 1.
unsigned UsableCores();

// Runs `work` on this thread and on up to `threads` - 1 more, and waits for them all; each call
// takes its share of the computation (e.g. items of an atomic counter) until none is left. A
// thread that cannot be started leaves its share to the others.
void RunOnThreads(unsigned threads, const std::function<void()>& work);
