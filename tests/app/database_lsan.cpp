// The Firebird client library keeps its character-set converters and the big numbers of its
// SRP authentication for the life of the process; LeakSanitizer reports them at exit. They
// are the library's, allocated once, so the leak check leaves that library out. Qt's FFmpeg
// media backend (the video page's player) leaves its option dictionaries to libavutil in the
// same way, and the libraries it opens at run time (GLib's main context, the SRT transport)
// keep their blocks and the loader's dependency lists; the program's own video writer is
// leak-checked in the platform suite, which does not carry these exceptions. The sound
// server's client (alarm sounds), the print system's library (print previews) and, under a
// real X server, the session bus's library (the platform's accessibility and theme lookups)
// keep their globals the same way. The loader's thread vectors (grown when a library with
// thread-local storage is opened while threads run, as the video writer's libraries are at the
// first video) are reached only from the threads' own control blocks, which the check below
// does not read; the loader also keeps the names of a library opened under another name (the
// network's TLS back end opening the system's SSL library) out of the check's sight. SANE's
// "test" backend, which the scan pages' tests use, keeps the names of the devices it lists
// (sane_test_backend_kept.h).
#include "common/sane_test_backend_kept.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfbclient.so\nleak:libavutil.so\nleak:libglib-2.0.so\nleak:libsrt-gnutls.so\n"
           "leak:_dl_map_object_deps\nleak:_dl_resize_dtv\nleak:add_name_to_object\n"
           "leak:libpulse.so\nleak:libcups.so\nleak:libdbus-1.so\nleak:libsane-test.so\n";
}

// The media backend's threads carry thread-local storage of libraries opened at run time,
// which the leak check's reading of thread-local storage crashes on at exit ("Tracer caught
// signal 11"). Without that reading the check can only report more, never less: a block
// reachable only from thread-local storage is reported.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
