/*
 * Builds the measurement type chooser and the countdown window, and turns their clicks into values
 * the acquisition code reads. In the chooser a button's "Tag" property carries the measurement
 * code, so SetPlate can change what a button means without touching its handler; a click copies
 * the tag to TypeAcqui and closes through done, where the settings file is written. The positioner
 * goes from the box to intPos and on to cfgPositioneur, while atOpen_ keeps what a cancel
 * restores. The countdown adds up timer ticks and closes itself once they pass the duration given
 * to Show.
 */
#include "acquisition/typechoice.h"
#include "acquisition/configplate.h"
#include "devices/speedsensor.h"

#include "app/dialogs/confirm.h"
#include "model/acquisitionsettings.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

TfmType* fmType = nullptr;
TfmProgress* fmProgress = nullptr;

namespace {

constexpr int kChoiceWalkwayMajor = 14;

// No separator is added between the two parts, so one of them must bring it.
QString MainIni() {
    return ExePath + IniFileName;
}

} // namespace

TfmType::TfmType(int plateMajor, int plateMinor, QWidget* parent) : QDialog(parent), minor_(plateMinor) {
    setObjectName("fmType");
    setWindowTitle(tr("Type de mesure"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* lay = new QVBoxLayout(this);
    auto button = [&](const char* name, const QString& caption, int tag) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setProperty("Tag", tag);
        b->setMinimumHeight(40);
        lay->addWidget(b);
        // The connection copies this and b, because it outlives the constructor's local variables.
        connect(b, &QPushButton::clicked, this, [this, b] { B_StatClick(b); });
        return b;
    };
    B_Stat = button("B_Stat", tr("Statique"), 0);
    B_Dyn = button("B_Dyn", tr("Dynamique option vidéo"), 1);
    B_DynMulti = button("B_DynMulti", tr("Dynamique multiple"), 10);
    B_Posturo = button("B_Posturo", tr("Posturologique"), 2);
    pScan = new QWidget(this);
    pScan->setObjectName("pScan");
    auto* scanLay = new QHBoxLayout(pScan);
    scanLay->setContentsMargins(0, 0, 0, 0);
    cbScan = new QCheckBox(tr("puis Scan"), pScan);
    cbScan->setObjectName("cbScan");
    scanLay->addWidget(cbScan);
    pScan->setAutoFillBackground(true);
    // While this panel is hidden, B_StatClick leaves DoScan false even if the box inside it is
    // checked.
    pScan->hide();
    lay->addWidget(pScan);
    cbPos = new QCheckBox(tr("Avec positionneur"), this);
    cbPos->setObjectName("cbPos");
    lay->addWidget(cbPos);
    btnCancel = new QPushButton(tr("&Annuler"), this);
    btnCancel->setObjectName("btnCancel");
    lay->addWidget(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    intPos = 0;
    DoScan = false;
    if (QFile::exists(MainIni())) {
        const TIniFile ini(MainIni());
        // intPos keeps the number read, while the box shows just zero or non-zero: a stored 2
        // stays 2 until the box is clicked.
        intPos = acqsettings::Positioneur.ReadValue(ini);
        cbPos->setChecked(intPos != 0);
        cbScan->setChecked(acqsettings::Scan.ReadValue(ini));
    }
    // Set after the initial state so that reading the file does not count as a click.
    connect(cbPos, &QCheckBox::clicked, this, [this] { cbPosClick(); });
    // Comes after the file is read, because SetPlate may uncheck the positioner box that the
    // stored value has just checked.
    SetPlate(plateMajor, plateMinor);
    atOpen_ = {intPos, cbPos->isChecked(), cbScan->isChecked()};
}

// Starting from the ordinary tags leaves nothing of the previous plate behind: going from major 14
// to minor 17, B_Dyn returns from 5 to 1 and B_Posturo becomes the coupling with tag 4. Major 14
// is tested first, so its minor code cannot bring the coupling.
void TfmType::SetPlate(int plateMajor, int plateMinor) {
    minor_ = plateMinor;
    // The buttons as for any plate, then what this plate changes.
    B_Dyn->setProperty("Tag", 1);
    B_DynMulti->setProperty("Tag", 10);
    B_Posturo->setText(tr("Posturologique"));
    B_Posturo->setProperty("Tag", 2);
    B_Posturo->setEnabled(plateMinor != 89);
    cbPos->setVisible(plateMajor != kChoiceWalkwayMajor);
    if (plateMajor == kChoiceWalkwayMajor) {
        cbPos->setChecked(false);
        B_Dyn->setProperty("Tag", 5);
        B_DynMulti->setProperty("Tag", 20);
    } else if (plateMinor == 17 || plateMinor == 67) {
        B_Posturo->setText(tr("Couplage"));
        B_Posturo->setProperty("Tag", 4);
    }
}

void TfmType::showEvent(QShowEvent* e) {
    // What a cancel goes back to.
    atOpen_ = {intPos, cbPos->isChecked(), cbScan->isChecked()};
    // The platform configuration (fmConfigPlate): the treadmill on, its speed typed by hand, its
    // speed sensor made and initialised.
    const TfmConfigPlate* config = fmConfigPlate;
    const bool tapis = config && config->tapisOn;
    B_DynMulti->setEnabled(!tapis);
    // With the treadmill on, this type needs a speed, either typed or from an initialised sensor.
    // config is not null in the right-hand part, since tapis is true only with a configuration.
    B_Dyn->setEnabled(!tapis || config->manualVit || (config->pavo && config->pavo->initialized));
    CenterOnScreen(this);
    QDialog::showEvent(e);
}

// TypeAcqui must be set before accept, which runs done, where the value 4 decides the positioner.
void TfmType::B_StatClick(QPushButton* button) {
    TypeAcqui = std::uint16_t(button->property("Tag").toInt());
    DoScan = pScan->isVisibleTo(this) && cbScan->isChecked();
    accept();
}

// Gives 0 for an unchecked box, 2 for minor codes 17 and 67, and 1 otherwise. cfgPositioneur
// follows at once, before the window closes, which is why a cancel has to put it back.
void TfmType::cbPosClick() {
    if (!cbPos->isChecked())
        intPos = 0;
    else
        intPos = (minor_ == 17 || minor_ == 67) ? 2 : 1;
    cfgPositioneur = intPos;
}

void TfmType::done(int r) {
    if (r != QDialog::Accepted) {
        // Cancel changes nothing: the box and the file stay as they were, and the positioner
        // follows the box (the coupling forces it only when it is the choice made).
        intPos = atOpen_.intPos;
        cbPos->setChecked(atOpen_.pos);
        cbScan->setChecked(atOpen_.scan);
        cfgPositioneur = intPos;
        QDialog::done(r);
        return;
    }
    // The coupling forces 2 for this measurement alone: with the box off, cfgPositioneur becomes 2
    // but the file still receives intPos, 0.
    cfgPositioneur = TypeAcqui == 4 ? 2 : intPos;
    if (QFile::exists(MainIni())) {
        TIniFile ini(MainIni());
        acqsettings::Positioneur.WriteValue(ini, intPos);
        acqsettings::Scan.WriteValue(ini, cbScan->isChecked());
    }
    // The base class hides the window and emits its signals, so it comes last, once the positioner
    // and the file are settled.
    QDialog::done(r);
}

TfmType::~TfmType() {
    if (fmType == this) fmType = nullptr;
}

// ---- Progress ----

TfmProgress::~TfmProgress() {
    if (fmProgress == this) fmProgress = nullptr;
}

TfmProgress::TfmProgress(QWidget* parent) : QDialog(parent) {
    setObjectName("fmProgress");
    setWindowTitle(tr("Progression"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::WaitCursor);
    setModal(false);
    auto* lay = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Durée :"), this));
    T_Duree = new QLabel(QStringLiteral("0 s"), this);
    T_Duree->setObjectName("T_Duree");
    row->addWidget(T_Duree);
    row->addStretch();
    lay->addLayout(row);
    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setTextVisible(false);
    lay->addWidget(Progress);
    B_Cancel = new QPushButton(tr("&Annuler"), this);
    B_Cancel->setObjectName("B_Cancel");
    lay->addWidget(B_Cancel, 0, Qt::AlignHCenter);
    connect(B_Cancel, &QPushButton::clicked, this, &TfmProgress::B_CancelClick);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfmProgress::TimerTick);
}

// Takes milliseconds. Starting a timer that already runs restarts it, so a second call begins a
// new countdown. A negative duration counts as 0, and the first tick then closes the window.
void TfmProgress::Show(int iDuree) {
    T_Duree->setText(QStringLiteral("0 s"));
    Abandon = false;
    tic = 0;
    Progress->setRange(0, std::max(iDuree, 0));
    Progress->setValue(0);
    totDuree = iDuree;
    Timer1->start();
    show();
    CenterOnScreen(this);
}

// The elapsed time is a count of ticks, not a clock reading. For 2500 ms the ticks at 1000 and
// 2000 move the bar and the one at 3000 closes the window; for exactly 3000 ms it closes at 4000,
// since the maximum itself is still accepted.
void TfmProgress::TimerTick() {
    tic += Timer1->interval();
    T_Duree->setText(QString::number(tic / Timer1->interval()) + QStringLiteral(" s"));
    if (tic > Progress->maximum()) {
        Timer1->stop();
        close();
    } else {
        Progress->setValue(tic);
    }
}

// Abandon is set before CancelPlate is called, so whatever that callback runs already sees the
// capture as given up. A countdown that runs out leaves Abandon false.
void TfmProgress::B_CancelClick() {
    Abandon = true;
    if (CancelPlate) CancelPlate();
    Timer1->stop();
    close();
}
