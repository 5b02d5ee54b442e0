#include "exchange/forms.h"

#include "app/db/database.h"
#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "exchange/coupling.h"
#include "exchange/dataexp.h"
#include "exchange/dataimp.h"
#include "exchange/synchro.h"
#include "model/globals.h"
#include "model/settings.h"

#include <QCheckBox>
#include <QLineEdit>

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

void ShowSynchro(TfmVantriMain& main) {
    if (!F_Data) return;
    TfmSynchro dlg(F_Data->Session(), ExePath, ExePath + IniFileName, VideoPath, &main);
    dlg.AutoCenter = [] { return fmOptions && fmOptions->AutoCenter->isChecked(); };
    dlg.CurrentUser = []() -> QVariant {
        bool ok = false;
        const int user = fmOptions ? fmOptions->edUser->text().toInt(&ok) : 0;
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

} // namespace

void RegisterExchangeForms() {
    RegisterFormCreation(9, QStringLiteral("Exchange"), [](TfmVantriMain& main) {
        main.SetMenuHandler(QStringLiteral("mnuExport"), [&main] { ShowExport(main); });
        main.SetMenuHandler(QStringLiteral("mnuImport"), [&main] { ShowImport(main); });
        main.SetMenuHandler(QStringLiteral("mnuSynchro"), [&main] { ShowSynchro(main); });
        ShellHooks.CheckExchangeFile = [&main](const QString& folder) {
            if (!F_Data) return false;
            QStringList messages;
            const bool processed = CheckExchangeFile(*F_Data, folder, &messages);
            if (!messages.isEmpty() && main.ShowMessage) main.ShowMessage(messages.join('\n'));
            return processed;
        };
    });
}
