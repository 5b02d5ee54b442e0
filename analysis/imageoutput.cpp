/*
 * Turns what the analysis screens show into pictures, videos, attachments and export files.
 * buildOutputMenus creates the two context menus and has to run before a menu is updated or shown;
 * wireOutputs then ties a screen's images and charts to them. A right click first stores its foot
 * in PopupFoot or its chart in popupChart_, and the menu actions read that state when triggered.
 * Picture commands go through RenderImage, which paints with the active screen and applies the
 * foot's zoom rectangle, and mostly through ImageSave. Reports, matrices, XML and patient data
 * come from the hooks in AnalysisPorts, which are tested before use because they may be unset.
 */
#include "model/imageoutput.h"
#include "analysis/ports.h"
#include "results/openmeasurement.h"

#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/dialogs/shareddialogs.h"
#include "app/records/docs.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/settings.h"
#include "platform/videowriter.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChartView>

#include <algorithm>
#include <cmath>

namespace {

// Only marked for translation here; tr() looks the text up when a message is shown, so it follows
// the language in use then.
const char* const kSuccess = QT_TRANSLATE_NOOP("TfmAnalyse", "Opération réussie...");
const char* const kFailure = QT_TRANSLATE_NOOP("TfmAnalyse", "Echec... ");
const QString kPictureFilter =
    QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
constexpr int kMenuPictureHeight = 500;

// The waiting window with its progress bar for the time of a long export.
class WaitingWindow {
public:
    // Without fmDisplay the whole class does nothing, so an export also runs where no waiting
    // window exists.
    WaitingWindow(const QString& message, int maximum) {
        if (!fmDisplay) return;
        fmDisplay->Show(message, true);
        fmDisplay->ProgressBar->setRange(0, maximum);
        fmDisplay->ProgressBar->setValue(0);
    }
    // Closing in the destructor also removes the window when an exception ends the export.
    ~WaitingWindow() {
        if (fmDisplay) fmDisplay->close();
    }
    // repaint() draws the bar at once; the export loop does not return to the event loop, where a
    // queued update would wait.
    void Progress(int value) {
        if (!fmDisplay) return;
        fmDisplay->ProgressBar->setValue(value);
        fmDisplay->ProgressBar->repaint();
    }
    // A copy's destructor would close the window while the export still runs.
    WaitingWindow(const WaitingWindow&) = delete;
    WaitingWindow& operator=(const WaitingWindow&) = delete;
};

} // namespace

// --- Host commands ----------------------------------------------------------------------------

void TfmAnalyse::buildOutputMenus() {
    PopImage = new QMenu(this);
    PopImage->setObjectName(QStringLiteral("PopImage"));
    popCopieImg = PopImage->addAction(tr("Copier dans le presse papier"));
    popSaveImg = PopImage->addAction(tr("Enregistrer dans un fichier"));
    popConverD = PopImage->addAction(tr("Convertir en mesure 'D'"));
    PopAttachImg = PopImage->addAction(tr("Attacher à l'examen"));
    popExportVideo = PopImage->addAction(tr("Exporter une vidéo"));
    popExportClip = PopImage->addAction(tr("Exporter les séries dans Excel"));
    PopExportMatrixClip = PopImage->addAction(tr("Exporter les matrices"));
    popQuelcad = PopImage->addAction(tr("CadCam"));
    popRealSize = PopImage->addAction(tr("Enregistrer en taille réelle"));
    popSwitchFoot = PopImage->addAction(tr("Intervertir PG/PD"));
    // The foot switch's side is not there yet; the spreadsheet export is enabled while its
    // hook is set. The conversion to a dynamic measurement is offered by the screens that can.
    popConverD->setEnabled(false);
    popExportClip->setEnabled(false);
    popSwitchFoot->setEnabled(false);
    // The foot is read from PopupFoot at the moment of the click, so one menu serves all the
    // images; ShowImageMenu must have stored it before.
    connect(popCopieImg, &QAction::triggered, this, [this] { PopCopieImgClick(PopupFoot); });
    connect(popSaveImg, &QAction::triggered, this, [this] { PopSaveImgClick(PopupFoot); });
    connect(PopAttachImg, &QAction::triggered, this, [this] { PopAttachImgClick(PopupFoot); });
    connect(popExportVideo, &QAction::triggered, this, &TfmAnalyse::popExportVideoClick);
    connect(popExportClip, &QAction::triggered, this, [] {
        if (AnalysisPorts.ExportSeries) AnalysisPorts.ExportSeries();
    });
    // The two matrix entries share one handler: 0 selects exFormat 1, and 1 selects exFormat 2.
    connect(PopExportMatrixClip, &QAction::triggered, this, [this] { PopExportMatrixClipClick(0); });
    connect(popQuelcad, &QAction::triggered, this, [this] { PopExportMatrixClipClick(1); });
    connect(popRealSize, &QAction::triggered, this, [this] { popRealSizeClick(PopupFoot); });
    // The active screen is asked again at the click, since it can differ from the one the menu was
    // last updated for.
    connect(popConverD, &QAction::triggered, this, [this] {
        if (TAnalysisScreen* s = ActiveScreen(); s && s->CanConvertToDyn()) s->ConvertToDynamic();
    });

    PopGraph = new QMenu(this);
    PopGraph->setObjectName(QStringLiteral("PopGraph"));
    popCopieGraph = PopGraph->addAction(tr("Copier dans le presse papier"));
    popSaveGraph = PopGraph->addAction(tr("Enregistrer dans un fichier"));
    connect(popCopieGraph, &QAction::triggered, this, [this] { PopCopieGraphClick(popupChart_); });
    connect(popSaveGraph, &QAction::triggered, this, [this] { PopSaveGraphClick(popupChart_); });

    connect(popPrintAttach, &QAction::triggered, this, [this] { popPrintAttachClick(1); });
    connect(B_Save2file, &QToolButton::clicked, this, &TfmAnalyse::B_Save2fileClick);
    connect(B_Export, &QToolButton::clicked, this, &TfmAnalyse::B_ExportClick);

    // Kept as a replaceable function: the commands depend only on its contract, a chosen path or
    // an empty string when the user cancels. The suffix is added when the typed name has none, and
    // the dialog itself asks before overwriting.
    AskSaveName = [this](const QString& defaultExt, const QString& filter) {
        QFileDialog dialog(this, QString(), KXdocPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultExt);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    updateOutputMenus();
}

// Connects the right click of one screen's outputs. The charts are searched for at this moment, so
// a chart view added to the screen later gets no menu from this call. The click position is
// relative to the widget and must be mapped to the desktop before a menu opens there.
void TfmAnalyse::wireOutputs(TAnalysisScreen* screen) {
    for (const auto& [image, foot] : screen->OutputImages()) {
        if (!image) continue;
        image->setContextMenuPolicy(Qt::CustomContextMenu);
        // The structured bindings are copied into captures of their own, which C++17 requires, and
        // the copies outlive the loop.
        connect(image, &QWidget::customContextMenuRequested, this,
                [this, image = image, foot = foot](QPoint p) { ShowImageMenu(foot, image->mapToGlobal(p)); });
    }
    for (QChartView* chart : screen->Widget()->findChildren<QChartView*>()) {
        chart->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chart, &QWidget::customContextMenuRequested, this, [this, chart](QPoint p) {
            popupChart_ = chart;
            PopGraph->popup(chart->mapToGlobal(p));
        });
    }
}

// Visibility follows the acquisition type, expert mode and installed options; enabling mostly
// follows whether the needed hook is set. ShowImageMenu calls this before each popup, so a hook
// set after start-up is taken into account.
void TfmAnalyse::updateOutputMenus() {
    const bool stat = CurAcq == taStatic, dyn = CurAcq == taDynamic, walk = CurAcq == taMarvex,
               run = CurAcq == taRunning;
    // The track button counts only for a running acquisition; a state left checked from before has
    // no effect on other types.
    const bool piste = run && B_RunPiste->isChecked();
    PopAttachImg->setVisible(modeExpert);
    popPrintAttach->setVisible(modeExpert);
    popPrintAttach->setEnabled(bool(AnalysisPorts.PrintReportToPdf));
    popExportClip->setVisible(!stat && !run);
    popExportClip->setEnabled(bool(AnalysisPorts.ExportSeries));
    popExportVideo->setVisible(!stat && !piste);
    popConverD->setVisible(modeExpert && (walk || piste));
    popConverD->setEnabled(ActiveScreen() && ActiveScreen()->CanConvertToDyn());
    popRealSize->setVisible(!piste);
    popSwitchFoot->setVisible(dyn);
    // Exactly one of the two matrix entries shows, depending on QuelcadInstalled; both need the
    // same hook.
    popQuelcad->setVisible(QuelcadInstalled == 1);
    PopExportMatrixClip->setVisible(QuelcadInstalled != 1);
    popQuelcad->setEnabled(bool(AnalysisPorts.ExportMatrixFiles));
    PopExportMatrixClip->setEnabled(bool(AnalysisPorts.ExportMatrixFiles));
    B_Save2file->setVisible(AddOn);
    B_Save2file->setEnabled(hasCurrentRow() && bool(AnalysisPorts.PatientInfo));
    // With codeDistrib 55 the checkable button is a mode switch read by RealSizeExportMode, so it
    // stays usable even without the matrix hook.
    B_Export->setEnabled(bool(AnalysisPorts.ExportMatrixFiles) ||
                         (codeDistrib == 55 && B_Export->isCheckable()));
}

// popup() returns at once and the action fires later, so the foot has to be stored and the entries
// updated first.
void TfmAnalyse::ShowImageMenu(TFoot foot, QPoint globalPos) {
    PopupFoot = foot;
    updateOutputMenus();
    PopImage->popup(globalPos);
}

// Draws image nImg for one foot off screen. A null image means there was nothing to draw, and
// callers must test for it. A zoom rectangle makes the result a crop of the painted picture. Feet
// other than the right one, tfTwice included, use SaveRect.
QImage TfmAnalyse::RenderImage(int nImg, QSize size, TFoot theFoot) {
    TAnalysisScreen* screen = ActiveScreen();
    if (!screen || !screen->HasMeasurement() || size.width() < 1 || size.height() < 1) return {};
    // In 3D mode the 3-D view renders itself.
    if (globalDrawMode == DrawMode3D && View3D().render) return View3D().render(size, theFoot);
    // Held by pointer so that it is created only when a palette exists and still lives until the
    // function returns, covering the whole painting.
    std::unique_ptr<PaletteSaveGuard> colors;
    if (curPalette) colors = std::make_unique<PaletteSaveGuard>(*curPalette, true);
    QImage work(size, QImage::Format_RGB32);
    // The zoom rectangle of the foot, scaled from its screen picture to the output.
    const QRect zoom = theFoot == tfRight ? SaveRect2 : SaveRect;
    // Zero means no crop. Otherwise f converts screen pixels to output pixels: with a reference
    // 400 wide and an output 800 wide, f is 2, and a zoom at (50, 30) of 100 x 80 is cut at (100,
    // 60) with 200 x 160. The one factor, taken from the widths, also scales the vertical values,
    // so both pictures need the same proportions.
    double f = 0;
    if (zoom.width() > 0) {
        const TAnaImage* reference = screen->ReferenceImage(theFoot);
        if (reference && reference->width() > 0) f = double(work.width()) / double(reference->width());
    }
    screen->ImagePaintFoot(work, nImg, theFoot);
    if (f != 0) {
        QImage crop;
        CropBitmap(work, crop, vantri::RoundHalfEvenInt(zoom.left() * f),
                   vantri::RoundHalfEvenInt(zoom.top() * f), vantri::RoundHalfEvenInt(zoom.width() * f),
                   vantri::RoundHalfEvenInt(zoom.height() * f));
        work = crop;
    }
    return work;
}

// An empty file name sends the picture to the clipboard. The result is true only when a file was
// written, so a clipboard copy returns false as well. A picture that could not be drawn returns
// false without a report; a failed write goes to ReportError.
bool TfmAnalyse::ImageSave(int nImg, QRect R, TFoot theFoot, const QString& strFileName) {
    // Only the size of R matters; its position is ignored.
    const QImage picture = RenderImage(nImg, R.size(), theFoot);
    if (picture.isNull()) return false;
    if (strFileName.isEmpty()) {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(picture);
        return false;
    }
    QString why;
    if (SavePictureFile(picture, strFileName, &why)) return true;
    if (ReportError) ReportError(QStringLiteral("%1 : %2").arg(QDir::toNativeSeparators(strFileName), why));
    return false;
}

namespace {
// The menu's picture size: 500 pixels high, as wide as the picture control's proportions.
QRect menuPictureRect(TAnalysisScreen* screen, TFoot foot) {
    QWidget* image = nullptr;
    // The first image is the fallback, and an image registered for the wanted foot replaces it. A
    // screen with a single picture for both feet therefore still gives its proportions.
    for (const auto& [img, f] : screen->OutputImages())
        if (f == foot || !image) image = img;
    // Integer arithmetic: a control of 300 x 400 gives 300 * 500 / 400 = 375 pixels. A control
    // without height gives a square, and the lower bound of 1 below keeps a very narrow one from
    // rounding to 0, a size RenderImage refuses.
    const int w = image && image->height() > 0 ? image->width() * kMenuPictureHeight / image->height()
                                               : kMenuPictureHeight;
    return {0, 0, std::max(w, 1), kMenuPictureHeight};
}
} // namespace

void TfmAnalyse::PopCopieImgClick(TFoot foot) {
    if (TAnalysisScreen* screen = ActiveScreen())
        ImageSave(CurImage, menuPictureRect(screen, foot), foot, {});
}

void TfmAnalyse::PopSaveImgClick(TFoot foot) {
    TAnalysisScreen* screen = ActiveScreen();
    if (!screen || !AskSaveName) return;
    const QString name = AskSaveName(QStringLiteral("jpg"), kPictureFilter);
    // A cancelled dialog has to stop here, because ImageSave would take the empty name as a
    // request for the clipboard.
    if (name.isEmpty()) return;
    ImageSave(CurImage, menuPictureRect(screen, foot), foot, name);
}

// Saves the foot's picture to AttachPath, then registers it by its bare name. Only a result of 1
// from AttacheDoc counts as success; a failed save, a missing fmLoadDocs or an exception leaves
// -1, with the reason added to the message where one is known.
void TfmAnalyse::PopAttachImgClick(TFoot foot) {
    TAnalysisScreen* screen = ActiveScreen();
    if (!screen || !screen->HasMeasurement()) return;
    // The picture goes straight to the attachments folder, never through the clipboard, under
    // a name no other attachment has.
    const QImage picture = RenderImage(CurImage, menuPictureRect(screen, foot).size(), foot);
    QDir().mkpath(AttachPath);
    const QString name =
        FreeDocName(AttachPath, QStringLiteral("IMG_") + OutputStamp() + QStringLiteral(".jpg"));
    QString why;
    int result = -1;
    if (SavePictureFile(picture, QDir(AttachPath).filePath(name), &why) && fmLoadDocs) {
        try {
            result = fmLoadDocs->AttacheDoc(name);
        } catch (const std::exception& e) {
            why = QString::fromUtf8(e.what());
        }
    }
    if (ShowMessage) ShowMessage(result == 1 ? tr(kSuccess) : tr(kFailure) + why);
}

void TfmAnalyse::PopCopieGraphClick(QChartView* chart) {
    if (!chart) return;
    // grab() takes the chart as the widget shows it, at its present size, unlike the foot
    // pictures, which are painted again for the output.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(chart->grab().toImage());
}

void TfmAnalyse::PopSaveGraphClick(QChartView* chart) {
    if (!chart || !AskSaveName) return;
    const QString name = AskSaveName(QStringLiteral("jpg"), kPictureFilter);
    if (name.isEmpty()) return;
    QString why;
    // JPEG holds no transparency, so the grabbed picture is brought to an opaque format first.
    if (!SavePictureFile(chart->grab().toImage().convertToFormat(QImage::Format_RGB32), name, &why) &&
        ReportError)
        ReportError(QStringLiteral("%1 : %2").arg(QDir::toNativeSeparators(name), why));
}

// Prints the report to a PDF in the attachments folder and attaches it. The tag reaches both the
// file name prefix and the report hook, so the two describe the same kind of report.
void TfmAnalyse::popPrintAttachClick(int tag) {
    if (!AnalysisPorts.PrintReportToPdf) return;
    QDir().mkpath(AttachPath);
    const QString name = FreeDocName(AttachPath, ReportAttachPrefix(tag, CurAcq, B_RunPiste->isChecked()) +
                                                     OutputStamp() + QStringLiteral(".pdf"));
    const QString path = QDir(AttachPath).filePath(name);
    QString why;
    int result = -1;
    try {
        // Only a PDF really written is attached.
        if (AnalysisPorts.PrintReportToPdf(tag, path)) {
            // The hook's success alone is not enough: the file must open, begin with the PDF
            // signature and exceed 64 bytes, so an empty file or a bare header is refused.
            QFile pdf(path);
            if (pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-" && pdf.size() > 64)
                result = fmLoadDocs ? fmLoadDocs->AttacheDoc(name) : -1;
            else
                why = tr("le fichier du rapport n'a pas été écrit");
        }
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    if (ShowMessage) ShowMessage(result == 1 ? tr(kSuccess) : tr(kFailure) + why);
}

// A dynamic measurement is saved for the given foot, any other type as one picture of both feet
// whatever foot is passed. The size comes from the plate width of the maximum image, and the
// dynamic case takes the left picture as reference for either foot.
void TfmAnalyse::popRealSizeClick(TFoot foot) {
    TAnalysisScreen* screen = ActiveScreen();
    if (!screen || !screen->HasMeasurement() || !screen->MaximumImage() || !AskSaveName) return;
    const QString name = AskSaveName(QStringLiteral("jpg"), kPictureFilter);
    if (name.isEmpty()) return;
    const bool dyn = CurAcq == taDynamic;
    const TAnaImage* reference = screen->ReferenceImage(dyn ? tfLeft : tfTwice);
    const QSize size = RealSizePixels(PlateWidthMm(*screen->MaximumImage()), PropSample, dyn,
                                      reference ? reference->size() : QSize());
    ImageSave(CurImage, QRect(QPoint(0, 0), size), dyn ? foot : tfTwice, name);
}

void TfmAnalyse::popExportVideoClick() {
    if (timerAnime->isActive()) {
        // The animation is stopped before exporting. Signals are blocked while the button is
        // released, so its handler runs once, through the direct call, and not a second time
        // through the signal.
        const QSignalBlocker block(B_Anime);
        B_Anime->setChecked(false);
        B_AnimeClick(false);
    }
    TAnalysisScreen* screen = ActiveScreen();
    if (!screen || !screen->HasMeasurement() || NbImages < 1 || !AskSaveName) return;
    const QString chosen = AskSaveName(QStringLiteral("avi"), tr("Vidéo AVI (*.avi)"));
    if (chosen.isEmpty()) return;
    const bool dyn = CurAcq == taDynamic;
    // Removes the four characters of ".avi": "walk.avi" becomes "walk", and a dynamic measurement
    // gives "walk_L.avi" and "walk_R.avi".
    const QString stem = chosen.left(chosen.size() - 4);
    try {
        if (dyn) {
            // WriteVideo reports failure by throwing, so an error on the left foot skips the right
            // one, while an error on the right foot comes after the left video was finished.
            WriteVideo(stem + QStringLiteral("_L.avi"), tfLeft);
            WriteVideo(stem + QStringLiteral("_R.avi"), tfRight);
        } else {
            WriteVideo(chosen, tfTwice);
        }
    } catch (const std::exception& e) {
        if (ShowMessage) ShowMessage(tr(kFailure) + QString::fromUtf8(e.what()));
        return;
    }
    if (ShowMessage) ShowMessage(tr(kSuccess));
}

// Writes one foot's images in order at the size VideoFrameSize gives. It throws when there is
// nothing to record or a frame cannot be drawn, and popExportVideoClick turns that into a message.
// Without an open measurement the writer receives a rate of 0.
void TfmAnalyse::WriteVideo(const QString& fileName, TFoot foot) {
    const QSize frameSize = VideoFrameSize(PropSample);
    const int rate = Measurement.Get() ? int(Measurement.Get()->Freq) : 0;
    // With NbImages at 50 the loop asks for images 1 to 51, and the progress bar runs to 51.
    const int frames = NbImages + 1; // the last frame is the maximum image
    if (!ActiveScreen() || NbImages < 1)
        throw VideoWriterError(tr("Aucun enregistrement à écrire").toStdString());
    // Declared before the writer, so on leaving, also by exception, the writer is destroyed first
    // and the window closes last.
    WaitingWindow waiting(tr("Compression et enregistrement des vidéos en cours ... Patientez"), frames);
    TVideoWriter writer(fileName, frameSize.width(), frameSize.height(), rate);
    for (int i = 1; i <= frames; ++i) {
        const QImage frame = RenderImage(i, frameSize, foot);
        if (frame.isNull())
            throw VideoWriterError(tr("L'image %1 ne peut être dessinée").arg(i).toStdString());
        writer.AddFrame(frame);
        waiting.Progress(writer.FrameCount());
    }
    // Reached only when all the frames were added; an exception in the loop leaves without it.
    writer.Finish();
}

// Returns false both when the hook is unset and when the write fails, but only the failed write is
// reported.
bool TfmAnalyse::writePatientInfo(const QString& fileName, bool french) {
    if (!AnalysisPorts.PatientInfo) return false;
    QString why;
    if (WritePrivateFile(fileName, AnalysisPorts.PatientInfo(french), &why)) return true;
    if (ReportError) ReportError(QStringLiteral("%1 : %2").arg(QDir::toNativeSeparators(fileName), why));
    return false;
}

// The chosen format stays in exFormat after the call. An exception leaves the result at -1, so it
// ends in the same failure message as a hook that exported nothing. The patient file is written
// only after a successful matrix export, and full success needs both.
void TfmAnalyse::PopExportMatrixClipClick(int tag) {
    if (!AnalysisPorts.ExportMatrixFiles) return;
    exFormat = tag != 0 ? 2 : 1; // fmASCII for CadCam, fmDECIMAL otherwise
    int result = -1;
    try {
        result = AnalysisPorts.ExportMatrixFiles(CurAcq, exFormat);
    } catch (const std::exception& e) {
        if (ReportError) ReportError(QString::fromUtf8(e.what()));
    }
    if (result <= 0) {
        if (ShowMessage) ShowMessage(tr(kFailure));
        return;
    }
    QDir().mkpath(ExePath + QStringLiteral("link"));
    const bool written = writePatientInfo(
        QDir(ExePath + QStringLiteral("link")).filePath(QStringLiteral("patient.ini")), true);
    if (ShowMessage)
        ShowMessage(written ? tr(kSuccess) +
                                  (exFormat == 2 ? QStringLiteral(" (Ascii)") : QStringLiteral(" (Decimal)"))
                            : tr(kFailure));
}

// In this mode the export button only switches state; B_ExportClick returns early for the same
// codeDistrib.
bool TfmAnalyse::RealSizeExportMode() const {
    return codeDistrib == 55 && B_Export->isCheckable() && B_Export->isChecked();
}

// Lends the rectangle to RenderImage through the foot's zoom member, because popRealSizeClick
// takes no rectangle. Afterwards the member becomes an empty rectangle, whose width of 0 switches
// cropping off; an earlier zoom is not put back.
void TfmAnalyse::RealSizeExport(TFoot foot, const QRect& rect) {
    QRect& zoom = foot == tfRight ? SaveRect2 : SaveRect;
    zoom = rect;
    popRealSizeClick(foot);
    zoom = QRect();
}

void TfmAnalyse::B_ExportClick() {
    if (codeDistrib == 55 || !AnalysisPorts.ExportMatrixFiles) return;
    B_Export->setEnabled(false);
    // Enables the button again however the function ends, whether a hook did nothing or threw.
    const auto enable = qScopeGuard([this] { B_Export->setEnabled(true); });
    try {
        if (AnalysisPorts.ExportMatrixFiles(CurAcq, 2) > 0) {
            QDir().mkpath(ExePath + QStringLiteral("link"));
            writePatientInfo(QDir(ExePath + QStringLiteral("link")).filePath(QStringLiteral("patient.ini")),
                             true);
            // Runs only after a matrix export that returned more than 0.
            if (Referto_Enabled && AnalysisPorts.PrintReferto) AnalysisPorts.PrintReferto(CurAcq);
        }
        // The configuration file's presence turns the XML export on. It does not depend on the
        // matrix result, though an exception thrown above skips it.
        if (QFile::exists(ExePath + QStringLiteral("exportcfg.xml")) && AnalysisPorts.ExportXml)
            AnalysisPorts.ExportXml(CurAcq);
    } catch (const std::exception& e) {
        if (ReportError) ReportError(QString::fromUtf8(e.what()));
    }
}

// Saves the current picture and the patient data to PictureDir under names built from the patient,
// examination and measurement keys, without asking the user. Success is silent; one message at the
// end covers any failure.
void TfmAnalyse::B_Save2fileClick() {
    if (!hasCurrentRow() || !data_->tPat || !data_->tExa || !AnalysisPorts.PatientInfo) return;
    const qint64 pat = data_->tPat->FieldByName(QStringLiteral("PK_PAT")).toLongLong();
    const qint64 exa = data_->tExa->FieldByName(QStringLiteral("PK_EXA")).toLongLong();
    const qint64 mes = data_->tMes->FieldByName(QStringLiteral("PK_MES")).toLongLong();
    // The height is fixed at 500 and the width follows PropSample: 0.75 gives 375 pixels. The
    // lower bound keeps the size valid for RenderImage.
    const QRect R(0, 0, std::max(vantri::RoundHalfEvenInt(PropSample * 500.0), 1), 500);
    QDir().mkpath(PictureDir);
    const QDir folder(PictureDir);
    bool ok = true;
    if (CurAcq == taDynamic) {
        ok = ImageSave(CurImage, R, tfLeft,
                       folder.filePath(PictureFolderFile(CurAcq, tfLeft, pat, exa, mes, formatImg)));
        // The call stands before "&& ok" so that the right foot is still written when the left one
        // failed; the patient files below follow the same order.
        ok = ImageSave(CurImage, R, tfRight,
                       folder.filePath(PictureFolderFile(CurAcq, tfRight, pat, exa, mes, formatImg))) &&
             ok;
        // A dynamic measurement gets a second patient file with a 0 after the key: patient 7 gives
        // INF_70.ini here and INF_7.ini below.
        ok = writePatientInfo(
                 folder.filePath(QStringLiteral("INF_") + QString::number(pat) + QStringLiteral("0.ini")),
                 true) &&
             ok;
    } else {
        ok = ImageSave(CurImage, R, tfTwice,
                       folder.filePath(PictureFolderFile(CurAcq, tfTwice, pat, exa, mes, formatImg)));
    }
    ok = writePatientInfo(folder.filePath(QStringLiteral("INF_%1.ini").arg(pat)), true) && ok;
    if (!ok && ShowMessage) ShowMessage(tr(kFailure));
}
