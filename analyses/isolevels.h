#pragma once
// The iso-pressure levels: the three class bounds datasettings::IsoPC1 >= IsoPC2 >= IsoPC3
// (percent of the image maximum) of the iso draw mode, their editing rules, their place in the
// main settings file ([IsoPression] PC1, PC2, PC3), and the small tool window TF_Iso that
// edits them.
//
// F_Iso is created at start-up and lives for the run; the analysis host opens it under its
// load button, and every change redraws the active analysis screen at once. Its three colour
// panels show the iso colours and are what the prints use as the iso legend colours.
#include "model/color.h"

#include "model/hookstate.h"

#include <QDialog>
#include <QPoint>
#include <array>
#include <functional>

class QFrame;
class QPushButton;
class QSpinBox;

// Sets level 1, 2 or 3 to `value` (0..100) keeping the order IsoPC1 >= IsoPC2 >= IsoPC3: a
// value crossing its neighbour takes the neighbour's value. Returns the value stored.
int SetIsoLevel(int level, int value);
// Levels 75, 50, 0.
void ResetIsoLevels();
// [IsoPression] of the settings file: read when the file exists, written (PC1, PC2, PC3) only
// into an existing file.
void ReadIsoLevels(const QString& iniFile);
void WriteIsoLevels(const QString& iniFile);

class TF_Iso : public QDialog {
    Q_OBJECT
public:
    explicit TF_Iso(QWidget* parent = nullptr); // FormCreate
    ~TF_Iso() override;

    // The colour of panel 1..3 (the options dialog's iso colours).
    void SetPanelColor(int panel, TColor c);
    TColor PanelColor(int panel) const;
    std::array<QColor, 3> IsoColours() const;

    // A level changed redraws through AnalysesPorts.IsoRedraw; the window opens under
    // AnalysesPorts.IsoLoadButtonOrigin (unset: left in place).

    bool ControlsEnable = false;
    bool valChange = false;

    QFrame *P_Iso1, *P_Iso2, *P_Iso3;
    QSpinBox *eIso1, *eIso2, *eIso3;
    QPushButton* btnDefault;

    void eIsoChange(int level);
    void btnDefaultClick();

protected:
    void showEvent(QShowEvent* e) override;
    // Closing (hiding): the levels are written when one changed since the window showed.
    void hideEvent(QHideEvent* e) override;

private:
    void ShowLevels();
    std::array<TColor, 3> colours_{};
};

// The window of the run (a value of the run, not a setting).
extern TF_Iso* F_Iso;
