// SANE's "test" backend keeps the picture buffer of a scan cancelled in the middle of its
// reading (the scanner stand-in's end during a scan); LeakSanitizer reports it at exit. It is
// the backend's own, so the leak check leaves that backend out. The backend is kept loaded
// for the whole process, so that the report can name it after SANE has let it go.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsane-test.so\n";
}

namespace {
const bool kKeepTestBackend = [] {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1",
                             "/usr/lib/sane/libsane-test.so.1", "/usr/lib64/sane/libsane-test.so.1"})
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE)) return true;
    return false;
}();
} // namespace
