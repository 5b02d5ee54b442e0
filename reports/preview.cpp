/*
 * Runs the preview dialog: it keeps its own copy of a report, hands it to the page viewer and
 * steers that viewer from the toolbar, the page box and the keyboard. Page moves by button, key or
 * box go through GotoPage, which bounds the number, and ViewerChanged then rewrites the page box
 * and the count. Keys arrive by two ways, keyPressEvent for the window and eventFilter for the
 * page box and the viewer, and both end in HandleKey. SetReport comes before ShowModal, as the
 * window opens empty otherwise.
 */
#include "reports/preview.h"

#include "reports/pageviewer.h"
#include "reports/printcore.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

TfmPreview* fmPreview = nullptr;

namespace {

QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                         int width) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setFixedSize(width, 66);
    b->setAutoRaise(true);
    // Buttons never take the focus, so a click does not draw the page keys away from the window.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Closing deletes the object, so it must be created with new and not be touched once ShowModal has
// returned.
TfmPreview::TfmPreview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Aperçu avant impression"));
    fmPreview = this;

    P_Titre = new QFrame(this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    P_Titre->setFixedHeight(66);
    P_Titre->setAutoFillBackground(true);
    QPalette pal = P_Titre->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::white);
    P_Titre->setPalette(pal);
    QFont bold = P_Titre->font();
    bold.setBold(true);
    bold.setPixelSize(24);
    P_Titre->setFont(bold);
    // The bar can hold the focus itself: a frame ignores keys, which then climb to the dialog's
    // keyPressEvent instead of staying in the page box.
    P_Titre->setFocusPolicy(Qt::StrongFocus);

    spbPreviewWhole = SpeedButton(P_Titre, "spbPreviewWhole", QStringLiteral("▣"), tr("Zoom à la page"), 66);
    spbPreviewWidth =
        SpeedButton(P_Titre, "spbPreviewWidth", QStringLiteral("↔"), tr("Zoom à la largeur"), 66);
    // Auto-exclusive buttons under one parent form a group, in which checking one zoom button
    // releases the other.
    for (QToolButton* b : {spbPreviewWhole, spbPreviewWidth}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    spbPreviewWhole->setChecked(true);
    spbPreviewPrior = SpeedButton(P_Titre, "spbPreviewPrior", QStringLiteral("◀"), QString(), 66);
    auto* pagePanel = new QWidget(P_Titre);
    pagePanel->setFixedWidth(53);
    mskPreviewPage = new QLineEdit(pagePanel);
    mskPreviewPage->setObjectName(QStringLiteral("mskPreviewPage"));
    mskPreviewPage->setMaxLength(5);
    // 0 is accepted because the box itself shows 0 while there is no page; GotoPage bounds
    // whatever is typed.
    mskPreviewPage->setValidator(new QIntValidator(0, 99999, mskPreviewPage));
    mskPreviewPage->setFocusPolicy(Qt::ClickFocus);
    mskPreviewPage->setAlignment(Qt::AlignCenter);
    auto* pageLayout = new QVBoxLayout(pagePanel);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(mskPreviewPage);
    lPageCount = new QLabel(P_Titre);
    lPageCount->setObjectName(QStringLiteral("lPageCount"));
    spbPreviewNext = SpeedButton(P_Titre, "spbPreviewNext", QStringLiteral("▶"), QString(), 66);
    spbPreviewPrint = SpeedButton(P_Titre, "spbPreviewPrint", tr("Imprimer"), tr("Imprimer"), 132);
    bEmail = SpeedButton(P_Titre, "bEmail", QStringLiteral("@"), tr("Envoyer par mail"), 66);
    bEmail->hide();

    auto* bar = new QHBoxLayout(P_Titre);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    for (QWidget* w : std::initializer_list<QWidget*>{spbPreviewWhole, spbPreviewWidth, spbPreviewPrior,
                                                      pagePanel, lPageCount, spbPreviewNext, spbPreviewPrint})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(bEmail);

    ppViewer1 = new TPageViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setZoomMode(TPageViewer::FitInView);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(P_Titre);
    layout->addWidget(ppViewer1, 1);

    connect(ppViewer1, &TPageViewer::previewChanged, this, &TfmPreview::ViewerChanged);
    connect(spbPreviewWhole, &QToolButton::clicked, this, [this] {
        ppViewer1->setZoomMode(TPageViewer::FitInView);
        P_Titre->setFocus();
    });
    connect(spbPreviewWidth, &QToolButton::clicked, this, [this] {
        ppViewer1->setZoomMode(TPageViewer::FitToWidth);
        P_Titre->setFocus();
    });
    connect(spbPreviewPrior, &QToolButton::clicked, this, &TfmPreview::PriorPage);
    connect(spbPreviewNext, &QToolButton::clicked, this, &TfmPreview::NextPage);
    connect(spbPreviewPrint, &QToolButton::clicked, this, &TfmPreview::PrintClick);
    // Without the filters the line edit and the scroll area would keep the arrow keys for the text
    // cursor and for scrolling.
    mskPreviewPage->installEventFilter(this);
    ppViewer1->installEventFilter(this);
    setWindowState(Qt::WindowMaximized);
}

// Child widgets are otherwise deleted by the QWidget base, which runs after report_ has been
// destroyed, while the viewer still points at it.
TfmPreview::~TfmPreview() {
    // The viewer goes before the report it shows.
    delete ppViewer1;
    ppViewer1 = nullptr;
    // A newer preview may have taken the global over; only the window it names clears it.
    if (fmPreview == this) fmPreview = nullptr;
}

void TfmPreview::SetReport(const TReport& report) {
    report_ = report;
    // The viewer gets the address of the member, not of the caller's report, so the caller's one
    // may go once this returns.
    ppViewer1->setReport(&report_);
    // Generation runs in the viewer: the page box is disabled and the cursor busy meanwhile.
    mskPreviewPage->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ppViewer1->updatePreview();
    QApplication::restoreOverrideCursor();
    mskPreviewPage->setEnabled(true);
    ViewerChanged();
}

int TfmPreview::ShowModal() {
    return exec();
}

void TfmPreview::ViewerChanged() {
    mskPreviewPage->setText(QString::number(CurrentPage()));
    lPageCount->setText(QStringLiteral(" / ") + QString::number(PageCount()) + QLatin1Char(' '));
}

int TfmPreview::CurrentPage() const {
    return ppViewer1->currentPage();
}

int TfmPreview::PageCount() const {
    return ppViewer1->pageCount();
}

// ViewerChanged is called here as well because the viewer emits nothing when the page stays the
// same: 12 typed on page 3 of 3 is bounded to 3, and the box must be rewritten from 12 to 3. With
// no page the call does nothing.
void TfmPreview::GotoPage(int page) {
    if (PageCount() == 0) return;
    ppViewer1->setCurrentPage(std::clamp(page, 1, PageCount()));
    ViewerChanged();
}

void TfmPreview::FirstPage() {
    GotoPage(1);
}
void TfmPreview::LastPage() {
    GotoPage(PageCount());
}
void TfmPreview::PriorPage() {
    GotoPage(CurrentPage() - 1);
}
void TfmPreview::NextPage() {
    GotoPage(CurrentPage() + 1);
}

void TfmPreview::PageBoxEnter() {
    bool ok = false;
    const int page = mskPreviewPage->text().trimmed().toInt(&ok);
    if (ok) GotoPage(page);
}

void TfmPreview::PrintClick() {
    // A print that fails is reported; the window stays usable.
    try {
        PrintToPrinter(report_, this);
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(),
                             tr("Impossible d'imprimer le rapport.\n") + QString::fromLocal8Bit(e.what()));
    }
}

// Qt refuses to uncheck the checked button of an exclusive group, so when the mode has changed to
// page width the first line has no effect and the second, checking its button, releases the other.
void TfmPreview::SyncZoomButtons() {
    spbPreviewWhole->setChecked(ppViewer1->zoomMode() == TPageViewer::FitInView);
    spbPreviewWidth->setChecked(ppViewer1->zoomMode() == TPageViewer::FitToWidth);
}

void TfmPreview::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) SyncZoomButtons();
}

// True means the key is used up, even when the page cannot move because it is the first or last
// one.
bool TfmPreview::HandleKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        PriorPage();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        NextPage();
        return true;
    case Qt::Key_Home:
    case Qt::Key_Up:
        FirstPage();
        return true;
    case Qt::Key_End:
    case Qt::Key_Down:
        LastPage();
        return true;
    default:
        return false;
    }
}

void TfmPreview::keyPressEvent(QKeyEvent* e) {
    if (HandleKey(e->key())) return;
    QDialog::keyPressEvent(e);
}

bool TfmPreview::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter is tested before the shared keys and swallowed, so the dialog does not act on it
        // as well.
        if (watched == mskPreviewPage && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            PageBoxEnter();
            return true;
        }
        // Keys are previewed by the window before its controls.
        if (HandleKey(k->key())) return true;
    }
    return QDialog::eventFilter(watched, e);
}
