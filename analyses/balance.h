#pragma once
// The balance view (TfmBalance, docked into the acquisition page's balance tab): the live
// left / right load split of a patient standing on the plate, two gauges with the share of the
// load on each half of the plate, and for each side the maximum, mean and minimum since the
// last reset with a range bar per side. Nothing is stored; the print button prints the balance
// report through AnalysesPorts.PrintBalance, which the program sets.
#include "results/balance.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QTableWidget;
class QTimer;
class QToolButton;
class TSample;

// The chart behind the gauges: the bottom axis from -15 to 15 (hidden), the left axis up to
// 120 "%", the left range bar at -10.0 and the right one at +9.0.
class TBalanceChart : public QWidget {
public:
    using QWidget::QWidget;
    const TBalanceHistory* History = nullptr; // not owned
    QColor from = QColor(255, 255, 255), to = QColor(225, 232, 245);
    // Printer look: a white background.
    bool PrintLook = false;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A vertical gauge of 0..100.
class TBalanceGauge : public QWidget {
public:
    using QWidget::QWidget;
    QColor Colour;
    int Value = 0;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TfmBalance : public QWidget {
    Q_OBJECT
public:
    // Docks into `balanceTab` (the acquisition page's balance tab) when given.
    explicit TfmBalance(QWidget* balanceTab = nullptr);
    ~TfmBalance() override;

    // Gauges to 0, histories and bars cleared, value cells emptied, minima 100 and maxima 0.
    void InitCalculs();
    void B_StartClick();
    void B_RAZClick();
    void B_PrintClick();
    // One live frame (the timer's work): reads the live image and adds its shares.
    void tmAcqTimer();
    // Adds one frame's shares to the view (what the timer does after reading the image).
    void AddFrame(const TBalanceShares& s);
    bool Running() const { return running_; }
    // What the balance report prints of the view: its histories, the chart at its size.
    TBalanceSheet Sheet() const;

    // Not a port: the message, which the registration hands to the main window (a test seam).
    // Shows the positioning message.
    std::function<void(const QString&)> ShowMessage;

    bool MsgFeet = false;
    TBalanceHistory History;
    TBalanceChart* chP;
    TBalanceGauge *GaugeG, *GaugeD;
    QTableWidget *sgResG, *sgResD;
    QToolButton *B_Start, *B_RAZ, *B_Print;
    QTimer* tmAcq;
    QWidget* pnGraph;

    // Enables the buttons by the plate's state and the print hook.
    void RefreshButtons();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ShowGrids();
    QWidget* area_;
    bool running_ = false;
};

// The window of the run (a value of the run, not a setting).
extern TfmBalance* fmBalance;

inline constexpr const char* kMsgBalanceFeet = "Positionnez le patient en appui bi-podal !";
