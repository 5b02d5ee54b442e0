#pragma once
// The Firebird client library's own API (database creation, probing, the archive's check),
// loaded at its first use (platform/systemlibrary.h): on the database's opening thread, once
// the login window is up, rather than with the program. Qt's Firebird driver loads the same
// library (by the same name) on that thread too.
#include "platform/systemlibrary.h"

#include <ibase.h>

#define VANTRI_LIBFBCLIENT_FUNCTIONS(X)                                                                      \
    X(fb_interpret)                                                                                          \
    X(isc_attach_database)                                                                                   \
    X(isc_create_database)                                                                                   \
    X(isc_detach_database)                                                                                   \
    X(isc_drop_database)                                                                                     \
    X(isc_dsql_exec_immed2)                                                                                  \
    X(isc_rollback_transaction)                                                                              \
    X(isc_start_transaction)

struct TLibfbclient {
    VANTRI_LIBFBCLIENT_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
// Throws platform::TSystemLibraryMissing when the client library cannot be loaded.
const TLibfbclient& Libfbclient();
