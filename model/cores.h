#pragma once
// How many threads a computation over many frames or bytes may use.

// The cores this process may run on (its affinity), at least 1.
unsigned UsableCores();
