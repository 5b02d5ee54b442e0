#pragma once
// The measuring palette "Mesures": a tool window that creates annotation and measuring shapes
// in the annotation manager the opening screen lends it, edits comment texts, and on closing
// stores the manager's shapes in the ANNOTATION row of the loaded measurement.
//
// Ownership: the palette borrows its manager and the measured image; it refers to the
// database module and the host without owning them.
#include "analysis/annotations.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TF_Data;
class TfmAnalyse;

// The length scales of videos and scans (millimetres per pixel) from [Video] and [Scan]
// "Etalon" of the main settings file: 0 and 0.91 without the file, and for a value that is
// not a non-negative number.
void ReadEtalons(float& video, float& scan);

inline constexpr std::uint8_t tAnalyse = 0;
inline constexpr std::uint8_t tAnaDyn = 1;
inline constexpr std::uint8_t tScan = 3;

class TfmToolMesure : public QWidget {
    Q_OBJECT
public:
    TfmToolMesure(TF_Data* data, TfmAnalyse* host, QWidget* parent = nullptr); // FormCreate

    TObjMan* ObjMan = nullptr;
    std::uint8_t typeActif = tAnalyse;
    const TSample* RefSample = nullptr;
    SampleDrawContext RefSDC;
    std::uint16_t RefPoids = 0;
    std::uint32_t RefSommeMax = 0;
    float EtalonAnalyse = 0, EtalonVideo = 0, EtalonScan = 0.91f;
    QStringList lstMarkNames;

    void InitSample(const TSample* sample, const SampleDrawContext& sdc, std::uint32_t SommeMax, int Poids);
    void SetCancel(bool b);
    void SelectionUpdated();
    // Tool buttons: the shape they start (null when refused, with the message shown).
    void BtnAngleClick();
    void btnCommentClick();
    void btnLengthClick();
    void btnPressureClick();
    void btnAreaClick();
    void btnZoneClick();
    void lvMarkClick(int row);
    void btnClearClick();
    void btnClearAllClick();
    void btnCancelClick();
    void btnMarkClick();
    // Stores the shapes in the loaded measurement's ANNOTATION row (FormClose); false, with
    // the message shown, when nothing could be stored.
    bool StoreAnnotations();

    QPushButton *BtnAngle, *btnLength, *btnComment, *btnPressure, *btnArea, *btnZone, *btnClear, *btnClearAll,
        *btnCancel, *btnMark;
    QCheckBox* cbEtalon;
    QWidget* P_Comment;
    QPlainTextEdit* CfgLigneTxt;
    QListWidget* lvMark;
    // Not a port: a test seam.
    // Messages to the user (a message box unless replaced).
    std::function<void(const QString&)> ShowMessage;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create(std::unique_ptr<TForme> shape);
    void redraw();
    TF_Data* data_;
    TfmAnalyse* host_;
};

inline TfmToolMesure* fmToolMesure = nullptr;
