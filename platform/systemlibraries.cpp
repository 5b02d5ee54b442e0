// The system libraries several folders reach through platform/: their tables, filled at their
// first use.
#include "platform/libxlsxwriter.h"
#include "platform/libzip.h"

VANTRI_SYSTEM_LIBRARY_TABLE(TLibzip, Libzip, VANTRI_LIBZIP_SONAME, VANTRI_LIBZIP_FUNCTIONS)
VANTRI_SYSTEM_LIBRARY_TABLE(TLibxlsxwriter, Libxlsxwriter, VANTRI_LIBXLSXWRITER_SONAME,
                            VANTRI_LIBXLSXWRITER_FUNCTIONS)
