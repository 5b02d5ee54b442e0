/*
 * Names the libxlsxwriter functions the program calls in one macro list, and builds the struct
 * TLibxlsxwriter from that list. Callers get the struct from Libxlsxwriter() and call through it.
 */
#pragma once
// libxlsxwriter, loaded at its first use (platform/systemlibrary.h): the workbooks written.
#include "platform/systemlibrary.h"

#include <xlsxwriter.h>

// The argument X is a macro applied to each name in turn: X(workbook_new) becomes whatever the
// passed macro makes of workbook_new. A function must be listed here to be reachable through the
// struct, and a line before the last needs its trailing backslash, or the list ends there.
#define VANTRI_LIBXLSXWRITER_FUNCTIONS(X)                                                                    \
    X(format_set_num_format)                                                                                 \
    X(format_set_num_format_index)                                                                           \
    X(lxw_strerror)                                                                                          \
    X(workbook_add_format)                                                                                   \
    X(workbook_add_worksheet)                                                                                \
    X(workbook_close)                                                                                        \
    X(workbook_new)                                                                                          \
    X(workbook_new_opt)                                                                                      \
    X(workbook_set_custom_property_string)                                                                   \
    X(worksheet_set_column)                                                                                  \
    X(worksheet_write_number)                                                                                \
    X(worksheet_write_string)

struct TLibxlsxwriter {
    // No member is written by hand, so the list stays the one place to edit.
    VANTRI_LIBXLSXWRITER_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
// Throws platform::TSystemLibraryMissing when libxlsxwriter cannot be loaded.
const TLibxlsxwriter& Libxlsxwriter();
