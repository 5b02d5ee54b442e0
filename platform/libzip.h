/*
 * Names the libzip functions the program calls in one macro list and builds the struct TLibzip
 * from it. Callers obtain the struct from Libzip() and call through it, while zip.h still supplies
 * the types, flags and constants they pass.
 */
#pragma once
// libzip, loaded at its first use (platform/systemlibrary.h): the exchange archive and the
// workbooks read back.
#include "platform/systemlibrary.h"

#include <zip.h>

// Some entries are needed because of libzip's ownership rules. A zip_close that fails leaves the
// archive open, and zip_discard then releases it without writing. A source accepted by
// zip_file_add or zip_open_from_source belongs to the archive, so zip_source_free is for one that
// was refused or not handed over. An error object set up by zip_error_init is released with
// zip_error_fini.
#define VANTRI_LIBZIP_FUNCTIONS(X)                                                                           \
    X(zip_close)                                                                                             \
    X(zip_compression_method_supported)                                                                      \
    X(zip_discard)                                                                                           \
    X(zip_error_fini)                                                                                        \
    X(zip_error_init)                                                                                        \
    X(zip_error_init_with_code)                                                                              \
    X(zip_error_strerror)                                                                                    \
    X(zip_fclose)                                                                                            \
    X(zip_file_add)                                                                                          \
    X(zip_file_get_error)                                                                                    \
    X(zip_file_get_external_attributes)                                                                      \
    X(zip_file_strerror)                                                                                     \
    X(zip_fopen)                                                                                             \
    X(zip_fopen_index)                                                                                       \
    X(zip_fread)                                                                                             \
    X(zip_get_error)                                                                                         \
    X(zip_get_num_entries)                                                                                   \
    X(zip_name_locate)                                                                                       \
    X(zip_open)                                                                                              \
    X(zip_open_from_source)                                                                                  \
    X(zip_set_file_compression)                                                                              \
    X(zip_source_buffer_create)                                                                              \
    X(zip_source_file)                                                                                       \
    X(zip_source_free)                                                                                       \
    X(zip_stat)                                                                                              \
    X(zip_stat_index)                                                                                        \
    X(zip_stat_init)

// The struct mirrors the list entry by entry, so a call to a function that was not added above
// fails when the caller is compiled.
struct TLibzip {
    // The list is expanded with the pointer macro as its X, so X(zip_open) turns into
    // VANTRI_SYSTEM_FUNCTION_POINTER(zip_open), and so on down to zip_stat_init.
    VANTRI_LIBZIP_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
// Throws platform::TSystemLibraryMissing when libzip cannot be loaded.
const TLibzip& Libzip();
