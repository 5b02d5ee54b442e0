#pragma once
// The ports of the record screens: the calls the patient, examination, FPI, history, list,
// statistics, practice and mailing windows make to the acquisition, reports and exports above
// them (the sheets' prints, the online export of an examination and of the pharmacy, the
// workbook check, the patient sheet of the workbooks, the plate's state and the new
// measurement). The program sets them when it is assembled and when it wires the reports and
// the exports onto the windows (program/recordsports.cpp, program/exchangeforms.cpp) and
// lists them in ProgramHookStates(); nothing else sets them but the tests. An empty port means
// "not there": the command that uses it stays disabled or does nothing.
#include "app/records/stats.h"
#include "model/hookstate.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TfmFPI;
class TWorksheet;

struct TRecordsPorts {
    // The prints of the record sheets, each with the window's values at the time of printing:
    // the patient sheet of fmPatient, the examination sheet of fmExamen and the clinical
    // examination, the Foot Posture Index sheet of a page;
    std::function<void()> PrintPatient;
    std::function<void()> PrintExamen;
    std::function<void(TfmFPI&)> PrintFPI;
    // the notes of the examinations with the practice logo and whether to show the print date
    // (it reads the examination cursor);
    std::function<void(const QImage& logo, bool showDate)> PrintNotes;
    // a patient list: kind, window caption, rows;
    std::function<void(TLst, const QString& caption, const std::vector<TListRow>&)> PrintList;
    // a statement: chart shown, window caption, counters, rows shown, and the chart's picture
    // when it is shown.
    std::function<void(bool chart, const QString& caption, const QStringList& counters,
                       const std::vector<TStatRow>&, const QImage& picture)>
        PrintStat;
    // The online export of the current examination and its ordering page.
    std::function<void()> ExportExamen;
    // Sends the pharmacy (name, street, postal code, city, telephone, e-mail) to the online
    // database; true when the practice window may close.
    std::function<bool(const QString& name, const QString& street, const QString& postalCode,
                       const QString& city, const QString& tel, const QString& mail)>
        SendPharmacy;
    // Decides XL_OK once per run while CheckXL is set (the workbook check of the exports).
    std::function<void()> CheckExcel;
    // The patient sheet of the measurement workbook, written by the exports; the ten-zone
    // workbook writes its first sheet with it (left empty while unset).
    std::function<void(TWorksheet&)> XlsPatSheet;
    // What the patient and examination pages ask of the acquisition: whether the active
    // plate's interface is initialised; the acquisition page brought up (its page button
    // checked and the page loaded); a new measurement started on it (its "Nouveau"); the minor
    // type code of the active plate, -1 without one (the posture plates need size and height).
    std::function<bool()> InterfaceInitialized;
    std::function<void()> ShowAcquisitionPage;
    std::function<void()> NewMeasurement;
    std::function<int()> PlateMinorType;

    // Every port above with whether it is set, named "RecordsPorts.<port>".
    THookStates States() const {
        const auto name = [](const char* port) {
            return QStringLiteral("RecordsPorts.") + QLatin1String(port);
        };
        return {HookState(name("PrintPatient"), PrintPatient),
                HookState(name("PrintExamen"), PrintExamen),
                HookState(name("PrintFPI"), PrintFPI),
                HookState(name("PrintNotes"), PrintNotes),
                HookState(name("PrintList"), PrintList),
                HookState(name("PrintStat"), PrintStat),
                HookState(name("ExportExamen"), ExportExamen),
                HookState(name("SendPharmacy"), SendPharmacy),
                HookState(name("CheckExcel"), CheckExcel),
                HookState(name("XlsPatSheet"), XlsPatSheet),
                HookState(name("InterfaceInitialized"), InterfaceInitialized),
                HookState(name("ShowAcquisitionPage"), ShowAcquisitionPage),
                HookState(name("NewMeasurement"), NewMeasurement),
                HookState(name("PlateMinorType"), PlateMinorType)};
    }
};

// The ports of the run.
inline TRecordsPorts RecordsPorts;
