/*
 * Turns the position of one slider into a timer interval and a number of images per tick, and
 * hands the pair to every registered view. InitSpeed puts the remembered position of a measurement
 * kind on the bar, tbSpeedChange computes and distributes the pair, and hideEvent stores the
 * position under the kind set last. A view must be registered before InitSpeed to receive the
 * values that call sends.
 */
#include "analyses/speed.h"
#include "results/openmeasurement.h"

#include "model/acquisition.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

TfmSpeed::TfmSpeed(TOpenMeasurement& measurement, const QString& iniFile, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), Measurement(measurement), iniFile_(iniFile) {
    setObjectName(QStringLiteral("fmSpeed"));
    setWindowTitle(tr("Vitesse d'animation"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    auto* slow = new QLabel(QStringLiteral("-"), this);
    auto* fast = new QLabel(QStringLiteral("+"), this);
    tbSpeed = new QSlider(Qt::Horizontal, this);
    tbSpeed->setObjectName(QStringLiteral("tbSpeed"));
    tbSpeed->setRange(-20, 20);
    tbSpeed->setValue(0);
    tbSpeed->setTickPosition(QSlider::TicksBelow);
    tbSpeed->setMinimumWidth(220);
    l->addWidget(slow);
    l->addWidget(tbSpeed, 1);
    l->addWidget(fast);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    nbIncTimer = 1;
    tabSpeed = ReadSpeedPositions(iniFile_);
    connect(tbSpeed, &QSlider::valueChanged, this, [this] { tbSpeedChange(); });
}

TfmSpeed::~TfmSpeed() {
    if (fmSpeed == this) fmSpeed = nullptr;
}

void TfmSpeed::AddAnimatedView(TAnimatedView view) {
    // An empty function is dropped here, since calling one in tbSpeedChange would throw. A view
    // added now hears nothing until the next change.
    if (view) views_.push_back(std::move(view));
}

void TfmSpeed::InitSpeed(int typeacq) {
    if (typeacq <= 0 || typeacq >= kSpeedKinds) return;
    CurType = typeacq;
    const int range = SpeedRange(typeacq);
    // Both setRange and setValue can emit valueChanged. With the signals blocked the views get one
    // update, from the direct call below, which also runs when the value did not change.
    const QSignalBlocker block(tbSpeed);
    tbSpeed->setRange(-range, range);
    tbSpeed->setValue(tabSpeed[std::size_t(typeacq)]);
    tbSpeedChange();
}

int TfmSpeed::Frequency() const {
    return Measurement.Get() ? int(Measurement.Get()->Freq) : -1;
}

void TfmSpeed::tbSpeedChange() {
    const int freq = Frequency();
    if (freq < 0) return;
    const TSpeedTick t = SpeedTick(freq, tbSpeed->value());
    nbIncTimer = t.nbIncTimer;
    interval_ = t.intervalMs;
    for (const auto& v : views_)
        v(t.intervalMs, t.nbIncTimer);
}

void TfmSpeed::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (CurType > 0 && CurType < kSpeedKinds) {
        tabSpeed[std::size_t(CurType)] = tbSpeed->value();
        WriteSpeedPosition(iniFile_, CurType, tbSpeed->value());
    }
    emit Closed();
}
