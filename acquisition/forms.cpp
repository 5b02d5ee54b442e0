#include "acquisition/forms.h"

void RegisterAcquisitionForms() {
    RegisterPlateConfigForms();
    RegisterAcquisitionPageForms();
}
