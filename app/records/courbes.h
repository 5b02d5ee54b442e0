#pragma once
// TfmCourbes ("Courbes"): the weight, height, body-mass index and shoe size of the current
// patient over his examinations, one curve at a time, drawn with Qt Charts. The curves are
// filled again only when the dialog is opened for another patient (CurID).
//
// Ownership: the dialog owns its chart and series (Qt parents); fmCourbes points at the
// instance the start-up created.
#include "app/records/patient.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QChart;
class QChartView;
class QLineSeries;
class QRadioButton;
class QValueAxis;

class TfmCourbes : public QDialog {
    Q_OBJECT
public:
    explicit TfmCourbes(QWidget* parent = nullptr);
    ~TfmCourbes() override;

    // Fills the curves when needed, selects curve `typeCourbe` (0 weight, 1 height, 2 body-mass
    // index, 3 shoe size) and shows the dialog modally; the modal result.
    int ShowModal(int typeCourbe);
    // The curves of the current patient (nothing when they are already his).
    void InitCourbes();
    // Selection of a curve: chart title, the only series shown, left axis title and ranges.
    void rgCourbesClick(int index);

    int CurID = -1; // PK_PAT the curves were last filled for
    QChart* chart;
    QChartView* chartView;
    QValueAxis* axisX;
    QValueAxis* axisY;
    std::array<QLineSeries*, 4> series{};
    std::array<QRadioButton*, 4> rgCourbes{};

private:
    QButtonGroup* group_;
};

// The window of the run (a value of the run, not a setting).
extern TfmCourbes* fmCourbes;
