/*
 * Compares the medio-lateral balance of one or two foot pressure measurements on screen and in
 * print. InitMedLat puts a measurement into a slot, and cbGraphChange then rebuilds the index
 * fields, both curve charts and the four foot pictures from the slots, the chosen quantity, the
 * current image CurImg and the chosen footprints. Dragging on a chart, picking a footprint or
 * changing the quantity alters one of these and comes back to cbGraphChange, while a new drawing
 * mode repaints just the pictures. Texts and curves are kept in View, which ReportView copies and
 * PrintMedial lays out without reading the widgets. The slots hold plain pointers, so a
 * measurement must outlive its stay in the window, until ClearSlots.
 */
#include "compare/analateral.h"
#include "charts/charts.h"

#include "compare/compchild.h"
#include "compare/ports.h"
#include "compare/printcomp.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/restrack.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/fillpage.h"
#include "results/dynview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <memory>

namespace {

// Footprints of a walkway with full footprints, 0 otherwise.
int FullFeet(const TAcquisition& acq) {
    return MedLatFullFeet(acq);
}

// Turns the black ground of a picture white for paper. The conversion to RGB32 makes each pixel
// one QRgb, which the loop relies on, and the mask leaves the alpha byte out of the comparison.
// Just exact black changes: a pixel of 0x000001 stays as it is. A null image comes back null.
QImage WhiteForBlack(QImage img) {
    if (img.isNull()) return img;
    img = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0) line[x] = 0xFFFFFFFF;
    }
    return img;
}

} // namespace

// --- Report -----------------------------------------------------------------------------------

TReport PrintMedial(const TMedialReportView& v, const TReportData& data, const TReportOptions& options) {
    // Lays out the report from values alone, so it needs no window. The report is built inside the
    // local page object and copied out on return, because r is a reference to its member.
    TReportFillPage page(QStringLiteral("ppMedial"));
    TReport& r = page.r;
    r.orientation = QPageLayout::Landscape;
    r.pages.clear();
    BuildCompactFrame(r, data, false);
    SetLogoAndDate(r, options.logo, options.showDate);
    // A frame without this footer item is accepted and simply gets no edition text.
    if (TReportItem* f = r.Find(QStringLiteral("ppFooter"))) f->text = SetFooter(options.edition);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    d.Add(TextItem(QStringLiteral("ppMedialTitre"), {0, 0, w, 30},
                   TfmAnaLateral::tr("Analyse médio-latérale"), 18, true, Qt::AlignCenter));
    // Each measurement takes a column as wide as its picture plus 60 units; the 60 hold the index
    // caption and value, which start 2 units after the picture and are 56 wide.
    const double pic = MmToUnits(61.9), chartW = MmToUnits(114);
    for (int k = 0; k < 2; ++k) {
        const QString n = QString::number(k + 1);
        TReportItem mes =
            TextItem(QStringLiteral("ppMedialMes") + n, {0, 32.0 + k * 18, w, 18}, v.view.lMes[k], 10);
        mes.textColor = v.colours[k];
        d.Add(mes);
        const double x = k * (pic + 60);
        const double y = 72;
        TReportItem lab =
            TextItem(QStringLiteral("ppMedialabMes") + n, {x, y, pic + 56, 18}, v.view.LabMes[k], 10, true);
        lab.textColor = v.colours[k];
        d.Add(lab);
        for (int side = 0; side < 2; ++side) {
            // The left foot's picture starts at 72 + 20 = 92 and the right foot's at 102 + pic.
            // The two charts at the end use the same heights, so that each stands on the row of
            // its foot; move them together.
            const double py = y + 20 + side * (pic + 10);
            const QString f = side == 0 ? QStringLiteral("L") : QStringLiteral("R");
            // An unused slot still gets its picture frame, with a null image in it.
            const QImage img = v.used[k] ? WhiteForBlack(side == 0 ? v.imgLeft[k] : v.imgRight[k]) : QImage();
            d.Add(PictureItem(QStringLiteral("ppMedial_Im_") + f + n, {x, py, pic, pic}, img));
            d.Add(TextItem(QStringLiteral("lMedialTotal_") + f + n, {x + pic + 2, py + pic / 2 - 20, 56, 18},
                           TfmAnaLateral::tr("Indice L/M"), 8, true));
            d.Add(TextItem(QStringLiteral("ppMedial_Total_") + f + n, {x + pic + 2, py + pic / 2, 56, 18},
                           side == 0 ? v.view.eL[k] : v.view.eR[k], 9));
        }
    }
    const double cx = w - chartW;
    // Adds a chart with its two side captions. The curves are recoloured on a copy, because View
    // carries the screen's colours. The leading digit of a series name tells its slot:
    // cbGraphChange names them "1 ..." and "2 ...", so a change of that naming must be made here
    // too.
    auto chart = [&](const TCurveData& src, const QString& name, double y) {
        TCurveData c = src;
        for (TCurveSeries& s : c.series)
            s.color = s.name.startsWith(QLatin1Char('2')) ? v.colours[1] : v.colours[0];
        TReportItem it =
            PictureItem(name, {cx, y, chartW, pic},
                        CurvePicture(c, {860, 467}, c.series.empty() ? QColor() : c.series[0].color));
        // The recording is stretched to the frame. 860 / 467 and 114 / 61.9 are both about 1.84,
        // so the stretching hardly distorts it; change one pair and the other has to follow.
        it.keepAspect = false;
        d.Add(it);
        d.Add(TextItem(name + QStringLiteral("Lat"), {cx - 60, y + 4, 56, 16}, TfmAnaLateral::tr("Latéral"),
                       8));
        d.Add(TextItem(name + QStringLiteral("Med"), {cx - 60, y + pic - 20, 56, 16},
                       TfmAnaLateral::tr("Médial"), 8));
    };
    chart(v.view.Left, QStringLiteral("ppMedial_ch_L"), 92);
    chart(v.view.Right, QStringLiteral("ppMedial_ch_R"), 102 + pic);
    return r;
}

// --- Window -----------------------------------------------------------------------------------

TfmAnaLateral::TfmAnaLateral(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmAnaLateral"));
    setWindowTitle(tr("Analyse médio-latérale"));
    auto* top = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    B_Print = new QToolButton(this);
    B_Print->setObjectName(QStringLiteral("B_Print"));
    B_Print->setText(tr("Imprimer"));
    B_Print->setToolTip(tr("Imprimer"));
    // The spreadsheet export; enabled by the comparison page that wires it (WireLateralExport).
    B_Export = new QToolButton(this);
    B_Export->setObjectName(QStringLiteral("B_Export"));
    B_Export->setText(tr("Excel"));
    B_Export->setToolTip(tr("Exporter les séries dans Excel"));
    B_Export->setEnabled(false);
    B_Visu = new QToolButton(this);
    B_Visu->setObjectName(QStringLiteral("B_Visu"));
    B_Visu->setText(tr("Visualisation"));
    B_Visu->setToolTip(tr("Visualisation"));
    B_Visu->setPopupMode(QToolButton::InstantPopup);
    PopVisu = new QMenu(B_Visu);
    const std::pair<const char*, int> modes[] = {
        {QT_TRANSLATE_NOOP("TfmAnaLateral", "Médio-latéral"), DrawModeMedial},
        {QT_TRANSLATE_NOOP("TfmAnaLateral", "Normal"), DrawModeNormal},
        {QT_TRANSLATE_NOOP("TfmAnaLateral", "Isopression"), DrawModeISO},
        {QT_TRANSLATE_NOOP("TfmAnaLateral", "Centres de pression"), DrawModeTrace},
        {QT_TRANSLATE_NOOP("TfmAnaLateral", "Pourcentages"), DrawModePCT}};
    for (const auto& [text, mode] : modes) {
        QAction* a = PopVisu->addAction(tr(text));
        // The bindings refer to a local array that is gone when the action is triggered, so the
        // lambda holds a copy of the number.
        const int m = mode;
        connect(a, &QAction::triggered, this, [this, m] { popNormalClick(m); });
    }
    B_Visu->setMenu(PopVisu);
    cbGraph = new QComboBox(this);
    cbGraph->setObjectName(QStringLiteral("cbGraph"));
    cbGraph->setAccessibleName(tr("Grandeur affichée"));
    for (const QString& q : kMedLatQuantities)
        cbGraph->addItem(q);
    tools->addWidget(B_Print);
    tools->addWidget(B_Export);
    tools->addWidget(B_Visu);
    tools->addWidget(cbGraph);
    tools->addStretch(1);
    top->addLayout(tools);
    auto* titles = new QHBoxLayout;
    lMes1 = new QLabel(this);
    lMes1->setObjectName(QStringLiteral("lMes1"));
    lMes2 = new QLabel(this);
    lMes2->setObjectName(QStringLiteral("lMes2"));
    titles->addWidget(lMes1);
    titles->addWidget(lMes2);
    top->addLayout(titles);

    const QColor c1 = CurveLineColours(false)[0], c2 = CurveLineColours(false)[1];
    auto* grid = new QGridLayout;
    top->addLayout(grid, 1);
    // The four panels run left 1, right 1, left 2, right 2, that is index = slot * 2 + side - 1
    // with side 1 for left and 2 for right. Img, Edit, Toolbar, FootButton and mrvxIdFoot share
    // this order.
    static const char* const panelNames[4] = {"P_MesLeft_1", "P_MesRight_1", "P_MesLeft_2", "P_MesRight_2"};
    static const char* const imgNames[4] = {"imgLeft1", "imgRight1", "imgLeft2", "imgRight2"};
    static const char* const editNames[4] = {"eL1", "eR1", "eL2", "eR2"};
    static const char* const tbNames[4] = {"tb1", "tb3", "tb2", "tb4"};
    // One multiple of 16 per panel leaves the low four bits of a tag free for the footprint's
    // number; toolbarManage takes the two apart again.
    static const int tagBase[4] = {16, 32, 64, 128};
    for (int i = 0; i < 4; ++i) {
        auto* p = new QWidget(this);
        p->setObjectName(QLatin1String(panelNames[i]));
        auto* col = new QVBoxLayout(p);
        col->setContentsMargins(0, 0, 0, 0);
        auto* tb = new QWidget(p);
        tb->setObjectName(QLatin1String(tbNames[i]));
        auto* tbRow = new QHBoxLayout(tb);
        tbRow->setContentsMargins(0, 0, 0, 0);
        auto* group = new QButtonGroup(tb);
        for (int k = 0; k < 3; ++k) {
            auto* b = new QToolButton(tb);
            const int chart = i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 2 : 3;
            b->setObjectName(QStringLiteral("b%1%2").arg(chart).arg(k));
            b->setText(QString::number(k + 1));
            b->setAccessibleName(tr("Empreinte %1").arg(k + 1));
            b->setCheckable(true);
            group->addButton(b);
            tbRow->addWidget(b);
            FootButton[std::size_t(i)][std::size_t(k)] = b;
            const int tag = tagBase[i] + k;
            connect(b, &QToolButton::clicked, this, [this, tag] { toolbarManage(tag); });
        }
        tb->hide();
        Toolbar[std::size_t(i)] = tb;
        col->addWidget(tb);
        auto* row = new QHBoxLayout;
        auto* img = new TCompImage(p);
        img->setObjectName(QLatin1String(imgNames[i]));
        img->setFixedSize(180, 180);
        Img[std::size_t(i)] = img;
        row->addWidget(img);
        auto* side = new QVBoxLayout;
        side->addStretch(1);
        auto* caption = new QLabel(tr("Indice L/M"), p);
        side->addWidget(caption);
        auto* e = new QLineEdit(p);
        e->setObjectName(QLatin1String(editNames[i]));
        caption->setBuddy(e);
        // Four of them: each named by its foot and its measurement.
        e->setAccessibleName(tr("Indice L/M, %1, mesure %2")
                                 .arg(i % 2 == 0 ? tr("pied gauche") : tr("pied droit"))
                                 .arg(i / 2 + 1));
        e->setReadOnly(true);
        e->setMaximumWidth(70);
        Edit[std::size_t(i)] = e;
        side->addWidget(e);
        side->addStretch(1);
        row->addLayout(side);
        col->addLayout(row);
        p->setVisible(false);
        P_Mes[std::size_t(i)] = p;
        // Slot 1 at the left, slot 2 beside it; left foot on the upper row.
        grid->addWidget(p, i % 2, i / 2);
    }
    LabMes1 = new QLabel(this);
    LabMes1->setObjectName(QStringLiteral("LabMes1"));
    LabMes2 = new QLabel(this);
    LabMes2->setObjectName(QStringLiteral("LabMes2"));
    QPalette p1 = lMes1->palette();
    p1.setColor(QPalette::WindowText, c1);
    lMes1->setPalette(p1);
    LabMes1->setPalette(p1);
    QPalette p2 = lMes2->palette();
    p2.setColor(QPalette::WindowText, c2);
    lMes2->setPalette(p2);
    LabMes2->setPalette(p2);
    grid->addWidget(LabMes1, 2, 0);
    grid->addWidget(LabMes2, 2, 1);
    chLeft = new QChartView(this);
    chLeft->setObjectName(QStringLiteral("chLeft"));
    chRight = new QChartView(this);
    chRight->setObjectName(QStringLiteral("chRight"));
    chLeft->setMinimumSize(300, 180);
    chRight->setMinimumSize(300, 180);
    grid->addWidget(chLeft, 0, 2);
    grid->addWidget(chRight, 1, 2);
    grid->setColumnStretch(2, 1);
    // The legend of the pictures' two parts.
    for (int row = 0; row < 2; ++row) {
        auto* legend = new QWidget(this);
        legend->setObjectName(QStringLiteral("P_Legend%1").arg(row + 1));
        auto* lc = new QVBoxLayout(legend);
        const std::pair<const char*, QColor> parts[] = {{"Latéral", QColor(Qt::lightGray)},
                                                        {"Médial", ColorToQColor(169471)}};
        for (const auto& [text, colour] : parts) {
            auto* swatch = new QLabel(legend);
            QPixmap px(16, 16);
            px.fill(colour);
            swatch->setPixmap(px);
            auto* line = new QHBoxLayout;
            line->addWidget(swatch);
            line->addWidget(new QLabel(QString::fromUtf8(text), legend));
            lc->addLayout(line);
            lc->addStretch(1);
        }
        grid->addWidget(legend, row, 3);
    }
    // A chart view is a scroll area and receives its mouse events on the viewport, so a filter on
    // the view itself would not see the drags.
    chLeft->viewport()->installEventFilter(this);
    chRight->viewport()->installEventFilter(this);
    lMes1->hide();
    lMes2->hide();
    LabMes1->hide();
    LabMes2->hide();

    // Connected after the items were added: the first item moves the current index from -1 to 0,
    // and cbGraphChange would otherwise run before the chart views exist.
    connect(cbGraph, &QComboBox::currentIndexChanged, this, [this] { cbGraphChange(); });
    connect(B_Print, &QToolButton::clicked, this, [this] { B_PrintClick(); });
    showCharts();
}

TfmAnaLateral::~TfmAnaLateral() = default;

// Empties the window for a new pair of measurements. The acquisitions are let go, not deleted.
// CurImg and the footprint choices keep their values until the next InitMedLat sets them again.
void TfmAnaLateral::ClearSlots() {
    Slots = {};
    IsMarvex = false;
    for (QWidget* p : P_Mes)
        p->hide();
    for (QLineEdit* e : Edit)
        e->clear();
    for (TCompImage* i : Img) {
        i->Picture = QImage();
        i->update();
    }
    lMes1->hide();
    lMes2->hide();
    LabMes1->hide();
    LabMes2->hide();
    View = {};
    showCharts();
}

// The longer of the two feet for a dynamic measurement, the length of the list for a recording,
// and 0 for an unused slot or another kind of acquisition.
int TfmAnaLateral::frameCount(int slot) const {
    const TMedLatSlot& s = Slots[std::size_t(slot)];
    if (!s.Used()) return 0;
    if (auto* d = dynamic_cast<const TAcqDynamique*>(s.AcqDyn))
        return std::max(d->SampleLeft.Count(), d->SampleRight.Count());
    if (auto* r = dynamic_cast<const TAcqRecording*>(s.AcqDyn)) return r->SampleList.Count();
    return 0;
}

// Fills the first free slot, so it is called once per measurement, in the order in which they are
// to appear. A null measurement, a third one, or a second one of another type is dropped before
// anything has changed.
void TfmAnaLateral::InitMedLat(int IdMes, TAcquisition* AcqMes, const QString& strMes, int poids,
                               const TPhaseTimes& phaseLeft, const TPhaseTimes& phaseRight) {
    if (!AcqMes) return;
    int s = -1;
    for (int i = 0; i < 2; ++i)
        if (!Slots[std::size_t(i)].Used()) {
            s = i;
            break;
        }
    if (s < 0) return;
    // typeid of the objects compares their exact classes, so a class derived from the first
    // measurement's class does not match either. Both slots therefore share the one IsMarvex flag.
    if (s == 1 && typeid(*AcqMes) != typeid(*Slots[0].AcqDyn)) return;
    IsMarvex = dynamic_cast<TAcqTrack*>(AcqMes) != nullptr;
    TMedLatSlot& slot = Slots[std::size_t(s)];
    slot.IdMesDyn = IdMes;
    slot.AcqDyn = AcqMes;
    slot.TitreDyn = strMes;
    slot.PhaseLeft = phaseLeft;
    slot.PhaseRight = phaseRight;
    // Starts at 1 and never goes below it, even when there are no frames or the first frame gives
    // 0.
    slot.NbCapt = 1;
    if (auto* d = dynamic_cast<TAcqDynamique*>(AcqMes); d && d->SampleLeft.Count() > 0)
        slot.NbCapt = std::max<int>(1, d->SampleLeft[0].NbrCptX);
    else if (auto* r = dynamic_cast<TAcqRecording*>(AcqMes); r && r->SampleList.Count() > 0)
        slot.NbCapt = std::max<int>(1, r->SampleList[0].NbrCptX);

    const bool two = Slots[1].Used();
    P_Mes[0]->setVisible(Slots[0].Used());
    P_Mes[1]->setVisible(Slots[0].Used());
    P_Mes[2]->setVisible(two);
    P_Mes[3]->setVisible(two);
    lMes1->setVisible(two);
    LabMes1->setVisible(two);
    lMes2->setVisible(two);
    LabMes2->setVisible(two);
    lMes1->setText(tr("Mesure 1 : ") + Slots[0].TitreDyn);
    LabMes1->setText(tr("Mesure 1"));
    lMes2->setText(tr("Mesure 2 : ") + Slots[1].TitreDyn);
    LabMes2->setText(tr("Mesure 2"));
    // The report reads these texts, not the labels. The first title is kept even with a single
    // measurement, when its label is hidden on screen.
    View.lMes = {lMes1->text(), two ? lMes2->text() : QString()};
    View.LabMes = {LabMes1->text(), two ? LabMes2->text() : QString()};
    // One past the longest measurement: with 40 and 55 frames it becomes 56. SlotPicture shows the
    // maximum picture for any number beyond a step's own frames, so the window opens on that
    // picture.
    CurImg = 1;
    for (int i = 0; i < 2; ++i)
        if (Slots[std::size_t(i)].Used()) CurImg = std::max(CurImg, frameCount(i) + 1);
    for (QWidget* tb : Toolbar)
        tb->setVisible(IsMarvex);
    // Left charts start on the first footprint and right charts on the second. A second
    // measurement resets the choices already made for the first, and toolbarUpdate must come
    // afterwards to check the matching buttons.
    mrvxIdFoot = {0, 1, 0, 1};
    if (IsMarvex) toolbarUpdate();
    // Done before the two calls below, which paint from the steps and read their indices and
    // curves.
    ComputeMedLat(*AcqMes, poids);
    popNormalClick(DrawModeMedial);
    cbGraphChange();
}

// The step shown for a slot (0 or 1) and side (1 left, 2 right). The footprint number matters just
// for walkways and stays 0 otherwise. The result may be null, which callers have to test.
const TResDyn* TfmAnaLateral::StepOf(int slot, int side) const {
    const TMedLatSlot& s = Slots[std::size_t(slot)];
    if (!s.Used()) return nullptr;
    int idFoot = 0;
    if (IsMarvex) {
        // With fewer than two full footprints both charts show the first one.
        const int k = FullFeet(*s.AcqDyn) < 2 ? 0 : slot * 2 + (side - 1);
        idFoot = mrvxIdFoot[std::size_t(k)];
    }
    return MedLatStep(*s.AcqDyn, side, idFoot);
}

// Computes the left and right indices of measurement idxMes, counted from 1, at image idImg. With
// idxEdit 0 it also writes them to the fields and to View for the report; any other value leaves
// both alone. An unused or unknown measurement gives {0, 0} and does not touch its fields.
std::pair<double, double> TfmAnaLateral::AfficheQuotient(int idxMes, int idxEdit, int idImg) {
    if (idxMes < 1 || idxMes > 2 || !Slots[std::size_t(idxMes - 1)].Used()) return {0, 0};
    const int q = cbGraph->currentIndex();
    const TResDyn* left = StepOf(idxMes - 1, 1);
    const TResDyn* right = StepOf(idxMes - 1, 2);
    // With a single full footprint StepOf returns that same one for both sides, so the right side
    // is dropped here rather than repeating the left index.
    if (IsMarvex && FullFeet(*Slots[std::size_t(idxMes - 1)].AcqDyn) < 2) right = nullptr;
    const double l = MedLatIndex(left, q, idImg), r = MedLatIndex(right, q, idImg);
    if (idxEdit == 0) {
        const std::size_t k = std::size_t(idxMes - 1);
        View.eL[k] = QString::asprintf("%.03f", l);
        View.eR[k] = QString::asprintf("%.03f", r);
        Edit[k * 2]->setText(View.eL[k]);
        Edit[k * 2 + 1]->setText(View.eR[k]);
    }
    return {l, r};
}

// Makes both charts anew from View. The previous ones are freed, so a chart pointer taken earlier
// must not be used after this call.
void TfmAnaLateral::showCharts() {
    ShowChart(chLeft, MakeCurveChart(View.Left));
    ShowChart(chRight, MakeCurveChart(View.Right));
}

// Rebuilds everything that depends on the quantity, the image or the footprints. The order
// matters: both charts' curves must be in View before the common ranges can be found, and the
// ranges and marks must be set before the charts are made.
void TfmAnaLateral::cbGraphChange() {
    // A combo box without a selection reports -1, which would index before the start of the
    // quantities.
    const int q = std::max(0, cbGraph->currentIndex());
    AfficheQuotient(1, 0, CurImg);
    AfficheQuotient(2, 0, CurImg);
    const QString item = kMedLatQuantities[std::size_t(q)];
    const QColor colours[2] = {CurveLineColours(false)[0], CurveLineColours(false)[1]};
    for (int side = 1; side <= 2; ++side) {
        TCurveData d;
        d.title = tr("Index %1 - %2").arg(item, side == 1 ? tr("Pied gauche") : tr("Pied droit"));
        // With two walkways a chart can hold a left footprint beside a right one, so its title
        // names no side.
        if (IsMarvex && Slots[1].Used()) {
            d.title = tr("Index ") + item;
        } else if (IsMarvex && Slots[0].Used() && FullFeet(*Slots[0].AcqDyn) > 0) {
            // One walkway: each chart names the side of the footprint it shows.
            const auto& res = *static_cast<const TAcqTrack&>(*Slots[0].AcqDyn).Res;
            const int k = FullFeet(*Slots[0].AcqDyn) < 2 ? 0 : side - 1;
            const bool right = res.GetFootSide(mrvxIdFoot[std::size_t(k)]) == tfRight;
            d.title = (right ? tr("Pied droit") : tr("Pied gauche")) + tr(" - Index ") + item;
        }
        d.leftTitle = MedLatUnit(q);
        d.bottomTitle = Images ? tr("Images") : tr("Temps (ms)");
        for (int s = 0; s < 2; ++s) {
            if (!Slots[std::size_t(s)].Used()) continue;
            // A used slot without a step still adds an empty series. Slots fill in order, so the
            // first series is that of the first measurement, as the image mark below and
            // ChartMoveTo expect.
            const TResDyn* step = StepOf(s, side);
            TCurveSeries series;
            series.name = QStringLiteral("%1 %2").arg(s + 1).arg(item);
            series.color = colours[s];
            if (step) series.points = MedLatPoints(*step, q, Images, Slots[std::size_t(s)].AcqDyn->Freq);
            d.series.push_back(std::move(series));
        }
        // Phases of the first slot's own measurement, in its own time.
        if (Slots[0].Used() && !IsMarvex) {
            const TPhaseTimes& t = side == 1 ? Slots[0].PhaseLeft : Slots[0].PhaseRight;
            const int freq = Slots[0].AcqDyn->Freq;
            for (int i = 0; i < 4; ++i)
                if (t[std::size_t(i)] > 0 && (Images || freq > 0)) {
                    // Phases are stored as image numbers. On a time axis image 13 at 100 Hz lies
                    // at 13 * 1000 / 100 = 130 ms. A phase of 0 gets no mark, nor does any phase
                    // on a time axis without a frequency, which would divide by zero.
                    TCurveMark m;
                    m.x = Images ? double(t[std::size_t(i)])
                                 : double(vantri::RoundHalfEven(t[std::size_t(i)] * 1000.0 / freq));
                    m.text = MsgTimeDyn[std::size_t(i)].isEmpty() ? QStringLiteral("T%1").arg(i + 1)
                                                                  : MsgTimeDyn[std::size_t(i)];
                    d.marks.push_back(m);
                }
        }
        (side == 1 ? View.Left : View.Right) = std::move(d);
    }
    // Common ranges: the values of both charts, the abscissa from 1 to the largest.
    std::optional<std::pair<double, double>> yl = YExtent(View.Left), yr = YExtent(View.Right);
    // Both charts get the same ranges so that the feet can be compared by eye. Without any values
    // the ranges are left unset.
    if (yl || yr) {
        double lo = yl ? yl->first : yr->first, hi = yl ? yl->second : yr->second;
        if (yr) {
            lo = std::min(lo, yr->first);
            hi = std::max(hi, yr->second);
        }
        // A flat curve would give an axis of no height: values all at 0.5 get the range 0.5 to
        // 1.5. The abscissa is handled alike below, where a largest value of 1 gives 1 to 2.
        if (hi <= lo) hi = lo + 1;
        View.Left.leftRange = View.Right.leftRange = std::make_pair(lo, hi);
        const double xm = std::max({1.0, XMaximum(View.Left), XMaximum(View.Right)});
        View.Left.bottomRange = View.Right.bottomRange = std::make_pair(1.0, xm > 1 ? xm : 2.0);
    }
    // The current image as a mark of its own.
    for (TCurveData* d : {&View.Left, &View.Right})
        if (!d->series.empty() && CurImg - 1 < int(d->series.front().points.size()) && CurImg >= 1)
            d->marks.push_back(TCurveMark{d->series.front().points[std::size_t(CurImg - 1)].x(), QString()});
    // When CurImg lies beyond the first curve's points, as it does for the maximum picture, no
    // image mark was added.
    showCharts();
    ImagePaint();
}

// Enables a button for each full footprint that exists and checks the one matching the initial
// choices 0, 1, 0, 1. setChecked does not emit clicked, so this does not run toolbarManage.
void TfmAnaLateral::toolbarUpdate() {
    for (int s = 0; s < 2; ++s) {
        const bool used = Slots[std::size_t(s)].Used();
        const int full = used ? FullFeet(*Slots[std::size_t(s)].AcqDyn) : 0;
        for (int chart = 0; chart < 2; ++chart) {
            const std::size_t tb = std::size_t(s * 2 + chart);
            for (int k = 0; k < 3; ++k) {
                QToolButton* b = FootButton[tb][std::size_t(k)];
                b->setEnabled(used && k < full);
                if (used && full > 0) {
                    const auto& res = *static_cast<const TAcqTrack&>(*Slots[std::size_t(s)].AcqDyn).Res;
                    const int idx = k == 2 ? 0 : k;
                    b->setText(res.GetFootSide(idx) == tfRight ? QStringLiteral("D") : QStringLiteral("G"));
                }
            }
            if (used) FootButton[tb][std::size_t(chart)]->setChecked(true);
        }
    }
}

// Takes apart a tag made in the constructor: 130 gives chart 130 / 16 = 8 and footprint 130 % 16 =
// 2, thus entry 3, the right chart of the second slot. An unknown chart counts as 1 and a
// footprint above 2 as 0.
void TfmAnaLateral::toolbarManage(int tag) {
    int chart = tag / 16;
    if (chart != 1 && chart != 2 && chart != 4 && chart != 8) chart = 1;
    int foot = tag % 16;
    if (foot > 2) foot = 0;
    const int slot = chart <= 2 ? 0 : 1;
    if (Slots[std::size_t(slot)].Used()) {
        const int entry = chart == 1 ? 0 : chart == 2 ? 1 : chart == 4 ? 2 : 3;
        mrvxIdFoot[std::size_t(entry)] = foot;
    }
    cbGraphChange();
}

// The drawing mode affects the pictures alone, so the charts are not rebuilt.
void TfmAnaLateral::popNormalClick(int mode) {
    localDrawMode = TDrawModes(mode);
    showIsoLevels(localDrawMode == DrawModeISO);
    ImagePaint();
}

void TfmAnaLateral::showIsoLevels(bool show) {
    // Another mode closes only the window this page opened: the analysis host's own
    // Isopression mode keeps it.
    if (!show && !isoShown_) return;
    isoShown_ = show;
    // The hook is optional; without it the mode still draws its pictures.
    if (ComparePorts.ShowIsoLevels) ComparePorts.ShowIsoLevels(show);
}

void TfmAnaLateral::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // change nothing here. Otherwise the levels window that hideEvent closed is opened again,
    // since localDrawMode is kept while the page is hidden.
    if (!event->spontaneous() && localDrawMode == DrawModeISO) showIsoLevels(true);
}

void TfmAnaLateral::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) showIsoLevels(false);
}

// Paints one foot of a slot at the current image, for the screen and the report alike. Colours
// come from the shared curPalette at the time of the call, which is how ReportView gets a print
// version. With nothing to draw, the plain background is returned.
QImage TfmAnaLateral::SlotPicture(int s, int side, QSize size) const {
    const QColor back = curPalette ? ColorToQColor(curPalette->Colors[clColorBack]) : QColor(Qt::black);
    const TMedLatSlot& slot = Slots[std::size_t(s)];
    // At least one pixel each way: a size of zero would give a null image, on which no painter can
    // work.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(back);
    const TResDyn* step = StepOf(s, side);
    // A walkway with a single full footprint leaves its right picture empty, as StepOf would
    // return the left one's footprint again.
    const bool emptyRight = IsMarvex && side == 2 && slot.Used() && FullFeet(*slot.AcqDyn) < 2;
    if (slot.Used() && step && step->RefSample && step->RefSampleMax && !emptyRight) {
        const TSampleList& list = *step->RefSample;
        const int n = list.Count();
        // CurImg counts from 1. With 40 frames, 40 shows list[39] labelled 40/40, while 41 or more
        // shows the maximum labelled G/40. An empty list also takes the maximum, so it is not
        // indexed.
        const bool global = CurImg > n;
        const TSample& sample = global ? *step->RefSampleMax : list[CurImg - 1];
        const int freq = slot.AcqDyn->Freq;
        const QString number =
            global ? QStringLiteral("G/%1").arg(n) : QStringLiteral("%1/%2").arg(CurImg).arg(n);
        QString time;
        // The product is made in 64 bits so that long recordings do not overflow, and the division
        // drops the fraction: image 7 at 300 Hz reads 23 ms.
        if (freq > 0 && !IsMarvex)
            time = QStringLiteral("%1 ms").arg(qint64(global ? n : CurImg) * 1000 / freq);
        QPainter p(&img);
        Canvas C(p);
        // The context is made from the step's maximum sample, not the current one, so it stays the
        // same from image to image.
        const SampleDrawContext sdc = IsMarvex ? SampleDrawContext::Create(&C, img.size(), step->RefSampleMax)
                                               : DynDrawContext(&C, img.size(), QRect(), step->RefSampleMax);
        // A DrawError ends the drawing of the sample but not the picture: what was painted stays,
        // and the number and time are still written over it.
        try {
            if (localDrawMode == DrawModeMedial)
                step->DrawMedial(sdc, sample, false);
            else
                sample.Draw(sdc, localDrawMode, false);
        } catch (const DrawError&) {
        }
        sample.DrawTiming(sdc, number, time);
        if (!IsMarvex) sample.DrawMax(sdc);
    }
    return img;
}

// Repaints all four pictures, including those of an unused slot, which thereby return to the
// background.
void TfmAnaLateral::ImagePaint() {
    for (int s = 0; s < 2; ++s)
        for (int side = 1; side <= 2; ++side) {
            TCompImage* target = Img[std::size_t(s * 2 + side - 1)];
            target->Picture = SlotPicture(s, side, target->size());
            target->update();
        }
}

// Makes the image at abscissa x the current one. On a time axis the first slot's frequency
// converts it back: 130 ms at 100 Hz is image 13. Positions left of the axis give image 1.
void TfmAnaLateral::ChartMoveTo(double x) {
    if (!Images && Slots[0].Used() && Slots[0].AcqDyn->Freq > 0) x = x * Slots[0].AcqDyn->Freq / 1000.0;
    int img = std::max(1, int(vantri::RoundHalfEven(x)));
    // On a walkway, reaching the end of the first curve selects a number past the frames of both
    // slots, which shows the maximum pictures.
    if (IsMarvex && !View.Left.series.empty() && img >= int(View.Left.series.front().points.size()))
        img = std::max(frameCount(0), frameCount(1)) + 1;
    // A drag sends many moves within one image; without this test each would rebuild both charts
    // and repaint the pictures.
    if (img == CurImg) return;
    CurImg = img;
    cbGraphChange();
}

// Lets a left click or drag on either chart choose the image. The press itself falls through to
// the move, so a plain click is enough. Events are watched but not consumed, and the chart view
// still gets them.
bool TfmAnaLateral::eventFilter(QObject* watched, QEvent* event) {
    QChartView* view = watched == chLeft->viewport()    ? chLeft
                       : watched == chRight->viewport() ? chRight
                                                        : nullptr;
    if (view && view->chart()) {
        // The cast is valid just for these mouse types; other events leave the pointer null.
        const auto* me = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                                 event->type() == QEvent::MouseButtonRelease
                             ? static_cast<QMouseEvent*>(event)
                             : nullptr;
        if (me) {
            if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) btDown_ = true;
            if (event->type() == QEvent::MouseButtonRelease) {
                btDown_ = false;
                return false;
            }
            if (btDown_) {
                // The position goes from viewport to scene to chart before the chart can turn it
                // into axis values.
                const QPointF scene = view->mapToScene(me->position().toPoint());
                const QPointF chartPos = view->chart()->mapFromScene(scene);
                // The abscissa is read before the call, which may replace and free this chart
                // through showCharts; do not use the chart after it.
                ChartMoveTo(view->chart()->mapToValue(chartPos).x());
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Collects what PrintMedial needs. Texts and curves are copied as last shown, while the pictures
// are painted afresh at their screen size and the line colours are asked for in their print
// version.
TMedialReportView TfmAnaLateral::ReportView() const {
    TMedialReportView v;
    v.view = View;
    const auto colours = CurveLineColours(true);
    v.colours = {colours[0], colours[1]};
    for (int s = 0; s < 2; ++s) {
        v.used[std::size_t(s)] = Slots[std::size_t(s)].Used();
        if (!v.used[std::size_t(s)]) continue;
        // Painted again in the printer's colours: dark texts on white paper (the screen's
        // light texts on black would vanish when the black turns white).
        std::unique_ptr<PaletteSaveGuard> printer;
        // SlotPicture reads the shared palette, so the guard has to live through both calls; it
        // ends with this turn of the loop. Without a palette there is nothing to switch, and the
        // pictures get their black ground.
        if (curPalette) printer = std::make_unique<PaletteSaveGuard>(*curPalette, true);
        v.imgLeft[std::size_t(s)] = SlotPicture(s, 1, Img[std::size_t(s * 2)]->size());
        v.imgRight[std::size_t(s)] = SlotPicture(s, 2, Img[std::size_t(s * 2 + 1)]->size());
    }
    return v;
}

void TfmAnaLateral::B_PrintClick() {
    TWaitCursor wait;
    QWidget* button = B_Print;
    // The button is held by the guard until printing returns, so that a second click does not
    // start another print meanwhile.
    TDisableGuard guard(button);
    DoPrint(PrintMedial(ReportView(), CompReportData(), CurrentCompReportOptions()));
}
