#pragma once
// The picture work of the foot-scan page, without a window: bringing a scan to its working
// sizes, the two-level forms of scan and footprint, the contour and box of each foot, the
// foot axis fitted over the middles of its rows, the placement of the footprint, the
// automatic positioning of the scan (centred, turned towards the footprint's axes by at most
// AMax degrees, zoomed to the plate's scale), moves, rotations, blending and mirroring.
//
// Every picture has a left half (side 1) and a right half (side 2) with one foot each. Pictures
// are 24-bit RGB (QImage::Format_RGB888).
#include <QColor>
#include <QImage>
#include <QString>

#include <array>

// Settings of section "Scan" of the main settings file.
struct TScanSettings {
    int Marge = 100, Saut = 10, Limit = 200, Chute = 200, Alpha = 1, Doigt = 40, ScanHeight = 420;
    bool showIHM = true, TwainOK = true;
    int SourceIndex = 0;
    // The check boxes "Recadrage auto", "Empreintes podo", "Fond blanc", "Image miroir".
    bool Auto = true, Pied = true, Blanc = true, Miroir = true;
    // The scanner's capture settings ("Resolution" in dpi, "Mode"): 0 and empty keep the
    // device's own.
    int Resolution = 0;
    QString Mode;
    // The file existed (the values were read from it; the check boxes are written back).
    bool FromFile = false;

    // Reads [Scan] of the file; a missing file gives every number 0, showIHM and TwainOK false
    // and the check boxes checked.
    static TScanSettings Read(const QString& iniFile);
    // Writes the four check boxes (only when the file exists).
    void WriteBoxes(const QString& iniFile) const;
    // Writes the capture settings (only when the file exists).
    void WriteCapture(const QString& iniFile) const;
};

// Axis y = coefA * x + coefB in pixels of the working square, y counted upward (an upright
// axis has coefA 0 and coefB the mean height).
struct TDroite {
    double coefA = 0, coefB = 0;
};

constexpr int hHR = 1000;   // high resolution: square 1000 x 1000, halves 500 x 1000
constexpr int hLR = 400;    // low resolution: square 400 x 400
constexpr int AMax = 15;    // largest automatic rotation (degrees)
constexpr int pasTrans = 5; // manual move step (pixels)
enum TMoveSide { tLeft = 0, tUp = 1, tRight = 2, tDown = 3 };

// zoomScan of a plate H mm high: ScanHeight * 100 div H; 100 when H is 0.
int ZoomScan(int scanHeight, int plateHeightMm);

// Two-level scan: a neutral pixel (|g - r| + |b - r| < marge) white, a coloured one grey 128.
void ImgContact2(QImage& p, int marge);
// Two-level footprint: a pixel darker than near white (765 - (r + g + b) > marge) grey 128.
void ImgContact(QImage& p, int marge);
// Moves the content by dx right and dy down; the uncovered strips get `fill`.
void ImgTranslate(QImage& p, const QColor& fill, int dy, int dx);
// Left to right, in place.
void ImgMiroir(QImage& p);
// Turns and zooms S into R (same size) about R's centre; zoom limited to 10..200 percent,
// the angle in whole degrees brought into 0..360.
void RotZoom(const QImage& S, QImage& R, int zoom, int angle);

class TScanWork {
public:
    TScanSettings Settings;
    int zoomScan = 100;

    // Pictures: footprint working square and halves, scan working square and halves.
    QImage imgPodo, ImgPodoG, ImgPodoD;
    QImage ImgScan, ImgScanG, ImgScanD;

    TDroite D_PodoG, D_PodoD, D_ScanG, D_ScanD;
    int anglePodoG = 0, anglePodoD = 0, angleScanG = 0, angleScanD = 0;
    // Footprint offsets (high-resolution pixels) of the left and right halves.
    int dxPodo = 0, dyPodo = 0, dxPodoD = 0, dyPodoD = 0;
    // The offsets hold the values of this opening (they may all be 0).
    bool OffsetsComputed = false;
    std::array<int, 2> YscanMin{}, YscanMax{};

    // The footprint rendered (white background, printer colours) at 1000 x 1000 and at
    // 400 x 400, not yet flipped: flipped left to right, split into its halves, kept.
    void SetFootprint(const QImage& high, const QImage& low);
    void ClearOffsets();

    // The scan brought to the working sizes: with `highRes` the halves ImgScanG and ImgScanD
    // from a black 1000 square; the 400 square always, replacing `p`.
    void ImgResize(QImage& p, bool highRes);
    // Contour picture (W div 2 x H) and box of the foot of one half; the shifts that centre
    // the box. With `lengthen` clear the box's rows become the half's scan extent; set, a box
    // shorter than the scan foot at zoomScan is lengthened upward.
    QImage ImgBord(const QImage& p, int side, bool lengthen, int& dy, int& dx);
    // The foot axis of one half of p (black contour pixels), marking the middles of its rows
    // (the first Doigt percent of them, the toes, left out of the fit); `angle` gets its angle
    // from the upright in whole degrees (0 without points or for an upright foot).
    TDroite ImgCentre(QImage& p, int side, int& angle) const;
    // Places the footprint halves by their offsets, computing those first when needed.
    void TranslatePodo(bool highRes);
    // The scan centred and turned towards the footprint (Auto), after the footprint placement.
    void PositionAutoScan();

    // Rotation start picture of a half, and the half turned from it.
    void InitRotation(const QImage& half, int side);
    void ImgRotate(QImage& half, int side, int zoom, int angle);
    bool HasRotation(int side) const { return !bmpStretch[side - 1].isNull(); }

    // The scan half blended with its footprint half (a new picture; the scan is left alone).
    QImage ImgSuperpose(const QImage& scan, const QImage& podo) const;
    // The scan half alone, its dark pixels white with "Fond blanc".
    QImage ImgFondBlanc(const QImage& scan) const;

private:
    std::array<QImage, 2> bmpStretch, bmpRot;
};
