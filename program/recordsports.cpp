#include "program/recordsports.h"

#include "acquisition/acqui.h"
#include "app/records/examen.h"
#include "app/records/fpi.h"
#include "app/records/patient.h"
#include "app/records/ports.h"
#include "app/records/practice.h"
#include "app/shell/formwiring.h"
#include "devices/plate.h"
#include "reports/sheets.h"

#include <QPushButton>
#include <QToolButton>

void WireRecordsPorts() {
    RecordsPorts.InterfaceInitialized = [] { return ActivePlate && ActivePlate->InterfaceInitialized; };
    // The acquisition page as its own commands bring it up.
    RecordsPorts.ShowAcquisitionPage = [] {
        if (fmAcqui && fmAcqui->Hooks.ShowPage) fmAcqui->Hooks.ShowPage(kPageAcquisition);
    };
    RecordsPorts.NewMeasurement = [] {
        if (fmAcqui) fmAcqui->B_NewClick(0);
    };
    RecordsPorts.PlateMinorType = [] { return ActivePlate ? ActivePlate->typePFMinor : -1; };
}

void WireRecordSheetPrints() {
    RecordsPorts.PrintPatient = &PrintPatientSheet;
    RecordsPorts.PrintExamen = &PrintExamSheet;
    RecordsPorts.PrintFPI = &PrintFPISheet;
    RecordsPorts.PrintNotes = &PrintNotesSheet;
    RecordsPorts.PrintList = [](TLst kind, const QString&, const std::vector<TListRow>& rows) {
        PrintListSheet(kind, rows);
    };
    RecordsPorts.PrintStat = &PrintStatSheet;
    if (fmPatient) fmPatient->RefreshHookedButtons();
    if (fmExamen) fmExamen->RefreshHookedButtons();
    if (fmHist) fmHist->B_Print->setEnabled(true);
    if (fmFPI) fmFPI->B_Print->setEnabled(!fmFPI->B_OK->isEnabled());
}
