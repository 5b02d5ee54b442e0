#pragma once
// TfmPreview: the program's own preview window for reports: a maximised modal window with a
// toolbar (whole page and page width zoom, previous page, page number box with the page
// count, next page, print) over the page viewer, which shows the report's pages as they will
// print. Each page shows in its own orientation.
//
// Created anew for each preview by its caller (DoPrint, the real-size print, the record
// prints), given its report, shown modally once, and deleted when it closes; the global
// fmPreview points at the most recent window and is cleared when that window goes.
#include "reports/reportmodel.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class TPageViewer;

class TfmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfmPreview(QWidget* parent = nullptr); // window created: maximised
    ~TfmPreview() override;

    // Assigns the report (copied) and generates its pages into the viewer.
    void SetReport(const TReport& report);
    const TReport& Report() const { return report_; }
    // Shows the window modally; it deletes itself when closed.
    int ShowModal();

    // Viewer actions of the toolbar and the keys.
    void FirstPage();
    void LastPage();
    void PriorPage();
    void NextPage();
    void GotoPage(int page);
    int CurrentPage() const;
    int PageCount() const;
    // Enter in the page box: goes to the page typed; an empty box is ignored.
    void PageBoxEnter();
    // "Imprimer": prints the report (print dialog, then the printer).
    void PrintClick();

    QFrame* P_Titre;
    QToolButton *spbPreviewWhole, *spbPreviewWidth, *spbPreviewPrior, *spbPreviewNext, *spbPreviewPrint,
        *bEmail;
    QLineEdit* mskPreviewPage;
    QLabel* lPageCount;
    TPageViewer* ppViewer1;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void ViewerChanged();
    void SyncZoomButtons();
    bool HandleKey(int key);

    TReport report_;
};

// The most recent preview window; null once it has closed.
extern TfmPreview* fmPreview;
