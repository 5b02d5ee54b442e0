/*
 * Builds the screen of a walkway pass and fills it from the open measurement. Loading computes
 * cadence, results, icons, curves and contact-time diagram into one plain view value, in that
 * order because the curves are built from the results, and small show methods copy it into the
 * widgets. Drawing picks one frame or the maximum sample, wraps it in a painter callback and hands
 * that to the base class. Line switches, curve kind and diagram size go to the measurement's
 * shared choices while this screen is the registered one. A free function turns two footprints of
 * opposite parity into a dynamic measurement.
 */
#include "analyses/anamrvx.h"
#include "results/curvenames.h"
#include "results/openmeasurement.h"

#include "acquisition/xacqdyn.h"
#include "analyses/spaciotemp.h"
#include "analysis/layoutparts.h"
#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QtCharts/QChartView>

#include <algorithm>

namespace {

constexpr int kInfoWidth = 250, kTimeHeight = 104, kChartHeight = 210;

// The returned painter holds the measurement by reference and the options by copy, so it must not
// outlive the measurement. It dereferences the walkway when it is called, which is why the callers
// test HasMeasurement first. The picture options handed in at paint time replace those in the
// copy.
TPicturePainter paintTrack(const TOpenMeasurement& measurement, int numImg, const TWalkPaintOptions& extra) {
    return [&measurement, numImg, extra](Canvas& C, QSize size, const TPictureOptions& o) {
        TWalkPaintOptions w = extra;
        w.Picture = o;
        return PaintWalkway(C, size, *measurement.Walkway(), numImg, w);
    };
}

QString FootWord(TFoot f) {
    return f == tfRight ? QStringLiteral("D") : QStringLiteral("G");
}

} // namespace

TfmAnaMrvx::TfmAnaMrvx(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent)
    : TPictureScreen(host, measurement, parent) {
    // The base class has already built the shared controls and the picture panel; what follows
    // hides those a walkway does not use and moves the others into this screen's own layout.
    setObjectName(QStringLiteral("fmAnaMrvx"));
    PropSample = 3.0;
    // No split line and no moving of a stored walkway pass.
    pLigne->hide();
    pHauteur->hide();
    for (QToolButton* b : MoveButtons)
        b->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);

    // The information box.
    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("P_Info"));
    info->setFixedWidth(kInfoWidth);
    auto* il = new QVBoxLayout(info);
    il->setContentsMargins(0, 0, 0, 0);
    auto* iconRow = new QHBoxLayout;
    // The spacer stands above the table's caption column, so that the three foot icons line up
    // with the three value columns. FitResultsColumns changes its width together with that column.
    iconIndent_ = new QSpacerItem(53, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    iconRow->addItem(iconIndent_);
    for (std::size_t i = 0; i < 3; ++i) {
        auto* l = new QLabel(info);
        l->setObjectName(QStringLiteral("im%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumHeight(22);
        iconRow->addWidget(l, 1);
        Icons[i] = l;
    }
    il->addLayout(iconRow);
    sgResults = new QTableWidget(3, 4, info);
    sgResults->setObjectName(QStringLiteral("sgResults"));
    sgResults->setAccessibleName(tr("Résultats"));
    sgResults->horizontalHeader()->hide();
    sgResults->verticalHeader()->hide();
    sgResults->verticalHeader()->setDefaultSectionSize(22);
    sgResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgResults->setSelectionMode(QAbstractItemView::NoSelection);
    // Three rows of 22 pixels and 4 more make a height of 70, which holds the whole table; the
    // scroll bars are switched off, so a fourth row would need this sum changed.
    sgResults->setFixedSize(kInfoWidth, 3 * 22 + 4);
    sgResults->setEnabled(false);
    const std::array<QString, 3> titles = WalkResultsCaptions();
    // Each cell gets its item here, the captions in column 0 and empty texts elsewhere.
    // showResults writes through item() without a null test and depends on it.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            sgResults->setItem(r, c, new QTableWidgetItem(c == 0 ? titles[std::size_t(r)] : QString()));
    FitResultsColumns();
    il->addWidget(sgResults);
    auto* cadence = new QHBoxLayout;
    cadence->addWidget(new QLabel(tr("Cadence (pas/min) :"), info));
    T_Cadence = new QLabel(info);
    T_Cadence->setObjectName(QStringLiteral("T_Cadence"));
    cadence->addWidget(T_Cadence, 1);
    il->addLayout(cadence);
    auto* checks = new QHBoxLayout;
    cbGaitLine = new QCheckBox(QStringLiteral("G"), info);
    cbGaitLine->setObjectName(QStringLiteral("cbGaitLine"));
    cbGaitLine->setChecked(true);
    cbMaxLine = new QCheckBox(QStringLiteral("M"), info);
    cbMaxLine->setObjectName(QStringLiteral("cbMaxLine"));
    NameGaitLineBoxes(cbGaitLine, cbMaxLine);
    cbCalculs = new QCheckBox(tr("Calculs"), info);
    cbCalculs->setObjectName(QStringLiteral("cbCalculs"));
    // The handlers are connected after the initial check states are set, so building the screen
    // starts no drawing. A later toggle publishes the lines first and then asks the host to draw,
    // which brings the new state to the picture through PaintOptions.
    for (QCheckBox* b : {cbGaitLine, cbMaxLine, cbCalculs}) {
        checks->addWidget(b);
        connect(b, &QCheckBox::toggled, this, [this] {
            PublishLines();
            if (HasMeasurement()) Host.Draw();
        });
    }
    il->addLayout(checks);
    cbGraph = new QComboBox(info);
    cbGraph->setObjectName(QStringLiteral("cbGraph"));
    cbGraph->setAccessibleName(tr("Courbe affichée"));
    cbGraph->addItems(WalkCurveNames());
    il->addWidget(cbGraph);
    auto* views = new QHBoxLayout;
    B_Butterfly = new QPushButton(tr("Papillon"), info);
    B_Butterfly->setObjectName(QStringLiteral("B_Butterfly"));
    B_Mosaique = new QPushButton(tr("Mosaïque"), info);
    B_Mosaique->setObjectName(QStringLiteral("B_Mosaique"));
    views->addWidget(B_Butterfly);
    views->addWidget(B_Mosaique);
    il->addLayout(views);
    connect(B_Butterfly, &QPushButton::clicked, this, [] {
        if (AnalysesPorts.WalkwayButterfly) AnalysesPorts.WalkwayButterfly();
    });
    connect(B_Mosaique, &QPushButton::clicked, this, [] {
        if (AnalysesPorts.WalkwayMosaic) AnalysesPorts.WalkwayMosaic();
    });
    // The shared controls: full screen, pressure under the cursor, note.
    gbControls->setParent(info);
    ed_Note->setMaximumHeight(120);
    labCurseur->setText(QStringLiteral("%1 (%2)").arg(tr("Curseur"), Msg_UnitPressure));
    il->addWidget(gbControls);
    il->addStretch(1);
    row->addWidget(info);

    // The picture, the contact-time diagram and the curves.
    auto* right = new QWidget(this);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* area = new QWidget(right);
    area->setObjectName(QStringLiteral("area"));
    pDessin->setParent(area);
    pDessin->setObjectName(QStringLiteral("pTrack"));
    pDessin->setStyleSheet(QStringLiteral("#pTrack { background: black; }"));
    imColor->setParent(area);
    rl->addWidget(area, 1);
    // Events of the picture area have no case of their own in eventFilter and go on to the base
    // class's filter.
    area->installEventFilter(this);
    ImgGraph = new QLabel(right);
    ImgGraph->installEventFilter(this);
    ImgGraph->setObjectName(QStringLiteral("ImgGraph"));
    ImgGraph->setFixedHeight(kTimeHeight);
    ImgGraph->setMinimumWidth(100);
    rl->addWidget(ImgGraph);
    chart1 = new QChartView(right);
    chart1->setObjectName(QStringLiteral("chart1"));
    chart1->setRenderHint(QPainter::Antialiasing);
    chart1->setFixedHeight(kChartHeight);
    chart1->viewport()->installEventFilter(this);
    // An empty chart stands in the view until AddSeries supplies the first curves.
    ShowChart(chart1, std::make_unique<QChart>());
    rl->addWidget(chart1);
    row->addWidget(right, 1);

    // Connected after the curve names were added: the first item put into an empty combo box
    // changes its index, and that would have called cbGraphChange before any results existed.
    connect(cbGraph, &QComboBox::currentIndexChanged, this, [this] { cbGraphChange(); });
    UpdateHookButtons();
    // The registration has to come before PublishLines, which returns at once for a screen that is
    // not the registered one.
    fmAnaMrvx = this;
    PublishLines();
}

TfmAnaMrvx::~TfmAnaMrvx() {
    // A newer screen may have registered itself already; in that case its published choices must
    // stay as they are, so the reset is left to the screen that still owns the registration.
    if (fmAnaMrvx == this) {
        fmAnaMrvx = nullptr;
        // Without the screen the comparison draws no gait or maximum line.
        TViewChoices& c = Measurement.Choices();
        c.WalkGaitLine = c.WalkMaxLine = false;
        c.WalkCurve = 0;
        c.WalkDiagramSize = QSize();
    }
}

void TfmAnaMrvx::PublishLines() {
    if (fmAnaMrvx != this) return;
    TViewChoices& c = Measurement.Choices();
    c.WalkGaitLine = cbGaitLine->isChecked();
    c.WalkMaxLine = cbMaxLine->isChecked();
}

// True for a pass with at least one frame and a maximum image of non-zero size. The drawing
// methods rely on it before they dereference SampleMax or index the frame list.
bool TfmAnaMrvx::HasMeasurement() const {
    return Measurement.Walkway() && Measurement.Walkway()->SampleMax &&
           Measurement.Walkway()->SampleMax->NbrCptX > 0 && Measurement.Walkway()->SampleMax->NbrCptY > 0 &&
           Measurement.Walkway()->SampleList.Count() > 0;
}

const TSample* TfmAnaMrvx::MeasuredSample() const {
    return HasMeasurement() ? Measurement.Walkway()->SampleMax.get() : nullptr;
}

std::uint32_t TfmAnaMrvx::MeasuredSommeMax() const {
    // A negative sum is raised to 0 before the cast, since converting it to unsigned would give a
    // huge maximum.
    return Measurement.Walkway() ? std::uint32_t(std::max(Measurement.Walkway()->SommeMax, 0)) : 0;
}

void TfmAnaMrvx::UpdateHookButtons() {
    B_Butterfly->setEnabled(bool(AnalysesPorts.WalkwayButterfly));
    B_Mosaique->setEnabled(bool(AnalysesPorts.WalkwayMosaic));
}

void TfmAnaMrvx::Load() {
    // A host proportion of zero or less is ignored and the current one stays, 3.0 from the
    // constructor at first. Relayout runs just when the value changes, and before the new diagram
    // is drawn at the label's size.
    if (PropSample != Host.PropSample && Host.PropSample > 0) {
        PropSample = Host.PropSample;
        Relayout();
    }
    GereInfosAnaTrack();
    UpdateHookButtons();
}

void TfmAnaMrvx::GereInfosAnaTrack() {
    if (!Measurement.Walkway()) return;
    // The view is emptied first so that no value of the previous pass survives, and SampleActif is
    // pointed at the new pass. Grid and icons derive from Results, and cbGraphChange reads Results
    // as well, so that assignment has to precede them. A pass without results shows the cadence
    // text for 0.
    View = TWalkView{};
    SampleActif = MeasuredSample();
    View.Cadence = WalkCadenceText(Measurement.Walkway()->Res ? Measurement.Walkway()->Res->cadence : 0);
    View.Results = WalkResultsOf(*Measurement.Walkway(), Host.Poids());
    View.Grid = WalkResultsGrid(View.Results);
    View.Icons = WalkFootIcons(View.Results.firstFoot);
    showResults();
    cbGraphChange();
    showTimeDiagram();
}

void TfmAnaMrvx::showResults() {
    T_Cadence->setText(View.Cadence);
    for (std::size_t i = 0; i < 3; ++i) {
        const TFoot f = View.Icons[i];
        Icons[i]->setText(FootWord(f));
        const QColor c = f == tfRight ? QColor(0, 0, 255) : QColor(255, 0, 0);
        Icons[i]->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(c.name()));
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sgResults->item(r, c + 1)->setText(View.Grid[std::size_t(r)][std::size_t(c)]);
}

TWalkCurveOptions TfmAnaMrvx::CurveOptions() const {
    return WalkCurveOptionsOfRun();
}

void TfmAnaMrvx::cbGraphChange() {
    // A combo box without a selection has index -1, which is taken as the first curve.
    AddSeries(std::max(cbGraph->currentIndex(), 0));
}

void TfmAnaMrvx::AddSeries(int kelserie) {
    View.CurveKind = kelserie;
    // The chosen curve is published beside being kept in View, under the same ownership test as
    // the line switches.
    if (fmAnaMrvx == this) Measurement.Choices().WalkCurve = kelserie;
    View.Curves = WalkCurves(kelserie, View.Results, Measurement.Walkway() ? Measurement.Walkway()->Freq : 0,
                             CurveOptions());
    showCurves();
}

void TfmAnaMrvx::showCurves() {
    // The image shown is marked on the curves (the host's curve cursor).
    View.Curves.marker = WalkCurveMarker(View.Curves, Host.CurImage);
    // The chart of the previous curves takes these in place when it can.
    ShowChart(chart1, View.Curves, [](QChart& chart) { SetGraphColor(chart, ColorTheme[1], ColorTheme[3]); });
}

void TfmAnaMrvx::showTimeDiagram() {
    if (!ImgGraph) return;
    // The size is published even when there is no diagram to show, so that it already stands when
    // a pass with results arrives.
    if (fmAnaMrvx == this) Measurement.Choices().WalkDiagramSize = ImgGraph->size();
    if (!Measurement.Walkway() || !Measurement.Walkway()->Res) {
        ImgGraph->clear();
        return;
    }
    const QColor window = palette().color(QPalette::Window);
    const TColor back = RGBToColor(window.red(), window.green(), window.blue());
    // The width is at least 100 pixels, also while the label has not been laid out yet. The window
    // colour is passed as background so that the picture blends into the screen.
    View.TimeDiagram = WalkTimePicture(*Measurement.Walkway()->Res,
                                       QSize(std::max(ImgGraph->width(), 100), ImgGraph->height()), back);
    ImgGraph->setPixmap(QPixmap::fromImage(View.TimeDiagram));
}

TWalkPaintOptions TfmAnaMrvx::PaintOptions(bool zoomed) const {
    TWalkPaintOptions o;
    o.Picture = PictureOptions(zoomed);
    o.GaitLine = cbGaitLine->isChecked();
    o.MaxLine = cbMaxLine->isChecked();
    o.Calculs = cbCalculs->isChecked();
    o.DynGlo = prefs::DynGlo;
    return o;
}

void TfmAnaMrvx::Draw(int curImage) {
    if (!HasMeasurement()) return;
    // In these three modes the picture does not depend on the image number, so the accumulated
    // view is drawn instead of a frame.
    if (globalDrawMode == DrawModeLoad || globalDrawMode == DrawModeTime || globalDrawMode == DrawModeRisk) {
        DrawDynamicView();
        return;
    }
    const int n = Measurement.Walkway()->SampleList.Count();
    // Images count from 1 and the list from 0. With 40 frames, image 40 takes entry 39, while 41
    // or 0 takes the maximum image. SampleActif is what the cursor reads, so it has to follow the
    // picture painted.
    SampleActif = curImage > n || curImage < 1 ? Measurement.Walkway()->SampleMax.get()
                                               : &Measurement.Walkway()->SampleList[curImage - 1];
    imColor->setVisible(globalDrawMode != DrawModeISO && globalDrawMode != DrawModeTrace);
    PaintPicture(paintTrack(Measurement, curImage, PaintOptions(true)));
    // The curves are shown again just when the marker would move, which spares the chart on a mere
    // repaint of the same image.
    if (View.Curves.marker != WalkCurveMarker(View.Curves, Host.CurImage)) showCurves();
}

void TfmAnaMrvx::DrawDynamicView() {
    if (!HasMeasurement()) return;
    if (globalDrawMode != DrawModeLoad && globalDrawMode != DrawModeTime && globalDrawMode != DrawModeRisk)
        return;
    imColor->setVisible(true);
    SampleActif = Measurement.Walkway()->SampleMax.get();
    // The number one past the last frame stands for the whole pass, the same convention by which
    // Draw selects the maximum.
    PaintPicture(paintTrack(Measurement, Measurement.Walkway()->SampleList.Count() + 1, PaintOptions(true)));
}

void TfmAnaMrvx::ImagePaint(QImage& target, int numImg) {
    // The options are taken unzoomed here, where the screen's own drawing asks for the zoomed
    // ones.
    if (HasMeasurement()) PaintWithAnnotations(target, paintTrack(Measurement, numImg, PaintOptions(false)));
}

bool TfmAnaMrvx::Calculs() {
    if (!Measurement.Walkway()) return false;
    TfmSpacioTemp dialog(this);
    dialog.ShowModal(1, {TSpacioSource{Measurement.Walkway(), {}, {}, {}}}, 0);
    return true;
}

bool ConvertFootprintsToDyn(QWidget* parent, const TResTrack& res, const TSample& max, int freq,
                            const TChooseFootprints& choose,
                            const std::function<void(const QString&)>& report) {
    if (!AnalysesPorts.SaveAsDynamic) return false;
    const int nb = res.nbFullFeet;
    std::vector<int> chosen;
    if (choose) {
        chosen = choose(nb);
    } else {
        TfmSaveMulti dialog(parent);
        for (int i = 0; i < 6; ++i)
            dialog.SetSelection(i, i < nb, false);
        const int r = dialog.ShowModal(true, nb);
        if (r != TfmSaveMulti::Cancel) {
            // Beyond six footprints the dialog answers through two combo boxes with numbers from
            // 1, so "7" becomes index 6. A text that is no number reads as 0 and becomes -1, which
            // the range test below refuses. Up to six, the first two ticked boxes count, in
            // ascending order.
            if (nb > 6) {
                chosen = {dialog.ComboBox0->currentText().toInt() - 1,
                          dialog.ComboBox1->currentText().toInt() - 1};
            } else {
                for (int i = 0; i < std::min(nb, 6) && chosen.size() < 2; ++i)
                    if (dialog.GetSelection(i)) chosen.push_back(i);
            }
        }
    }
    // The size is tested first because the other conditions index the vector. A cancelled dialog
    // leaves it empty and ends here without a message.
    if (chosen.size() < 2 || chosen[0] < 0 || chosen[1] < 0 || chosen[0] >= nb || chosen[1] >= nb)
        return false;
    // One left and one right foot: footprints of one parity are of one side.
    if (chosen[0] % 2 == chosen[1] % 2) {
        if (report)
            report(
                QString::fromUtf8(chosen[0] == chosen[1] ? kMsgSameFootprintTwice : kMsgFootprintsSameSide));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives the cursor back on each way out, exceptions included. It runs after the
    // return expression is evaluated, so the wait cursor also covers the storing.
    const struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    TDynFeet feet = FootprintsToDyn(res, chosen[0], chosen[1], max.NbrCptY, max.DimCptX, max.DimCptY);
    if (feet.Left.Count() == 0 || feet.Right.Count() == 0) return false;
    // From here the source measurement, its results and `res` may be freed.
    return AnalysesPorts.SaveAsDynamic(feet, freq, QStringLiteral("Mesure extraite de "));
}

bool TfmAnaMrvx::ConvertToDyn() {
    if (!HasMeasurement() || !Measurement.Walkway()->Res) return false;
    const bool done =
        ConvertFootprintsToDyn(this, *Measurement.Walkway()->Res, *Measurement.Walkway()->SampleMax,
                               Measurement.Walkway()->Freq, ChooseFootprints, [this](const QString& text) {
                                   if (Host.ReportError) Host.ReportError(text);
                               });
    // The walkway measurement may be gone: nothing of it is read again.
    if (!Measurement.Walkway()) SampleActif = nullptr;
    return done;
}

void TfmAnaMrvx::FitResultsColumns() {
    const QFontMetrics fm(sgResults->font());
    // Qt's item views keep the focus frame margin plus one pixel on either side of a text; the
    // caption column must hold that as well, or the captions would be cut short.
    const int margin =
        2 * (sgResults->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sgResults) + 1);
    int first = 53;
    for (int r = 0; r < sgResults->rowCount(); ++r)
        if (const QTableWidgetItem* item = sgResults->item(r, 0))
            first = std::max(first, fm.horizontalAdvance(item->text()) + margin + 2);
    sgResults->setColumnWidth(0, first);
    // The remaining width is split in three with integer division. With a first column of 53 and a
    // frame of 1 pixel, (250 - 53 - 2) / 3 gives 65 for each value.
    for (int c = 1; c < 4; ++c)
        sgResults->setColumnWidth(c, (kInfoWidth - first - 2 * sgResults->frameWidth()) / 3);
    if (iconIndent_) {
        // A spacer's changed size is not noticed by its layout until that layout is invalidated.
        iconIndent_->changeSize(first, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        if (QLayout* l = sgResults->parentWidget()->layout()) l->invalidate();
    }
}

void TfmAnaMrvx::changeEvent(QEvent* event) {
    TPictureScreen::changeEvent(event);
    // (after the table itself took the new font)
    if (event->type() == QEvent::FontChange && sgResults)
        QMetaObject::invokeMethod(
            this, [this] { FitResultsColumns(); }, Qt::QueuedConnection);
}

void TfmAnaMrvx::Relayout() {
    QWidget* area = pDessin->parentWidget();
    // The colour scale and an 8 pixel gap are taken off the width, and both sizes stay at 1 or
    // more for a collapsed window. The picture is then centred in that width and set against the
    // top edge.
    const int wi = std::max(area->width() - imColor->width() - 8, 1), he = std::max(area->height(), 1);
    const QSize s = FitToProportion(wi, he, PropSample);
    pDessin->move(std::max((wi - s.width()) / 2, 0), 0);
    LayoutPicture(s.width(), s.height());
    // A hidden screen is laid out but not drawn, because Host.Draw concerns the active screen.
    if (Measurement.Walkway() && Measurement.Walkway()->Res && Host.ActiveScreen() == this) showTimeDiagram();
    if (HasMeasurement() && Host.NbImages != -1 && Host.ActiveScreen() == this) Host.Draw();
}

bool TfmAnaMrvx::eventFilter(QObject* watched, QEvent* event) {
    // The reports draw the contact-time diagram at the size the screen shows it.
    if (watched == ImgGraph && event->type() == QEvent::Resize && fmAnaMrvx == this)
        Measurement.Choices().WalkDiagramSize = ImgGraph->size();
    // chart1 is still null when the first filters are installed in the constructor, hence the
    // test. Handled mouse events are swallowed, so the chart view itself does not act on them
    // while the host moves the curve cursor.
    if (chart1 && watched == chart1->viewport()) {
        const bool time = prefs::AbsTps;
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Host.AnaGraphMouseDown(chart1, static_cast<QMouseEvent*>(event)->position().toPoint(), time);
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            Host.AnaGraphMouseMove(chart1, static_cast<QMouseEvent*>(event)->position().toPoint(), time);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            Host.AnaGraphMouseUp();
            return true;
        }
    }
    return TPictureScreen::eventFilter(watched, event);
}
