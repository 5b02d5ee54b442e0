#include "acquisition/forms.h"

void RegisterPlateConfigForms() {}
