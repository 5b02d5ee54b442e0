/*
 * Runs both registration halves, passing the measurement only to the acquisition page.
 */
#include "acquisition/forms.h"

void RegisterAcquisitionForms(TOpenMeasurement& measurement) {
    RegisterPlateConfigForms();
    RegisterAcquisitionPageForms(measurement);
}
