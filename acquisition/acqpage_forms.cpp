#include "acquisition/forms.h"

void RegisterAcquisitionPageForms() {}
