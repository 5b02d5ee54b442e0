#include "exchange/forms.h"

#include "app/db/database.h"
#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "exchange/coupling.h"
#include "exchange/dataexp.h"
#include "exchange/dataimp.h"
#include "exchange/kxexport.h"

#include "acquisition/acqui.h"
#include "analysis/analyse.h"
#include "app/dialogs/shareddialogs.h"
#include "app/records/loadmesure.h"
#include "model/globals.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

namespace {

void ShowExport(TfmVantriMain& main) {
    if (!F_Data) return;
    TfmExport dlg(F_Data->Session().Database(), TExchangeFolders::Current(), KXdocPath, &main);
    dlg.exec();
}

void ShowImport(TfmVantriMain& main) {
    if (!F_Data) return;
    const QString user = fmOptions ? fmOptions->edUser->text() : QString();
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

} // namespace

void ConnectExportToAnalysis(TfmAnalyse& host, TCadenoExport& exporter, TfmVantriMain* main) {
    TExportServices& s = exporter.Services;
    s.Record = [] { return F_Data ? ExportRecordOf(*F_Data) : TExportRecord{}; };
    TfmAnalyse* h = &host;
    s.Picture = [h](int image, QSize size, TFoot foot, TDrawModes mode, const QString& file) {
        const TDrawModes previous = globalDrawMode;
        globalDrawMode = mode;
        const bool ok = h->ImageSave(image, QRect(QPoint(0, 0), size), foot, file);
        globalDrawMode = previous;
        return ok;
    };
    s.Video = [h](const QString& file, TFoot foot) { h->WriteVideo(file, foot); };
    s.CurImage = [h] { return h->CurImage; };
    s.PropSample = [h] { return h->PropSample; };
    s.TrackView = [h] { return h->B_RunPiste->isChecked(); };
    s.Waiting = [](bool show, const QString& message) {
        if (!fmDisplay) return;
        if (show)
            fmDisplay->Show(message, false);
        else
            fmDisplay->close();
    };
    s.ProcessEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    if (main)
        s.ShowMessage = [main](const QString& text) {
            if (main->ShowMessage) main->ShowMessage(text);
        };
    TCadenoExport* e = &exporter;
    host.ExportMatrixFiles = [e](TTypeAcq kind, int format) { return e->ExportMatrixFiles(kind, format); };
    host.ExportXml = [e](TTypeAcq kind) { e->ExportXml(kind); };
    host.PatientInfo = [](bool french) {
        return F_Data ? PatientInfoBytes(ExportRecordOf(*F_Data), french) : QByteArray();
    };
}

void AutoExportSaved(const QString& type) {
    if (!aKxExport || !fmAnalyse || !fmLoad || !QFile::exists(ExePath + QStringLiteral("exportcfg.xml")))
        return;
    const TTypeAcq kind = type == QLatin1String("S")   ? taStatic
                          : type == QLatin1String("D") ? taDynamic
                          : type == QLatin1String("P") ? taPosturo
                          : type == QLatin1String("T") ? taMarvex
                                                       : taTest;
    if (KindWord(kind).isEmpty()) return;
    // The pictures are drawn by the analysis host: it shows the saved row first.
    if (!fmLoad->ChangeMesure(false)) return;
    aKxExport->ExportXml(kind);
}

void RegisterExchangeForms() {
    RegisterFormCreation(9, QStringLiteral("Exchange"), [](TfmVantriMain& main) {
        // The export object lives as long as the analysis host.
        if (fmAnalyse) {
            auto* holder = new TExportHolder(fmAnalyse);
            ConnectExportToAnalysis(*fmAnalyse, *holder->exporter, &main);
        }
        if (fmAcqui) fmAcqui->Hooks.AutoExport = &AutoExportSaved;
        main.SetMenuHandler(QStringLiteral("mnuExport"), [&main] { ShowExport(main); });
        main.SetMenuHandler(QStringLiteral("mnuImport"), [&main] { ShowImport(main); });
        ShellHooks.CheckExchangeFile = [&main](const QString& folder) {
            if (!F_Data) return false;
            QStringList messages;
            const bool processed = CheckExchangeFile(*F_Data, folder, &messages);
            if (!messages.isEmpty() && main.ShowMessage) main.ShowMessage(messages.join('\n'));
            return processed;
        };
    });
}
