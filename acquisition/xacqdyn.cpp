/*
 * Runs the multiple dynamic capture dialog, which records pass after pass, sorts each by foot and
 * lets the user pick a left and a right one. The first show arms a timer that calls
 * ScanAcquisition; Step then captures once, hands the list to AddCapture and queues itself again
 * through the event loop, so the window stays usable between passes. For each foot three parallel
 * lists (frames, maximum picture, results) share one slot index, and the count tells how many
 * slots are in use. Feet are 1 (left) and 2 (right), thumbnail tags 1 to 8 and 9 to 16. The loop
 * is steered by flags: Status pauses it for printing, endAcqui ends it, and capturing_ with
 * pendingDone_ delays closing until the running capture has returned.
 */
#include "acquisition/xacqdyn.h"
#include "acquisition/ports.h"

#include "app/options/options.h"
#include "devices/plate.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/rounding.h"
#include "model/settings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

TfmXAcqDyn* fmXAcqDyn = nullptr;
// Atomic, so another thread can ask whether the window is open without touching the pointer above.
std::atomic<bool> fmXAcqDynOpen = false;

// Indexes 0 to 7 colour the captures 1 to 8; index 8, black, is the one FillChart takes for the
// average.
const std::array<QColor, 9> CL_CHART = {QColor(0xFF, 0, 0),    QColor(0, 0x80, 0),    QColor(0, 0, 0xFF),
                                        QColor(0x80, 0, 0),    QColor(0xFF, 0, 0xFF), QColor(0x80, 0, 0x80),
                                        QColor(0x80, 0x80, 0), QColor(0, 0, 0x80),    QColor(0, 0, 0)};

namespace {

constexpr int kNoteLines = 4;
// Consecutive failed passes after which the plate counts as gone.
constexpr int kFailedPassLimit = 3;
// The macro only marks the text for translation; tr() is applied where the message is shown.
constexpr const char* kMsgSelectPair =
    QT_TRANSLATE_NOOP("TfmXAcqDyn", "Il faut sélectionner un pied gauche et un pied droit");

QColor PanelColour() {
    return QApplication::palette().color(QPalette::Window);
}

// A thumbnail: tag 1..8 left, 9..16 right; hands clicks and its menu to the window.
class TThumb : public QLabel {
public:
    TThumb(TfmXAcqDyn& w, int tag, QWidget* parent) : QLabel(parent), w_(w), tag_(tag) {
        // The tag carries both foot and number: tag 3 is named imLeft3 and tag 11 is named
        // imRight3.
        setObjectName(tag <= 8 ? QStringLiteral("imLeft%1").arg(tag)
                               : QStringLiteral("imRight%1").arg(tag - 8));
        setProperty("Tag", tag);
        setAlignment(Qt::AlignCenter);
    }
    std::function<void(int, QPoint)> popup;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Other buttons are ignored, so opening the menu with the right button leaves the
        // selection as it was.
        if (e->button() == Qt::LeftButton) w_.ThumbnailClick(tag_);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { w_.ThumbnailDoubleClick(tag_); }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (popup) popup(tag_, e->globalPos());
    }

private:
    TfmXAcqDyn& w_;
    int tag_;
};

// Fills a chart with one foot's curves: capture n titled n in CL_CHART[n - 1], the average
// "Moy" in black, twice as wide; the left axis shown unless `hideLeft`.
void FillChart(QChart& chart, const TFootCurves& fc, bool hideLeft) {
    // This also deletes the series, unlike removeAxis, which hands the axis back to the caller.
    chart.removeAllSeries();
    for (QAbstractAxis* a : chart.axes()) {
        chart.removeAxis(a);
        delete a; // removed axes stay the caller's
    }
    auto* ax = new QValueAxis;
    auto* ay = new QValueAxis;
    ax->setLabelFormat("%d");
    chart.addAxis(ax, Qt::AlignBottom);
    chart.addAxis(ay, Qt::AlignLeft);
    // The ranges start at 0..1, so a chart without curves still gets valid axes.
    double lo = 0, hi = 1;
    int maxX = 1;
    auto add = [&](const std::vector<double>& values, const QString& name, const QColor& colour, int width) {
        auto* s = new QLineSeries;
        s->setName(name);
        QPen pen(colour);
        pen.setWidth(width);
        s->setPen(pen);
        for (std::size_t k = 0; k < values.size(); ++k) {
            s->append(double(k), values[k]);
            hi = std::max(hi, values[k]);
            lo = std::min(lo, values[k]);
        }
        // The last index, not the count: 30 values end at x = 29. An empty curve gives -1 and
        // leaves the maximum unchanged.
        maxX = std::max(maxX, int(values.size()) - 1);
        // The series has to belong to the chart before an axis can be attached to it.
        chart.addSeries(s);
        s->attachAxis(ax);
        s->attachAxis(ay);
    };
    for (std::size_t n = 0; n < fc.curves.size(); ++n)
        add(fc.curves[n], QString::number(n + 1), CL_CHART[n], 1);
    if (!fc.average.empty()) add(fc.average, QStringLiteral("Moy"), CL_CHART[8], 2);
    ax->setRange(0, maxX);
    // Leaves 5 % of headroom above the highest point: a peak of 200 gives an axis up to 210.
    ay->setRange(lo, hi * 1.05);
    ay->setVisible(!hideLeft);
    chart.legend()->setVisible(false);
}

} // namespace

// ---- The window ----

TfmXAcqDyn::TfmXAcqDyn(QWidget* parent) : QDialog(parent) {
    setObjectName("fmXAcqDyn");
    setWindowTitle(tr("Acquisition dynamique multiple"));
    // The lists have their full length from the start and are indexed by slot; an unused slot
    // holds a null pointer or an empty result list.
    for (int f = 0; f < 2; ++f) {
        tabSList[std::size_t(f)].resize(MAX_IMAGES);
        SampleMax[std::size_t(f)].resize(MAX_IMAGES);
        lstRes[std::size_t(f)].resize(MAX_IMAGES);
    }
    theSelectG = new QFrame(this);
    theSelectG->setObjectName("theSelectG");
    theSelectD = new QFrame(this);
    theSelectD->setObjectName("theSelectD");
    for (QFrame* f : {theSelectG, theSelectD}) {
        f->setStyleSheet("background: #2060d0;");
        f->hide();
    }
    lbLeft = new QLabel(tr("PIED GAUCHE"), this);
    lbRight = new QLabel(tr("PIED DROIT"), this);
    for (QLabel* l : {lbLeft, lbRight}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    PopTypePied = new QMenu(this);
    PopTypePied->setObjectName("PopTypePied");
    QAction* toLeft = PopTypePied->addAction(tr("Pied gauche"));
    QAction* toRight = PopTypePied->addAction(tr("Pied droit"));
    QAction* del = PopTypePied->addAction(tr("Supprimer"));
    QAction* copy = PopTypePied->addAction(tr("Copier dans le presse papier"));
    QAction* save = PopTypePied->addAction(tr("Enregistrer dans un fichier"));
    toLeft->setObjectName("mnuPiedGauche");
    toRight->setObjectName("mnuPiedDroit");
    toLeft->setEnabled(false);
    toRight->setEnabled(false);
    // These turn the tag into foot and number, tag 11 into foot 2 and number 3. menuTag_ is read
    // when an action fires, so one menu serves all thumbnails.
    auto footOf = [](int tag) { return tag > 8 ? 2 : 1; };
    auto numOf = [](int tag) { return tag > 8 ? tag - 8 : tag; };
    // MoveCapture takes the foot the capture comes from, so "Pied gauche" passes 2 and "Pied
    // droit" passes 1.
    connect(toLeft, &QAction::triggered, this, [this, numOf] { MoveCapture(2, numOf(menuTag_)); });
    connect(toRight, &QAction::triggered, this, [this, numOf] { MoveCapture(1, numOf(menuTag_)); });
    connect(del, &QAction::triggered, this,
            [this, footOf, numOf] { DeleteCapture(footOf(menuTag_), numOf(menuTag_)); });
    connect(copy, &QAction::triggered, this,
            [this, footOf, numOf] { ImagePaint(footOf(menuTag_), numOf(menuTag_), "CLIPBOARD_COPY"); });
    connect(save, &QAction::triggered, this, [this, footOf, numOf] {
        const QString name = AskPictureFile ? AskPictureFile() : QString();
        if (!name.isEmpty() && !ImagePaint(footOf(menuTag_), numOf(menuTag_), name))
            Message(tr("L'image n'a pas pu être enregistrée : ") + name);
    });
    AskPictureFile = [this] {
        QFileDialog d(this, QString(), KXdocPath,
                      QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix("jpg");
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().front()
                                                                             : QString();
    };

    for (int t = 1; t <= 16; ++t) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("PImg%1").arg(t));
        panel->setFrameShape(QFrame::Box);
        panel->setAutoFillBackground(true);
        auto* thumb = new TThumb(*this, t, panel);
        thumb->popup = [this](int tag, QPoint at) { PopupAt(tag, at); };
        PImg[std::size_t(t - 1)] = panel;
        Thumbs[std::size_t(t - 1)] = thumb;
    }
    for (int i = 0; i < 8; ++i) {
        etiq[std::size_t(i)] = new QLabel(QString::number(i + 1), this);
        etiq[std::size_t(i)]->setObjectName(QStringLiteral("etiq%1").arg(i + 1));
        etiq[std::size_t(i)]->setAlignment(Qt::AlignCenter);
    }

    auto makeChart = [this](const char* name, const QString& title) {
        auto* chart = new QChart;
        chart->setTitle(title);
        chart->setBackgroundBrush(QApplication::palette().color(QPalette::Base));
        chart->legend()->setVisible(false);
        auto* view = new QChartView(chart, this);
        view->setObjectName(name);
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    };
    ChartPG = makeChart("ChartPG", tr("Pied gauche"));
    ChartPD = makeChart("ChartPD", tr("Pied droit"));

    // Control panel.
    cbGraph = new QComboBox(this);
    cbGraph->setObjectName("cbGraph");
    cbGraph->setAccessibleName(tr("Courbe affichée"));
    cbGraph->addItems({tr("Forces"), tr("Surfaces"), tr("P. maximales"), tr("P. moyennes")});
    P_Scanning = new QLabel(tr("ATTENTE ACQUISITION"), this);
    P_Scanning->setObjectName("P_Scanning");
    P_Scanning->setAlignment(Qt::AlignCenter);
    P_Scanning->setStyleSheet("background: #ffd000; color: black; font-weight: bold;");
    ed_Note = new QPlainTextEdit(this);
    ed_Note->setObjectName("ed_Note");
    ed_Note->setPlaceholderText(tr("Notes de la mesure"));
    ed_Note->setAccessibleName(ed_Note->placeholderText());
    btnValidate = new QPushButton(tr("Enregistrer la sélection"), this);
    btnValidate->setObjectName("btnValidate");
    btnMultiValidate = new QPushButton(tr("Enregistrement multiple"), this);
    btnMultiValidate->setObjectName("btnMultiValidate");
    btnClose = new QPushButton(tr("&Annuler"), this);
    btnClose->setObjectName("btnClose");
    btnClose->setDefault(true);
    btnPrint = new QPushButton(tr("Imprimer"), this);
    btnPrint->setObjectName("btnPrint");
    btnPrint->setToolTip(tr("Imprimer"));
    btnBut = new QPushButton(tr("Papillon"), this);
    btnBut->setObjectName("btnBut");
    btnBut->setToolTip(tr("Papillon"));
    btnMultiValidate->setVisible(modeExpert);
    pnlControl = new QWidget(this);
    pnlControl->setObjectName("pnlControl");
    auto* ctl = new QHBoxLayout(pnlControl);
    ctl->setContentsMargins(16, 4, 16, 4);
    auto column = [ctl](QWidget* a, QWidget* b) {
        auto* v = new QVBoxLayout;
        v->addWidget(a);
        if (b) v->addWidget(b);
        v->addStretch();
        ctl->addLayout(v);
    };
    for (QWidget* x : std::initializer_list<QWidget*>{cbGraph, P_Scanning, ed_Note, btnPrint, btnBut,
                                                      btnMultiValidate, btnValidate, btnClose})
        x->setParent(pnlControl);
    P_Scanning->setMinimumHeight(28);
    ed_Note->setMaximumWidth(420);
    column(cbGraph, P_Scanning);
    ctl->addWidget(ed_Note, 1);
    column(btnPrint, btnBut);
    ctl->addStretch();
    column(btnMultiValidate, nullptr);
    column(btnValidate, btnClose);

    connect(cbGraph, &QComboBox::currentIndexChanged, this, &TfmXAcqDyn::cbGraphChange);
    connect(btnValidate, &QPushButton::clicked, this, &TfmXAcqDyn::btnValidateClick);
    connect(btnMultiValidate, &QPushButton::clicked, this, &TfmXAcqDyn::btnMultiValidateClick);
    connect(btnClose, &QPushButton::clicked, this, &TfmXAcqDyn::btnCloseClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfmXAcqDyn::btnPrintClick);
    connect(ed_Note, &QPlainTextEdit::textChanged, this, [this] {
        // Keeps the note to its first four lines: six pasted lines lose the last two. The blocker
        // is needed because setPlainText emits textChanged and would call this handler again.
        if (ed_Note->blockCount() <= kNoteLines) return;
        const QStringList lines = ed_Note->toPlainText().split('\n').mid(0, kNoteLines);
        const QSignalBlocker block(ed_Note);
        ed_Note->setPlainText(lines.join('\n'));
        ed_Note->moveCursor(QTextCursor::End);
    });

    tmStart = new QTimer(this);
    tmStart->setSingleShot(true);
    tmStart->setInterval(250);
    connect(tmStart, &QTimer::timeout, this, [this] {
        // Only showEvent sets the tag to 1, and it is cleared here, so a stray timeout does not
        // start a second acquisition.
        if (tmStart->property("Tag").toInt() != 1) return;
        tmStart->setProperty("Tag", 0);
        ScanAcquisition();
    });

    // Without a plate the capture returns -1, which Step counts as a failed pass, so the loop ends
    // with a message instead of spinning.
    Capture = [](TSampleList& list) {
        return ActivePlate ? ActivePlate->createDynamicCapture(taDynamic, 100, 500, list) : -1;
    };
    RefreshCharts();
    connect(btnBut, &QPushButton::clicked, this, [this] {
        if (AcquisitionPorts.ShowCaptureButterfly && cptLeft > 0 && cptRight > 0)
            AcquisitionPorts.ShowCaptureButterfly(*this);
    });
    UpdateButtons();
    resize(1280, 900);
    fmXAcqDyn = this;
    fmXAcqDynOpen = true;
}

TfmXAcqDyn::~TfmXAcqDyn() {
    tmStart->stop();
    // A newer window may have taken over the pointer; then it and the flag are left alone.
    if (fmXAcqDyn == this) {
        fmXAcqDyn = nullptr;
        fmXAcqDynOpen = false;
    }
}

TCurveKind TfmXAcqDyn::Kind() const {
    // An empty combo box has index -1, which the clamp turns into the first kind.
    return TCurveKind(std::clamp(cbGraph->currentIndex(), 0, kCurveKinds - 1));
}

QString TfmXAcqDyn::Note() const {
    return ed_Note->toPlainText();
}

void TfmXAcqDyn::Message(const QString& text) {
    if (Prompt) Prompt(text, TPromptKind::Message, [](bool) {});
}

void TfmXAcqDyn::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be shown again after being hidden; the property limits this start-up to the
    // first show.
    if (tmStart->property("Started").toBool()) return;
    tmStart->setProperty("Started", true);
    endAcqui = false;
    {
        // Blocked so that going back to the first entry does not run cbGraphChange; the charts are
        // refreshed below anyway.
        const QSignalBlocker block(cbGraph);
        cbGraph->setCurrentIndex(0);
    }
    iSelLeft = iSelRight = -1;
    savedDrawRes_ = DrawRes;
    // In draw mode 8 the window works with DrawRes 4; done() sets it to 8 when the window closes.
    if (prefs::DrawMode == 8) DrawRes = 4;
    RefreshCharts();
    tmStart->setProperty("Tag", 1);
    tmStart->start();
}

// ---- Capture loop ----

void TfmXAcqDyn::ScanAcquisition() {
    // A second loop would share the counters and slots with the first, so a repeated call does
    // nothing.
    if (loopRunning_) return;
    cptLeft = cptRight = 0;
    loopRunning_ = true;
    P_Scanning->show();
    QueueStep(0);
}

void TfmXAcqDyn::QueueStep(int ms) {
    // With the window as context object, a queued step is dropped if the window is destroyed
    // first.
    QTimer::singleShot(ms, this, &TfmXAcqDyn::Step);
}

// One turn of the loop. Each path either queues the next step, leaves that to the delay timer, or
// clears loopRunning_; a new path must do one of these, or the loop stalls while btnPrintClick
// still takes it for running.
void TfmXAcqDyn::Step() {
    if (endAcqui) {
        loopRunning_ = false;
        if (pendingDone_ >= 0) done(pendingDone_);
        return;
    }
    try {
        // Status 2 is a print request from btnPrintClick. It is served here, between two captures,
        // and Status returns to 0 so that capturing resumes in the same step.
        if (Status == 2) {
            Status = 1;
            PrintSheet();
            Status = 0;
        }
        // The loop idles for lack of room only when both feet are full. With one foot full it goes
        // on, and AddCapture drops what comes in for that foot.
        if (Status != 0 || (cptLeft >= MAX_IMAGES && cptRight >= MAX_IMAGES) || !Capture) {
            QueueStep(100); // paused or full: idle until the window closes
            return;
        }
        P_Scanning->show();
        auto rec = std::make_unique<TSampleList>();
        // Tells done() that a capture is on the stack, so that closing waits for it to return.
        capturing_ = true;
        int r;
        try {
            r = Capture(*rec);
        } catch (...) {
            capturing_ = false;
            throw;
        }
        capturing_ = false;
        // The window was asked to close or the acquisition was stopped during the capture; this
        // pass is discarded.
        if (endAcqui) {
            loopRunning_ = false;
            if (pendingDone_ >= 0) done(pendingDone_);
            return;
        }
        // A negative result counts only while Status is 0, because a print request cancels the
        // running pass itself. Three failures in a row end the loop; two failures followed by a
        // good or an empty pass start again from zero.
        if (r < 0 && Status == 0) {
            if (++failedPasses_ >= kFailedPassLimit) {
                LoopFailed(TfmAcqui::tr(kMsgPlateSilent) + QStringLiteral(" (%1)").arg(r));
                return;
            }
        } else {
            failedPasses_ = 0;
        }
        if (r > 0 && rec->Count() > 0) {
            ++Passes;
            P_Scanning->hide();
            if (delaiAcqui > 0) {
                // No step is queued until the delay has run out, so pending_ cannot be overwritten
                // by another capture.
                pending_ = std::move(rec);
                QTimer::singleShot(delaiAcqui, this, [this] {
                    // The timer fires after Step has returned, out of reach of the handler below,
                    // so it needs its own.
                    try {
                        AddCapture(std::move(pending_));
                    } catch (const std::exception& e) {
                        LoopFailed(QString::fromUtf8(e.what()));
                        return;
                    }
                    P_Scanning->show();
                    QueueStep(0);
                });
                return;
            }
            AddCapture(std::move(rec));
            P_Scanning->show();
        }
        QueueStep(0);
    } catch (const std::exception& e) {
        LoopFailed(QString::fromUtf8(e.what()));
    }
}

// Ends the loop for good: no further step is queued. The captures already held stay in place and
// can still be selected, printed or saved.
void TfmXAcqDyn::LoopFailed(const QString& what) {
    capturing_ = false;
    loopRunning_ = false;
    endAcqui = true;
    LoopError = what;
    P_Scanning->setText(tr("ACQUISITION ARRÊTÉE"));
    P_Scanning->show();
    Message(tr("L'acquisition multiple s'est arrêtée :\n") + what);
    // If the window was waiting to close when the failure came, it closes now, since Step will not
    // run again to do it.
    if (pendingDone_ >= 0) done(pendingDone_);
}

int TfmXAcqDyn::StopAcquisition() {
    // Set before the cancel, so that the capture, once it returns, finds the loop already ended.
    endAcqui = true;
    if (ActivePlate) ActivePlate->CancelAcqui();
    return 0;
}

// Takes ownership of the frames and returns the foot they were stored under, or 0 when the list is
// empty or that foot has no free slot.
int TfmXAcqDyn::AddCapture(std::unique_ptr<TSampleList> rec) {
    if (!rec || rec->Count() == 0) return 0;
    // Whatever is not detected as the right foot is filed as left; the thumbnail menu can move it
    // afterwards.
    const int foot = rec->DetectWitchFoot() == tfRight ? 2 : 1;
    std::vector<TResultGlo> res = CaptureResults(*rec, Poids);
    QApplication::beep();
    if (Count(foot) >= MAX_IMAGES) {
        ++Dropped;
        return 0;
    }
    const std::size_t f = std::size_t(foot - 1);
    const int n = Count(foot) + 1;
    std::unique_ptr<TSample> max = rec->ComputeMax();
    // When no maximum picture can be computed, a copy of the first frame stands in, so a used slot
    // has a picture.
    if (!max) max = std::make_unique<TSample>((*rec)[0]);
    Calibrate(max->Buffer.data(), max->NbrCptX * max->NbrCptY, 1, 255);
    // Slots count from 0 and captures from 1: the third right capture goes to [1][2].
    tabSList[f][std::size_t(n - 1)] = std::move(rec);
    SampleMax[f][std::size_t(n - 1)] = std::move(max);
    lstRes[f][std::size_t(n - 1)] = std::move(res);
    // The count is raised only after the three lists are filled, because the charts and thumbnails
    // read as many slots as it says.
    Count(foot) = n;
    RefreshCharts();
    SelectBestStep(foot);
    ImagePaint(foot, n, QString());
    UpdateButtons();
    return foot;
}

// ---- Curves, selection ----

namespace {
// Copies the used slots only, so the empty ones behind them do not become curves or enter the
// average.
std::vector<std::vector<TResultGlo>> Held(const std::vector<std::vector<TResultGlo>>& all, int count) {
    return {all.begin(), all.begin() + std::clamp(count, 0, int(all.size()))};
}
} // namespace

void TfmXAcqDyn::RefreshCharts() {
    const bool hideLeft = Kind() == TCurveKind::Force;
    FillChart(*ChartPG->chart(), FootCurves(Held(lstRes[0], cptLeft), Kind()), hideLeft);
    FillChart(*ChartPD->chart(), FootCurves(Held(lstRes[1], cptRight), Kind()), hideLeft);
}

// Passes the present selection along with the curves and their average of the displayed kind, so
// the choice depends on what cbGraph shows.
void TfmXAcqDyn::SelectBestStep(int foot) {
    const TFootCurves fc = FootCurves(Held(lstRes[std::size_t(foot - 1)], Count(foot)), Kind());
    Sel(foot) = SelectBestCapture(Count(foot), Sel(foot), fc.curves, fc.average);
    PlaceFrames();
}

void TfmXAcqDyn::PlaceFrames() {
    auto place = [this](QFrame* frame, int foot) {
        const int sel = Sel(foot);
        // No selection (-1), or one beyond the count after a removal, hides the frame.
        if (sel <= 0 || sel > Count(foot)) {
            frame->hide();
            return;
        }
        const int tag = foot == 1 ? sel : sel + 8;
        QFrame* panel = PImg[std::size_t(tag - 1)];
        // The frame is 5 pixels larger than the thumbnail's panel on each side and is put beneath
        // it, so only its rim shows, as a border. A right selection of 3 has tag 11 and uses
        // PImg[10].
        frame->setGeometry(panel->geometry().adjusted(-5, -5, 5, 5));
        frame->setProperty("Tag", tag);
        frame->show();
        frame->lower();
    };
    place(theSelectG, 1);
    place(theSelectD, 2);
}

void TfmXAcqDyn::cbGraphChange(int) {
    RefreshCharts();
    // The best capture depends on the kind of curve, so a selection made by hand may change here.
    SelectBestStep(1);
    SelectBestStep(2);
}

void TfmXAcqDyn::ThumbnailClick(int tag) {
    const int foot = tag > 8 ? 2 : 1;
    const int n = tag > 8 ? tag - 8 : tag;
    // Empty thumbnails cannot be selected, which keeps a selection made here within the count.
    if (n < 1 || n > Count(foot)) return;
    Sel(foot) = n;
    PlaceFrames();
}

void TfmXAcqDyn::ThumbnailDoubleClick(int tag) {
    const int foot = tag > 8 ? 2 : 1;
    const int n = tag > 8 ? tag - 8 : tag;
    if (n < 1 || n > Count(foot) || !AcquisitionPorts.ShowCaptureZoom) return;
    // Qt delivers a press before the double click, so ThumbnailClick has already made this capture
    // the selected one.
    ZoomView(foot, Sel(foot));
}

void TfmXAcqDyn::ZoomView(int foot, int numImg) {
    if (AcquisitionPorts.ShowCaptureZoom) AcquisitionPorts.ShowCaptureZoom(*this, foot, numImg);
}

void TfmXAcqDyn::PopupAt(int tag, QPoint global) {
    const int foot = tag > 8 ? 2 : 1;
    const int n = tag > 8 ? tag - 8 : tag;
    if (n < 1 || n > Count(foot)) return; // the menu belongs to thumbnails that hold a capture
    menuTag_ = tag;
    // Only the move to the other foot is offered.
    PopTypePied->findChild<QAction*>("mnuPiedGauche")->setEnabled(tag > 8);
    PopTypePied->findChild<QAction*>("mnuPiedDroit")->setEnabled(tag <= 8);
    PopTypePied->popup(global);
}

// ---- Moving, deleting ----

void TfmXAcqDyn::MoveCapture(int fromFoot, int k) {
    // 3 - foot swaps 1 and 2. With three left and two right captures, moving left 1 puts it in
    // right slot 3, and left 2 and 3 become 1 and 2. Nothing happens when the other foot is full.
    const int to = 3 - fromFoot;
    if (k < 1 || k > Count(fromFoot) || Count(to) >= MAX_IMAGES) return;
    const std::size_t s = std::size_t(fromFoot - 1), d = std::size_t(to - 1);
    const std::size_t dst = std::size_t(Count(to));
    const std::size_t src = std::size_t(k - 1);
    tabSList[d][dst] = std::move(tabSList[s][src]);
    SampleMax[d][dst] = std::move(SampleMax[s][src]);
    lstRes[d][dst] = std::move(lstRes[s][src]);
    // Called after the contents have been moved out: it closes the gap and lowers the count of the
    // old foot, while the new foot's count is raised below.
    Remove(fromFoot, k);
    ++Count(to);
    // -1 is the value btnValidateClick tests for a missing selection.
    if (Count(fromFoot) == 0) Sel(fromFoot) = -1;
    RefreshCharts();
    SelectBestStep(1);
    SelectBestStep(2);
    RedrawThumbs(1);
    RedrawThumbs(2);
    UpdateButtons();
}

// Closes the gap in all three lists together, since they share the slot index. The empty element
// added at the end keeps their length at MAX_IMAGES. The caller checks n beforehand and corrects
// the selection afterwards.
void TfmXAcqDyn::Remove(int foot, int n) {
    const std::size_t f = std::size_t(foot - 1);
    const auto at = std::ptrdiff_t(n - 1);
    auto shift = [at](auto& list) {
        list.erase(list.begin() + at);
        list.emplace_back();
    };
    shift(tabSList[f]);
    shift(SampleMax[f]);
    shift(lstRes[f]);
    --Count(foot);
}

void TfmXAcqDyn::DeleteCapture(int foot, int n) {
    if (n < 1 || n > Count(foot)) return;
    Remove(foot, n);
    RefreshCharts();
    if (Count(foot) > 0)
        SelectBestStep(foot);
    else
        Sel(foot) = -1;
    PlaceFrames();
    // The whole row is drawn again, because the captures after the removed one have moved up a
    // place.
    RedrawThumbs(foot);
    UpdateButtons();
}

// Hands the frames over to the caller. The count, the maximum picture and the results stay, so the
// thumbnail remains, but a second call for the same slot returns null.
std::unique_ptr<TSampleList> TfmXAcqDyn::TakeCapture(int foot, int n) {
    if (foot < 1 || foot > 2 || n < 1 || n > MAX_IMAGES) return nullptr;
    return std::move(tabSList[std::size_t(foot - 1)][std::size_t(n - 1)]);
}

void TfmXAcqDyn::UpdateButtons() {
    // Printing, saving and the butterfly view work on a pair, so they need at least one capture of
    // each foot.
    const bool both = cptLeft > 0 && cptRight > 0;
    btnPrint->setEnabled(both && bool(AcquisitionPorts.PrintMultiDyn));
    btnValidate->setEnabled(both);
    btnMultiValidate->setEnabled(both && bool(StorePair));
    btnBut->setEnabled(both && bool(AcquisitionPorts.ShowCaptureButterfly));
}

// ---- Pictures ----

void TfmXAcqDyn::RedrawThumbs(int foot) {
    // Goes through all slots, not just the used ones, so that thumbnails emptied by a move or
    // removal are blanked.
    for (int n = 1; n <= MAX_IMAGES; ++n)
        ImagePaint(foot, n, QString());
}

// The file name selects the target: empty draws the thumbnail, CLIPBOARD_COPY fills the clipboard,
// anything else is a path. A thumbnail without a capture is painted blank and still returns true;
// the other two return false.
bool TfmXAcqDyn::ImagePaint(int theFoot, int numImg, const QString& strFileName) {
    if (theFoot < 1 || theFoot > 2 || numImg < 1 || numImg > MAX_IMAGES) return false;
    const TSample* img = SampleMax[std::size_t(theFoot - 1)][std::size_t(numImg - 1)].get();
    if (strFileName.isEmpty()) {
        // Foot 2, capture 3 gives index 8 + 3 - 1 = 10.
        QLabel* thumb = Thumbs[std::size_t((theFoot - 1) * 8 + numImg - 1)];
        QImage pic(thumb->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        pic.fill(PanelColour());
        if (img && numImg <= Count(theFoot)) DrawSampleNormal(pic, *img);
        thumb->setPixmap(QPixmap::fromImage(pic));
        return true;
    }
    if (!img) return false;
    const QImage pic = CapturePicture(theFoot, numImg);
    if (pic.isNull()) return false;
    if (strFileName == QLatin1String("CLIPBOARD_COPY")) {
        QApplication::clipboard()->setImage(pic);
        return true;
    }
    // Any suffix other than bmp, or none, is written as JPEG.
    const bool bmp = QFileInfo(strFileName).suffix().toLower() == QLatin1String("bmp");
    // QSaveFile writes beside the target and replaces it on commit, so a failed save leaves an
    // existing file as it was.
    QSaveFile file(strFileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!pic.save(&file, bmp ? "BMP" : "JPG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QImage TfmXAcqDyn::CapturePicture(int theFoot, int numImg) const {
    if (theFoot < 1 || theFoot > 2 || numImg < 1 || numImg > MAX_IMAGES) return {};
    const TSample* img = SampleMax[std::size_t(theFoot - 1)][std::size_t(numImg - 1)].get();
    if (!img || img->NbrCptY == 0) return {};
    const int h = 500;
    // The height is fixed and the width follows the cells: 32 x 64 cells give 250 x 500.
    const int w = std::max(1, int(vantri::RoundHalfEven(500.0 * img->NbrCptX / img->NbrCptY)));
    QImage pic(w, h, QImage::Format_RGB32);
    // The palette is shared with the screen, so it is switched to printer colours for this drawing
    // only. Both the fill and the sample must come before RestorePalette.
    if (curPalette) {
        curPalette->SavePalette();
        curPalette->SetPrinterColors();
    }
    pic.fill(curPalette ? ColorToQColor(curPalette->Colors[clColorBack]) : QColor(Qt::white));
    DrawSampleNormal(pic, *img);
    if (curPalette) curPalette->RestorePalette();
    return pic;
}

QImage TfmXAcqDyn::ChartPicture(int theFoot, QSize size) const {
    QChart* chart = (theFoot == 1 ? ChartPG : ChartPD)->chart();
    QImage pic(size, QImage::Format_RGB32);
    pic.fill(Qt::white);
    // The print look: white background, drawn off screen at the picture's size.
    const QBrush before = chart->backgroundBrush();
    // The chart on screen is itself resized and recoloured for the drawing, so its size and
    // background are kept to be put back afterwards.
    const QSizeF oldSize = chart->size();
    chart->setBackgroundBrush(Qt::white);
    chart->resize(size);
    {
        QPainter painter(&pic);
        painter.setRenderHint(QPainter::Antialiasing);
        chart->scene()->render(&painter, QRectF(QPointF(0, 0), size), chart->sceneBoundingRect());
    }
    chart->resize(oldSize);
    chart->setBackgroundBrush(before);
    return pic;
}

// ---- Printing ----

void TfmXAcqDyn::btnPrintClick() {
    if (!(cptLeft > 0 && cptRight > 0) || !AcquisitionPorts.PrintMultiDyn) return;
    if (loopRunning_) {
        // Cutting the pass short spares waiting for a step on the plate. Status 2 keeps its
        // negative result from counting as a plate failure.
        if (ActivePlate && capturing_) ActivePlate->CancelAcqui();
        Status = 2; // the loop prints at its next step
        return;
    }
    Status = 1;
    PrintSheet();
    Status = 0;
}

bool TfmXAcqDyn::PrintSheet() {
    // Below 1 covers both the -1 of no selection and 0.
    if (!AcquisitionPorts.PrintMultiDyn || iSelLeft < 1 || iSelRight < 1) return false;
    TMultiDynSheet sheet;
    sheet.left = CapturePicture(1, iSelLeft);
    sheet.right = CapturePicture(2, iSelRight);
    // The charts at the shape of their place on the sheet.
    sheet.leftChart = ChartPicture(1, QSize(1100, 310));
    sheet.rightChart = ChartPicture(2, QSize(1100, 310));
    try {
        AcquisitionPorts.PrintMultiDyn(sheet);
    } catch (const std::exception& e) {
        Message(tr("Impression impossible :\n") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// ---- Exits ----

void TfmXAcqDyn::btnValidateClick() {
    if (iSelLeft == -1 || iSelRight == -1) {
        Message(TfmXAcqDyn::tr(kMsgSelectPair));
        return;
    }
    // Ends the loop before the window closes; the chosen numbers stay in iSelLeft and iSelRight.
    StopAcquisition();
    done(QDialog::Accepted);
}

void TfmXAcqDyn::btnMultiValidateClick() {
    // The loop stops first, so the captures do not change under the pairs dialog. It is not
    // restarted when that dialog is aborted: this window then stays open with what it holds.
    StopAcquisition();
    auto* dlg = new TfmSaveMultiWP(*this, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(dlg, &QDialog::finished, this, [this](int result) {
        if (result != mrAbortPairs) done(QDialog::Accepted);
    });
    dlg->open();
}

void TfmXAcqDyn::btnCloseClick() {
    if (!Prompt) {
        StopAcquisition();
        done(QDialog::Rejected);
        return;
    }
    // The answer may come after the window is gone, hence the guarded pointer. Capturing goes on
    // while the question is open and stops only on yes.
    QPointer<TfmXAcqDyn> self(this);
    Prompt(tr("Voulez-vous quitter ?"), TPromptKind::Question, [self](bool ok) {
        if (!self || !ok) return;
        self->StopAcquisition();
        self->done(QDialog::Rejected);
    });
}

void TfmXAcqDyn::reject() {
    // Escape and the title bar's close button arrive here in a QDialog, so they ask the same
    // question as the button.
    btnCloseClick();
}

void TfmXAcqDyn::done(int r) {
    // Closing during a capture would pull the window from under the running Step. The result is
    // stored instead, and Step calls done() again once the capture has returned.
    if (capturing_) {
        // The pass being captured returns first; the loop then closes the window.
        pendingDone_ = r;
        StopAcquisition();
        return;
    }
    // -1 means that no close is waiting; dialog results passed here are expected to be 0 or more.
    pendingDone_ = -1;
    endAcqui = true;
    tmStart->stop();
    if (prefs::DrawMode == 8) DrawRes = 8;
    QDialog::done(r);
}

// ---- Layout ----

void TfmXAcqDyn::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int W = width(), H = height();
    const int capH = 0, ctrlH = 110;
    // Charts get 40 % of the height, the control bar 110 pixels, and the two thumbnail rows share
    // the rest. At 1280 x 900 a row is 215 high, leaving 165 for a thumbnail; its width is 1024 /
    // 8 = 128. Without a plate the shape is square, so 128 x 128 with gaps of 28.
    const int panelH = std::max(0, int(vantri::RoundHalfEven((double(H) - ctrlH - capH - 0.4 * H) / 2)));
    int th = std::max(1, panelH - 50);
    int tw = std::max(1, int(vantri::RoundHalfEven((W - 256) / 8.0)));
    const int nx = ActivePlate && ActivePlate->InterfaceInitialized ? ActivePlate->GetNbCapX() : 1;
    const int ny = ActivePlate && ActivePlate->InterfaceInitialized ? ActivePlate->GetNbCapY() : 1;
    const int hr = int(vantri::RoundHalfEven(double(tw) * nx / std::max(ny, 1)));
    if (hr <= th)
        th = std::max(1, hr);
    else
        tw = std::max(1, int(vantri::RoundHalfEven(double(th) * ny / std::max(nx, 1))));
    const int gap = int(vantri::RoundHalfEven((W - 8.0 * tw) / 9));
    for (int row = 0; row < 2; ++row) {
        const int top = capH + row * panelH;
        QLabel* head = row == 0 ? lbLeft : lbRight;
        head->setGeometry(gap, top + 4, 200, 20);
        for (int i = 0; i < 8; ++i) {
            QFrame* panel = PImg[std::size_t(row * 8 + i)];
            panel->setGeometry(gap + i * (tw + gap) - 2, top + 26, tw + 4, th + 4);
            Thumbs[std::size_t(row * 8 + i)]->setGeometry(2, 2, tw, th);
            // The numbers are placed once, under the upper row.
            if (row == 0) etiq[std::size_t(i)]->setGeometry(panel->x(), top + 26 + th + 6, tw + 4, 16);
        }
    }
    const int chartTop = capH + 2 * panelH;
    const int chartH = std::max(0, H - ctrlH - chartTop);
    // With 16 pixels at each side and 32 between, a width of 1280 gives two charts of 608, at x =
    // 16 and x = 656.
    const int half = (W - 64) / 2;
    ChartPG->setGeometry(16, chartTop, half, chartH);
    ChartPD->setGeometry(16 + half + 32, chartTop, W - 64 - half, chartH);
    pnlControl->setGeometry(0, H - ctrlH, W, ctrlH);
    // The thumbnails are pixmaps made for the label's size, so they are drawn anew after each
    // resize.
    for (int f = 1; f <= 2; ++f)
        RedrawThumbs(f);
    PlaceFrames();
}
