#include "program/exchangeports.h"

#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/ports.h"
#include "app/records/patientpicker.h"
#include "app/shell/mainwindow.h"
#include "exchange/kxexport.h"
#include "exchange/ports.h"
#include "model/globals.h"
#include "model/preferences.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// The analysis host draws the recipe export's pictures and videos.
void WireExchangeHostPorts(TfmAnalyse& host) {
    QPointer<TfmAnalyse> h(&host);
    ExchangePorts.Picture = [h](int image, QSize size, TFoot foot, TDrawModes mode, const QString& file) {
        if (!h) return false;
        const TDrawModes previous = globalDrawMode;
        const QRect rect(QPoint(0, 0), size);
        if (mode != DrawMode3D) {
            globalDrawMode = mode;
            const bool ok = h->ImageSave(image, rect, foot, file);
            globalDrawMode = previous;
            return ok;
        }
        // The 3-D view draws the host's current image: it is fed that image for the picture.
        if (!h->View3D().render || !h->View3D().initialize) return false;
        const int current = h->CurImage;
        globalDrawMode = DrawMode3D;
        h->CurImage = image;
        h->Draw3D();
        const bool ok = h->ImageSave(image, rect, foot, file);
        h->CurImage = current;
        globalDrawMode = previous;
        if (previous == DrawMode3D)
            h->Draw3D();
        else if (h->View3D().show)
            h->View3D().show(false);
        return ok;
    };
    ExchangePorts.Video = [h](const QString& file, TFoot foot) {
        if (h) h->WriteVideo(file, foot);
    };
    ExchangePorts.CurImage = [h] { return h ? h->CurImage : 1; };
    ExchangePorts.PropSample = [h] { return h ? h->PropSample : 1.0f; };
    ExchangePorts.TrackView = [h] { return h && h->B_RunPiste->isChecked(); };
}

// The recipe run's waiting window: it shows the recipe's items done and offers "Annuler": a
// cancelled run writes nothing. Modal, so the rest of the program waits with the run.
TExportWaiting ShowExportWaiting(const QString& message) {
    auto* dlg = new QProgressDialog(message, QCoreApplication::translate("TExchangeForms", "Annuler"), 0, 0,
                                    QApplication::activeWindow());
    SetUpWaitingDialog(*dlg, QStringLiteral("fmExportProgress"));
    dlg->setWindowTitle(QApplication::applicationName());
    dlg->show();
    QPointer<QProgressDialog> window(dlg);
    TExportWaiting w;
    w.Progress = [window](int done, int total) {
        if (!window) return;
        window->setMaximum(std::max(total, 1));
        window->setValue(std::min(done, std::max(total, 1)));
    };
    w.Cancelled = [window] { return window && window->wasCanceled(); };
    w.Close = [window] { delete window.data(); };
    return w;
}

// The online export's waiting window: the rest of the program waits with the service, and
// "Annuler" stops the call.
QPointer<QProgressDialog>& OnlineWaitingWindow() {
    static QPointer<QProgressDialog> window;
    return window;
}

} // namespace

void WireExchangePorts(TfmAnalyse* host, TfmVantriMain* main) {
    ExchangePorts.Record = [] { return F_Data ? ExportRecordOf(*F_Data) : TExportRecord{}; };
    if (host) WireExchangeHostPorts(*host);
    ExchangePorts.Waiting = &ShowExportWaiting;
    ExchangePorts.ProcessEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    if (main) {
        QPointer<TfmVantriMain> m(main);
        ExchangePorts.ShowMessage = [m](const QString& text) {
            if (m && m->ShowMessage) m->ShowMessage(text);
        };
    }
    // The exchange's dialogs tell the user in a message box over themselves, under their title.
    ExchangePorts.DialogMessage = [](QWidget& dialog, const QString& text) {
        QMessageBox::information(&dialog, dialog.windowTitle(), text);
    };
    ExchangePorts.ShowOnlineWaiting = [](const QString& text, std::function<void()> cancel) {
        QPointer<QProgressDialog>& window = OnlineWaitingWindow();
        if (window) delete window.data();
        auto* dlg = new QProgressDialog(text, QCoreApplication::translate("TExchangeForms", "Annuler"), 0, 0,
                                        QApplication::activeWindow());
        SetUpWaitingDialog(*dlg, QStringLiteral("fmOnlineWaiting"));
        QObject::connect(dlg, &QProgressDialog::canceled, dlg, [cancel] { cancel(); });
        dlg->show();
        window = dlg;
    };
    ExchangePorts.CloseOnlineWaiting = [] {
        QPointer<QProgressDialog>& window = OnlineWaitingWindow();
        if (window) window->deleteLater();
        window = nullptr;
    };
    ExchangePorts.PlateMajorType = [] {
        return OptionsHooks.PlateMajorType ? OptionsHooks.PlateMajorType() : 0;
    };
    // The phone synchronisation picks the patients with the records' picker and imports behind
    // the shared waiting window.
    ExchangePorts.PickSyncPatient = [](QWidget& over, const std::function<TSyncPatientRow()>& row,
                                       bool newPatient, QString& nom, QString& prenom) {
        return PickSyncPatient(
            over, row,
            [] {
                return ExchangePorts.SyncCurrentUser ? ExchangePorts.SyncCurrentUser().toString() : QString();
            },
            newPatient, nom, prenom);
    };
    ExchangePorts.ImportWaiting = [](const QString& message, int total) {
        TExportWaiting w;
        if (!fmDisplay) return w;
        fmDisplay->ProgressBar->setRange(0, total);
        fmDisplay->ProgressBar->setValue(0);
        fmDisplay->Show(message, true);
        w.Progress = [](int done, int) {
            if (fmDisplay) fmDisplay->ProgressBar->setValue(done);
        };
        w.Close = [] {
            if (fmDisplay) fmDisplay->close();
        };
        return w;
    };
    ExchangePorts.SyncAutoCenter = [] { return prefs::AutoCenter.Get(); };
    ExchangePorts.SyncCurrentUser = []() -> QVariant {
        bool ok = false;
        const int user = prefs::LastUser->toInt(&ok);
        return ok ? QVariant(user) : QVariant();
    };
    // The main tables show what the phone's import stored.
    ExchangePorts.AfterSyncImport = [] {
        if (!F_Data) return;
        F_Data->tPat->Refresh();
        F_Data->tExa->Refresh();
        F_Data->tMes->Refresh();
    };
}
