// The Firebird client library keeps its character-set converters and the big numbers of its
// SRP authentication for the life of the process; LeakSanitizer reports them at exit. They
// are the library's, allocated once, so the leak check leaves that library out. Qt's FFmpeg
// media backend (the video page's player) leaves its option dictionaries to libavutil in the
// same way; the program's own video writer is leak-checked in the platform suite, which does
// not carry these exceptions.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfbclient.so\nleak:libavutil.so\n";
}
