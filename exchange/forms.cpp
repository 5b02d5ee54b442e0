/*
 * Connects the exchange dialogs and the online export to the main window. RegisterExchangeForms
 * registers one creation step, which sets three menu handlers and fills hooks on TfmCab, the
 * examination form and ShellHooks. A handler builds its dialog or TZohoExport when it is called,
 * from the shared F_Data and the path globals, and does nothing useful while F_Data is null. Paths
 * that may store data refresh the shared tables afterwards, so the main window does not go on
 * showing old rows.
 */
#include "exchange/forms.h"

#include "app/db/database.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/practice.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "exchange/coupling.h"
#include "exchange/dataexp.h"
#include "exchange/dataimp.h"
#include "exchange/onlineexport.h"
#include "exchange/synchro.h"
#include "model/globals.h"
#include "model/settings.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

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
    // Locate comes after Refresh, so that a patient the import has just added can be found; 0
    // means there is no patient to go to.
    if (dlg.ImportedPatient() != 0) F_Data->tPat->Locate(QStringLiteral("PK_PAT"), dlg.ImportedPatient());
    F_Data->tExa->Refresh();
    F_Data->tMes->Refresh();
}

void ShowSynchro(TfmVantriMain& main) {
    if (!F_Data) return;
    TfmSynchro dlg(F_Data->Session(), ExePath, ExePath + IniFileName, VideoPath, &main);
    // The callbacks look at fmOptions on each call, so a missing options form gives false here and
    // a null user below.
    dlg.AutoCenter = [] { return fmOptions && fmOptions->AutoCenter->isChecked(); };
    dlg.CurrentUser = []() -> QVariant {
        bool ok = false;
        const int user = fmOptions ? fmOptions->edUser->text().toInt(&ok) : 0;
        // Text that is not a whole number gives a null QVariant, not user 0: "12" gives 12, an
        // empty field gives null.
        return ok ? QVariant(user) : QVariant();
    };
    dlg.ShowMessage = main.ShowMessage;
    dlg.AfterImport = [] {
        F_Data->tPat->Refresh();
        F_Data->tExa->Refresh();
        F_Data->tMes->Refresh();
    };
    dlg.exec();
}

// Dereferences F_Data untested, so callers check it first. Settings are read again on each call,
// so a changed ini file counts from the next export.
std::unique_ptr<TZohoExport> OnlineExport(TfmVantriMain& main) {
    auto x = std::make_unique<TZohoExport>(F_Data->Session().Database(),
                                           TOnlineSettings::Read(ExePath, ExePath + IniFileName),
                                           TExchangeFolders::Current(), KXdocPath);
    x->ShowMessage = main.ShowMessage;
    x->ShowWaiting = [](const QString& text) {
        if (fmDisplay) fmDisplay->Show(text, false);
    };
    x->CloseWaiting = [] {
        if (fmDisplay) fmDisplay->close();
    };
    return x;
}

void ExportExamenOnline(TfmVantriMain& main) {
    if (!F_Data) return;
    const qint64 patient = F_Data->tPat->FieldByName(QStringLiteral("PK_PAT")).toLongLong();
    const qint64 exam = F_Data->tExa->FieldByName(QStringLiteral("PK_EXA")).toLongLong();
    // toLongLong() turns a null value into 0, so 0 stands for no current row; both rows are
    // needed.
    if (patient == 0 || exam == 0) return;
    auto x = OnlineExport(main);
    const bool sent = x->SendDataTellora(patient, exam);
    // Done before the result is tested, so the table is reloaded after a failed sending too.
    F_Data->tPat->Refresh(); // the patient's online identifier
    if (!sent) return;
    const QString url = x->OrderPageUrl(patient);
    if (url.isEmpty()) {
        if (main.ShowMessage) main.ShowMessage(QStringLiteral("Page de commande non configurée."));
        return;
    }
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace

void RegisterExchangeForms() {
    // The handlers capture main by reference, so the window must outlive them.
    RegisterFormCreation(9, QStringLiteral("Exchange"), [](TfmVantriMain& main) {
        main.SetMenuHandler(QStringLiteral("mnuExport"), [&main] { ShowExport(main); });
        main.SetMenuHandler(QStringLiteral("mnuImport"), [&main] { ShowImport(main); });
        main.SetMenuHandler(QStringLiteral("mnuSynchro"), [&main] { ShowSynchro(main); });
        // The six texts are ignored. The result tells whether the window may close, so a missing
        // database does not hold it open.
        TfmCab::SendPharmacy = [&main](const QString&, const QString&, const QString&, const QString&,
                                       const QString&, const QString&) {
            if (!F_Data) return true;
            auto x = OnlineExport(main);
            // Without an account the identity is kept locally and the window may close.
            if (!TOnlineSettings::Read(ExePath, ExePath + IniFileName).Configured()) {
                if (main.ShowMessage) main.ShowMessage(TZohoExport::NotConfiguredMessage());
                return true;
            }
            return x->SendPharmacieTellora();
        };
        // The examination form must exist when this step runs, otherwise its hook stays unset. Its
        // buttons are refreshed after the assignment, so that they can take the hook into account.
        if (fmExamen) {
            fmExamen->ExportExamen = [&main] { ExportExamenOnline(main); };
            fmExamen->RefreshHookedButtons();
        }
        ShellHooks.CheckExchangeFile = [&main](const QString& folder) {
            if (!F_Data) return false;
            QStringList messages;
            const bool processed = CheckExchangeFile(*F_Data, folder, &messages);
            // Messages are shown together, one per line, even when the file was not processed.
            if (!messages.isEmpty() && main.ShowMessage) main.ShowMessage(messages.join('\n'));
            return processed;
        };
    });
}
