#include "analysis/anapost.h"

#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

QString lengthText(double v) {
    const QByteArray f = (lFieldFormat.isEmpty() ? QStringLiteral("%3.1f") : lFieldFormat).toLatin1();
    return QString::asprintf(f.constData(), v);
}

int roundInt(double v) {
    return int(vantri::RoundHalfEven(v));
}

int frameCount(const TAcqPosturo& acq) {
    return std::min<int>(acq.SampleList.Count(), int(acq.Res.CdPTotal.size()));
}

// Whether frame i has a centre of pressure (a frame without load has none).
bool hasCentre(const TAcqPosturo& acq, int i) {
    return HasCdp(acq.Res.CdPTotal[std::size_t(i)]);
}

// The total centre of pressure of frame i in plate millimetres (display unit); false when
// the plate type has no geometry.
bool orthoPoint(const TAcqPosturo& acq, int i, QPointF& out) {
    try {
        const TPointF c = acq.Res.CdPTotal[std::size_t(i)];
        out = QPointF(XVantriToOrtho(acq.ID_Plate, c.X), YVantriToOrtho(acq.ID_Plate, c.Y));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString imageAxisTitle(bool images) {
    return images ? QStringLiteral("Images") : QStringLiteral("Temps (s)");
}

double abscissa(const TAcqPosturo& acq, int i, bool images) {
    return images || acq.Freq == 0 ? double(i) : double(i) / acq.Freq;
}

// Moves the vertical cursor stroke of a curve chart to abscissa x.
void moveCursor(QChart* chart, double x) {
    if (!chart) return;
    for (QAbstractSeries* s : chart->series())
        if (s->name() == QLatin1String("cursor")) {
            auto* line = static_cast<QLineSeries*>(s);
            const auto axes = chart->axes(Qt::Vertical, s);
            if (axes.isEmpty()) return;
            auto* y = static_cast<QValueAxis*>(axes.first());
            line->replace(QList<QPointF>{{x, y->min()}, {x, y->max()}});
        }
}

} // namespace

const TSample* PostureImage(const TAcqPosturo& acq, int k) {
    const int n = acq.SampleList.Count();
    if (k > n || k < 1) return acq.SampleMax.get();
    return &acq.SampleList[k - 1];
}

void ComputePostureLabels(TPostureView& v, const TAcqPosturo& acq, const TPostureInputs& in) {
    const TSample* s = PostureImage(acq, in.CurImage);
    if (!s || s->NbrCptX == 0 || s->NbrCptY == 0) return;
    const TGlobalValues g = ComputeGlobal(*s, in.Poids, std::uint32_t(std::max(acq.SommeMax, 0)));
    v.T_Global =
        QStringLiteral("Global : S=%1 %2  P.Max=%3 %4  P.Moy=%5 %6")
            .arg(QString::asprintf("%.0f", g.Surface), Msg_UnitSurface, QString::asprintf("%.0f", g.PMax),
                 Msg_UnitPressure, QString::asprintf("%.0f", g.PMoy), Msg_UnitPressure);
    v.Quadrants = ComputeQuadrants(*s, in.SplitFactor);
    const TQuadrants& q = v.Quadrants;
    const auto labels = [](const TQuadrant& x) {
        return TQuadrantLabels{roundInt(x.Surface), roundInt(x.Thrust), roundInt(x.Distrib)};
    };
    v.GH = labels(q.HG);
    v.GB = labels(q.BG);
    v.DH = labels(q.HD);
    v.DB = labels(q.BD);
    v.T_GTS = roundInt(q.HG.Surface + q.BG.Surface);
    v.T_DTS = roundInt(q.HD.Surface + q.BD.Surface);
    v.T_GTP = roundInt(q.HG.Thrust + q.BG.Thrust);
    v.T_DTP = roundInt(q.HD.Thrust + q.BD.Thrust);
    v.colorGTP = v.colorDTP = QColor();
    if (!in.Pied.isEmpty()) {
        if (in.Pied == QStringLiteral("Droit"))
            v.colorDTP = DominantFootColor(v.T_DTP);
        else
            v.colorGTP = DominantFootColor(v.T_GTP);
    }
    v.Poids_G = QString::asprintf("%.0f", in.Poids * (q.HG.Thrust + q.BG.Thrust) * 0.01);
    v.Poids_D = QString::asprintf("%.0f", in.Poids * (q.HD.Thrust + q.BD.Thrust) * 0.01);
    QPointF c;
    const int k = in.CurImage;
    if (k >= 1 && k <= frameCount(acq) && hasCentre(acq, k - 1) && orthoPoint(acq, k - 1, c)) {
        v.edCurX = lengthText(c.x());
        v.edCurY = lengthText(c.y());
    } else {
        v.edCurX = v.edCurY = QStringLiteral("-");
    }
}

std::array<QString, 8> PostureResultRow(const TResPost& r) {
    return {lengthText(r.Length),
            lengthText(r.Surface),
            r.Surface == 0 ? QStringLiteral("#")
                           : RatioText(double(r.Length) / double(r.Surface), lFieldFormat),
            lengthText(r.AvSpeed),
            lengthText(r.LatVit),
            lengthText(r.AntVit),
            lengthText(r.LatTyp),
            lengthText(r.AntTyp)};
}

void ComputePostureTrace(TPostureView& v, const TAcqPosturo& acq) {
    const TResPost& r = acq.Res;
    const auto row = PostureResultRow(r);
    v.edLong = row[0];
    v.edSurf = row[1];
    v.edLS = row[2];
    v.edVitMoy = row[3];
    v.edLatVitMoy = row[4];
    v.edAntVitMoy = row[5];
    v.edLatType = row[6];
    v.edAntType = row[7];
    v.eEtdX = lengthText(r.LatEtd);
    v.eEtdY = lengthText(r.AntEtd);
    v.edMoyX = lengthText(r.XAvg);
    v.edMoyY = lengthText(r.YAvg);
}

TPostureView ComputePostureView(const TAcqPosturo& acq, const TPostureInputs& in) {
    TPostureView v;
    ComputePostureLabels(v, acq, in);
    ComputePostureTrace(v, acq);
    return v;
}

TPostureCurves DeviationCurves(const TAcqPosturo& acq, const TPostureCurveOptions& o) {
    TPostureCurves c;
    c.grYVisible = true;
    c.grX.title = QStringLiteral("Déviation Latéro-latéral");
    c.grY.title = QStringLiteral("Déviation Antéro-postérieur");
    const QString imageTitle = imageAxisTitle(o.Images);
    c.grX.leftTitle = o.Vertical ? imageTitle : Msg_UnitPathLen;
    c.grX.bottomTitle = o.Vertical ? Msg_UnitPathLen : imageTitle;
    c.grY.leftTitle = Msg_UnitPathLen;
    c.grY.bottomTitle = imageTitle;
    c.grX.bottomWhole = o.Images && !o.Vertical;
    c.grY.bottomWhole = o.Images;
    TCurveSeries x{QStringLiteral("Series1"), o.Color, o.PenWidth, {}};
    TCurveSeries y{QStringLiteral("LineSeries1"), o.Color, o.PenWidth, {}};
    // The measurement's own frames, never another count.
    const int n = frameCount(acq);
    // Deviations from the first centre; frames without load have no centre and no point.
    int first = 0;
    while (first < n && !hasCentre(acq, first))
        ++first;
    QPointF orig;
    if (first < n && orthoPoint(acq, first, orig)) {
        for (int i = first + 1; i <= n; ++i) {
            if (!hasCentre(acq, i - 1)) continue;
            QPointF p;
            if (!orthoPoint(acq, i - 1, p)) break;
            const double t = abscissa(acq, i, o.Images);
            x.points.push_back(o.Vertical ? QPointF(p.x() - orig.x(), t) : QPointF(t, p.x() - orig.x()));
            y.points.push_back(QPointF(t, p.y() - orig.y()));
        }
    }
    c.grX.series.push_back(std::move(x));
    c.grY.series.push_back(std::move(y));
    const auto range = [](double a, double b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
    if (!o.XAuto) {
        if (o.Vertical)
            c.grX.bottomRange = range(o.XMin, o.XMax);
        else
            c.grX.leftRange = range(o.XMin, o.XMax);
        if (!o.Vertical) c.grX.leftTick = o.Pas;
    }
    if (!o.YAuto) {
        c.grY.leftRange = range(o.YMin, o.YMax);
        c.grY.leftTick = o.Pas;
    }
    if (o.PlateMajor == 13 || o.PlateMajor == 16) {
        const auto ex = YExtent(c.grX), ey = YExtent(c.grY);
        if (ex || ey) {
            const double hi = std::max(ex ? ex->second : ey->second, ey ? ey->second : ex->second) + 1;
            const double lo = std::min(ex ? ex->first : ey->first, ey ? ey->first : ex->first) - 1;
            c.grX.leftRange = c.grY.leftRange = std::make_pair(lo, hi);
        }
    }
    c.grX.marker = c.grY.marker = 0;
    return c;
}

TPostureCurves InstabilityCurves(const TAcqPosturo& acq, const TPostureCurveOptions& o) {
    TPostureCurves c;
    c.grYVisible = false;
    c.grX.title = QStringLiteral("Instabilité posturale");
    c.grX.leftTitle = Msg_UnitPathSpeedVar;
    c.grX.bottomTitle = imageAxisTitle(o.Images);
    c.grX.bottomWhole = o.Images;
    TCurveSeries speed{QStringLiteral("Series1"), o.Color, o.PenWidth, {}};
    TCurveSeries trend{QStringLiteral("sAveIns"), DesignColor(61440), o.PenWidth, {}};
    const int n = std::min<int>(frameCount(acq), int(acq.Res.Vit.size()));
    for (int i = 0; i < n; ++i)
        speed.points.push_back(
            QPointF(abscissa(acq, i + 1, o.Images), CoeffPathLen * acq.Res.Vit[std::size_t(i)]));
    // Trend: mean of each point and the one before (period 2).
    for (std::size_t i = 1; i < speed.points.size(); ++i)
        trend.points.push_back(
            QPointF(speed.points[i].x(), (speed.points[i].y() + speed.points[i - 1].y()) / 2.0));
    c.grX.series.push_back(std::move(speed));
    c.grX.series.push_back(std::move(trend));
    c.grX.marker = 0;
    return c;
}

SampleDrawContext PaintPosturePicture(Canvas& C, QSize size, const TAcqPosturo& acq, int numImg,
                                      const TPictureOptions& o) {
    if (!acq.SampleMax || acq.SampleMax->NbrCptX == 0 || acq.SampleMax->NbrCptY == 0) return {};
    const TColor gait = curPalette ? curPalette->Colors[clGaitLine] : 0;
    const int n = acq.SampleList.Count();
    if (o.DrawMode == DrawModeLoad || o.DrawMode == DrawModeTime || o.DrawMode == DrawModeRisk) {
        int leMax = 0;
        std::unique_ptr<TSample> map = acq.SampleList.ComputeTime(
            o.DrawMode == DrawModeTime ? DynamicViewDuration : DynamicViewLoad, leMax);
        const SampleDrawContext sdc = AnalysisDrawContext(&C, size, acq.SampleMax.get(), o.Zoom);
        if (map && map->NbrCptX > 0) {
            try {
                map->DrawDynamicView(sdc, o.DrawMode, leMax);
            } catch (const DrawError&) {
            }
        }
        acq.SampleMax->DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, o.DisplayDiaPos, o.DisplayHorPos, true);
        acq.Res.DrawCG(sdc, n, gait);
        return sdc;
    }
    const bool max = numImg > n || numImg < 1;
    const TSample& s = max ? *acq.SampleMax : acq.SampleList[numImg - 1];
    const int k = max ? n : numImg;
    const QString number = max ? QStringLiteral("G/%1").arg(n) : QStringLiteral("%1/%2").arg(numImg).arg(n);
    const QString time = QStringLiteral("%1 ms").arg(acq.Freq ? k * 1000 / acq.Freq : 0);
    const SampleDrawContext sdc = AnalysisDrawContext(&C, size, &s, o.Zoom);
    if (s.NbrCptX == 0 || s.NbrCptY == 0) return sdc;
    try {
        s.Draw(sdc, o.DrawMode, false);
    } catch (const DrawError&) {
    }
    s.DrawAxes(sdc, o.DisplayAxe, o.DisplayAxe, o.DisplayDiaPos, o.DisplayHorPos, true);
    s.DrawTiming(sdc, number, time);
    s.DrawMax(sdc);
    acq.Res.DrawCG(sdc, max ? n : numImg, gait);
    return sdc;
}

// --- Window -------------------------------------------------------------------------------------

TfmAnaPost::TfmAnaPost(TfmAnalyse& host, QWidget* parent) : TPictureScreen(host, parent) {
    setObjectName(QStringLiteral("fmAnaPost"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* area = new QWidget(left);
    area->setObjectName(QStringLiteral("area"));
    pDessin->setParent(area);
    imColor->setParent(area);
    leftLayout->addWidget(area, 1);
    gbControls->setParent(left);
    leftLayout->addWidget(gbControls);
    row->addWidget(left, 1);
    area->installEventFilter(this);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    cbGraph = new QComboBox(right);
    cbGraph->addItems({QStringLiteral("Déviations"), QStringLiteral("Instabilité Post")});
    rightLayout->addWidget(cbGraph);
    grX = new QChartView(right);
    grY = new QChartView(right);
    grX->setObjectName(QStringLiteral("grX"));
    grY->setObjectName(QStringLiteral("grY"));
    for (QChartView* v : {grX, grY}) {
        v->setRenderHint(QPainter::Antialiasing);
        v->setMinimumSize(200, 120);
        v->viewport()->installEventFilter(this);
        ShowChart(v, std::make_unique<QChart>());
        rightLayout->addWidget(v, 1);
    }

    // Quadrant and foot labels.
    auto* gbPodo = new QGroupBox(right);
    gbPodo->setObjectName(QStringLiteral("gbPodo"));
    auto* podo = new QGridLayout(gbPodo);
    T_Global = new QLabel(gbPodo);
    T_Global->setObjectName(QStringLiteral("T_Global"));
    podo->addWidget(T_Global, 0, 0, 1, 12);
    const auto label = [&](const QString& name, int r, int c) {
        auto* l = new QLabel(QStringLiteral("0"), gbPodo);
        l->setObjectName(name);
        l->setMinimumWidth(28);
        podo->addWidget(l, r, c);
        Labels[name] = l;
    };
    const QString unitS = QStringLiteral("S. (%1) :").arg(Msg_UnitSurface);
    const QString names[4] = {QStringLiteral("GH"), QStringLiteral("GB"), QStringLiteral("DH"),
                              QStringLiteral("DB")};
    for (int k = 0; k < 4; ++k) {
        const int r = 1 + (k % 2), c = (k / 2) * 6;
        podo->addWidget(new QLabel(names[k] + QStringLiteral("  ") + unitS, gbPodo), r, c);
        label(QStringLiteral("T_%1S").arg(names[k]), r, c + 1);
        podo->addWidget(new QLabel(QStringLiteral("P. (%) :"), gbPodo), r, c + 2);
        label(QStringLiteral("T_%1P").arg(names[k]), r, c + 3);
        podo->addWidget(new QLabel(QStringLiteral("R. (%) :"), gbPodo), r, c + 4);
        label(QStringLiteral("T_%1R").arg(names[k]), r, c + 5);
    }
    const QString surf = QStringLiteral("Surface (%1) :").arg(Msg_UnitSurface);
    const QString weight = QStringLiteral("Poids (%1) :").arg(Msg_UnitPoids);
    for (int side = 0; side < 2; ++side) {
        const QString f = side == 0 ? QStringLiteral("G") : QStringLiteral("D");
        const int c = side * 6;
        podo->addWidget(new QLabel(surf, gbPodo), 3, c);
        label(QStringLiteral("T_%1TS").arg(f), 3, c + 1);
        podo->addWidget(new QLabel(QStringLiteral("Poussée (%) :"), gbPodo), 3, c + 2);
        label(QStringLiteral("T_%1TP").arg(f), 3, c + 3);
        podo->addWidget(new QLabel(weight, gbPodo), 4, c);
        label(QStringLiteral("Poids_%1").arg(f), 4, c + 1);
    }
    rightLayout->addWidget(gbPodo);

    auto* gbPost = new QGroupBox(QStringLiteral("Analyse de la trace"), right);
    gbPost->setObjectName(QStringLiteral("gbPost"));
    auto* post = new QGridLayout(gbPost);
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("edLong"), QStringLiteral("Longueur (%1)").arg(Msg_UnitPathLen)},
        {QStringLiteral("edSurf"), QStringLiteral("Surface (%1)").arg(Msg_UnitPathSurf)},
        {QStringLiteral("edLS"), QStringLiteral("L/S (1/%1)").arg(Msg_UnitPathLen)},
        {QStringLiteral("edVitMoy"), QStringLiteral("Vit.Moy. (%1)").arg(Msg_UnitPathSpeedVar)},
        {QStringLiteral("edLatVitMoy"), QStringLiteral("Vit.Lat. (%1)").arg(Msg_UnitPathSpeedVar)},
        {QStringLiteral("edAntVitMoy"), QStringLiteral("Vit.Ant. (%1)").arg(Msg_UnitPathSpeedVar)},
        {QStringLiteral("edLatType"), QStringLiteral("Var.Lat. (%1)").arg(Msg_UnitPathLen)},
        {QStringLiteral("edAntType"), QStringLiteral("Var.Ant. (%1)").arg(Msg_UnitPathLen)},
    };
    int r = 0;
    for (const auto& [name, caption] : rows) {
        post->addWidget(new QLabel(caption, gbPost), r % 4, (r / 4) * 2);
        auto* e = new QLineEdit(gbPost);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setMaximumWidth(70);
        post->addWidget(e, r % 4, (r / 4) * 2 + 1);
        Results[name] = e;
        ++r;
    }
    const std::pair<QString, QString> pos[] = {{QStringLiteral("Courant"), QStringLiteral("edCur")},
                                               {QStringLiteral("Moyen"), QStringLiteral("edMoy")},
                                               {QStringLiteral("Etendue"), QStringLiteral("eEtd")}};
    post->addWidget(new QLabel(QStringLiteral("X (mm)"), gbPost), 4, 1);
    post->addWidget(new QLabel(QStringLiteral("Y (mm)"), gbPost), 4, 2);
    int pr = 5;
    for (const auto& [caption, prefix] : pos) {
        post->addWidget(new QLabel(caption, gbPost), pr, 0);
        for (int axis = 0; axis < 2; ++axis) {
            auto* e = new QLineEdit(gbPost);
            const QString name = prefix + (axis == 0 ? QStringLiteral("X") : QStringLiteral("Y"));
            e->setObjectName(name);
            e->setReadOnly(true);
            e->setMaximumWidth(70);
            post->addWidget(e, pr, 1 + axis);
            Results[name] = e;
        }
        ++pr;
    }
    rightLayout->addWidget(gbPost);
    row->addWidget(right, 1);

    connect(cbGraph, &QComboBox::currentIndexChanged, this, [this] { cbGraphChange(); });
    fmAnaPost = this;
}

TfmAnaPost::~TfmAnaPost() {
    if (fmAnaPost == this) fmAnaPost = nullptr;
}

bool TfmAnaPost::HasMeasurement() const {
    return gAcqPosturo && gAcqPosturo->SampleMax && gAcqPosturo->SampleMax->NbrCptX > 0 &&
           gAcqPosturo->SampleMax->NbrCptY > 0;
}

const TSample* TfmAnaPost::MeasuredSample() const {
    return HasMeasurement() ? gAcqPosturo->SampleMax.get() : nullptr;
}

std::uint32_t TfmAnaPost::MeasuredSommeMax() const {
    return gAcqPosturo ? std::uint32_t(std::max(gAcqPosturo->SommeMax, 0)) : 0;
}

TPostureInputs TfmAnaPost::inputs() const {
    TPostureInputs in;
    in.Poids = Host.Poids();
    in.Pied = Host.Pied();
    in.SplitFactor = SplitFactor();
    in.CurImage = Host.CurImage;
    return in;
}

void TfmAnaPost::Load() {
    if (PropSample != Host.PropSample) {
        PropSample = Host.PropSample;
        Relayout();
    }
    GereInfosAnaPost();
    cbGraphChange();
}

void TfmAnaPost::GereInfosAnaPost() {
    View = TPostureView{};
    SampleActif = MeasuredSample();
    if (gAcqPosturo) {
        TPostureInputs in = inputs();
        in.CurImage = gAcqPosturo->SampleList.Count() + 1;
        View = ComputePostureView(*gAcqPosturo, in);
        in.CurImage = Host.CurImage;
        ComputePostureLabels(View, *gAcqPosturo, in);
    }
    showLabels();
}

void TfmAnaPost::MAJDonneesPression() {
    if (!gAcqPosturo) return;
    ComputePostureLabels(View, *gAcqPosturo, inputs());
    showLabels();
}

void TfmAnaPost::showLabels() {
    T_Global->setText(View.T_Global);
    const std::pair<QString, const TQuadrantLabels*> q[] = {{QStringLiteral("GH"), &View.GH},
                                                            {QStringLiteral("GB"), &View.GB},
                                                            {QStringLiteral("DH"), &View.DH},
                                                            {QStringLiteral("DB"), &View.DB}};
    for (const auto& [name, l] : q) {
        Labels[QStringLiteral("T_%1S").arg(name)]->setText(QString::number(l->S));
        Labels[QStringLiteral("T_%1P").arg(name)]->setText(QString::number(l->P));
        Labels[QStringLiteral("T_%1R").arg(name)]->setText(QString::number(l->R));
    }
    Labels[QStringLiteral("T_GTS")]->setText(QString::number(View.T_GTS));
    Labels[QStringLiteral("T_DTS")]->setText(QString::number(View.T_DTS));
    Labels[QStringLiteral("T_GTP")]->setText(QString::number(View.T_GTP));
    Labels[QStringLiteral("T_DTP")]->setText(QString::number(View.T_DTP));
    Labels[QStringLiteral("Poids_G")]->setText(View.Poids_G);
    Labels[QStringLiteral("Poids_D")]->setText(View.Poids_D);
    const auto colour = [](QLabel* l, const QColor& c) {
        l->setStyleSheet(c.isValid() ? QStringLiteral("color: %1;").arg(c.name()) : QString());
    };
    colour(Labels[QStringLiteral("T_GTP")], View.colorGTP);
    colour(Labels[QStringLiteral("T_DTP")], View.colorDTP);
    const std::pair<const char*, const QString*> results[] = {{"edLong", &View.edLong},
                                                              {"edSurf", &View.edSurf},
                                                              {"edLS", &View.edLS},
                                                              {"edVitMoy", &View.edVitMoy},
                                                              {"edLatVitMoy", &View.edLatVitMoy},
                                                              {"edAntVitMoy", &View.edAntVitMoy},
                                                              {"edLatType", &View.edLatType},
                                                              {"edAntType", &View.edAntType},
                                                              {"edMoyX", &View.edMoyX},
                                                              {"edMoyY", &View.edMoyY},
                                                              {"eEtdX", &View.eEtdX},
                                                              {"eEtdY", &View.eEtdY},
                                                              {"edCurX", &View.edCurX},
                                                              {"edCurY", &View.edCurY}};
    for (const auto& [name, value] : results)
        Results[QString::fromLatin1(name)]->setText(*value);
}

TPostureCurveOptions TfmAnaPost::CurveOptions() const {
    TPostureCurveOptions o;
    o.Color = curPalette ? ColorToQColor(curPalette->Colors[clColorG1]) : QColor(0, 0, 200);
    if (fmOptions) {
        o.Images = !fmOptions->rbImg || fmOptions->rbImg->isChecked();
        o.Vertical = fmOptions->sens && fmOptions->sens->currentIndex() == 1;
        o.XAuto = !fmOptions->Histo_XAuto || fmOptions->Histo_XAuto->isChecked();
        o.YAuto = !fmOptions->Histo_YAuto || fmOptions->Histo_YAuto->isChecked();
        if (fmOptions->Histo_XMin) o.XMin = MyStrToFloat(fmOptions->Histo_XMin->text());
        if (fmOptions->Histo_XMax) o.XMax = MyStrToFloat(fmOptions->Histo_XMax->text());
        if (fmOptions->Histo_YMin) o.YMin = MyStrToFloat(fmOptions->Histo_YMin->text());
        if (fmOptions->Histo_YMax) o.YMax = MyStrToFloat(fmOptions->Histo_YMax->text());
        if (fmOptions->Histo_Pas) o.Pas = MyStrToFloat(fmOptions->Histo_Pas->text());
        o.PenWidth = fmOptions->penWidth();
        if (TColor c = fmOptions->swatchColor(QStringLiteral("shLigne1")); c != 0) o.Color = ColorToQColor(c);
    }
    if (Host.PlateMajor) o.PlateMajor = Host.PlateMajor();
    return o;
}

void TfmAnaPost::cbGraphChange() {
    if (!gAcqPosturo) return;
    Curves = cbGraph->currentIndex() == 1 ? InstabilityCurves(*gAcqPosturo, CurveOptions())
                                          : DeviationCurves(*gAcqPosturo, CurveOptions());
    showCurves();
}

void TfmAnaPost::showCurves() {
    const int marker = std::max(Host.CurImage - 1, 0);
    Curves.grX.marker = Curves.grY.marker = marker;
    auto x = MakeCurveChart(Curves.grX), y = MakeCurveChart(Curves.grY);
    // The theme's gradients: entries 2 to 3 behind the lateral chart, 1 to 2 behind the other.
    SetGraphColor(*x, ColorTheme[2], ColorTheme[3]);
    SetGraphColor(*y, ColorTheme[1], ColorTheme[2]);
    ShowChart(grX, std::move(x));
    ShowChart(grY, std::move(y));
    grY->setVisible(Curves.grYVisible);
    if (Curves.grX.series.empty() || Curves.grX.series.front().points.empty() ||
        marker >= int(Curves.grX.series.front().points.size()))
        moveCursor(grX->chart(), -1e9);
}

namespace {
TPicturePainter paintPosture(int numImg) {
    return [numImg](Canvas& C, QSize size, const TPictureOptions& o) {
        return PaintPosturePicture(C, size, *gAcqPosturo, numImg, o);
    };
}
} // namespace

void TfmAnaPost::Draw(int curImage) {
    if (!HasMeasurement()) return;
    if (globalDrawMode == DrawModeLoad || globalDrawMode == DrawModeTime || globalDrawMode == DrawModeRisk) {
        DrawDynamicView();
        return;
    }
    SampleActif = PostureImage(*gAcqPosturo, curImage);
    imColor->setVisible(globalDrawMode != DrawModeISO && globalDrawMode != DrawModeTrace);
    PaintPicture(paintPosture(curImage));
    MAJDonneesPression();
    // The cursor of the curves follows the image (beyond the curve: no cursor).
    const bool vertical = CurveOptions().Vertical;
    const auto cursorX = [&](const TCurveData& d, bool lateral) {
        if (d.series.empty() || curImage < 1 || curImage > int(d.series.front().points.size())) return -1e9;
        const QPointF p = d.series.front().points[std::size_t(curImage - 1)];
        return vertical && lateral ? p.y() : p.x();
    };
    moveCursor(grX->chart(), cursorX(Curves.grX, true));
    moveCursor(grY->chart(), cursorX(Curves.grY, false));
}

void TfmAnaPost::DrawDynamicView() {
    if (!HasMeasurement()) return;
    imColor->setVisible(true);
    PaintPicture(paintPosture(0));
}

void TfmAnaPost::ImagePaint(QImage& target, int numImg) {
    if (HasMeasurement()) PaintWithAnnotations(target, paintPosture(numImg));
}

bool TfmAnaPost::Calculs() {
    TfmCalculsPost dialog(this);
    dialog.ShowModal(1, Host.ComparePosture ? Host.ComparePosture() : gAcqPosturo);
    return true;
}

void TfmAnaPost::MoveImage(int tag) {
    if (!HasMeasurement() || !Host.LocateLoaded()) return;
    TSampleList& list = gAcqPosturo->SampleList;
    if (tag >= 0 && tag <= 3)
        list.Move(TDir(tag), 1, true);
    else if (tag == 4)
        list.Rotate(false);
    else if (tag == 5)
        list.Rotate(true);
    else if (tag == 6)
        list.Center(true, true, gAcqPosturo->SampleMax.get());
    else
        return;
    gAcqPosturo->RecalMax();
    try {
        TgAcquisition::SaveToDB();
    } catch (const std::exception& e) {
        if (Host.ReportError) Host.ReportError(QString::fromUtf8(e.what()));
    }
    gAcqPosturo->Res.Refresh(list);
    Draw(Host.CurImage);
}

void TfmAnaPost::Relayout() {
    QWidget* area = pDessin->parentWidget();
    const QSize s = FitToProportion(std::max(area->width() - imColor->width() - 8, 1),
                                    std::max(area->height(), 1), PropSample);
    LayoutPicture(s.width(), s.height());
    if (HasMeasurement() && Host.NbImages != -1 && Host.ActiveScreen() == this) Draw(Host.CurImage);
}

bool TfmAnaPost::eventFilter(QObject* watched, QEvent* event) {
    for (QChartView* v : {grX, grY}) {
        if (!v || watched != v->viewport()) continue;
        const bool time = fmOptions && fmOptions->rbTps && fmOptions->rbTps->isChecked();
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Host.AnaGraphMouseDown(v, static_cast<QMouseEvent*>(event)->position().toPoint(), time);
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            Host.AnaGraphMouseMove(v, static_cast<QMouseEvent*>(event)->position().toPoint(), time);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            Host.AnaGraphMouseUp();
            return true;
        }
    }
    return TPictureScreen::eventFilter(watched, event);
}

// --- Calculation dialog -------------------------------------------------------------------------

TfmCalculsPost::TfmCalculsPost(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Calculs Posturo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    for (int k = 0; k < 4; ++k) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(k + 1));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        Label[std::size_t(k)] = new QLabel(panel);
        Label[std::size_t(k)]->setObjectName(QStringLiteral("Label%1").arg(k + 1));
        auto* grid = new QTableWidget(9, 3, panel);
        grid->setObjectName(QStringLiteral("sg%1").arg(k + 1));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setFixedSize(372, 9 * 20 + 4);
        const int w = 372;
        grid->setColumnWidth(0, 200);
        grid->setColumnWidth(1, (w - 200 - 5) / 2);
        grid->setColumnWidth(2, (w - 200 - 5) / 2);
        grid->setEnabled(false);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 3; ++c)
                grid->setItem(r, c, new QTableWidgetItem);
        pl->addWidget(Label[std::size_t(k)]);
        pl->addWidget(grid);
        sg[std::size_t(k)] = grid;
        Panel[std::size_t(k)] = panel;
        layout->addWidget(panel);
        panel->setVisible(k == 0);
    }
    SetLabels();
}

void TfmCalculsPost::SetLabels() {
    const QString heads[8] = {QStringLiteral("%1 (%2)").arg(QStringLiteral("Longueur"), Msg_UnitPathLen),
                              QStringLiteral("%1 (%2)").arg(QStringLiteral("Surface"), Msg_UnitPathSurf),
                              QStringLiteral("L/S (1/%1)").arg(Msg_UnitPathLen),
                              QStringLiteral("Vit.Moy. (%1)").arg(Msg_UnitPathSpeedVar),
                              QStringLiteral("Vit.Lat. (%1)").arg(Msg_UnitPathSpeedVar),
                              QStringLiteral("Vit.Ant. (%1)").arg(Msg_UnitPathSpeedVar),
                              QStringLiteral("Var.Lat. (%1)").arg(Msg_UnitPathLen),
                              QStringLiteral("Var.Ant. (%1)").arg(Msg_UnitPathLen)};
    for (QTableWidget* g : sg) {
        g->item(0, 1)->setText(QStringLiteral("Gauche"));
        g->item(0, 2)->setText(QStringLiteral("Droit"));
        for (int r = 1; r <= 8; ++r)
            g->item(r, 0)->setText(QLatin1Char(' ') + heads[r - 1]);
    }
}

void TfmCalculsPost::updateGrid(int numGrid, const TAcqPosturo* acq) {
    if (numGrid < 1 || numGrid > 4 || !acq) return;
    QTableWidget* g = sg[std::size_t(numGrid - 1)];
    const auto left = PostureResultRow(acq->ResLeft);
    const auto right = PostureResultRow(acq->ResRight);
    for (int r = 1; r <= 8; ++r) {
        g->item(r, 1)->setText(left[std::size_t(r - 1)]);
        g->item(r, 2)->setText(right[std::size_t(r - 1)]);
    }
}

int TfmCalculsPost::ShowModal(int ModeAffichage, const TAcqPosturo* acq) {
    if (ModeAffichage == 1) {
        Panel[0]->adjustSize();
        setFixedSize(Panel[0]->sizeHint().width() + 32, Panel[0]->sizeHint().height() + 32);
        updateGrid(1, acq);
        Label[0]->clear();
    }
    return exec();
}
