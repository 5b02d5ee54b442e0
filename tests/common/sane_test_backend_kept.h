#pragma once
// SANE's "test" backend keeps memory for the life of the process (the picture buffer of a scan
// cancelled in the middle of its reading, the names of the devices it lists); LeakSanitizer
// reports it at exit. The leak checks leave that backend out ("leak:libsane-test.so"), which
// needs the backend still loaded at exit to be named: it is kept loaded for the whole process.
#include <dlfcn.h>

#include <initializer_list>

namespace sane_test_backend {
inline const bool kKept = [] {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1",
                             "/usr/lib/sane/libsane-test.so.1", "/usr/lib64/sane/libsane-test.so.1"})
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE)) return true;
    return false;
}();
} // namespace sane_test_backend
