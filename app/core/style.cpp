/*
 * Defines the one style object that the header declares extern.
 */
#include "app/core/style.h"

TStyleServices LStyle;
