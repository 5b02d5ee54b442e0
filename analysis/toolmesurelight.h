#pragma once
// The light measuring palette "Mesures" of the video tab and of the scan page: lengths (with
// a calibration of the video's length scale), angles, comments and marks drawn straight over
// a window of another part of the program. The finished tools are kept in a list that the
// window's painter redraws (OutilDraw); the rubber band of the tool being placed is drawn by
// the same painter (DrawRubberBand). Nothing is stored but the video's length scale.
//
// Ownership: the palette owns its finished tools; it refers to the target window without
// owning it (hWndCli is cleared when that window goes).
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

enum TOutil : std::uint8_t { tmLength, tmAngle, tmArea, tmComment, tmPressure, tmMark, tmZone };

inline constexpr std::uint8_t kLightTargetVideo = 2;
inline constexpr std::uint8_t kLightTargetScan = 3;

// One finished tool: index 0 the last click, 1 the one before, 2 the first of an angle.
struct TOutilItem {
    std::uint8_t TypeOutil = tmLength;
    std::array<double, 3> X{}, Y{};
    QString Res;
    int Align = 0; // 0 text to the right of its point, 2 to the left; a mark's icon index
};

class TfmToolMesureLight : public QWidget {
    Q_OBJECT
public:
    explicit TfmToolMesureLight(QWidget* parent = nullptr); // FormCreate
    ~TfmToolMesureLight() override;                         // FormDestroy

    std::uint8_t typeActif = kLightTargetVideo;
    TOutil TypeOutil = tmLength;
    std::uint16_t NbPts = 0;
    std::array<QPoint, 4> Pts{}; // 1..3 used
    int Al = 0;
    int XSet = -1, YSet = -1;
    int XPre = -1, YPre = -1;
    QString ResTxtPre;
    int Wi = 0, He = 0;
    float EtalonVideo = 0, EtalonScan = 0.91f;
    QPointer<QWidget> hWndCli;
    std::vector<TOutilItem> Outils;
    std::vector<QIcon> ilMark;

    // Prepares the palette for a target (video or scan) and its window, as showing does:
    // the calibration box only for the video, everything cleared.
    void Prepare(std::uint8_t target, QWidget* window);

    // A press on the target window; the points still to click.
    int OutilSet(int X, int Y);
    // A move over the target window.
    void OutilMove(int X, int Y);
    // The finished tools, drawn by the target's painter.
    void OutilDraw(QPainter& p) const;
    // The rubber band of the tool being placed, drawn by the target's painter.
    void DrawRubberBand(QPainter& p) const;
    void OutilClear();

    // Result text of the tool being placed (CalcResult).
    QString CalcResult() const;
    void SetCancel(bool b);

    void btnLengthClick();
    void BtnAngleClick();
    void btnCommentClick();
    void lvMarkClick(int row);
    void btnCancelClick();
    void btnClearClick();
    void btnClearAllClick();
    void btnMarkClick();

    QPushButton *btnLength, *BtnAngle, *btnComment, *btnMark, *btnClear, *btnClearAll, *btnCancel;
    QComboBox *cbComment, *cbResults;
    QRadioButton *rbLeft, *rbRight;
    QListWidget* lvMark;
    QLineEdit* edCoor;
    QPlainTextEdit* mRes;
    QCheckBox* cbEtalon;

    // Not ports: test seams. Services (dialogs unless replaced): the real length of a
    // calibration (empty when cancelled) and messages.
    std::function<QString(const QString& prompt)> AskLength;
    std::function<void(const QString&)> ShowMessage;

private:
    float scale() const { return typeActif == kLightTargetVideo ? EtalonVideo : EtalonScan; }
    void start(TOutil tool, int points);
    void refresh();
    QPoint move_{-1, -1}; // last mouse position over the target
};

inline TfmToolMesureLight* fmToolMesureLight = nullptr;
