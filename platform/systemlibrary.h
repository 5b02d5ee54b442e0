#pragma once
// System libraries loaded at their first use instead of with the program.
//
// Each library the program links is loaded, relocated and bound before main runs, with the
// libraries it links in turn: libzip and libxlsxwriter bring OpenSSL's libcrypto, the scanner
// library brings libxml2 and udev, and together with the USB and QR code libraries they made
// about a tenth of the way from a start to the login window. None of them is needed before the
// practitioner asks for an archive, a workbook, a scan, a USB plate or a QR code, so each is
// reached through a table of its functions, filled the first time any of them is asked for
// (by any thread), and loaded by its versioned name (the one the build linked against, so the
// table's types are those of the library loaded). A library stays loaded for the run.
//
// A table is declared with the list of its functions:
//
//     #define VANTRI_LIBFOO_FUNCTIONS(X) X(foo_open) X(foo_close)
//     struct TLibfoo {
//         VANTRI_LIBFOO_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
//     };
//     const TLibfoo& Libfoo(); // throws platform::TSystemLibraryMissing
//
// and defined with VANTRI_SYSTEM_LIBRARY_TABLE(TLibfoo, Libfoo, "libfoo.so.1", VANTRI_LIBFOO_FUNCTIONS).
#include <QString>

#include <stdexcept>

namespace platform {

// A library or one of its functions that cannot be found; what() says which, in the user's
// language.
class TSystemLibraryMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds functions in the library `soname`, loading it at construction. Failure() is empty
// while the library and every function asked for were found; otherwise it names the first
// that was not.
class TSystemLibraryLookup {
public:
    explicit TSystemLibraryLookup(const char* soname);
    template <class F> void operator()(F*& pointer, const char* name) {
        pointer = reinterpret_cast<F*>(Find(name));
    }
    const QString& Failure() const { return failure_; }

private:
    void* Find(const char* name);
    const char* soname_;
    void* handle_ = nullptr;
    QString failure_;
};

} // namespace platform

#define VANTRI_SYSTEM_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
#define VANTRI_SYSTEM_FUNCTION_LOOKUP(name) lookup(table.name, #name);
// Defines `const Table& Accessor()`: the table filled once, or TSystemLibraryMissing thrown at
// every call when the library or one of its functions is missing. The table is never destroyed,
// so that an object ended during the program's exit can still call the library.
#define VANTRI_SYSTEM_LIBRARY_TABLE(Table, Accessor, soname, FUNCTIONS)                                      \
    const Table& Accessor() {                                                                                \
        struct TLoaded {                                                                                     \
            Table table;                                                                                     \
            QString failure;                                                                                 \
        };                                                                                                   \
        static const TLoaded& loaded = *new TLoaded([] {                                                     \
            TLoaded result;                                                                                  \
            Table& table = result.table;                                                                     \
            platform::TSystemLibraryLookup lookup(soname);                                                   \
            FUNCTIONS(VANTRI_SYSTEM_FUNCTION_LOOKUP)                                                         \
            result.failure = lookup.Failure();                                                               \
            return result;                                                                                   \
        }());                                                                                                \
        if (!loaded.failure.isEmpty()) throw platform::TSystemLibraryMissing(loaded.failure.toStdString());  \
        return loaded.table;                                                                                 \
    }
