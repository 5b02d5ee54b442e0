/*
 * Builds the palette window, turns its buttons into shapes and stores them with the measurement. A
 * tool button prepares a shape with the scale or the sample it needs and hands it to the borrowed
 * manager through create(), which also locks the palette until SetCancel(false). InitSample() has
 * to run before a measuring shape is started on an analysis picture, because the scale and the
 * sample come from it. typeActif selects the length scale, the tools on offer and the database
 * column. Closing the window drops the selection and any unfinished shape, then writes the rest.
 */
#include "analysis/toolmesure.h"

#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "model/datasettings.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/inifile.h"
#include "model/sample.h"
#include "model/settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

// Both outputs get their defaults first, so the early return without a settings file still leaves
// usable values. A video scale of 0 stands for "not calibrated".
void ReadEtalons(float& video, float& scan) {
    video = 0;
    scan = 0.91f;
    if (IniFileName.isEmpty() || !QFile::exists(ExePath + IniFileName)) return;
    const TIniFile ini(ExePath + IniFileName);
    // An exception while reading and a number that is negative or not finite end in the same
    // fallback: -2 for the scan gives 0.91, while 0 is accepted as it is.
    const auto read = [&](const TSetting<QString>& entry, float fallback) {
        try {
            const float v = MyStrToFloat(entry.ReadValue(ini));
            return std::isfinite(v) && v >= 0 ? v : fallback;
        } catch (const std::exception&) {
            return fallback;
        }
    };
    video = read(datasettings::VideoEtalon, 0.0f);
    scan = read(datasettings::ScanEtalon, 0.91f);
}

TfmToolMesure::TfmToolMesure(TF_Data* data, TfmAnalyse* host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), data_(data), host_(host) {
    setObjectName(QStringLiteral("fmToolMesure"));
    setWindowTitle(tr("Mesures"));
    auto* layout = new QHBoxLayout(this);
    auto* tools = new QWidget(this);
    auto* grid = new QGridLayout(tools);
    const auto button = [&](const QString& name, const QString& text, int r, int c) {
        auto* b = new QPushButton(text, tools);
        b->setObjectName(name);
        grid->addWidget(b, r, c);
        return b;
    };
    BtnAngle = button(QStringLiteral("BtnAngle"), tr("Angle"), 0, 0);
    btnLength = button(QStringLiteral("btnLength"), tr("Longueur"), 0, 1);
    btnComment = button(QStringLiteral("btnComment"), tr("Commentaire"), 1, 0);
    btnPressure = button(QStringLiteral("btnPressure"), tr("Pression"), 1, 1);
    btnArea = button(QStringLiteral("btnArea"), tr("Surface"), 2, 0);
    btnZone = button(QStringLiteral("btnZone"), tr("Zone"), 2, 1);
    btnClear = button(QStringLiteral("btnClear"), tr("&Effacer"), 3, 0);
    btnClearAll = button(QStringLiteral("btnClearAll"), tr("Effacer &tout"), 3, 1);
    btnCancel = button(QStringLiteral("btnCancel"), tr("Annuler"), 4, 0);
    btnMark = button(QStringLiteral("btnMark"), QStringLiteral(">>>"), 4, 1);
    btnCancel->setEnabled(false);
    cbEtalon = new QCheckBox(tr("Etalonner"), tools);
    cbEtalon->setVisible(false);
    grid->addWidget(cbEtalon, 5, 0, 1, 2);
    P_Comment = new QWidget(tools);
    auto* comment = new QVBoxLayout(P_Comment);
    comment->setContentsMargins(0, 0, 0, 0);
    comment->addWidget(new QLabel(tr("Commentaire"), P_Comment));
    CfgLigneTxt = new QPlainTextEdit(P_Comment);
    CfgLigneTxt->setObjectName(QStringLiteral("CfgLigneTxt"));
    // Typed text reaches the selected shape through eventFilter(), not through a signal of the
    // editor.
    CfgLigneTxt->installEventFilter(this);
    comment->addWidget(CfgLigneTxt);
    P_Comment->setVisible(false);
    grid->addWidget(P_Comment, 6, 0, 1, 2);
    layout->addWidget(tools);
    lvMark = new QListWidget(this);
    lvMark->setObjectName(QStringLiteral("lvMark"));
    lvMark->setViewMode(QListView::IconMode);
    lvMark->setVisible(false);
    layout->addWidget(lvMark);

    // Mark pictures of the program's picture folder, by name.
    const QDir folder(MarkPictureFolder());
    // A row of lvMark and an index of lstMarkNames must mean the same file, since lvMarkClick()
    // looks the path up by row; both therefore grow in the same pass. The label loses the four
    // characters of the extension: arrow.ico shows as ARROW.
    for (const QString& file : folder.entryList({QStringLiteral("*.ico")}, QDir::Files, QDir::Name)) {
        const QIcon icon(folder.filePath(file));
        if (icon.isNull()) break;
        auto* item = new QListWidgetItem(icon, file.left(file.size() - 4).toUpper(), lvMark);
        item->setData(Qt::UserRole, file);
        lstMarkNames << folder.filePath(file);
    }
    resize(200, sizeHint().height());
    ReadEtalons(EtalonVideo, EtalonScan);
    cbEtalon->setChecked(EtalonVideo == 0);

    connect(BtnAngle, &QPushButton::clicked, this, &TfmToolMesure::BtnAngleClick);
    connect(btnComment, &QPushButton::clicked, this, &TfmToolMesure::btnCommentClick);
    connect(btnLength, &QPushButton::clicked, this, &TfmToolMesure::btnLengthClick);
    connect(btnPressure, &QPushButton::clicked, this, &TfmToolMesure::btnPressureClick);
    connect(btnArea, &QPushButton::clicked, this, &TfmToolMesure::btnAreaClick);
    connect(btnZone, &QPushButton::clicked, this, &TfmToolMesure::btnZoneClick);
    connect(btnClear, &QPushButton::clicked, this, &TfmToolMesure::btnClearClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TfmToolMesure::btnClearAllClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmToolMesure::btnCancelClick);
    connect(btnMark, &QPushButton::clicked, this, &TfmToolMesure::btnMarkClick);
    connect(lvMark, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lvMarkClick(lvMark->row(item)); });
    ShowMessage = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
}

// Keeps the sample's address, not a copy, so the sample must live as long as the tools use it.
// Call it again when the sample or the display size changes, as EtalonAnalyse depends on both.
void TfmToolMesure::InitSample(const TSample* sample, const SampleDrawContext& sdc, std::uint32_t SommeMax,
                               int Poids) {
    RefSample = sample;
    RefSDC = sdc;
    // The copied context stays here after the call, so the pointer C is not kept with it.
    RefSDC.C = nullptr;
    RefSommeMax = SommeMax;
    // Clamped before narrowing, because the cast alone would wrap: 70000 becomes 65535 here
    // instead of 4464, and a negative weight becomes 0.
    RefPoids = std::uint16_t(std::clamp(Poids, 0, 65535));
    // Real width of the sample over its width on screen: 40 sensors of size 10 shown on 800 pixels
    // give 0.5 per pixel. Without a sample or a width the scale is 0, which btnLengthClick()
    // treats as missing.
    EtalonAnalyse = sample && sdc.DispSize.width() > 0
                        ? float(float(sample->NbrCptX * sample->DimCptX) / float(sdc.DispSize.width()))
                        : 0.0f;
}

// An enabled Cancel button is the mark of a creation in progress, so showing the window again does
// not unlock the sample tools in the middle of one. They need typeActif 0 or 1; a scan (3) leaves
// them disabled.
void TfmToolMesure::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const bool sample = typeActif <= tAnaDyn;
    btnPressure->setEnabled(sample && !btnCancel->isEnabled());
    btnArea->setEnabled(btnPressure->isEnabled());
    btnZone->setEnabled(btnPressure->isEnabled());
    SelectionUpdated();
}

// True while a shape is being created: only Cancel stays usable, so no second shape can be started
// or deleted from the buttons. False gives the tools back, the three sample tools only for the
// analysis types.
void TfmToolMesure::SetCancel(bool b) {
    btnPressure->setEnabled(!b && typeActif <= tAnaDyn);
    btnArea->setEnabled(btnPressure->isEnabled());
    btnZone->setEnabled(btnPressure->isEnabled());
    for (QWidget* w :
         {static_cast<QWidget*>(btnLength), static_cast<QWidget*>(BtnAngle),
          static_cast<QWidget*>(btnComment), static_cast<QWidget*>(btnMark), static_cast<QWidget*>(cbEtalon),
          static_cast<QWidget*>(btnClear), static_cast<QWidget*>(btnClearAll), static_cast<QWidget*>(lvMark)})
        w->setEnabled(!b);
    btnCancel->setEnabled(b);
}

void TfmToolMesure::SelectionUpdated() {
    P_Comment->setVisible(false);
    if (!ObjMan || !ObjMan->ObjSelected) return;
    // The cast also accepts classes derived from TFormeLigne; the class name comparison narrows it
    // to plain comment lines, the only shapes whose text is edited here.
    if (auto* line = dynamic_cast<TFormeLigne*>(ObjMan->ObjSelected);
        line && QLatin1String(line->ClassName()) == QLatin1String("TFormeLigne")) {
        const QSignalBlocker block(CfgLigneTxt);
        CfgLigneTxt->setPlainText(line->Texte);
        P_Comment->setVisible(true);
    }
}

void TfmToolMesure::redraw() {
    if (ObjMan) ObjMan->Draw();
    if (host_) {
        if (TAnalysisScreen* s = host_->ActiveScreen(); s && s->Image()) s->Image()->update();
    }
}

// Takes the shape over and passes it on to the manager. Without a manager the shape is destroyed
// on return and the palette stays unlocked.
void TfmToolMesure::create(std::unique_ptr<TForme> shape) {
    if (!ObjMan) return;
    ObjMan->CreateObj(std::move(shape));
    SetCancel(true);
}

void TfmToolMesure::BtnAngleClick() {
    create(std::make_unique<TFormeAngle>());
}

void TfmToolMesure::btnCommentClick() {
    create(std::make_unique<TFormeLigne>());
}

void TfmToolMesure::btnLengthClick() {
    // Only the scan has a scale of its own here; both analysis types use the one computed by
    // InitSample().
    const float s = typeActif == tScan ? EtalonScan : EtalonAnalyse;
    if (s == 0 && !cbEtalon->isChecked()) {
        if (ShowMessage) ShowMessage(tr("Veuillez faire un étalonnage avant de mesurer une longueur."));
        return;
    }
    auto shape = std::make_unique<TMesureLongueur>();
    shape->SetEtalon(s);
    create(std::move(shape));
}

void TfmToolMesure::btnPressureClick() {
    auto shape = std::make_unique<TMesurePression>();
    shape->SetSample(RefSample, RefSDC, RefSommeMax, RefPoids);
    create(std::move(shape));
}

void TfmToolMesure::btnAreaClick() {
    auto shape = std::make_unique<TMesureSurface>();
    shape->SetSample(RefSample, RefSDC);
    create(std::move(shape));
}

void TfmToolMesure::btnZoneClick() {
    auto shape = std::make_unique<TMesureZone>();
    shape->SetSample(RefSample, RefSDC, RefSommeMax, RefPoids);
    create(std::move(shape));
}

// The row comes from the list and is checked against lstMarkNames. A picture the shape refuses
// ends the call before the palette is locked.
void TfmToolMesure::lvMarkClick(int row) {
    if (row < 0 || row >= lstMarkNames.size() || !ObjMan) return;
    auto mark = std::make_unique<TFormeMark>();
    if (!mark->SetHandleName(lstMarkNames[row])) return;
    create(std::move(mark));
    ObjMan->HandleMouseDown(0, 0); // the mark follows the mouse at once
}

// The comment editor is hidden along with the deletion, as the text it shows belonged to the
// selected shape.
void TfmToolMesure::btnClearClick() {
    if (ObjMan && ObjMan->ObjSelected) ObjMan->DeleteObj(ObjMan->ObjSelected);
    P_Comment->setVisible(false);
    redraw();
}

void TfmToolMesure::btnClearAllClick() {
    if (ObjMan) ObjMan->DeleteAll();
    P_Comment->setVisible(false);
    redraw();
}

void TfmToolMesure::btnCancelClick() {
    SetCancel(false);
    if (ObjMan) ObjMan->CancelCreation();
    redraw();
}

// The width tells the state: 200 is closed, 325 open, and the limit of 250 lies between them.
void TfmToolMesure::btnMarkClick() {
    const bool open = width() < 250;
    lvMark->setVisible(open);
    btnMark->setText(open ? QStringLiteral("<<<") : QStringLiteral(">>>"));
    resize(open ? 325 : 200, height());
}

void TfmToolMesure::keyPressEvent(QKeyEvent* e) {
    // The Delete key deletes the selected shape (a full stop is text like any other).
    if (e->key() == Qt::Key_Delete) {
        btnClearClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfmToolMesure::eventFilter(QObject* watched, QEvent* event) {
    // On key release the editor already holds the new text; on key press it would still hold the
    // old one. The event goes on to the base class, so typing is not disturbed.
    if (watched == CfgLigneTxt && event->type() == QEvent::KeyRelease && ObjMan && ObjMan->ObjSelected) {
        if (auto* line = dynamic_cast<TFormeLigne*>(ObjMan->ObjSelected)) {
            line->Texte = CfgLigneTxt->toPlainText();
            redraw();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The early returns are silent; a message appears only for an exception while writing. The host
// must first find the loaded measurement, because the row written is the one belonging to the
// current record of tMes.
bool TfmToolMesure::StoreAnnotations() {
    if (!ObjMan || !data_ || !data_->tAnnot || !data_->tMes) return false;
    if (host_ && !host_->LocateLoaded()) return false;
    TDataTable& mes = *data_->tMes;
    TDataTable& annot = *data_->tAnnot;
    if (mes.RecNo() < 0) return false;
    // One row holds a column per kind of picture, so storing the scan's shapes leaves those of the
    // analyses untouched.
    const QString column = typeActif == tAnaDyn ? QStringLiteral("ANALYSE_2")
                           : typeActif == tScan ? QStringLiteral("SCAN_1")
                                                : QStringLiteral("ANALYSE_1");
    try {
        // A measurement without an annotation row gets one, tied to it by FK_MES; otherwise the
        // existing row is changed.
        if (annot.RecNo() < 0) {
            annot.Append();
            annot.SetField(QStringLiteral("FK_MES"), mes.KeyValue());
        } else {
            annot.Edit();
        }
        if (!ObjMan->ObjList.empty()) {
            const QByteArray stream = ObjMan->WriteToStream();
            annot.SetField(column, stream);
            // The shapes become their stored form: measuring labels freeze.
            ObjMan->ReadFromStream(stream);
            ObjMan->RecalcFromSample(RefSDC);
        } else {
            // An empty list writes a null value, which removes shapes stored earlier.
            annot.SetField(column, QVariant());
        }
        annot.Post();
    } catch (const std::exception& e) {
        // Leaves the table out of edit mode after a failure, so the next attempt starts from a
        // clean state.
        if (annot.Editing()) annot.Cancel();
        if (ShowMessage) ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Selection and unfinished shape go before storing, so that neither is carried into the rebuilt
// list. The result of storing is not checked: the window closes even when nothing was written.
void TfmToolMesure::closeEvent(QCloseEvent* e) {
    if (ObjMan) {
        ObjMan->ObjSelected = nullptr;
        ObjMan->CancelCreation();
    }
    SetCancel(false);
    StoreAnnotations();
    redraw();
    QWidget::closeEvent(e);
}
