/*
 * Lets the user measure and annotate over a window that it only borrows. Prepare() names that
 * window, a tool button calls start() with the number of points to set, and the window's mouse
 * positions then go to OutilMove() and OutilSet(). The click that sets the last point turns the
 * points into an entry of Outils and a line of cbResults, two lists that must keep the same order.
 * OutilDraw() paints the finished entries and DrawRubberBand() the one in progress; both need a
 * painter supplied by the caller.
 */
#include "analysis/toolmesurelight.h"

#include "analysis/annotations.h"
#include "analysis/toolmesure.h"
#include "model/datasettings.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/inifile.h"
#include "model/lightmeasure.h"
#include "model/settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

const QColor kToolColour(255, 0, 255);
// Used for the preview frame and for the drawn icon, so a mark lands exactly where its frame was.
constexpr int kMarkSize = 32;

QPoint rounded(double x, double y) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return {int(std::nearbyint(x)), int(std::nearbyint(y))};
}

// Text at a point: to its right (align 0) or ending at it (align 2), its top at the point.
void alignedText(QPainter& p, QPoint at, int align, const QString& text) {
    const QFontMetrics fm(p.font());
    // Text 40 pixels wide at x 100 starts at 60 with align 2 and at 100 otherwise. drawText()
    // expects the baseline, hence the ascent added to y.
    const int x = align == 2 ? at.x() - fm.horizontalAdvance(text) : at.x();
    p.drawText(QPoint(x, at.y() + fm.ascent()), text);
}

} // namespace

TfmToolMesureLight::TfmToolMesureLight(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fmToolMesureLight"));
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
    btnLength = button(QStringLiteral("btnLength"), tr("Longueur"), 0, 0);
    BtnAngle = button(QStringLiteral("BtnAngle"), tr("Angle"), 0, 1);
    btnComment = button(QStringLiteral("btnComment"), tr("Commentaire"), 1, 0);
    btnMark = button(QStringLiteral("btnMark"), QStringLiteral(">>>"), 1, 1);
    btnClear = button(QStringLiteral("btnClear"), tr("&Effacer"), 2, 0);
    btnClearAll = button(QStringLiteral("btnClearAll"), tr("Effacer &tout"), 2, 1);
    btnCancel = button(QStringLiteral("btnCancel"), tr("Annuler"), 3, 0);
    btnCancel->setEnabled(false);
    cbEtalon = new QCheckBox(tr("Etalonner"), tools);
    cbEtalon->setObjectName(QStringLiteral("cbEtalon"));
    grid->addWidget(cbEtalon, 3, 1);
    grid->addWidget(new QLabel(tr("Commentaire"), tools), 4, 0, 1, 2);
    cbComment = new QComboBox(tools);
    cbComment->setObjectName(QStringLiteral("cbComment"));
    cbComment->setEditable(true);
    // Enter does not add to the list; OutilSet() adds a text once it has been used in a comment.
    cbComment->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(cbComment, 5, 0, 1, 2);
    rbLeft = new QRadioButton(tr("Gauche"), tools);
    rbRight = new QRadioButton(tr("Droite"), tools);
    rbRight->setChecked(true);
    grid->addWidget(rbLeft, 6, 0);
    grid->addWidget(rbRight, 6, 1);
    grid->addWidget(new QLabel(tr("Coord."), tools), 7, 0);
    edCoor = new QLineEdit(tools);
    edCoor->setObjectName(QStringLiteral("edCoor"));
    edCoor->setReadOnly(true);
    grid->addWidget(edCoor, 7, 1);
    grid->addWidget(new QLabel(tr("Mémoire"), tools), 8, 0, 1, 2);
    mRes = new QPlainTextEdit(tools);
    mRes->setObjectName(QStringLiteral("mRes"));
    mRes->setReadOnly(true);
    mRes->setFixedHeight(40);
    grid->addWidget(mRes, 9, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Résultats"), tools), 10, 0, 1, 2);
    cbResults = new QComboBox(tools);
    cbResults->setObjectName(QStringLiteral("cbResults"));
    grid->addWidget(cbResults, 11, 0, 1, 2);
    layout->addWidget(tools);
    lvMark = new QListWidget(this);
    lvMark->setObjectName(QStringLiteral("lvMark"));
    lvMark->setViewMode(QListView::IconMode);
    lvMark->setVisible(false);
    layout->addWidget(lvMark);

    // Mark icons of the program's picture folder; a file that does not load ends the list.
    const QDir folder(MarkPictureFolder());
    for (const QString& file : folder.entryList({QStringLiteral("*.ico")}, QDir::Files, QDir::Name)) {
        const QIcon icon(folder.filePath(file));
        if (icon.isNull() || icon.availableSizes().isEmpty()) break;
        ilMark.push_back(icon);
        auto* item = new QListWidgetItem(icon, file.left(file.size() - 4).toUpper(), lvMark);
        // The item carries its index in ilMark, which later travels in Al and Align to find the
        // icon when drawing.
        item->setData(Qt::UserRole, int(ilMark.size() - 1));
    }
    move(10, 320);
    resize(255, sizeHint().height());

    ReadEtalons(EtalonVideo, EtalonScan);
    // Without a stored video scale the box starts ticked, so the first length measured on a video
    // asks for the real length.
    cbEtalon->setChecked(EtalonVideo == 0);

    connect(btnLength, &QPushButton::clicked, this, &TfmToolMesureLight::btnLengthClick);
    connect(BtnAngle, &QPushButton::clicked, this, &TfmToolMesureLight::BtnAngleClick);
    connect(btnComment, &QPushButton::clicked, this, &TfmToolMesureLight::btnCommentClick);
    connect(btnMark, &QPushButton::clicked, this, &TfmToolMesureLight::btnMarkClick);
    connect(btnClear, &QPushButton::clicked, this, &TfmToolMesureLight::btnClearClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TfmToolMesureLight::btnClearAllClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmToolMesureLight::btnCancelClick);
    connect(lvMark, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lvMarkClick(lvMark->row(item)); });

    // Cancelling the dialog yields an empty string, the same answer OutilSet() uses when AskLength
    // is unset.
    AskLength = [this](const QString& prompt) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, windowTitle(), prompt, QLineEdit::Normal, QStringLiteral("0"), &ok);
        return ok ? text : QString();
    };
    ShowMessage = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
}

// Saves the video scale for the next run, but only a non-zero one and only into an existing
// settings file. Exceptions are caught because one leaving a destructor would end the program.
TfmToolMesureLight::~TfmToolMesureLight() {
    if (EtalonVideo != 0 && !IniFileName.isEmpty() && QFile::exists(ExePath + IniFileName)) {
        try {
            TIniFile ini(ExePath + IniFileName);
            // Written as TIniFile::WriteFloat writes a number.
            datasettings::VideoEtalon.WriteValue(ini, QString::number(double(EtalonVideo), 'g', 15));
        } catch (const std::exception&) {
            // The scale is not kept; nothing else depends on it.
        }
    }
    // The global pointer is cleared only when it refers to this palette, so destroying another
    // instance does not lose the current one.
    if (fmToolMesureLight == this) fmToolMesureLight = nullptr;
}

// To be called before the tools are used on a window. The window is stored first, so the refresh
// at the end of btnClearAllClick() already reaches the new one. Entries made on the previous
// target are discarded, and calibration is offered for a video only.
void TfmToolMesureLight::Prepare(std::uint8_t target, QWidget* window) {
    typeActif = target;
    hWndCli = window;
    if (target == kLightTargetVideo && window) {
        Wi = window->width();
        He = window->height();
    }
    const bool video = target == kLightTargetVideo;
    cbEtalon->setVisible(video);
    cbEtalon->setChecked(video && EtalonVideo == 0);
    btnClearAllClick();
}

void TfmToolMesureLight::refresh() {
    if (hWndCli) hWndCli->update(); // the target window draws the tools again
}

// Both directions abandon the points set so far: NbPts 0 makes clicks and moves ignored, XPre -1
// means no rubber band. cbComment is not locked, so the text of a comment can still be typed while
// its points are being set.
void TfmToolMesureLight::SetCancel(bool b) {
    XPre = -1;
    ResTxtPre.clear();
    NbPts = 0;
    for (QWidget* w :
         {static_cast<QWidget*>(btnLength), static_cast<QWidget*>(BtnAngle),
          static_cast<QWidget*>(btnComment), static_cast<QWidget*>(btnMark), static_cast<QWidget*>(cbEtalon),
          static_cast<QWidget*>(btnClear), static_cast<QWidget*>(btnClearAll), static_cast<QWidget*>(rbRight),
          static_cast<QWidget*>(rbLeft), static_cast<QWidget*>(lvMark)})
        w->setEnabled(!b);
    btnCancel->setEnabled(b);
}

// SetCancel() zeroes NbPts, so the count has to be assigned after it.
void TfmToolMesureLight::start(TOutil tool, int points) {
    SetCancel(true);
    TypeOutil = tool;
    NbPts = std::uint16_t(points);
}

void TfmToolMesureLight::btnLengthClick() {
    // A zero scale is let through when the box is ticked, because the length about to be drawn is
    // then used to find the scale.
    if (scale() == 0 && !cbEtalon->isChecked()) {
        if (ShowMessage) ShowMessage(tr("Veuillez faire un étalonnage avant de mesurer une longueur."));
        return;
    }
    start(tmLength, 2);
}

void TfmToolMesureLight::BtnAngleClick() {
    start(tmAngle, 3);
}

void TfmToolMesureLight::btnCommentClick() {
    start(tmComment, 2);
}

void TfmToolMesureLight::lvMarkClick(int row) {
    QListWidgetItem* item = lvMark->item(row);
    if (!item) return;
    lvMark->setCurrentItem(item);
    // Al is set after the start and holds an index into ilMark here, not a text alignment.
    start(tmMark, 1);
    Al = item->data(Qt::UserRole).toInt();
}

void TfmToolMesureLight::btnCancelClick() {
    SetCancel(false);
    refresh();
    mRes->clear();
}

QString TfmToolMesureLight::CalcResult() const {
    switch (TypeOutil) {
    case tmLength:
        return lightmeasure::LengthText(lightmeasure::Length(Pts[1], Pts[2], scale()), Msg_UnitPathLen);
    case tmAngle: {
        // Pts[2] is the middle click and the vertex, as OutilDraw() also draws both sides from it.
        // When no angle can be computed the text is empty.
        const auto angle = lightmeasure::AngleAt(Pts[2], Pts[1], Pts[3]);
        return angle ? lightmeasure::AngleText(*angle) : QString();
    }
    case tmComment:
        return cbComment->currentText();
    default:
        return mRes->toPlainText();
    }
}

// Sets one point and returns how many are still to come; 0 means finished, and also ignored or
// failed. A click on the point set last is ignored, so a double click does not count as two
// points.
int TfmToolMesureLight::OutilSet(int X, int Y) {
    X = int(std::uint16_t(X));
    Y = int(std::uint16_t(Y));
    if (NbPts == 0 || !hWndCli || (X == XSet && Y == YSet)) return 0;
    XSet = X;
    YSet = Y;
    // Points are filled from the highest index down: the three clicks of an angle go to Pts[3],
    // Pts[2] and Pts[1]. The last click is thus in Pts[1] for every tool.
    Pts[NbPts] = QPoint(X, Y);
    --NbPts;
    if (NbPts > 0) {
        refresh();
        return NbPts;
    }
    // Calibration comes before CalcResult(), so the length that served to calibrate is itself
    // shown in the new scale. Clearing the box makes later lengths use that scale without asking.
    if (TypeOutil == tmLength && typeActif == kLightTargetVideo && cbEtalon->isChecked()) {
        const QString answer =
            AskLength ? AskLength(tr("Donner la longueur réelle en %1 :").arg(Msg_UnitPathLen)) : QString();
        const auto calibrated =
            lightmeasure::Calibration(answer, lightmeasure::PixelDistance(Pts[1], Pts[2]));
        if (!calibrated) {
            // Nothing measured without a valid scale; the calibration is still asked.
            SetCancel(false);
            mRes->clear();
            refresh();
            if (ShowMessage) ShowMessage(tr("Veuillez faire un étalonnage avant de mesurer une longueur."));
            return 0;
        }
        EtalonVideo = *calibrated;
        cbEtalon->setChecked(false);
    }
    const QString R = CalcResult();
    SetCancel(false);
    // Al has two meanings: the icon index for a mark, otherwise the alignment that alignedText()
    // understands, 0 for right and 2 for left.
    Al = TypeOutil == tmMark ? Al : (rbRight->isChecked() ? 0 : 2);
    QString display;
    switch (TypeOutil) {
    case tmLength:
        display = QStringLiteral("Longueur/") + R;
        break;
    case tmAngle:
        display = QStringLiteral("Angle/") + R;
        break;
    case tmComment: {
        const QString text = cbComment->currentText();
        // A new comment text joins the choices once; an empty or already listed one does not.
        if (!text.isEmpty() && cbComment->findText(text) < 0) cbComment->addItem(text);
        display = btnComment->text() + QStringLiteral("/") + text;
        break;
    }
    case tmMark: {
        QListWidgetItem* item = lvMark->currentItem();
        if (item) Al = item->data(Qt::UserRole).toInt();
        display = (item ? item->text() : QString()) + QStringLiteral("/") + edCoor->text();
        break;
    }
    default:
        break;
    }
    if (TypeOutil != tmComment) mRes->setPlainText(display);
    TOutilItem tool;
    tool.TypeOutil = TypeOutil;
    tool.Align = Al;
    tool.Res = R;
    // Pts[1] to Pts[3] become indexes 0 to 2. Tools with fewer points also copy what the others
    // held before, which does no harm because OutilDraw() reads only the points its tool uses.
    for (int i = 0; i < 3; ++i) {
        tool.X[std::size_t(i)] = Pts[std::size_t(i + 1)].x();
        tool.Y[std::size_t(i)] = Pts[std::size_t(i + 1)].y();
    }
    // Outils and cbResults grow together, since btnClearClick() uses the combo index to erase from
    // both.
    Outils.push_back(tool);
    cbResults->addItem(display);
    cbResults->setCurrentIndex(cbResults->count() - 1);
    mRes->clear();
    refresh();
    return 0;
}

void TfmToolMesureLight::OutilMove(int X, int Y) {
    if (NbPts == 0 || !hWndCli) return;
    X = int(std::uint16_t(X));
    Y = int(std::uint16_t(Y));
    QString text;
    // With one point left, the pointer stands in for it in Pts[1], so CalcResult() gives a live
    // value before the click.
    if (NbPts == 1) {
        Pts[1] = QPoint(X, Y);
        text = CalcResult();
        if (TypeOutil != tmComment) mRes->setPlainText(text);
    }
    edCoor->setText(QStringLiteral("(%1/%2)").arg(X).arg(Y));
    // A band needs a first point to start from: a length with 2 of 2 points left shows none, with
    // 1 left it does. A mark has no starting point and follows the pointer at once.
    const int total = TypeOutil == tmAngle ? 3 : TypeOutil == tmMark ? 1 : 2;
    if (TypeOutil == tmMark || NbPts < total) {
        ResTxtPre = text;
        XPre = X;
        YPre = Y;
        refresh();
    }
}

void TfmToolMesureLight::DrawRubberBand(QPainter& p) const {
    if (NbPts == 0 || XPre < 0) return;
    p.save();
    // White in difference mode inverts what lies beneath: a channel of 40 becomes 215. The band so
    // stands out on dark and light pictures alike.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    const QPoint end(XPre, YPre);
    if (TypeOutil == tmMark) {
        p.drawRect(QRect(end, QSize(kMarkSize, kMarkSize)));
    } else {
        const QPoint from(XSet, YSet);
        p.drawLine(from, end);
        if ((TypeOutil == tmLength || TypeOutil == tmComment) && !ResTxtPre.isEmpty()) {
            const QFontMetrics fm(p.font());
            const int w = fm.horizontalAdvance(ResTxtPre), h = fm.height();
            // The frame has the size of the pending text and lies on the side where OutilDraw()
            // will write it.
            p.drawRect(rbRight->isChecked() ? QRect(end.x(), end.y(), w, h)
                                            : QRect(end.x() - w, end.y(), w, h));
        }
    }
    p.restore();
}

void TfmToolMesureLight::OutilDraw(QPainter& p) const {
    if (Outils.empty()) return;
    p.save();
    p.setPen(QPen(kToolColour, 2, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.setBackgroundMode(Qt::TransparentMode);
    for (const TOutilItem& t : Outils) {
        const QPoint p0 = rounded(t.X[0], t.Y[0]), p1 = rounded(t.X[1], t.Y[1]), p2 = rounded(t.X[2], t.Y[2]);
        if (t.TypeOutil == tmMark) {
            // The index is checked before use, so an entry without a matching icon is skipped.
            if (t.Align >= 0 && t.Align < int(ilMark.size()))
                p.drawPixmap(p0, ilMark[std::size_t(t.Align)].pixmap(kMarkSize, kMarkSize));
            continue;
        }
        // An angle is labelled at its vertex; a length or a comment at p0, the point clicked last,
        // where the preview frame was.
        alignedText(p, t.TypeOutil == tmAngle ? p1 : p0, t.Align, t.Res);
        p.drawLine(p0, p1);
        if (t.TypeOutil == tmAngle) p.drawLine(p1, p2);
    }
    p.restore();
}

void TfmToolMesureLight::btnClearClick() {
    const int i = cbResults->currentIndex();
    // The index must be valid in Outils before both lists lose the same entry. The last entry left
    // is then selected; with none left the index becomes -1.
    if (i >= 0 && i < int(Outils.size())) {
        Outils.erase(Outils.begin() + i);
        cbResults->removeItem(i);
        cbResults->setCurrentIndex(cbResults->count() - 1);
    }
    refresh();
}

void TfmToolMesureLight::btnClearAllClick() {
    SetCancel(false);
    Outils.clear();
    cbResults->clear();
    refresh();
}

// Same clearing as btnClearAllClick() but without asking the target window to repaint, which is
// left to the caller.
void TfmToolMesureLight::OutilClear() {
    SetCancel(false);
    Outils.clear();
    cbResults->clear();
}

void TfmToolMesureLight::btnMarkClick() {
    // Closed is 255 wide and open 385; the limit of 300 between them tells which way to switch.
    const bool open = width() < 300;
    lvMark->setVisible(open);
    btnMark->setText(open ? QStringLiteral("<<<") : QStringLiteral(">>>"));
    resize(open ? 385 : 255, height());
}
