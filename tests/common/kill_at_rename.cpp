// Preloaded into a child process by the kill tests: the process is killed (SIGKILL, as a power
// cut or a task manager stops a program) at its n-th rename whose source or destination path
// holds a given text, before that rename is made.
//
//   VANTRI_KILL_AT_RENAME=n            the rename to stop at (counted from 1); unset: none
//   VANTRI_KILL_RENAME_MATCH=text      only the renames of paths holding text are counted
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

bool Counted(const char* from, const char* to) {
    static int seen = 0;
    const char* at = std::getenv("VANTRI_KILL_AT_RENAME");
    const char* match = std::getenv("VANTRI_KILL_RENAME_MATCH");
    if (!at || !match) return false;
    if (!(from && std::strstr(from, match)) && !(to && std::strstr(to, match))) return false;
    return ++seen == std::atoi(at);
}

template <class F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int rename(const char* from, const char* to) {
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    if (Counted(from, to)) std::raise(SIGKILL);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    if (Counted(from, to)) std::raise(SIGKILL);
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    static const auto real = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (Counted(from, to)) std::raise(SIGKILL);
    return real(fromDir, from, toDir, to, flags);
}

} // extern "C"
