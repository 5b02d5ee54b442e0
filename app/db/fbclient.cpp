/*
 * Generates the loading of the Firebird client from the header's list.
 */
#include "app/db/fbclient.h"

VANTRI_SYSTEM_LIBRARY_TABLE(TLibfbclient, Libfbclient, VANTRI_LIBFBCLIENT_SONAME,
                            VANTRI_LIBFBCLIENT_FUNCTIONS)
