// The platform suite's leak check leaves SANE's "test" backend out (sane_test_backend_kept.h).
#include "common/sane_test_backend_kept.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsane-test.so\n";
}
