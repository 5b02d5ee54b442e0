#pragma once
// Patient lists (per prescriber, pathology or profession) and the statistics window
// (patients, examinations and measurements counted per pathology, shoe size, prescriber or
// profession, for all patients, men or women, optionally in a registration-date range and
// for the current user's patients).
//
// The statements are built by StatStatement / ListStatement and run with bound values
// (dates, user key, filter text); the windows keep what they show in plain rows
// (TStatRow, TListRow, app/core/statistics.h), which printing reads.
//
// Ownership: both windows are created for one showing and delete themselves when closed;
// they refer to the database module without owning it.
#include "app/core/statistics.h"
#include "app/dialogs/messages.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class TF_Data;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlDatabase;
class QStandardItemModel;
class QTableView;

class TfmList : public QDialog {
    Q_OBJECT
public:
    explicit TfmList(TF_Data& data, QWidget* parent = nullptr);
    // Prepares the list of the kind and shows the window modally.
    int ShowModal(TLst TypeLst);
    // Prepares the list without showing the window.
    void Prepare(TLst TypeLst);
    void edFilterChange();
    void btPrintClick();

    TLst CurTypeLst = lstPres;
    std::vector<TListRow> Rows;
    QLineEdit* edFilter;
    QTableView* dbgPres;
    QTableView* dbgPath;
    QPushButton* btPrint;

private:
    void Fill();
    TF_Data& data_;
    QStandardItemModel* presModel_;
    QStandardItemModel* pathModel_;
};

// The statistics window's bar chart: one series of rows, bar width 60 %, labels as values
// or percentages of the series' total.
class TStatChart : public QWidget {
public:
    using QWidget::QWidget;
    const std::vector<TStatRow>* Rows = nullptr; // not owned
    QColor SeriesColour = QColor(255, 0, 0);
    bool Percent = true;
    bool OneDecimal = true; // "##0.0 %" for all patients, "##0.# %" for men or women
    bool Labels = true;
    bool Colourful = false;
    bool View3D = false;
    // Label of a bar.
    QString LabelOf(const TStatRow& r, bool oneDecimal) const;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TfmStat : public QDialog {
    Q_OBJECT
public:
    explicit TfmStat(TF_Data& data, QWidget* parent = nullptr);
    // Sets CurType, runs GenereStat and shows the window modally.
    int ShowModal(TStat StatType);
    // Builds and opens the statements of the current kind; false (display unchanged) when
    // the database refuses them.
    bool GenereStat();
    void rbAllClick();
    void rbGraphClick();
    void cbDateClick();
    void B_ValidFiltreClick();
    void btPrintClick();

    // The filter of the current options: date range from the edits when ticked, user filter.
    TStatFilter CurrentFilter() const;

    TStat CurType = tsPath;
    // Rows of the three statements (all, men, women); the sex statements are empty for the
    // prescriber kind.
    std::vector<TStatRow> StatAll, StatMale, StatFemale;

    QLineEdit* NbPat;
    QLineEdit* NbExa;
    QLineEdit* NbMes;
    QRadioButton* rbGraph;
    QRadioButton* rbList;
    TStatChart* ch;
    QCheckBox* cb3D;
    QCheckBox* cbPercent;
    QCheckBox* cbLib;
    QCheckBox* cbColor;
    QRadioButton* rbAll;
    QRadioButton* rbMale;
    QRadioButton* rbFemale;
    QTableView* dbg;
    QCheckBox* cbDate;
    QLineEdit* meDateDeb;
    QLineEdit* meDateFin;
    QPushButton* B_ValidFiltre;
    QPushButton* btPrint;

    // The rows of the ticked sex button.
    const std::vector<TStatRow>& Shown() const;

private:
    TF_Data& data_;
    QStandardItemModel* listModel_;
};
