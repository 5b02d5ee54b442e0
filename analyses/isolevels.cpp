/*
 * Keeps the three iso-pressure percentages in order and lets the user edit them in a small tool
 * window. An edit in a spin box goes through eIsoChange to SetIsoLevel, which stores the value it
 * allows in datasettings; the box is then corrected if needed and the IsoRedraw port is called.
 * The levels are read from the settings file at construction, copied into the boxes at each show,
 * and written back on hiding when valChange says something was edited.
 */
#include "analyses/isolevels.h"
#include "analyses/ports.h"

#include "model/datasettings.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/sampledraw.h"
#include "model/settings.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

TF_Iso* F_Iso = nullptr;

namespace {

// Clamps before narrowing: 300 becomes 100, where a bare cast to eight bits would give 44.
std::uint8_t Byte(int v) {
    return std::uint8_t(std::clamp(v, 0, 100));
}

} // namespace

// The edited level gives way and its neighbours stay put. With levels 75, 50 and 0, asking level 1
// for 40 stores 50, asking level 2 for 90 stores 75, and asking level 3 for 60 stores 50. Another
// level number changes nothing and returns 0, which a real level can return too.
int SetIsoLevel(int level, int value) {
    std::uint8_t v = Byte(value);
    switch (level) {
    case 1:
        if (v < datasettings::IsoPC2) v = datasettings::IsoPC2;
        datasettings::IsoPC1 = v;
        break;
    case 2:
        if (v > datasettings::IsoPC1)
            v = datasettings::IsoPC1;
        else if (v < datasettings::IsoPC3)
            v = datasettings::IsoPC3;
        datasettings::IsoPC2 = v;
        break;
    case 3:
        if (v > datasettings::IsoPC2) v = datasettings::IsoPC2;
        datasettings::IsoPC3 = v;
        break;
    default:
        return 0;
    }
    return v;
}

void ResetIsoLevels() {
    datasettings::IsoPC1 = 75;
    datasettings::IsoPC2 = 50;
    datasettings::IsoPC3 = 0;
}

void ReadIsoLevels(const QString& iniFile) {
    // Without the file the levels keep the values they have.
    if (!QFileInfo(iniFile).isFile()) return;
    const TIniFile ini(iniFile);
    // Each clamped to 0..100 by its entry.
    datasettings::IsoPC1.ReadFrom(ini);
    datasettings::IsoPC2.ReadFrom(ini);
    datasettings::IsoPC3.ReadFrom(ini);
}

void WriteIsoLevels(const QString& iniFile) {
    if (!QFileInfo(iniFile).isFile()) return;
    TIniFile ini(iniFile);
    datasettings::IsoPC1.WriteTo(ini);
    datasettings::IsoPC2.WriteTo(ini);
    datasettings::IsoPC3.WriteTo(ini);
}

TF_Iso::TF_Iso(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_Iso"));
    setWindowTitle(tr("Iso-pression"));
    auto* grid = new QGridLayout(this);
    QFrame** panels[] = {&P_Iso1, &P_Iso2, &P_Iso3};
    QSpinBox** edits[] = {&eIso1, &eIso2, &eIso3};
    for (int i = 0; i < 3; ++i) {
        auto* p = new QFrame(this);
        p->setObjectName(QStringLiteral("P_Iso%1").arg(i + 1));
        p->setFixedSize(24, 24);
        p->setFrameShape(QFrame::Box);
        // The frame fills itself with its Window colour only when this is set, and SetPanelColor
        // shows its colour through that role.
        p->setAutoFillBackground(true);
        *panels[i] = p;
        auto* e = new QSpinBox(this);
        e->setObjectName(QStringLiteral("eIso%1").arg(i + 1));
        e->setRange(0, 100);
        e->setSingleStep(1);
        e->setSuffix(QStringLiteral(" %"));
        e->setAccessibleName(tr("Niveau d'iso-pression %1").arg(i + 1)); // beside its colour only
        *edits[i] = e;
        grid->addWidget(p, i, 0);
        grid->addWidget(e, i, 1);
        connect(e, &QSpinBox::valueChanged, this, [this, i] { eIsoChange(i + 1); });
    }
    btnDefault = new QPushButton(tr("Ré&initialiser"), this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    grid->addWidget(btnDefault, 3, 0, 1, 2);
    connect(btnDefault, &QPushButton::clicked, this, &TF_Iso::btnDefaultClick);

    const TColor defaults[3] = {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)}; // red, green, blue
    for (int i = 0; i < 3; ++i)
        SetPanelColor(i + 1, curPalette ? curPalette->Colors[std::size_t(clColorISO1 + i)] : defaults[i]);
    // Read here so that saved levels apply before the window is first shown; showEvent fills the
    // boxes.
    ReadIsoLevels(ExePath + IniFileName);
    if (!F_Iso) F_Iso = this;
}

TF_Iso::~TF_Iso() {
    // Only the registered window clears the pointer, so destroying another instance leaves it in
    // place.
    if (F_Iso == this) F_Iso = nullptr;
}

void TF_Iso::SetPanelColor(int panel, TColor c) {
    if (panel < 1 || panel > 3) return;
    colours_[std::size_t(panel - 1)] = c;
    QFrame* p = panel == 1 ? P_Iso1 : panel == 2 ? P_Iso2 : P_Iso3;
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, ColorToQColor(c));
    p->setPalette(pal);
}

TColor TF_Iso::PanelColor(int panel) const {
    return panel >= 1 && panel <= 3 ? colours_[std::size_t(panel - 1)] : 0;
}

std::array<QColor, 3> TF_Iso::IsoColours() const {
    return {ColorToQColor(colours_[0]), ColorToQColor(colours_[1]), ColorToQColor(colours_[2])};
}

void TF_Iso::ShowLevels() {
    // With signals blocked, btnDefaultClick can refresh the boxes without each one counting as an
    // edit.
    const QSignalBlocker b1(eIso1), b2(eIso2), b3(eIso3);
    eIso1->setValue(datasettings::IsoPC1);
    eIso2->setValue(datasettings::IsoPC2);
    eIso3->setValue(datasettings::IsoPC3);
}

void TF_Iso::showEvent(QShowEvent* e) {
    valChange = false;
    if (AnalysesPorts.IsoLoadButtonOrigin) move(AnalysesPorts.IsoLoadButtonOrigin() + QPoint(0, 5));
    ControlsEnable = false;
    ShowLevels();
    ControlsEnable = true;
    QDialog::showEvent(e);
}

void TF_Iso::eIsoChange(int level) {
    if (!ControlsEnable) return;
    QSpinBox* e = level == 1 ? eIso1 : level == 2 ? eIso2 : eIso3;
    const int stored = SetIsoLevel(level, e->value());
    if (stored != e->value()) {
        // If level 1 is set to 30 while level 2 is 50, 50 is stored and the box goes back to 50;
        // unblocked, setValue would run eIsoChange again from inside itself.
        const QSignalBlocker block(e);
        e->setValue(stored);
    }
    if (AnalysesPorts.IsoRedraw) AnalysesPorts.IsoRedraw();
    valChange = true;
}

void TF_Iso::btnDefaultClick() {
    ResetIsoLevels();
    ShowLevels();
    if (AnalysesPorts.IsoRedraw) AnalysesPorts.IsoRedraw();
    valChange = true;
}

void TF_Iso::hideEvent(QHideEvent* e) {
    if (valChange) WriteIsoLevels(ExePath + IniFileName);
    valChange = false;
    QDialog::hideEvent(e);
}
