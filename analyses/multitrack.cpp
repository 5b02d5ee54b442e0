/*
 * Records up to kMaxPasses walks over the plate one after another, shows them as thumbnails and
 * curves, and lets the user keep, store, print, zoom, delete or convert them. A timer-driven Step
 * calls Capture and hands a good recording to AddPass, which derives its maximum picture and walk
 * results, then redraws the chart and proposes the best pass. Slots 0 to curScan - 1 of tabSList,
 * tabMax and tabRes describe the same passes and have to be shifted together. The status field
 * holds captures off during user actions, while endScan ends the loop. OpenMultiTrack connects the
 * window to the acquisition page through callbacks and passes the kept recording back once the
 * window has closed.
 */
#include "analyses/multitrack.h"
#include "analyses/ports.h"

#include "acquisition/acqui.h"
#include "acquisition/savemesure.h"
#include "acquisition/typechoice.h"
#include "acquisition/xacqdyn.h"
#include "analysis/picturescreen.h"
#include "analysis/zoom.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/options/options.h"
#include "devices/plate.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/restrack.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTimer>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>

#include <algorithm>
#include <cmath>

// The colour belongs to the slot, not to the recording: after a deletion the later passes move
// down and take the colours of their new places.
const std::array<QColor, TfmMultitrack::kMaxPasses> TfmMultitrack::CL_CHART = {
    QColor(255, 0, 0), QColor(0, 128, 0),   QColor(0, 0, 255),
    QColor(128, 0, 0), QColor(255, 0, 255), QColor(128, 0, 128)};

namespace {
// Failed captures are counted until a pass succeeds, which resets the count. A capture that
// returns 0 neither adds to it nor clears it.
constexpr int kFailedPassLimit = 5;
} // namespace

// --- Values -------------------------------------------------------------------------------------

double PassValue(const TResultGlo& g, int quantity) {
    // The numbers are the button ids of rgParam, so the order of its captions in the constructor
    // must match. Force is 0 and also serves any other number.
    switch (quantity) {
    case 1:
        return g.Surface;
    case 2:
        return g.Maximum;
    case 3:
        return g.Average;
    default:
        return g.Force;
    }
}

// Averages point by point over the passes that reach the point, so a short pass does not pull the
// tail down: {2, 4} and {4} give {3, 4}. The result is as long as the longest pass.
std::vector<double> PointAverage(const std::vector<std::vector<double>>& passes) {
    std::size_t n = 0;
    for (const auto& p : passes)
        n = std::max(n, p.size());
    std::vector<double> avg(n, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        double sum = 0;
        int count = 0;
        for (const auto& p : passes)
            if (r < p.size()) {
                sum += p[r];
                ++count;
            }
        avg[r] = count ? sum / count : 0;
    }
    return avg;
}

// Picks the pass whose two feet lie closest to moy, adding the absolute differences of both feet.
// With left {10} and {14}, right {10} and {12} and moy {23}, the sums are 13 + 13 = 26 and 9 + 11
// = 20, so pass 1 is chosen. Without a pass it returns -1, and a lone pass is taken without
// comparing.
int BestPass(const std::vector<std::vector<double>>& left, const std::vector<std::vector<double>>& right,
             const std::vector<double>& moy) {
    if (left.empty()) return -1;
    if (left.size() == 1) return 0;
    const auto deviation = [&](std::size_t p) {
        double d = 0;
        // The left foot's length sets how many points are compared. A right or moy value absent at
        // such a point counts as 0.
        for (std::size_t r = 0; r < left[p].size(); ++r) {
            const double m = r < moy.size() ? moy[r] : 0;
            const double rt = p < right.size() && r < right[p].size() ? right[p][r] : 0;
            d += std::fabs(m - left[p][r]) + std::fabs(m - rt);
        }
        // Rounding makes nearly equal passes tie, and a tie leaves the earlier pass chosen.
        return vantri::RoundHalfEven(d);
    };
    int choice = 0;
    auto best = deviation(0);
    for (std::size_t p = 1; p < left.size(); ++p) {
        const auto d = deviation(p);
        // A later pass with a deviation of 0, such as one without left points, has nothing to
        // compare and does not replace the current choice.
        if (d < best && d != 0) {
            best = d;
            choice = int(p);
        }
    }
    return choice;
}

// --- Window -------------------------------------------------------------------------------------

TfmMultitrack::TfmMultitrack(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmMultitrack"));
    setWindowTitle(tr("Acquisition dynamique multiple"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    // The six arrays' widgets are made once for the whole life of the window; an unused slot is a
    // black panel with an empty label, and curScan tells which slots are filled.
    for (int i = 0; i < kMaxPasses; ++i) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setStyleSheet(QStringLiteral("background: black;"));
        auto* im = new QLabel(panel);
        im->setObjectName(QStringLiteral("IM%1").arg(i));
        // eventFilter reads this property to learn which pass was clicked.
        im->setProperty("Tag", i);
        im->installEventFilter(this);
        im->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is shared by the thumbnails, so the pass is remembered in menuPass_ for the
        // actions connected further down. An empty slot opens no menu.
        connect(im, &QWidget::customContextMenuRequested, this, [this, i, im](QPoint p) {
            if (i >= curScan) return;
            menuPass_ = i;
            Popmnu->popup(im->mapToGlobal(p));
        });
        auto* label = new QLabel(QString::number(i + 1), this);
        label->setObjectName(QStringLiteral("etiq%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        Panel[std::size_t(i)] = panel;
        IM[std::size_t(i)] = im;
        etiq[std::size_t(i)] = label;
    }
    Selector = new QFrame(this);
    Selector->setObjectName(QStringLiteral("Selector"));
    Selector->setStyleSheet(QStringLiteral("border: 5px solid yellow; background: transparent;"));
    // The frame is raised over the selected thumbnail; without this attribute it would swallow the
    // clicks meant for the label beneath.
    Selector->setAttribute(Qt::WA_TransparentForMouseEvents);
    P_Scanning = new QLabel(tr("ATTENTE ACQUISITION"), this);
    P_Scanning->setObjectName(QStringLiteral("P_Scanning"));
    P_Scanning->setAlignment(Qt::AlignCenter);
    P_Scanning->setStyleSheet(QStringLiteral("background: lime; font-weight: bold;"));
    P_Scanning->hide();
    Chart = new QChartView(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setRenderHint(QPainter::Antialiasing);
    ShowChart(Chart, std::make_unique<QChart>());

    auto* params = new QWidget(this);
    params->setObjectName(QStringLiteral("rgParam"));
    auto* pl = new QVBoxLayout(params);
    rgParam = new QButtonGroup(this);
    const QString items[4] = {tr("Force "), tr("Surface"), tr("Pmax "), tr("Pmoy")};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(items[i], params);
        b->setChecked(i == 0);
        // The id becomes RgParam and then the quantity given to PassValue.
        rgParam->addButton(b, i);
        pl->addWidget(b);
    }
    connect(rgParam, &QButtonGroup::idClicked, this, &TfmMultitrack::rgParamClick);
    params->setGeometry(8, 0, 110, 130);

    auto* bar = new QWidget(this);
    // resizeEvent finds this bar, and the rgParam panel, by object name, so a renamed widget would
    // no longer be laid out.
    bar->setObjectName(QStringLiteral("pnlControl"));
    auto* bl = new QHBoxLayout(bar);
    ed_Note = new QPlainTextEdit(bar);
    ed_Note->setObjectName(QStringLiteral("ed_Note"));
    ed_Note->setMaximumHeight(60);
    bl->addWidget(ed_Note, 1);
    btnPrint = new QPushButton(tr("Imprimer"), bar);
    btnPrint->setToolTip(tr("Imprimer"));
    btnValidate = new QPushButton(tr("&Ok"), bar);
    btnClose = new QPushButton(tr("&Annuler"), bar);
    btnConvert = new QPushButton(tr("Convertir en mesure 'D'"), bar);
    for (QPushButton* b : {btnPrint, btnConvert, btnValidate, btnClose})
        bl->addWidget(b);
    btnPrint->setEnabled(false);
    btnValidate->setEnabled(false);
    btnConvert->setEnabled(false);
    // Hidden until showEvent knows the plate's proportions, which are set after construction.
    btnConvert->hide();
    connect(btnPrint, &QPushButton::clicked, this, &TfmMultitrack::btnPrintClick);
    connect(btnValidate, &QPushButton::clicked, this, &TfmMultitrack::btnValidateClick);
    connect(btnClose, &QPushButton::clicked, this, &TfmMultitrack::btnCloseClick);
    connect(btnConvert, &QPushButton::clicked, this, &TfmMultitrack::btnConvertClick);

    Popmnu = new QMenu(this);
    QAction* del = Popmnu->addAction(tr("Supprimer"));
    Popmnu->addSeparator();
    QAction* copy = Popmnu->addAction(tr("Copier dans le presse papier"));
    QAction* save = Popmnu->addAction(tr("Enregistrer dans un fichier"));
    connect(del, &QAction::triggered, this, [this] { DeletePass(menuPass_); });
    connect(copy, &QAction::triggered, this,
            [this] { ImagePaint(menuPass_, QStringLiteral("CLIPBOARD_COPY")); });
    connect(save, &QAction::triggered, this, [this] {
        const QString name = QFileDialog::getSaveFileName(
            this, QString(), KXdocPath,
            QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
        if (!name.isEmpty()) ImagePaint(menuPass_, name);
    });

    tmStart = new QTimer(this);
    tmStart->setSingleShot(true);
    tmStart->setInterval(300);
    connect(tmStart, &QTimer::timeout, this, &TfmMultitrack::ScanAcquisition);
    // Registers the newest window in the global pointer.
    fmMultitrack = this;
}

TfmMultitrack::~TfmMultitrack() {
    // Another window may have registered itself since, and its entry must survive this one's end.
    if (fmMultitrack == this) fmMultitrack = nullptr;
}

QString TfmMultitrack::Note() const {
    return ed_Note->toPlainText();
}

void TfmMultitrack::Message(const QString& text) {
    // Without a Prompt the text is dropped, so nothing here waits for an answer.
    if (Prompt) Prompt(text, false, [](bool) {});
}

void TfmMultitrack::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // One or two matrices: the conversion is offered.
    btnConvert->setVisible(PlateRows > 0 && PlateColumns / PlateRows < 3);
    UpdateButtons();
    // Showing the window again must not start a second capture run, so the timer is started at the
    // first showing only.
    if (tmStart->property("Started").toBool()) return;
    tmStart->setProperty("Started", true);
    idxSelect = -1;
    idxAveCurve = 0;
    tmStart->start();
}

// --- Capture loop -------------------------------------------------------------------------------

void TfmMultitrack::ScanAcquisition() {
    // Two chains of Step calls would share curScan and the capture flags, so a running loop
    // refuses a second start.
    if (loopRunning_) return;
    endScan = false;
    curScan = 0;
    status = staACQUI;
    loopRunning_ = true;
    P_Scanning->setText(tr("ACQUISITION"));
    P_Scanning->show();
    QueueStep(0);
}

// Going through the event loop between steps keeps the window responsive. The timer is bound to
// this object, so a step still queued when the window is destroyed is not delivered.
void TfmMultitrack::QueueStep(int ms) {
    QTimer::singleShot(ms, this, &TfmMultitrack::Step);
}

void TfmMultitrack::Step() {
    // The end flag is tested before a new capture starts. A close asked for during a capture is
    // waiting in pendingDone_ and is carried out here or after Capture returns.
    if (endScan) {
        loopRunning_ = false;
        P_Scanning->hide();
        if (pendingDone_ >= 0) done(pendingDone_);
        return;
    }
    if (status != staACQUI || curScan >= kMaxPasses || !Capture) {
        // The loop keeps polling instead of ending, so that deleting a pass from a full window, or
        // finishing a print or zoom, lets the capture resume by itself.
        QueueStep(100); // busy or full: idle until the window closes
        return;
    }
    auto rec = std::make_unique<TSampleList>();
    int r = -1;
    // While this is set, done() postpones closing and StopAcquisition cancels the plate's capture.
    // It must be cleared on both the normal and the exception path, which is why the exception is
    // caught here.
    capturing_ = true;
    try {
        r = Capture(*rec);
    } catch (const std::exception& e) {
        LoopError = QString::fromUtf8(e.what());
        r = -1;
    }
    capturing_ = false;
    // The end may have been requested while Capture was running; the recording just made is then
    // discarded.
    if (endScan) {
        loopRunning_ = false;
        P_Scanning->hide();
        if (pendingDone_ >= 0) done(pendingDone_);
        return;
    }
    // The status is tested again because a user action may have begun during the capture; a pass
    // that arrives in standby is dropped without counting as a failure.
    if (r > 0 && status == staACQUI && rec->Count() > 0) {
        failedPasses_ = 0;
        ++Passes;
        P_Scanning->setText(tr("CALCUL"));
        QApplication::beep();
        AddPass(std::move(rec));
        P_Scanning->setText(tr("ACQUISITION"));
    } else if (r < 0 && ++failedPasses_ >= kFailedPassLimit) {
        loopRunning_ = false;
        endScan = true;
        P_Scanning->setText(tr("ACQUISITION ARRÊTÉE"));
        Message(tr("L'acquisition multiple s'est arrêtée :\n") +
                (LoopError.isEmpty() ? QStringLiteral("(%1)").arg(r) : LoopError));
        if (pendingDone_ >= 0) done(pendingDone_);
        return;
    }
    QueueStep(30);
}

// Only asks for the end: the loop itself stops at its next test of endScan, so it may still be
// running when this returns.
int TfmMultitrack::StopAcquisition() {
    endScan = true;
    if (capturing_ && ActivePlate) ActivePlate->CancelAcqui(); // the plate's capture in progress
    return 0;
}

// Takes the recording over and returns its slot, or -1 when it is missing, empty or the window is
// full; a refused recording is destroyed.
int TfmMultitrack::AddPass(std::unique_ptr<TSampleList> rec) {
    if (!rec || rec->Count() == 0 || curScan >= kMaxPasses) return -1;
    // A pass walked from the far end (its first footprint in the right half of the walkway) is
    // turned half a turn; empty frames before the first contact do not count.
    for (int f = 0; f < rec->Count(); ++f) {
        const TSample& s = rec->Get(f);
        const TRect r = s.GetRectUtile(tfTwice);
        if (r.Left == 0 && r.Right == 0 && r.Top == 0 && r.Bottom == 0) continue;
        // Only the first frame with contact decides. On a walkway 100 cells wide, a left edge at
        // 51 turns the pass and one at 50 leaves it.
        if (r.Left > s.NbrCptX / 2) {
            rec->Rotate(true);
            rec->Rotate(true);
        }
        break;
    }
    const int k = curScan;
    const std::size_t u = std::size_t(k);
    // The maximum and the walk results are computed after the turn, so they match the stored
    // frames, and before the recording is moved into its slot.
    tabMax[u] = rec->ComputeMax();
    tabRes[u] = FillResTrack(*rec, Poids);
    tabSList[u] = std::move(rec);
    // Counted before drawing, because RefreshChart and ImagePaint look only at slots below
    // curScan.
    ++curScan;
    RefreshChart();
    ImagePaint(k);
    UpdateButtons();
    return k;
}

void TfmMultitrack::rgParamClick(int index) {
    // Standby keeps Step from starting a capture until the curves are rebuilt.
    status = staSTANDBY;
    RgParam = std::clamp(index, 0, 3);
    if (QAbstractButton* b = rgParam->button(RgParam)) b->setChecked(true);
    RefreshChart();
    status = staACQUI;
}

// Rebuilds the curves from tabRes and then selects the best pass again, so a thumbnail picked by
// hand loses its selection at the next refresh. Pass k gives series 2k for the left foot and 2k +
// 1 for the right; the averages follow. With three passes the feet take 0 to 5, "ave 1" and "ave
// 2" take 6 and 7, and "Moy" is 8.
void TfmMultitrack::RefreshChart() {
    Curves = TCurveData{};
    Curves.bottomTitle = tr("Images");
    Curves.legend = true;
    std::vector<std::vector<double>> left, right;
    for (int k = 0; k < curScan; ++k) {
        const TWalkResults& res = tabRes[std::size_t(k)];
        for (int side = 0; side < 2; ++side) {
            TCurveSeries s;
            s.name = QString::number(k + 1);
            s.color = CL_CHART[std::size_t(k)];
            s.penWidth = 2;
            std::vector<double> values;
            const auto& mes = res.lstMes[std::size_t(side)];
            for (std::size_t j = 0; j < mes.size(); ++j) {
                values.push_back(PassValue(mes[j], RgParam));
                s.points.emplace_back(double(j), values.back());
            }
            (side == 0 ? left : right).push_back(values);
            Curves.series.push_back(std::move(s));
        }
    }
    // Zero stands for "no average curve"; it cannot be confused with a real index, since series 0
    // is the first pass's left foot.
    idxAveCurve = 0;
    std::vector<double> moy;
    if (curScan >= 2) {
        const std::vector<double> a1 = PointAverage(left), a2 = PointAverage(right);
        moy.resize(std::max(a1.size(), a2.size()));
        // "Moy" is the sum of the two feet's averages, with 0 where one foot is shorter: {3, 4}
        // and {5} give {8, 4}.
        for (std::size_t r = 0; r < moy.size(); ++r)
            moy[r] = (r < a1.size() ? a1[r] : 0) + (r < a2.size() ? a2[r] : 0);
        const std::pair<QString, const std::vector<double>*> aves[] = {
            {QStringLiteral("ave 1"), &a1}, {QStringLiteral("ave 2"), &a2}, {tr("Moy"), &moy}};
        for (const auto& [name, values] : aves) {
            TCurveSeries s;
            s.name = name;
            s.color = Qt::black;
            s.penWidth = 2;
            for (std::size_t r = 0; r < values->size(); ++r)
                s.points.emplace_back(double(r), (*values)[r]);
            Curves.series.push_back(std::move(s));
        }
        idxAveCurve = int(Curves.series.size()) - 1;
    }
    // The chart: right feet dash-dot and out of the legend, the averages out of it, "Moy" hidden.
    auto chart = MakeCurveChart(Curves);
    const QList<QAbstractSeries*> series = chart->series();
    for (int i = 0; i < series.size(); ++i) {
        auto* line = qobject_cast<QLineSeries*>(series[i]);
        // The styling goes by position, so it relies on the chart holding the series in the order
        // of Curves.
        const bool passSeries = i < 2 * curScan;
        if (line && passSeries && i % 2 == 1) {
            QPen pen = line->pen();
            pen.setStyle(Qt::DashDotLine);
            line->setPen(pen);
        }
        if (!passSeries || i % 2 == 1)
            for (QLegendMarker* m : chart->legend()->markers(series[i]))
                m->setVisible(false);
        // "Moy" is hidden but kept in Curves, because SelectBestStep reads its points as the
        // reference.
        if (idxAveCurve > 0 && i == idxAveCurve) series[i]->setVisible(false);
    }
    ShowChart(Chart, std::move(chart));
    SelectBestStep();
}

// Needs Curves to be up to date for the current passes and quantity, which is why RefreshChart
// calls it last.
void TfmMultitrack::SelectBestStep() {
    if (curScan == 0) {
        idxSelect = -1;
    } else if (curScan == 1) {
        idxSelect = 0;
    } else {
        std::vector<std::vector<double>> left, right;
        for (int k = 0; k < curScan; ++k) {
            for (int side = 0; side < 2; ++side) {
                std::vector<double> v;
                for (const TResultGlo& g : tabRes[std::size_t(k)].lstMes[std::size_t(side)])
                    v.push_back(PassValue(g, RgParam));
                (side == 0 ? left : right).push_back(std::move(v));
            }
        }
        std::vector<double> moy;
        if (idxAveCurve > 0)
            for (const QPointF& p : Curves.series[std::size_t(idxAveCurve)].points)
                moy.push_back(p.y());
        idxSelect = BestPass(left, right, moy);
    }
    PlaceSelector();
    UpdateButtons();
}

void TfmMultitrack::ThumbnailClick(int k) {
    // Clicks on empty slots also arrive here from eventFilter and are ignored.
    if (k < 0 || k >= curScan) return;
    idxSelect = k;
    PlaceSelector();
    UpdateButtons();
}

// Closes the gap so that the filled slots stay contiguous: deleting slot 1 of four moves 2 to 1
// and 3 to 2, then clears slot 3.
void TfmMultitrack::DeletePass(int k) {
    if (k < 0 || k >= curScan) return;
    status = staSTANDBY;
    for (int i = k; i < curScan - 1; ++i) {
        const std::size_t u = std::size_t(i);
        tabSList[u] = std::move(tabSList[u + 1]);
        tabMax[u] = std::move(tabMax[u + 1]);
        tabRes[u] = std::move(tabRes[u + 1]);
    }
    const std::size_t last = std::size_t(curScan - 1);
    // When the deleted pass is itself the last one, the shift moved nothing and this is what frees
    // it.
    tabSList[last].reset();
    tabMax[last].reset();
    tabRes[last] = TWalkResults{};
    --curScan;
    if (curScan == 0) idxSelect = -1;
    RefreshChart();
    // The shifted passes are painted in their new places, and the pictures left in freed slots are
    // removed.
    for (int i = 0; i < kMaxPasses; ++i)
        if (i < curScan)
            ImagePaint(i);
        else
            IM[std::size_t(i)]->clear();
    UpdateButtons();
    status = staACQUI;
}

void TfmMultitrack::UpdateButtons() {
    btnPrint->setEnabled(idxSelect >= 0 && bool(AnalysesPorts.PrintMultitrack));
    btnValidate->setEnabled(idxSelect >= 0);
    // A conversion needs two passes, one for each foot, and a callback to store them.
    btnConvert->setEnabled(curScan > 1 && bool(StoreDynamic));
}

void TfmMultitrack::PlaceSelector() {
    Selector->setVisible(idxSelect >= 0);
    if (idxSelect < 0) return;
    const QFrame* p = Panel[std::size_t(idxSelect)];
    // The frame is enlarged by its own border width of 5 pixels, so the border runs around the
    // thumbnail instead of covering it.
    Selector->setGeometry(p->geometry().adjusted(-5, -5, 5, 5));
    Selector->raise();
}

QImage TfmMultitrack::PassPicture(int k, QSize size) const {
    if (k < 0 || k >= curScan || !tabMax[std::size_t(k)]) return {};
    // The leading :: selects the free function; the member of the same name would hide it.
    return ::PassPicture(*tabMax[std::size_t(k)], size);
}

// An empty name paints the thumbnail, "CLIPBOARD_COPY" copies an enlarged picture to the
// clipboard, and another name is taken as the file to write.
bool TfmMultitrack::ImagePaint(int numImg, const QString& strFileName) {
    if (numImg < 0 || numImg >= curScan) return false;
    if (strFileName.isEmpty()) {
        QLabel* im = IM[std::size_t(numImg)];
        // The minimum size gives a usable picture even while the label has not been laid out.
        im->setPixmap(QPixmap::fromImage(PassPicture(numImg, im->size().expandedTo(QSize(30, 10)))));
        return true;
    }
    // 500 pixels high with the thumbnails' proportions, in printer colours.
    const QSize thumb = IM[0]->size();
    // A thumbnail of 200 x 100 gives 500 * 200 / 100 = 1000 pixels of width. The lower bounds
    // guard against a zero height and a zero width.
    const int h = 500,
              w = std::max(1,
                           int(vantri::RoundHalfEven(500.0 * thumb.width() / std::max(thumb.height(), 1))));
    QImage picture;
    if (curPalette) {
        curPalette->SavePalette();
        curPalette->SetPrinterColors();
    }
    picture = PassPicture(numImg, QSize(w, h));
    // The palette is shared with the screen drawing, so it is given back before the first return
    // that follows.
    if (curPalette) curPalette->RestorePalette();
    if (picture.isNull()) return false;
    if (strFileName == QLatin1String("CLIPBOARD_COPY")) {
        QApplication::clipboard()->setImage(picture);
        return true;
    }
    // QSaveFile replaces the target only at commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(strFileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const bool bmp = strFileName.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
    if (!picture.save(&file, bmp ? "BMP" : "JPG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// --- Storing --------------------------------------------------------------------------------------

bool TfmMultitrack::SaveSelection(int idxSave) {
    // A slot whose recording was already stored or taken is empty and refused here, so a pass
    // cannot be written twice.
    if (idxSelect < 0 || idxSave < 0 || idxSave >= curScan || !tabSList[std::size_t(idxSave)] || !StorePass)
        return false;
    StopAcquisition();
    // The recording leaves the window whether or not StorePass succeeds.
    std::unique_ptr<TSampleList> pass = std::move(tabSList[std::size_t(idxSave)]);
    const bool ok = StorePass(std::move(*pass), Note());
    FirstSave = false;
    return ok;
}

std::unique_ptr<TSampleList> TfmMultitrack::TakePass(int k) {
    // Ownership passes to the caller. The result is null for an unused slot or one already emptied
    // by SaveSelection.
    if (k < 0 || k >= kMaxPasses) return nullptr;
    return std::move(tabSList[std::size_t(k)]);
}

// The checked array goes in as the proposal and comes back as the user's choice; the returned
// value is the button pressed. ChoosePasses, when set, stands in for the dialog.
int TfmMultitrack::choose(bool convert, std::array<bool, kMaxPasses>& checked) {
    if (ChoosePasses) return ChoosePasses(convert, checked);
    TfmSaveMulti dialog(this);
    for (int i = 0; i < kMaxPasses; ++i)
        dialog.SetSelection(i, i < curScan, checked[std::size_t(i)]);
    const int r = dialog.ShowModal(convert, 0);
    for (int i = 0; i < kMaxPasses; ++i)
        checked[std::size_t(i)] = dialog.GetSelection(i);
    return r;
}

void TfmMultitrack::btnValidateClick() {
    if (idxSelect < 0) {
        Message(tr("Il faut au moins un passage"));
        return;
    }
    std::array<bool, kMaxPasses> checked{};
    checked[std::size_t(idxSelect)] = true;
    // A single pass needs no question: it is treated as "No" with the selected pass checked, so it
    // is kept and nothing is written here.
    const int answer = curScan == 1 ? int(TfmSaveMulti::No) : choose(false, checked);
    int kept = -1;
    std::vector<int> toWrite;
    if (answer == TfmSaveMulti::Yes) {
        // Every pass: the second-to-last is left to the page, the others are written here.
        kept = std::max(curScan - 2, 0);
        for (int k = 0; k < curScan; ++k)
            if (k != kept) toWrite.push_back(k);
    } else {
        // The last checked pass is the one kept. With 0, 2 and 3 checked, 3 is kept, and "No"
        // writes 0 and 2 here; an answer other than "Yes" or "No" writes none of them.
        for (int k = 0; k < curScan; ++k)
            if (checked[std::size_t(k)]) kept = k;
        if (answer == TfmSaveMulti::No)
            for (int k = 0; k < curScan; ++k)
                if (checked[std::size_t(k)] && k != kept) toWrite.push_back(k);
    }
    if (kept < 0) {
        // No box left checked: no pass to leave to the page, the window stays open.
        Message(tr("Il faut au moins un passage"));
        return;
    }
    StopAcquisition();
    for (int k : toWrite)
        SaveSelection(k);
    // Set before closing, because the handler of the finished signal uses it to take the pass out
    // of its slot.
    idAcqMultiPas = kept;
    done(QDialog::Accepted);
}

void TfmMultitrack::btnCloseClick() {
    const auto close = [this] {
        StopAcquisition();
        done(QDialog::Rejected);
    };
    // With nobody to ask, the window closes at once.
    if (SilentMode || !Prompt) {
        close();
        return;
    }
    // The answer may come after the window has been destroyed; the guarded pointer is tested
    // before close uses this object.
    QPointer<TfmMultitrack> self(this);
    Prompt(tr("Voulez-vous quitter ?"), true, [self, close](bool ok) {
        if (self && ok) close();
    });
}

void TfmMultitrack::reject() {
    // Escape reaches a dialog through reject, so it gets the same question as the button. There is
    // no recursion, since closing goes straight to done().
    btnCloseClick();
}

void TfmMultitrack::btnConvertClick() {
    if (!StoreDynamic || curScan < 2) return;
    std::array<bool, kMaxPasses> checked{};
    choose(true, checked);
    std::vector<int> chosen;
    // Only the first two checked passes are used; further ones are ignored.
    for (int k = 0; k < curScan && chosen.size() < 2; ++k)
        if (checked[std::size_t(k)]) chosen.push_back(k);
    if (chosen.size() < 2) return; // the window stays open
    StopAcquisition();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::array<TSampleList, 2> feet;
    std::array<TFoot, 2> sides{tfLeft, tfRight};
    for (std::size_t i = 0; i < 2; ++i) {
        const TSampleList& pass = *tabSList[std::size_t(chosen[i])];
        const TSample& max = *tabMax[std::size_t(chosen[i])];
        TResTrack res(pass, max);
        // Calculate and FillRectFoot fill the full footprints that the search below reads, so they
        // come first.
        res.Calculate();
        res.FillRectFoot();
        // The widest full footprint (the earliest on ties).
        int widest = 0;
        for (int f = 1; f < res.nbFullFeet; ++f) {
            const TRect& a = res.rectFoot[std::size_t(f)];
            const TRect& b = res.rectFoot[std::size_t(widest)];
            if (a.Right - a.Left > b.Right - b.Left) widest = f;
        }
        feet[i] = FootprintAsSquare(res, widest, PlateRows, PlatePitch, PlatePitch);
        feet[i].Freq = pass.Freq;
        // An answer other than right counts as left, and an empty footprint keeps the default side
        // of its position.
        if (feet[i].Count() > 0) sides[i] = feet[i].DetectWitchFoot() == tfRight ? tfRight : tfLeft;
    }
    // Both passes were taken for the same foot, so the order decides: the first chosen becomes the
    // left, the second the right.
    if (sides[0] == sides[1]) sides = {tfLeft, tfRight};
    TSampleList& left = sides[0] == tfLeft ? feet[0] : feet[1];
    TSampleList& right = sides[0] == tfLeft ? feet[1] : feet[0];
    const bool stored =
        left.Count() > 0 && right.Count() > 0 && StoreDynamic(std::move(left), std::move(right), Note());
    QApplication::restoreOverrideCursor();
    if (!stored) Message(tr("La conversion n'a pas pu être enregistrée."));
    // Closed as rejected even after success: the measurement is already stored, so the page has no
    // pass left to take over.
    done(QDialog::Rejected);
}

void TfmMultitrack::btnPrintClick() {
    if (idxSelect < 0 || !AnalysesPorts.PrintMultitrack) return;
    status = staSTANDBY;
    try {
        AnalysesPorts.PrintMultitrack(*this);
    } catch (const std::exception& e) {
        Message(QString::fromUtf8(e.what()));
    }
    status = staACQUI;
}

void TfmMultitrack::done(int r) {
    // Closing lets the window delete itself, which must not happen while Step is still inside
    // Capture. The result is parked and Step calls done() again.
    if (capturing_) {
        // The pass being captured returns first; the loop then closes the window.
        pendingDone_ = r;
        StopAcquisition();
        return;
    }
    // Cleared so that a step still queued does not close the window a second time.
    pendingDone_ = -1;
    endScan = true;
    tmStart->stop();
    QDialog::done(r);
}

// --- Layout -------------------------------------------------------------------------------------

void TfmMultitrack::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int W = width(), H = height(), barH = 80, labelH = 16;
    // The number of square matrices side by side, which is also the width of a thumbnail relative
    // to its height.
    const int nbMat = PlateRows > 0 ? std::max(PlateColumns / PlateRows, 1) : 1;
    if (QWidget* bar = findChild<QWidget*>(QStringLiteral("pnlControl")))
        bar->setGeometry(0, H - barH, W, barH);
    const int chartH = int(vantri::RoundHalfEven(H * 32.0 / 100));
    const int chartTop = H - barH - 40 - chartH;
    const int scanTop = chartTop - 40;
    // Sizes the two rows of three from the height left above the chart. For 1200 x 1000 and two
    // matrices, the chart is 320 high and scanTop is 520, so h = (520 - 32 - 140) / 2 = 174 and w
    // = 1080 / 3 = 360. As 360 is not below 348, the height rules: w becomes 348 and the margin
    // (1200 - 1044) / 4 = 39.
    int h = (scanTop - 2 * labelH - 140) / 2, w = (W - 120) / 3, margin;
    if (w < h * nbMat) {
        margin = 30;
        h = w / nbMat;
    } else {
        margin = (W - 3 * h * nbMat) / 4;
        w = h * nbMat;
    }
    // In a very small window the subtractions can go below zero.
    h = std::max(h, 1);
    w = std::max(w, 1);
    for (int i = 0; i < kMaxPasses; ++i) {
        const int col = i % 3, top = i < 3 ? 40 : h + labelH + 90;
        QFrame* p = Panel[std::size_t(i)];
        p->setGeometry(margin + col * (w + margin), top, w, h);
        IM[std::size_t(i)]->setGeometry(0, 0, w, h);
        etiq[std::size_t(i)]->setGeometry(p->x(), top + h + 10, w, labelH);
        // The picture is rendered at the label's size, so it has to be made again after a resize.
        if (i < curScan) ImagePaint(i);
    }
    P_Scanning->setGeometry((W - 300) / 2, std::max(scanTop, 0), 300, 30);
    // Leaves room for the column of radio buttons, which ends at 8 + 110 = 118.
    const int left = 130;
    Chart->setGeometry(std::max(margin, left), std::max(chartTop, 0), W - std::max(margin, left) - margin,
                       std::max(chartH, 50));
    if (QWidget* params = findChild<QWidget*>(QStringLiteral("rgParam")))
        params->move(8, std::max(chartTop, 0));
    // Done last, since the frame copies the geometry its panel has just received.
    PlaceSelector();
}

bool TfmMultitrack::eventFilter(QObject* watched, QEvent* event) {
    if (auto* im = qobject_cast<QLabel*>(watched); im && im->property("Tag").isValid()) {
        const int k = im->property("Tag").toInt();
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            ThumbnailClick(k);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick && k < curScan) {
            // Standby lasts as long as the zoom is open, so no pass is added behind it.
            status = staSTANDBY;
            ZoomView(k);
            status = staACQUI;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmMultitrack::ZoomView(int k) {
    if (k < 0 || k >= curScan || !tabSList[std::size_t(k)]) return;
    TfmZoomDyn zoom(*tabSList[std::size_t(k)], tabMax[std::size_t(k)].get(), this);
    // The recording is shown under its number on screen, which starts at 1.
    zoom.ShowModal(std::uint8_t(tfTwice), std::uint8_t(k + 1), taMarvex);
}

// --- The acquisition page's side ----------------------------------------------------------------

void OpenMultiTrack(TfmAcqui& p, std::function<void(std::unique_ptr<TSampleList>, const QString&)> finished) {
    // Returns without waiting for the user; the outcome arrives later through finished. The window
    // deletes itself on closing, so the callbacks hold the page rather than the window.
    auto* w = new TfmMultitrack(p.window());
    w->setAttribute(Qt::WA_DeleteOnClose);
    TfmAcqui* page = &p;
    w->Capture = [page](TSampleList& list) { return page->CaptureTrackPass(list); };
    w->StorePass = [page](TSampleList pass, const QString& note) {
        return page->StoreTrackPass(std::move(pass), note).isValid();
    };
    w->StoreDynamic = [page](TSampleList left, TSampleList right, const QString& note) {
        // SaveDynamic works with the page's parameters, so they are adapted to the two footprints
        // and put back afterwards.
        const TAcqParams saved = page->Params;
        const int freq = std::max(page->Params.FreqAcq, 1);
        // The longer foot sets the count: 40 and 50 images at a frequency of 100 give 50 images
        // and 50 * 1000 / 100 = 500.
        page->Params.NbImgAcq = std::max(left.Count(), right.Count());
        page->Params.DureeAcq = int(vantri::RoundHalfEven(page->Params.NbImgAcq * 1000.0 / freq));
        // The measurement must be of the dynamic type before its two sample lists can be filled.
        page->Measurement.InitFromType(QStringLiteral("D"));
        bool ok = false;
        if (page->Measurement.Dynamic()) {
            page->Measurement.Dynamic()->SampleLeft = std::move(left);
            page->Measurement.Dynamic()->SampleRight = std::move(right);
            ok = page->SaveDynamic(true, true, note).isValid();
        }
        page->Params = saved;
        return ok;
    };
    // If the page has no Prompt, the window's stays unset: messages are then dropped and closing
    // asks nothing.
    if (page->Prompt)
        w->Prompt = [page](const QString& text, bool question, std::function<void(bool)> answer) {
            page->Prompt(text, question ? TPromptKind::Question : TPromptKind::Message, std::move(answer));
        };
    // The weight comes from the current examination record and is 0 without one. It must be set
    // before the first pass, since AddPass hands it to FillResTrack.
    w->Poids = std::uint16_t(F_Data && F_Data->tExa->RecNo() >= 0 ? F_Data->tExa->AsInteger("POIDS") : 0);
    if (ActivePlate) {
        w->PlateColumns = ActivePlate->NbCapX;
        w->PlateRows = ActivePlate->NbCapY;
        // A plate that reports no positive cell size gets a pitch of 7.8.
        w->PlatePitch = ActivePlate->DimCapX > 0 ? ActivePlate->DimCapX : 7.8f;
    }
    w->SilentMode = fmType && fmType->SilentMode;
    w->KXdocPath = KXdocPath;
    QObject::connect(w, &QDialog::finished, page, [w, page, finished](int result) {
        // The pass is taken from the window now and stored once the window's own signal
        // has returned (the window deletes itself on closing).
        auto pass = std::make_shared<std::unique_ptr<TSampleList>>();
        if (result == QDialog::Accepted) *pass = w->TakePass(w->idAcqMultiPas);
        // The note is read now, because the window may be gone when the stored function runs.
        AfterSignal(page, [pass, finished, note = w->Note()] { finished(std::move(*pass), note); });
    });
    w->showMaximized();
    w->open();
}
