// The Firebird client library keeps its character-set converters and the big numbers of its
// SRP authentication for the life of the process; LeakSanitizer reports them at exit. They
// are the library's, allocated once, so the leak check leaves that library out.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfbclient.so\n";
}
