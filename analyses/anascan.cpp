#include "analyses/anascan.h"
#include "acquisition/typechoice.h"
#include "analyses/ports.h"
#include "analyses/realsize.h"
#include "model/datasettings.h"
#include "results/openmeasurement.h"

#include "analyses/scanparam.h"
#include "analysis/analyse.h"
#include "analysis/anasta.h"
#include "analysis/annotations.h"
#include "analysis/toolmesure.h"
#include "analysis/toolmesurelight.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/imageoutput.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "platform/scanner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfmAnaScan* fmAnaScan = nullptr;

namespace {

constexpr int kScanPage = 3;
// The scan pictures are kept at a high JPEG quality: they are read and written again.
constexpr int kQuality = 95;
const char* const kMediaExists =
    QT_TRANSLATE_NOOP("TfmAnaScan", "Un média existe pour cette mesure. Confirmez l'effacement");

QToolButton* ToolButton(QWidget* parent, QBoxLayout* lay, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    lay->addWidget(b);
    return b;
}

QCheckBox* CheckBox(QWidget* parent, QBoxLayout* lay, const char* name, const QString& text, bool on) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    lay->addWidget(c);
    return c;
}

} // namespace

// --- Pictures ---------------------------------------------------------------------------------

QRect TScanPicture::PictureRect() const {
    if (Picture.isNull()) return {};
    const QSize s = Picture.size().scaled(size(), Qt::KeepAspectRatio);
    return {QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s};
}

void TScanPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!Picture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(PictureRect(), Picture);
    }
    if (Overlay) Overlay(p);
}

void TScanPicture::contextMenuEvent(QContextMenuEvent* e) {
    if (ContextMenu) ContextMenu(e->globalPos());
}

void TScanPicture::mousePressEvent(QMouseEvent* e) {
    if (MouseDown && e->button() == Qt::LeftButton) MouseDown(e->position().toPoint());
    QWidget::mousePressEvent(e);
}

void TScanPicture::mouseMoveEvent(QMouseEvent* e) {
    if (MouseMove) MouseMove(e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

// --- Page -------------------------------------------------------------------------------------

TfmAnaScan::TfmAnaScan(TfmAnalyse& host, TOpenMeasurement& measurement, TF_Data* data,
                       std::unique_ptr<TScanner> scanner, const QString& iniFile, QWidget* parent)
    : QWidget(parent), Measurement(measurement), host_(host), data_(data), scanner_(std::move(scanner)),
      iniFile_(iniFile) {
    setObjectName(QStringLiteral("fmAnaScan"));
    Work.Settings = TScanSettings::Read(iniFile_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    root->addLayout(bar);
    B_Print = ToolButton(this, bar, "B_Print", tr("Imprimer"));
    PopPrint = new QMenu(B_Print);
    popPrintAttach = PopPrint->addAction(tr("Attacher à l'examen"));
    popPrintReal = PopPrint->addAction(tr("Impression taille réelle"));
    B_Print->setMenu(PopPrint);
    B_Print->setPopupMode(QToolButton::MenuButtonPopup);
    B_Mesure = ToolButton(this, bar, "B_Mesure", tr("Mesure"));
    B_Scan_Rec = ToolButton(this, bar, "B_Scan_Rec", tr("Acquisition"));
    B_LoadImg = ToolButton(this, bar, "B_LoadImg", tr("Insérer une image"));
    B_Scan_Param = ToolButton(this, bar, "B_Scan_Param", tr("Paramètres de capture"));
    cbAuto = CheckBox(this, bar, "cbAuto", tr("Recadrage auto"), Work.Settings.Auto);
    cbPied = CheckBox(this, bar, "cbPied", tr("Empreintes podo"), Work.Settings.Pied);
    cbBlanc = CheckBox(this, bar, "cbBlanc", tr("Fond blanc"), Work.Settings.Blanc);
    cbMiroir = CheckBox(this, bar, "cbMiroir", tr("Image miroir"), Work.Settings.Miroir);
    bar->addStretch(1);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    // The scan panel: each half with its moves and its rotation.
    pScan = new QWidget(this);
    pScan->setObjectName(QStringLiteral("pScan"));
    auto* scanLay = new QGridLayout(pScan);
    static const char* const arrows[4] = {"←", "↑", "→", "↓"};
    for (int half = 0; half < 2; ++half) {
        auto* picture = new TScanPicture(pScan);
        picture->setObjectName(half == 0 ? QStringLiteral("ImgScanG") : QStringLiteral("ImgScanD"));
        picture->setMinimumSize(120, 240);
        (half == 0 ? imgScanG : imgScanD) = picture;
        scanLay->addWidget(picture, 0, half);
        auto* moves = new QHBoxLayout;
        for (int d = 0; d < 4; ++d) {
            auto* b = new QPushButton(QString::fromUtf8(arrows[d]), pScan);
            b->setObjectName(QStringLiteral("B_Move%1").arg(half * 4 + d));
            b->setFixedWidth(32);
            const int tag = half * 4 + d;
            connect(b, &QPushButton::clicked, this, [this, tag] { B_MoveClick(tag); });
            MoveButtons[std::size_t(tag)] = b;
            moves->addWidget(b);
        }
        scanLay->addLayout(moves, 1, half);
        auto* rot = new QHBoxLayout;
        auto* minus = new QPushButton(QStringLiteral("-"), pScan);
        auto* plus = new QPushButton(QStringLiteral("+"), pScan);
        minus->setFixedWidth(24);
        plus->setFixedWidth(24);
        auto* bar2 = new QSlider(Qt::Horizontal, pScan);
        bar2->setObjectName(QStringLiteral("TrackBar%1").arg(half + 1));
        bar2->setRange(-180, 180);
        bar2->setPageStep(5);
        bar2->setTickInterval(10);
        bar2->setTickPosition(QSlider::TicksBelow);
        bar2->setToolTip(tr("Rotation"));
        auto* lab = new QLabel(QStringLiteral("0°"), pScan);
        lab->setObjectName(QStringLiteral("Lab%1").arg(half + 1));
        TrackBar[std::size_t(half)] = bar2;
        LabAngle[std::size_t(half)] = lab;
        rot->addWidget(minus);
        rot->addWidget(bar2, 1);
        rot->addWidget(plus);
        rot->addWidget(lab);
        scanLay->addLayout(rot, 2, half);
        connect(bar2, &QSlider::valueChanged, this, [this, half](int v) { TrackBarChange(half + 1, v); });
        connect(minus, &QPushButton::clicked, this, [this, half] { B_RotClick(half * 2 + 1); });
        connect(plus, &QPushButton::clicked, this, [this, half] { B_RotClick(half * 2 + 2); });
    }
    scanLay->setRowStretch(0, 1);
    body->addWidget(pScan, 2);
    pPodo = new QWidget(this);
    pPodo->setObjectName(QStringLiteral("pPodo"));
    auto* podoLay = new QVBoxLayout(pPodo);
    imgPodoView = new TScanPicture(pPodo);
    imgPodoView->setObjectName(QStringLiteral("imgPodo"));
    podoLay->addWidget(imgPodoView);
    body->addWidget(pPodo, 2);
    pSuperpose = new QWidget(this);
    pSuperpose->setObjectName(QStringLiteral("pSuperpose"));
    auto* supLay = new QVBoxLayout(pSuperpose);
    supLay->setContentsMargins(0, 0, 0, 0);
    pbSuperpose = new TScanPicture(pSuperpose);
    pbSuperpose->setObjectName(QStringLiteral("pbSuperpose"));
    pbSuperpose->setCursor(Qt::CrossCursor);
    supLay->addWidget(pbSuperpose);
    body->addWidget(pSuperpose, 3);
    pPodo->hide();
    for (TScanPicture* p : {imgScanG, imgScanD, pbSuperpose})
        p->ContextMenu = [this, p](QPoint at) { pictureMenu(p, at); };
    // The light measuring tools work on the superposition and are drawn by its painter.
    pbSuperpose->setMouseTracking(true);
    pbSuperpose->Overlay = [](QPainter& p) {
        if (!fmToolMesureLight || fmToolMesureLight->typeActif != kLightTargetScan) return;
        fmToolMesureLight->OutilDraw(p);
        fmToolMesureLight->DrawRubberBand(p);
    };
    pbSuperpose->MouseDown = [this](QPoint at) {
        if (fmToolMesureLight && fmToolMesureLight->hWndCli == pbSuperpose)
            fmToolMesureLight->OutilSet(at.x(), at.y());
    };
    pbSuperpose->MouseMove = [this](QPoint at) {
        if (fmToolMesureLight && fmToolMesureLight->hWndCli == pbSuperpose)
            fmToolMesureLight->OutilMove(at.x(), at.y());
    };

    // The annotation shapes of the page, on the hidden layer over the working scan.
    ObjMan = std::make_unique<TObjMan>();
    ObjMan->SetImages(&ImgAnnot, &Work.ImgScan);
    ObjMan->OnSelChanged = [] {
        if (fmToolMesure) fmToolMesure->SelectionUpdated();
    };
    ObjMan->OnObjectCreated = [this](TForme* shape) {
        if (!fmToolMesure) return;
        fmToolMesure->SetCancel(false);
        ObjMan->ObjSelected = shape;
        fmToolMesure->SelectionUpdated();
    };

    connect(B_Print, &QToolButton::clicked, this, &TfmAnaScan::B_PrintClick);
    connect(popPrintAttach, &QAction::triggered, this, [this] { host_.popPrintAttachClick(4); });
    connect(popPrintReal, &QAction::triggered, this, [this] { ShowRealSize(); });
    connect(B_Mesure, &QToolButton::clicked, this, &TfmAnaScan::B_MesureClick);
    connect(B_Scan_Rec, &QToolButton::clicked, this, &TfmAnaScan::B_Scan_RecClick);
    connect(B_Scan_Param, &QToolButton::clicked, this, [this] { B_Scan_ParamClick(); });
    connect(B_LoadImg, &QToolButton::clicked, this, &TfmAnaScan::B_LoadImgClick);
    connect(cbPied, &QCheckBox::clicked, this, &TfmAnaScan::sbtNormalClick);
    connect(cbBlanc, &QCheckBox::clicked, this, &TfmAnaScan::cbBlancClick);
    connect(cbMiroir, &QCheckBox::clicked, this, &TfmAnaScan::cbMiroirClick);
    connect(cbAuto, &QCheckBox::toggled, this, [this](bool on) { Work.Settings.Auto = on; });

    // The sources, fixed for the run; a stored index outside the list selects none.
    if (scanner_) {
        connect(scanner_.get(), &TScanner::Acquired, this, &TfmAnaScan::scanReceived);
        connect(scanner_.get(), &TScanner::Failed, this, [this](const QString& why) {
            RefreshButtons();
            if (ShowMessage) ShowMessage(why);
        });
    }
    if (scanner_) scanner_->Options = {Work.Settings.Resolution, Work.Settings.Mode};
    const int sources = scanner_ && Work.Settings.TwainOK ? int(scanner_->Sources().size()) : 0;
    ScannerOK = sources > 0 && Work.Settings.SourceIndex >= 0 && Work.Settings.SourceIndex < sources;
    ::ScannerOK = ScannerOK;

    Confirm = [this](const QString& text) {
        return QMessageBox::question(this, tr("Confirmation"), text, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };
    ShowMessage = [this](const QString& text) { QMessageBox::information(this, tr("Scanner"), text); };
    AskScanOptions = [this](const TScanChoices& choices, TScanOptions& options) {
        TScanParamDialog dialog(choices, options, this);
        if (dialog.exec() != QDialog::Accepted) return false;
        options = dialog.Chosen();
        return true;
    };
    AskPictureFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), ScanPath,
                                            tr("Images (*.jpg *.jpeg *.bmp *.png *.tif *.tiff)"));
    };
    RefreshButtons();
}

TfmAnaScan::~TfmAnaScan() {
    Work.Settings.Auto = cbAuto->isChecked();
    Work.Settings.Pied = cbPied->isChecked();
    Work.Settings.Blanc = cbBlanc->isChecked();
    Work.Settings.Miroir = cbMiroir->isChecked();
    if (Work.Settings.FromFile) Work.Settings.WriteBoxes(iniFile_);
    if (fmAnaScan == this) fmAnaScan = nullptr;
}

void TfmAnaScan::RefreshButtons() {
    const bool busy = scanner_ && scanner_->Busy();
    const bool open = CurID.isValid();
    B_Scan_Rec->setEnabled(ScannerOK && open && !busy);
    B_Scan_Param->setEnabled(ScannerOK && scanner_ && scanner_->HasOptions() && !busy);
    B_LoadImg->setEnabled(open && !busy);
    B_Print->setEnabled(bool(AnalysesPorts.PrintScan) && hasScan_);
    popPrintAttach->setEnabled(bool(AnalysesPorts.PrintScan) && hasScan_);
    popPrintReal->setEnabled(hasScan_);
    // The light measuring tools work on a shown superposition.
    B_Mesure->setEnabled(hasScan_ && fmToolMesureLight);
    pScan->setEnabled(cbPied->isChecked() && hasScan_);
}

QString TfmAnaScan::ScanFileName(const QVariant& key, const QString& suffix) {
    return QStringLiteral("Scan") + key.toString() + suffix + QStringLiteral(".jpg");
}

bool TfmAnaScan::IsBareName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':'));
}

bool TfmAnaScan::locateRow() {
    if (!data_ || !data_->tMes || !data_->tMes->Active() || !CurID.isValid()) return false;
    if (!data_->tMes->IsEmpty() && data_->tMes->KeyValue() == CurID) return true;
    return data_->tMes->Locate(data_->tMes->Def().key, CurID);
}

QString TfmAnaScan::recordedName() {
    return locateRow() ? data_->tMes->AsString(QStringLiteral("VIDEO_RIGHT")).trimmed() : QString();
}

bool TfmAnaScan::setRecordedName(const QString& name) {
    if (!locateRow()) return false;
    try {
        data_->tMes->Edit();
        data_->tMes->SetField(QStringLiteral("VIDEO_RIGHT"), name.isEmpty() ? QVariant() : QVariant(name));
        data_->tMes->Post();
        return true;
    } catch (const std::exception& e) {
        data_->tMes->Cancel();
        if (ShowMessage) ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

void TfmAnaScan::ConvertPodoToJpg() {
    if (!Measurement.Static() || !Measurement.Static()->sample) return;
    std::unique_ptr<PaletteSaveGuard> colours;
    if (curPalette) colours = std::make_unique<PaletteSaveGuard>(*curPalette, true);
    TPictureOptions o;
    o.DrawMode = globalDrawMode == DrawMode3D ? DrawModeNormal : globalDrawMode;
    o.DisplayAxe = false;
    const auto render = [this, &o](int size) {
        QImage img(size, size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        Canvas C(painter);
        PaintStaticPicture(C, img.size(), *Measurement.Static(), o);
        return img;
    };
    Work.SetFootprint(render(hHR), render(hLR));
}

void TfmAnaScan::InitScan(const QVariant& key) {
    if (key.isValid() && key == CurID) return;
    int plate = 0;
    if (Measurement.Static() && Measurement.Static()->sample)
        plate = int(vantri::RoundHalfEven(Measurement.Static()->sample->NbrCptY *
                                          double(Measurement.Static()->sample->DimCptY)));
    Work.zoomScan = ZoomScan(Work.Settings.ScanHeight, plate);
    CurID = key;
    ConvertPodoToJpg();
    Work.ClearOffsets();
    hasScan_ = false;
    halvesChanged_ = false;
    // Nothing of the previous measurement stays: its shapes are not lent for this one, and
    // the light tools drawn over its scan go with it.
    ObjMan->DeleteAll();
    ObjMan->ObjEnCreation.reset();
    AnnotationsRead = false;
    if (fmToolMesureLight && fmToolMesureLight->typeActif == kLightTargetScan)
        fmToolMesureLight->OutilClear();

    QString name = recordedName();
    const QDir folder(ScanPath);
    if (!name.isEmpty() && (!IsBareName(name) || !folder.exists(name))) {
        // A name that is not a file of the Scans folder counts as a missing file.
        if (!Confirm || !Confirm(tr("Le fichier n'existe pas. Voulez vous supprimer la référence") +
                                 QStringLiteral(": ") + QDir::toNativeSeparators(folder.filePath(name)))) {
            showFootprintOnly();
            RefreshButtons();
            return;
        }
        setRecordedName(QString());
        name.clear();
    }
    if (fmType && fmType->DoScan) { // the type chooser's scan flag
        if (!name.isEmpty() && (!Confirm || !Confirm(tr(kMediaExists)))) {
            RefreshButtons();
            return;
        }
        showFootprintOnly();
        ReadAnnotationFromDB();
        RefreshButtons();
        if (Confirm && Confirm(tr("Positionnez le patient en appui bi-podal !"))) B_Scan_RecClick();
        return;
    }
    if (!name.isEmpty() && LoadScan(folder.filePath(name)))
        AdjustScan(true);
    else
        showFootprintOnly();
    ReadAnnotationFromDB();
    RefreshButtons();
}

bool TfmAnaScan::ReadAnnotationFromDB() {
    AnnotationsRead = false;
    if (!locateRow()) {
        ObjMan->DeleteAll();
        return false;
    }
    // The layer lies over the working scan; without one, over a picture the footprint's size.
    ImgAnnot = QImage(Work.ImgScan.isNull() ? QSize(hHR, hHR) : Work.ImgScan.size(), QImage::Format_ARGB32);
    ImgAnnot.fill(Qt::transparent);
    if (!ReadAnnotationColumn(data_->tAnnot.get(), QStringLiteral("SCAN_1"), *ObjMan, AnnotationError)) {
        if (ShowMessage) ShowMessage(tr("Annotations illisibles : ") + AnnotationError);
        return false;
    }
    // The stored coordinates map onto the layer as the static image onto a picture its size.
    if (Measurement.Static() && Measurement.Static()->sample)
        ObjMan->RecalcFromSample(
            AnalysisDrawContext(nullptr, ImgAnnot.size(), Measurement.Static()->sample.get(), {}));
    ObjMan->Draw();
    AnnotationsRead = true;
    return true;
}

void TfmAnaScan::showFootprintOnly() {
    // Without a scan the footprint takes the scan panel's place.
    ConvertPodoToJpg();
    QImage both(Work.ImgPodoG.width() + Work.ImgPodoD.width(), std::max(Work.ImgPodoG.height(), 1),
                QImage::Format_RGB888);
    both.fill(Qt::white);
    if (!Work.ImgPodoG.isNull()) {
        QPainter p(&both);
        // Back the right way round: the halves are flipped for the scan.
        p.drawImage(0, 0, Work.ImgPodoD.mirrored(true, false));
        p.drawImage(Work.ImgPodoD.width(), 0, Work.ImgPodoG.mirrored(true, false));
    }
    imgPodoView->Picture = Work.ImgPodoG.isNull() ? QImage() : both;
    Work.ImgScan = Work.ImgScanG = Work.ImgScanD = QImage();
    imgDoubleG = imgDoubleD = QImage();
    imgScanG->Picture = imgScanD->Picture = pbSuperpose->Picture = QImage();
    hasScan_ = false;
    pScan->hide();
    pPodo->show();
    update();
}

void TfmAnaScan::ExitScan() {
    if (!Work.ImgScanG.isNull() && CurID.isValid() && halvesChanged_) writeHalves();
}

bool TfmAnaScan::writeHalves() {
    const QDir folder(ScanPath);
    QString why;
    const bool ok = SavePictureFile(Work.ImgScanG, folder.filePath(ScanFileName(CurID, QStringLiteral("_L"))),
                                    &why, kQuality) &&
                    SavePictureFile(Work.ImgScanD, folder.filePath(ScanFileName(CurID, QStringLiteral("_R"))),
                                    &why, kQuality);
    if (ok)
        halvesChanged_ = false;
    else if (ShowMessage)
        ShowMessage(why);
    return ok;
}

bool TfmAnaScan::removeHalves() {
    const QDir folder(ScanPath);
    bool ok = true;
    for (const QString& s : {QStringLiteral("_L"), QStringLiteral("_R")}) {
        const QString f = folder.filePath(ScanFileName(CurID, s));
        if (QFile::exists(f)) ok = QFile::remove(f) && ok;
    }
    Work.ClearOffsets();
    return ok;
}

void TfmAnaScan::B_Scan_RecClick() {
    if (!ScannerOK || !scanner_ || scanner_->Busy() || !CurID.isValid()) return;
    if (!recordedName().isEmpty()) {
        if (!Confirm || !Confirm(tr(kMediaExists))) return;
        removeHalves();
    }
    if (fmToolMesureLight) fmToolMesureLight->btnClearAllClick();
    // The capture settings at the first acquisition, once; cancelling them scans nothing.
    if (Work.Settings.showIHM) {
        Work.Settings.showIHM = false;
        if (QFileInfo::exists(iniFile_)) {
            TIniFile ini(iniFile_);
            datasettings::ScanShowIHM.WriteValue(ini, false);
        }
        if (scanner_->HasOptions() && !B_Scan_ParamClick()) return;
    }
    if (!scanner_->Acquire(Work.Settings.SourceIndex)) {
        if (ShowMessage) ShowMessage(tr("Le scanner ne répond pas"));
        return;
    }
    RefreshButtons();
}

bool TfmAnaScan::B_Scan_ParamClick(int source) {
    if (!ScannerOK || !scanner_ || scanner_->Busy() || !AskScanOptions) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TScanChoices choices = scanner_->Choices(source < 0 ? Work.Settings.SourceIndex : source);
    QApplication::restoreOverrideCursor();
    if (choices.IsEmpty()) {
        if (ShowMessage) ShowMessage(tr("Le scanner ne répond pas"));
        return false;
    }
    TScanOptions options = scanner_->Options;
    if (!AskScanOptions(choices, options)) return false;
    scanner_->Options = options;
    Work.Settings.Resolution = options.Resolution;
    Work.Settings.Mode = options.Mode;
    Work.Settings.WriteCapture(iniFile_);
    return true;
}

void TfmAnaScan::scanReceived(const QImage& picture) {
    RefreshButtons();
    if (!CurID.isValid() || picture.isNull()) return;
    for (QSlider* t : TrackBar) {
        const QSignalBlocker block(t);
        t->setValue(0);
    }
    for (QLabel* l : LabAngle)
        l->setText(QStringLiteral("0°"));
    Work.ImgScan = picture.convertToFormat(QImage::Format_RGB888);
    {
        QPainter p(&Work.ImgScan);
        p.fillRect(QRect(0, 0, Work.ImgScan.width(), Work.Settings.Chute), Qt::black);
    }
    if (SaveScan()) AdjustScan(false);
}

void TfmAnaScan::B_LoadImgClick() {
    if (!CurID.isValid()) return;
    if (!recordedName().isEmpty()) {
        if (!Confirm || !Confirm(tr(kMediaExists))) return;
        removeHalves();
    }
    const QString file = AskPictureFile ? AskPictureFile() : QString();
    if (file.isEmpty()) return;
    if (fmToolMesureLight) fmToolMesureLight->btnClearAllClick();
    if (!LoadScan(file)) {
        if (ShowMessage) ShowMessage(tr("Image illisible : ") + QDir::toNativeSeparators(file));
        return;
    }
    if (SaveScan()) AdjustScan(false);
}

bool TfmAnaScan::LoadScan(const QString& fileName) {
    for (QSlider* t : TrackBar) {
        const QSignalBlocker block(t);
        t->setValue(0);
    }
    for (QLabel* l : LabAngle)
        l->setText(QStringLiteral("0°"));
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull() || img.width() > kMaxScanSide || img.height() > kMaxScanSide) return false;
    Work.ImgScan = img.convertToFormat(QImage::Format_RGB888);
    QPainter p(&Work.ImgScan);
    p.fillRect(QRect(0, 0, Work.ImgScan.width(), Work.Settings.Chute), Qt::black);
    return true;
}

bool TfmAnaScan::SaveScan() {
    const QString name = ScanFileName(CurID);
    QString why;
    if (!SavePictureFile(Work.ImgScan, QDir(ScanPath).filePath(name), &why, kQuality)) {
        if (ShowMessage) ShowMessage(why);
        return false;
    }
    return setRecordedName(name);
}

void TfmAnaScan::AdjustScan(bool directLoad) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QDir folder(ScanPath);
    const QString left = folder.filePath(ScanFileName(CurID, QStringLiteral("_L"))),
                  right = folder.filePath(ScanFileName(CurID, QStringLiteral("_R")));
    QImage g, d;
    if (directLoad && QFile::exists(left) && QFile::exists(right)) {
        g = QImage(left).convertToFormat(QImage::Format_RGB888);
        d = QImage(right).convertToFormat(QImage::Format_RGB888);
    }
    if (!g.isNull() && !d.isNull()) {
        Work.ImgScanG = g;
        Work.ImgScanD = d;
        Work.TranslatePodo(false);
        halvesChanged_ = false;
    } else {
        Work.PositionAutoScan();
        halvesChanged_ = true;
    }
    hasScan_ = true;
    superposeHalf(1);
    superposeHalf(2);
    PlacePiedScan();
    Work.InitRotation(Work.ImgScanG, 1);
    Work.InitRotation(Work.ImgScanD, 2);
    pPodo->hide();
    pScan->show();
    RefreshButtons();
    QApplication::restoreOverrideCursor();
}

void TfmAnaScan::superposeHalf(int side) {
    const QImage& scan = side == 1 ? Work.ImgScanG : Work.ImgScanD;
    const QImage& podo = side == 1 ? Work.ImgPodoG : Work.ImgPodoD;
    QImage& out = side == 1 ? imgDoubleG : imgDoubleD;
    Work.Settings.Blanc = cbBlanc->isChecked();
    out = cbPied->isChecked() && !podo.isNull() ? Work.ImgSuperpose(scan, podo) : Work.ImgFondBlanc(scan);
}

QImage TfmAnaScan::SuperposePicture(bool whiteBackground) const {
    const bool mirror = cbMiroir->isChecked();
    const QImage first = mirror ? imgDoubleD.mirrored(true, false) : imgDoubleG;
    const QImage second = mirror ? imgDoubleG.mirrored(true, false) : imgDoubleD;
    if (first.isNull() && second.isNull()) return {};
    QImage both(first.width() + second.width(), std::max(first.height(), second.height()),
                QImage::Format_RGB888);
    both.fill(Qt::white);
    {
        QPainter p(&both);
        p.drawImage(0, 0, first);
        p.drawImage(first.width(), 0, second);
    }
    if (whiteBackground)
        for (int y = 0; y < both.height(); ++y) {
            uchar* row = both.scanLine(y);
            for (int x = 0; x < both.width(); ++x)
                if (row[3 * x] == 0 && row[3 * x + 1] == 0 && row[3 * x + 2] == 0)
                    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 255;
        }
    return both;
}

void TfmAnaScan::PlacePiedScan() {
    pbSuperpose->Picture = SuperposePicture();
    imgScanG->Picture = Work.ImgScanG;
    imgScanD->Picture = Work.ImgScanD;
    pbSuperpose->update();
    imgScanG->update();
    imgScanD->update();
}

void TfmAnaScan::sbtNormalClick() {
    if (!hasScan_) {
        RefreshButtons();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (cbPied->isChecked()) {
        ConvertPodoToJpg();
        Work.TranslatePodo(false);
    }
    superposeHalf(1);
    superposeHalf(2);
    PlacePiedScan();
    RefreshButtons();
    QApplication::restoreOverrideCursor();
}

void TfmAnaScan::cbBlancClick() {
    if (!hasScan_) return;
    superposeHalf(1);
    superposeHalf(2);
    PlacePiedScan();
}

void TfmAnaScan::cbMiroirClick() {
    PlacePiedScan();
}

void TfmAnaScan::B_MoveClick(int tag) {
    if (!hasScan_ || tag < 0 || tag > 7) return;
    const int side = tag < 4 ? 1 : 2;
    QImage& half = side == 1 ? Work.ImgScanG : Work.ImgScanD;
    int dx = 0, dy = 0;
    switch (TMoveSide(tag % 4)) {
    case tLeft:
        dx = -pasTrans;
        break;
    case tUp:
        dy = -pasTrans;
        break;
    case tRight:
        dx = pasTrans;
        break;
    case tDown:
        dy = pasTrans;
        break;
    }
    ImgTranslate(half, Qt::black, dy, dx);
    superposeHalf(side);
    PlacePiedScan();
    Work.InitRotation(half, side);
    halvesChanged_ = true;
}

void TfmAnaScan::TrackBarChange(int half, int degrees) {
    if (half < 1 || half > 2) return;
    LabAngle[std::size_t(half - 1)]->setText(QString::number(degrees) + QStringLiteral("°"));
    if (!hasScan_ || !Work.HasRotation(half)) return;
    Work.ImgRotate(half == 1 ? Work.ImgScanG : Work.ImgScanD, half, 100, degrees);
    superposeHalf(half);
    PlacePiedScan();
    halvesChanged_ = true;
}

void TfmAnaScan::B_RotClick(int tag) {
    if (tag < 1 || tag > 4) return;
    QSlider* bar = TrackBar[tag <= 2 ? 0 : 1];
    bar->setValue(bar->value() + (tag % 2 == 1 ? -1 : 1));
}

void TfmAnaScan::B_PrintClick() {
    if (!AnalysesPorts.PrintScan || !hasScan_) return;
    B_Print->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        AnalysesPorts.PrintScan(*this);
    } catch (const std::exception& e) {
        if (ShowMessage) ShowMessage(QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
    RefreshButtons();
}

void TfmAnaScan::B_MesureClick() {
    if (!fmToolMesureLight || !hasScan_) return;
    // The shapes go to the measuring window only when they were read: it stores what it is
    // given in SCAN_1.
    if (fmToolMesure && AnnotationsRead) {
        fmToolMesure->typeActif = tScan;
        fmToolMesure->ObjMan = ObjMan.get();
    }
    fmToolMesureLight->Prepare(kLightTargetScan, pbSuperpose);
    fmToolMesureLight->show();
    fmToolMesureLight->raise();
}

QImage TfmAnaScan::SuperposeCapture() const {
    QImage shown = SuperposePicture(true);
    if (shown.isNull() || !fmToolMesureLight || fmToolMesureLight->typeActif != kLightTargetScan ||
        fmToolMesureLight->Outils.empty())
        return shown;
    // The tools are in pixels of the control: map the control's picture area onto the picture.
    const QRect area = pbSuperpose->PictureRect();
    if (area.isEmpty()) return shown;
    shown = shown.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&shown);
        p.setFont(pbSuperpose->font());
        p.scale(double(shown.width()) / area.width(), double(shown.height()) / area.height());
        p.translate(-area.topLeft());
        fmToolMesureLight->OutilDraw(p);
    }
    return shown.convertToFormat(QImage::Format_RGB888);
}

void TfmAnaScan::pictureMenu(TScanPicture* picture, QPoint globalPos) {
    if (picture->Picture.isNull()) return;
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copier dans le presse papier"));
    QAction* save = menu.addAction(tr("Enregistrer dans un fichier"));
    QAction* chosen = menu.exec(globalPos);
    if (chosen == copy) {
        if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(picture->Picture);
    } else if (chosen == save) {
        const QString name =
            host_.AskSaveName
                ? host_.AskSaveName(QString(), QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File "
                                                              "(*.jpeg);;Bitmaps (*.bmp)"))
                : QString();
        QString why;
        if (!name.isEmpty() && !SavePictureFile(picture->Picture, name, &why, kQuality) && ShowMessage)
            ShowMessage(why);
    }
}

void DockScanPage(TfmAnalyse& host, TfmAnaScan& page, TF_Data* data) {
    auto* layout = new QVBoxLayout(host.TS_Scan);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&page);
    host.pcAnalyse->setTabEnabled(kScanPage, true);
    auto last = std::make_shared<int>(host.pcAnalyse->currentIndex());
    QObject::connect(host.pcAnalyse, &QTabWidget::currentChanged, &page, [&page, data, last](int index) {
        if (*last == kScanPage && index != kScanPage) {
            page.ExitScan();
            if (fmToolMesureLight && fmToolMesureLight->hWndCli == page.pbSuperpose &&
                fmToolMesureLight->isVisible())
                fmToolMesureLight->close();
        }
        if (index == kScanPage && *last != kScanPage) {
            const bool row = data && data->tMes && data->tMes->Active() && data->tMes->RecNo() >= 0;
            if (row) page.InitScan(data->tMes->KeyValue());
        }
        *last = index;
    });
}

void TfmAnaScan::ShowRealSize() {
    const TRealSizeSource source = ScanRealSizeSource(*this);
    if (!source.render) return;
    auto* dialog = new TfmRealSize(source, this);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
}

TRealSizeSource ScanRealSizeSource(TfmAnaScan& page) {
    TRealSizeSource source;
    if (!page.Measurement.Static() || !page.Measurement.Static()->sample) return source;
    const TSample& s = *page.Measurement.Static()->sample;
    source.plateMm = PlateSizeMm(s.NbrCptX, s.NbrCptY, s.DimCptX, s.DimCptY);
    // The soles lie over the footprint: the frame starts where the feet pressed.
    source.pressed = PressedSensors(s);
    const QImage shown = page.SuperposeCapture();
    if (shown.isNull()) return source;
    source.render = [shown](QSize size, TFoot) {
        return shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    return source;
}
