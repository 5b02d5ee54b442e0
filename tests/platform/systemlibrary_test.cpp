// The system libraries loaded at their first use: a table is filled from the library by its
// versioned name, and a missing library or function is said, by name, at every call.
#include "platform/systemlibrary.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <string>

// Declared only so that a table can ask for a function no library has.
extern "C" int vantri_function_no_library_has(void);

namespace {

#define ZLIB_TABLE_FUNCTIONS(X) X(zlibVersion) X(crc32)
struct TZlibTable {
    ZLIB_TABLE_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
VANTRI_SYSTEM_LIBRARY_TABLE(TZlibTable, LoadedZlib, "libz.so.1", ZLIB_TABLE_FUNCTIONS)

#define LACKING_TABLE_FUNCTIONS(X) X(zlibVersion) X(vantri_function_no_library_has)
struct TLackingTable {
    LACKING_TABLE_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
VANTRI_SYSTEM_LIBRARY_TABLE(TLackingTable, LackingZlib, "libz.so.1", LACKING_TABLE_FUNCTIONS)

#define ABSENT_TABLE_FUNCTIONS(X) X(zlibVersion)
struct TAbsentTable {
    ABSENT_TABLE_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
VANTRI_SYSTEM_LIBRARY_TABLE(TAbsentTable, AbsentLibrary, "libvantri-absent.so.7", ABSENT_TABLE_FUNCTIONS)

// The message of the TSystemLibraryMissing `call` throws, or "" when it throws none.
template <class F> std::string MissingMessage(F call) {
    try {
        call();
    } catch (const platform::TSystemLibraryMissing& missing) {
        return missing.what();
    }
    return {};
}

TEST(SystemLibrary, AFoundLibraryAnswersAsTheLinkedOne) {
    const TZlibTable& z = LoadedZlib();
    EXPECT_STREQ(z.zlibVersion(), zlibVersion());
    const unsigned char bytes[] = "123456789";
    EXPECT_EQ(z.crc32(0, bytes, 9), 0xCBF43926u); // the check value of CRC-32
    EXPECT_EQ(&LoadedZlib(), &z) << "the table is filled once";
}

TEST(SystemLibrary, AMissingLibraryOrFunctionIsNamedAtEveryCall) {
    const struct {
        const char* what;
        std::string (*message)();
        const char* named;
    } cases[] = {
        {"missing library", [] { return MissingMessage([] { AbsentLibrary(); }); }, "libvantri-absent.so.7"},
        {"missing function", [] { return MissingMessage([] { LackingZlib(); }); },
         "vantri_function_no_library_has"},
    };
    for (const auto& c : cases) {
        for (int call = 0; call < 2; ++call) {
            const std::string message = c.message();
            EXPECT_NE(message.find(c.named), std::string::npos)
                << c.what << " call " << call << ": " << message;
        }
    }
}

} // namespace
