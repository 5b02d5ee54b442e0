#include "program/exchangeforms.h"
#include "program/exchangeports.h"

#include "acquisition/ports.h"
#include "app/db/database.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/ports.h"
#include "app/records/practice.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "exchange/coupling.h"
#include "exchange/dataexp.h"
#include "exchange/dataimp.h"
#include "exchange/kxexport.h"
#include "exchange/onlineexport.h"
#include "exchange/synchro.h"
#include "exchange/xlexp.h"

#include "acquisition/acqui.h"
#include "analysis/analyse.h"
#include "app/core/xlsvalues.h"
#include "app/records/loadmesure.h"
#include "app/records/mailing.h"
#include "model/globals.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "model/trace.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace {

void ShowExport(TfmVantriMain& main) {
    if (!F_Data) return;
    TfmExport dlg(F_Data->Session().Database(), TExchangeFolders::Current(), KXdocPath, &main);
    dlg.exec();
}

void ShowImport(TfmVantriMain& main) {
    if (!F_Data) return;
    const QString user = prefs::LastUser;
    TfmImport dlg(F_Data->Session(), TExchangeFolders::Current(), ExePath + IniFileName, user, szDocPath,
                  &main);
    dlg.exec();
    // The main tables show what the import stored, on the imported patient.
    F_Data->tPat->Refresh();
    if (dlg.ImportedPatient() != 0) F_Data->tPat->Locate(QStringLiteral("PK_PAT"), dlg.ImportedPatient());
    F_Data->tExa->Refresh();
    F_Data->tMes->Refresh();
}

// Owns the export object of the run; a child of the analysis host, so both go together.
class TExportHolder : public QObject {
public:
    explicit TExportHolder(QObject* host) : QObject(host), exporter(std::make_unique<TCadenoExport>()) {
        aKxExport = exporter.get();
    }
    ~TExportHolder() override {
        if (aKxExport == exporter.get()) aKxExport = nullptr;
    }
    std::unique_ptr<TCadenoExport> exporter;
};

void ShowSynchro(TfmVantriMain& main) {
    if (!F_Data) return;
    TfmSynchro dlg(F_Data->Session(), ExePath, ExePath + IniFileName, VideoPath, &main);
    dlg.exec();
}

// Its messages and waiting window are the exchange's ports (program/exchangeports.cpp).
std::unique_ptr<TZohoExport> OnlineExport() {
    return std::make_unique<TZohoExport>(F_Data->Session().Database(),
                                         TOnlineSettings::Read(ExePath, ExePath + IniFileName),
                                         TExchangeFolders::Current());
}

void ExportExamenOnline(TfmVantriMain& main) {
    if (!F_Data) return;
    const qint64 patient = F_Data->tPat->FieldByName(QStringLiteral("PK_PAT")).toLongLong();
    const qint64 exam = F_Data->tExa->FieldByName(QStringLiteral("PK_EXA")).toLongLong();
    if (patient == 0 || exam == 0) return;
    auto x = OnlineExport();
    const bool sent = x->SendDataTellora(patient, exam);
    F_Data->tPat->Refresh(); // the patient's online identifier
    if (!sent) return;
    const QString url = x->OrderPageUrl(patient);
    if (url.isEmpty()) {
        if (main.ShowMessage)
            main.ShowMessage(
                QCoreApplication::translate("TExchangeForms", "Page de commande non configurée."));
        return;
    }
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace

void ConnectExportToAnalysis(TCadenoExport& exporter) {
    TCadenoExport* e = &exporter;
    AnalysisPorts.ExportMatrixFiles = [e](TTypeAcq kind, int format) {
        return e->ExportMatrixFiles(kind, format);
    };
    AnalysisPorts.ExportXml = [e](TTypeAcq kind) { e->ExportXml(kind); };
    AnalysisPorts.PatientInfo = [](bool french) {
        return F_Data ? PatientInfoBytes(ExportRecordOf(*F_Data), french) : QByteArray();
    };
}

void ConnectXLExpToAnalysis(TfmAnalyse& host, TfmXLExp& dialog) {
    TfmAnalyse* h = &host;
    TfmXLExp* d = &dialog;
    AnalysisPorts.ExportSeries = [h, d] {
        if (CheckXL) TfmXLExp::CheckExcel();
        if (!XL_OK) {
            if (h->ShowMessage)
                h->ShowMessage(kMsgExcelMissing);
            else
                QMessageBox::information(h, QString(), kMsgExcelMissing);
            return;
        }
        if (!h->LocateLoaded()) return;
        d->FormShow();
        d->exec();
    };
}

void AutoExportSaved(const QString& type) {
    if (!aKxExport || !fmAnalyse || !fmLoad || !QFile::exists(ExePath + QStringLiteral("exportcfg.xml")))
        return;
    const TTypeAcq kind = type == QLatin1String("S")   ? taStatic
                          : type == QLatin1String("D") ? taDynamic
                          : type == QLatin1String("P") ? taPosturo
                          : type == QLatin1String("T") ? taMarvex
                          : type == QLatin1String("R") ? taRunning
                                                       : taTest;
    if (KindWord(kind).isEmpty()) return;
    // The pictures are drawn by the analysis host: it shows the saved row first.
    if (!fmLoad->ChangeMesure(false)) return;
    aKxExport->ExportXml(kind);
}

void RegisterExchangeForms() {
    // The exchanges the main window and the record pages offer from the start.
    RegisterFormCreation(0, QStringLiteral("Exchange"), [](TfmVantriMain& main) {
        // The exchange's ports onto this main window (the analysis host's when it is made).
        WireExchangePorts(nullptr, &main);
        // What an automatic export killed last time left behind.
        for (const QString& folder : RemoveExportLeftovers(ExportRoots()))
            outstring(QStringLiteral("Removed leftover %1").arg(folder));
        RecordsPorts.CheckExcel = &TfmXLExp::CheckExcel;
        AcquisitionPorts.AutoExport = &AutoExportSaved;
        main.SetMenuHandler(QStringLiteral("mnuExport"), [&main] { ShowExport(main); });
        main.SetMenuHandler(QStringLiteral("mnuImport"), [&main] { ShowImport(main); });
        main.SetMenuHandler(QStringLiteral("mnuSynchro"), [&main] { ShowSynchro(main); });
        RecordsPorts.SendPharmacy = [&main](const QString&, const QString&, const QString&, const QString&,
                                            const QString&, const QString&) {
            if (!F_Data) return true;
            auto x = OnlineExport();
            // Without an account the identity is kept locally and the window may close.
            if (!TOnlineSettings::Read(ExePath, ExePath + IniFileName).Configured()) {
                if (main.ShowMessage) main.ShowMessage(TZohoExport::NotConfiguredMessage());
                return true;
            }
            return x->SendPharmacieTellora();
        };
        RecordsPorts.ExportExamen = [&main] { ExportExamenOnline(main); };
        if (fmExamen) fmExamen->RefreshHookedButtons();
        ShellHooks.CheckExchangeFile = [&main](const QString& folder) {
            if (!F_Data) return false;
            QStringList messages;
            const bool processed = CheckExchangeFile(*F_Data, folder, &messages);
            if (!messages.isEmpty() && main.ShowMessage) main.ShowMessage(messages.join('\n'));
            return processed;
        };
    });
    // What the exchanges take from the analysis host, once it is made.
    RegisterFormCreation(9, QStringLiteral("Exchange.Analysis"), [](TfmVantriMain& main) {
        if (!fmAnalyse) return;
        WireExchangePorts(fmAnalyse, &main);
        // The export object lives as long as the analysis host.
        auto* holder = new TExportHolder(fmAnalyse);
        ConnectExportToAnalysis(*holder->exporter);
        // The measurement workbook: one dialog for the run, its boxes kept between exports.
        auto* xl = new TfmXLExp(&main);
        ConnectXLExpToAnalysis(*fmAnalyse, *xl);
        // The ten-zone workbook of the zone page takes its patient sheet from it.
        RecordsPorts.XlsPatSheet = [](TWorksheet& ws) {
            if (fmAnalyse && fmAnalyse->Data()) WritePatientSheet(ws, *fmAnalyse->Data());
        };
    });
}
