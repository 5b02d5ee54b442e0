/*
 * Shows four curves of the current patient's examinations in one chart, one curve at a time.
 * ShowModal first has InitCourbes load the points and pens into the series, then rgCourbesClick
 * shows the chosen curve and scales the axes to its points; the order matters because the ranges
 * are computed from the loaded series. The radio buttons call the same rgCourbesClick while the
 * dialog is open. A curve's index is shared by the names, the series, the buttons and their group
 * ids, so these must stay in the same order.
 */
#include "app/records/courbes.h"

#include "app/db/database.h"
#include "app/dialogs/actionerror.h"
#include "app/dialogs/modalresult.h"
#include "app/options/options.h"
#include "model/color.h"
#include "model/preferences.h"
#include "model/settings.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

TfmCourbes* fmCourbes = nullptr;

namespace {
const char* const kCurveNames[4] = {
    QT_TRANSLATE_NOOP("TfmCourbes", "Poids"), QT_TRANSLATE_NOOP("TfmCourbes", "Taille"),
    QT_TRANSLATE_NOOP("TfmCourbes", "IMC"), QT_TRANSLATE_NOOP("TfmCourbes", "Pointure")};
}

TfmCourbes::TfmCourbes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCourbes"));
    setWindowTitle(tr("Courbes"));
    resize(720, 480);

    chart = new QChart;
    chart->legend()->hide();
    // Background: the theme's gradient from its first to its third panel shade.
    const QColor from = ColorTheme[1].isValid() ? ColorTheme[1] : QColor(241, 241, 241);
    const QColor to = ColorTheme[3].isValid() ? ColorTheme[3] : QColor(200, 200, 200);
    QLinearGradient gradient(0, 0, 0, 1);
    // Coordinates are fractions of the painted area, so (0,0) to (0,1) runs from top to bottom at
    // any window size.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    chart->setBackgroundBrush(gradient);
    const QColor text = ReadableTextColor(from, QColor(Qt::black));
    chart->setTitleBrush(text);

    axisX = new QValueAxis(chart);
    axisY = new QValueAxis(chart);
    axisX->setLabelFormat(QStringLiteral("%d"));
    for (QValueAxis* a : {axisX, axisY}) {
        a->setLabelsBrush(text);
        a->setTitleBrush(text);
        a->setLinePenColor(text);
    }
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (int i = 0; i < 4; ++i) {
        auto* s = new QLineSeries(chart);
        s->setName(tr(kCurveNames[i]));
        s->setPointsVisible(true);
        chart->addSeries(s);
        // A series can attach only to axes of the chart it belongs to, hence after addAxis and
        // addSeries.
        s->attachAxis(axisX);
        s->attachAxis(axisY);
        series[i] = s;
    }
    chartView = new QChartView(chart, this);
    chartView->setObjectName(QStringLiteral("chartView"));
    chartView->setRenderHint(QPainter::Antialiasing);

    auto* choice = new QHBoxLayout;
    group_ = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        rgCourbes[i] = new QRadioButton(tr(kCurveNames[i]), this);
        rgCourbes[i]->setObjectName(QStringLiteral("rgCourbes%1").arg(i));
        group_->addButton(rgCourbes[i], i);
        choice->addWidget(rgCourbes[i]);
    }
    choice->addStretch();
    auto* close = new QPushButton(tr("Fermer"), this);
    close->setObjectName(QStringLiteral("B_Close"));
    choice->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(group_, &QButtonGroup::idClicked, this, Reporting(this, &TfmCourbes::rgCourbesClick));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chartView, 1);
    layout->addLayout(choice);
}

TfmCourbes::~TfmCourbes() {
    // Another instance may have taken the global pointer; only its own is cleared.
    if (fmCourbes == this) fmCourbes = nullptr;
}

// Reloads only when the patient id differs from CurID; for the same patient the points and pens
// stay as last loaded. No open table or no current row counts as id 0, which gives empty curves.
void TfmCourbes::InitCourbes() {
    if (!F_Data) return;
    const bool hasPatient = F_Data->tPat->Active() && F_Data->tPat->RecNo() >= 0;
    const int id = hasPatient ? F_Data->tPat->FieldByName("PK_PAT").toInt() : 0;
    if (id == CurID) return;
    const int penWidth = prefs::PenWidth;
    const TCourbesPoints points =
        hasPatient && F_Data->tExa->Active() ? CourbesPoints(*F_Data->tExa) : TCourbesPoints{};
    for (int i = 0; i < 4; ++i) {
        QLineSeries* s = series[i];
        s->clear();
        QPen pen = s->pen();
        pen.setWidth(penWidth);
        // Without the options window the pens keep their present colour and only the width is
        // applied.
        if (fmOptions)
            pen.setColor(ColorToQColor(TColor(*prefs::Colour(QStringLiteral("shLigne%1").arg(i + 1)))));
        s->setPen(pen);
        s->replace(points.series[i]);
    }
    CurID = id;
}

void TfmCourbes::rgCourbesClick(int index) {
    if (index < 0 || index > 3) return;
    // setChecked does not emit idClicked, so a call from ShowModal ticks the button without coming
    // back here.
    if (!rgCourbes[index]->isChecked()) rgCourbes[index]->setChecked(true);
    chart->setTitle(rgCourbes[index]->text());
    for (int i = 0; i < 4; ++i)
        series[i]->setVisible(i == index);
    axisY->setTitleText(index == 0 ? Msg_UnitPoids : index == 1 ? Msg_UnitLong : QString());
    // Ranges of the curve shown, with a margin so that every point is visible.
    const QList<QPointF> pts = series[index]->points();
    // An empty curve keeps 0 to 1, which the margin below widens to -1 to 2.
    double lo = 0, hi = 1;
    if (!pts.isEmpty()) {
        const auto [mn, mx] = std::minmax_element(
            pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        lo = mn->y();
        hi = mx->y();
    }
    // A tenth of the spread, at least 1: values from 60 to 80 give an axis from 58 to 82, and a
    // flat curve at 70 gives 69 to 71 instead of a range of no height.
    const double margin = std::max(1.0, (hi - lo) * 0.1);
    axisY->setRange(lo - margin, hi + margin);
    // One tick per examination (the newest at 0).
    axisX->setRange(0, std::max<qsizetype>(1, pts.size() - 1));
    // Between 2 and 12 ticks: 5 points give 0 to 4 with 5 ticks, a single point gives 0 to 1 with
    // 2, and 30 points give 0 to 29 with 12 ticks, no longer one per point.
    axisX->setTickCount(static_cast<int>(std::clamp<qsizetype>(pts.size(), 2, 12)));
}

// An index outside 0 to 3 is brought to the nearest curve. The close button accepts the dialog and
// gives mrOk; Escape rejects it and gives mrCancel.
int TfmCourbes::ShowModal(int typeCourbe) {
    InitCourbes();
    rgCourbesClick(std::clamp(typeCourbe, 0, 3));
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}
