#pragma once
// Annotation shapes drawn over a pressure image, the measuring shapes, the annotation manager
// that owns the shapes of one image, and the annotation stream stored in table ANNOTATION.
//
// Every shape is kept twice: in pixels of the annotation picture (Rect, P) for drawing and the
// mouse, and in sensor coordinates of the image (RectSample, Pf) for storage, so that it keeps
// its place on the foot at any picture size or zoom.
//
// Stream (little-endian): u16 version (4 written), i32 shape count, then per shape its class
// name (u16 byte count + UTF-8 from version 3, a 21-byte short string before), RectSample as
// 4 float32 and the payload of its class. The stream is untrusted input: the version must be
// 1..4, every count and length is checked against the bytes that are there and against fixed
// limits before anything is allocated, shapes are made only from the fixed list of nine class
// names, and a mark's picture is kept by base name and looked up only in the program's
// picture folder ("pepites/picto"). A stream that breaks any rule raises
// AnnotationStreamError and leaves the manager as it was.
//
// Ownership: the manager owns its shapes, the shape being created and the resize ghost; it
// refers to its two pictures without owning them. The measuring shapes refer to the measured
// image without owning it (the loaded measurement outlives the palette that made them).
#include "model/drawcontext.h"
#include "model/geometry.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class Canvas;
class TSample;

// A stored annotation stream that cannot be read.
class AnnotationStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Limits of a stream read: shapes, points of one shape, bytes of one string.
inline constexpr int kMaxAnnotationShapes = 10000;
inline constexpr int kMaxAnnotationPoints = 10000;
inline constexpr std::uint16_t kAnnotationVersion = 4;
inline constexpr int MARK_WIDTH = 32;

struct TRectF {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TRectF&, const TRectF&) = default;
};

// Little-endian writer and bounded reader of the stream.
class TAnnotationWriter {
public:
    explicit TAnnotationWriter(QByteArray& out) : out_(out) {}
    void U16(std::uint16_t v);
    void I32(std::int32_t v);
    void F32(float v);
    void Bytes(const QByteArray& b) { out_.append(b); }

private:
    QByteArray& out_;
};

class TAnnotationReader {
public:
    explicit TAnnotationReader(const QByteArray& in) : in_(in) {}
    std::uint16_t U16();
    std::int32_t I32();
    float F32();
    std::uint8_t U8();
    QByteArray Bytes(qsizetype n);
    qsizetype Remaining() const { return in_.size() - pos_; }
    qsizetype Pos() const { return pos_; }

private:
    void need(qsizetype n) const;
    const QByteArray& in_;
    qsizetype pos_ = 0;
};

void SerialisationWriteString(TAnnotationWriter& S, const QString& s);
QString SerialisationReadString(TAnnotationReader& S);

// Whether (x, y) lies on the segment (x1, y1)-(x2, y2) within margin m.
bool CheckPointOnLine(int x1, int y1, int x2, int y2, int x, int y, int m);

// Pixel <-> sensor mapping of the shapes (a coordinate of 0 stays 0 both ways).
int SensorToPixelX(const SampleDrawContext& sdc, float s);
int SensorToPixelY(const SampleDrawContext& sdc, float s);

class TForme {
public:
    TRect Rect;        // pixels of the annotation picture (Right/Bottom as drawn)
    TRectF RectSample; // sensor coordinates

    TForme() = default;
    virtual ~TForme() = default;
    TForme(const TForme&) = delete;
    TForme& operator=(const TForme&) = delete;

    virtual const char* ClassName() const = 0;
    virtual void Assign(const TForme& src);
    // A new shape of the same class (made from its class name) with this geometry.
    std::unique_ptr<TForme> Clone() const;
    virtual void Draw(Canvas& C) = 0;
    virtual void DrawSkel(Canvas& C) = 0;
    virtual void DrawPoignee(Canvas& C);
    virtual void HandleMouseDownCreate(int x, int y, int clicks) = 0;
    virtual void HandleMouseMoveCreate(int x, int y, int clicks) = 0;
    virtual bool HandleMouseUpCreate(int x, int y, int clicks) = 0;
    virtual bool CheckSelect(int x, int y);
    virtual void HandleMovePoignee(int x, int y, int id);
    virtual void Move(int dx, int dy);
    virtual void CalcRect();
    virtual void WriteToStream(TAnnotationWriter& S) const;
    virtual void ReadFromStream(TAnnotationReader& S, std::uint16_t version);
    virtual void CalcCoordFromSample(const SampleDrawContext& sdc);
    virtual void CalcCoordToSample(const SampleDrawContext& sdc);
    virtual TRect GetPoigneeRect(int id) const;
    int CheckPoignee(int x, int y) const;
    void CalcRectToSample(const SampleDrawContext& sdc);
    // Comment or measured text, for the shapes that have one (empty otherwise).
    virtual QString Text() const { return {}; }

protected:
    void dashedRect(Canvas& C, const TRect& r) const;
};

class TFormePolyligne : public TForme {
public:
    std::vector<QPoint> P;
    std::vector<TPointF> Pf;
    const char* ClassName() const override { return "TFormePolyligne"; }
    void Assign(const TForme& src) override;
    void Draw(Canvas& C) override;
    void DrawSkel(Canvas& C) override;
    void HandleMouseDownCreate(int x, int y, int clicks) override;
    void HandleMouseMoveCreate(int x, int y, int clicks) override;
    bool HandleMouseUpCreate(int x, int y, int clicks) override;
    bool CheckSelect(int x, int y) override;
    void HandleMovePoignee(int x, int y, int id) override;
    void Move(int dx, int dy) override;
    void CalcRect() override;
    void WriteToStream(TAnnotationWriter& S) const override;
    void ReadFromStream(TAnnotationReader& S, std::uint16_t version) override;
    void CalcCoordFromSample(const SampleDrawContext& sdc) override;
    void CalcCoordToSample(const SampleDrawContext& sdc) override;
    TRect GetPoigneeRect(int id) const override;

protected:
    void drawLine(Canvas& C) const;
    // Text beside the second point, left of it when the line goes leftwards.
    void drawLabel(Canvas& C, const QString& text) const;
};

class TFormeAngle : public TFormePolyligne {
public:
    const char* ClassName() const override { return "TFormeAngle"; }
    void Draw(Canvas& C) override;
    bool HandleMouseUpCreate(int x, int y, int clicks) override;
    // The angle at the middle point in degrees (0..180); 0 with fewer than three points.
    double AngleDegrees() const;
};

class TFormeLigne : public TFormePolyligne {
public:
    QString Texte;
    const char* ClassName() const override { return "TFormeLigne"; }
    void Draw(Canvas& C) override;
    bool HandleMouseUpCreate(int x, int y, int clicks) override;
    void WriteToStream(TAnnotationWriter& S) const override;
    void ReadFromStream(TAnnotationReader& S, std::uint16_t version) override;
    QString Text() const override { return Texte; }
};

class TFormeRect : public TForme {
public:
    const char* ClassName() const override { return "TFormeRect"; }
    void Draw(Canvas& C) override;
    void DrawSkel(Canvas& C) override;
    void HandleMouseDownCreate(int x, int y, int clicks) override;
    void HandleMouseMoveCreate(int x, int y, int clicks) override;
    bool HandleMouseUpCreate(int x, int y, int clicks) override;
};

class TFormeMark : public TFormeRect {
public:
    TFormeMark() { Rect = {0, 0, MARK_WIDTH, MARK_WIDTH}; }
    const char* ClassName() const override { return "TFormeMark"; }
    void Draw(Canvas& C) override;
    void DrawSkel(Canvas& C) override;
    void HandleMouseMoveCreate(int x, int y, int clicks) override;
    void WriteToStream(TAnnotationWriter& S) const override;
    void ReadFromStream(TAnnotationReader& S, std::uint16_t version) override;
    // The mark's picture, by base name in the picture folder; false (name unchanged) for a
    // name that is not a picture file of that folder's kind.
    bool SetHandleName(const QString& name);
    const QString& IconName() const { return iconName_; }
    // Full path of the picture in the program's picture folder.
    QString IconPath() const;

private:
    QString iconName_; // base name
};

// Folder of the mark pictures: ExePath + "pepites/picto/".
QString MarkPictureFolder();

class TMesurePression : public TFormePolyligne {
public:
    QString Texte;
    const TSample* RefSample = nullptr;
    SampleDrawContext RefSDC;
    std::int16_t RefPoidsPatient = 0;
    std::uint32_t RefSommePressionRaw = 0;
    bool FromUI = false;
    const char* ClassName() const override { return "TMesurePression"; }
    void SetSample(const TSample* S, const SampleDrawContext& sdc, std::uint32_t SommeMax, int Poids);
    void Draw(Canvas& C) override;
    bool HandleMouseUpCreate(int x, int y, int clicks) override;
    void WriteToStream(TAnnotationWriter& S) const override;
    void ReadFromStream(TAnnotationReader& S, std::uint16_t version) override;
    QString Text() const override { return Texte; }
    // The pressure label of the first point (empty without reference data or two points).
    QString Measure() const;
};

class TMesureLongueur : public TFormePolyligne {
public:
    QString Texte;
    float Etalon = 0; // millimetres per unzoomed picture pixel
    bool FromUI = false;
    const char* ClassName() const override { return "TMesureLongueur"; }
    void SetEtalon(float value);
    // Length in millimetres between two picture pixels drawn at the zoom of the last mapping.
    float PixToMm(QPoint P1, QPoint P2) const;
    void Draw(Canvas& C) override;
    bool HandleMouseUpCreate(int x, int y, int clicks) override;
    void WriteToStream(TAnnotationWriter& S) const override;
    void ReadFromStream(TAnnotationReader& S, std::uint16_t version) override;
    void CalcCoordFromSample(const SampleDrawContext& sdc) override;
    QString Text() const override { return Texte; }

private:
    std::int32_t zoom_ = 100; // zoom of the picture the pixels are on
};

class TMesureSurface : public TFormeRect {
public:
    QString Texte;
    const TSample* RefSample = nullptr;
    SampleDrawContext RefSDC;
    bool FromUI = false;
    const char* ClassName() const override { return "TMesureSurface"; }
    void SetSample(const TSample* S, const SampleDrawContext& sdc);
    void Draw(Canvas& C) override;
    void DrawSkel(Canvas& C) override;
    void WriteToStream(TAnnotationWriter& S) const override;
    void ReadFromStream(TAnnotationReader& S, std::uint16_t version) override;
    QString Text() const override { return Texte; }
    QString Measure() const;
};

class TMesureZone : public TFormeRect {
public:
    QString Texte;
    const TSample* RefSample = nullptr;
    SampleDrawContext RefSDC;
    std::int16_t RefPoidsPatient = 0;
    std::uint32_t RefSommePressionRaw = 0;
    bool FromUI = false;
    const char* ClassName() const override { return "TMesureZone"; }
    void SetSample(const TSample* S, const SampleDrawContext& sdc, std::uint32_t SommeMax, int Poids);
    void Draw(Canvas& C) override;
    void DrawSkel(Canvas& C) override;
    void WriteToStream(TAnnotationWriter& S) const override;
    void ReadFromStream(TAnnotationReader& S, std::uint16_t version) override;
    QString Text() const override { return Texte; }
    QString Measure() const;
};

// A new shape of one of the nine known class names; null for any other name.
std::unique_ptr<TForme> CreateShape(const QString& className);

enum TActionInProgress { aipNone, aipMove, aipResize };

class TObjMan {
public:
    std::vector<std::unique_ptr<TForme>> ObjList;
    // Not ports: callbacks the owner of the annotations (a screen) sets for itself.
    std::function<void()> OnSelChanged;
    std::function<void(TForme*)> OnObjectCreated;
    TForme* ObjSelected = nullptr;
    TActionInProgress ActionInProgress = aipNone;
    int MouseDownCounter = 0;
    std::unique_ptr<TForme> ObjGhostForResize;
    QPoint RefMousePos;
    int MovePoigneID = 0;
    std::uint16_t FileVersion = kAnnotationVersion;
    std::unique_ptr<TForme> ObjEnCreation;
    // Size of the control that shows Img (mouse positions are in its pixels); empty = Img's.
    QSize ViewSize;

    // Img: the annotation picture shown over the pressure picture; BackGroundImg: the
    // pressure picture. Neither is owned.
    void SetImages(QImage* Img, const QImage* BackGroundImg);
    QImage* Img() const { return img_; }
    const QImage* BackGroundImg() const { return back_; }
    void Draw();
    void RecalcFromSample(const SampleDrawContext& sdc);
    // The shapes drawn on another canvas at the mapping `target`, then mapped back to `back`
    // (the screen's own picture).
    void DrawOn(Canvas& C, const SampleDrawContext& target, const SampleDrawContext& back);
    void HandleMouseDown(int x, int y);
    void HandleMouseMove(int x, int y);
    void HandleMouseUp(int x, int y, const SampleDrawContext& sdc);
    void CreateObj(std::unique_ptr<TForme> shape);
    void CancelCreation();
    void DeleteObj(TForme* shape);
    void DeleteAll();
    // The annotation stream of the shapes (version 4).
    QByteArray WriteToStream();
    // Replaces the shapes by those of the stream. Throws AnnotationStreamError (manager
    // unchanged) for a stream that breaks the rules of the format.
    void ReadFromStream(const QByteArray& stream);
    // The shapes of a stream without touching any manager.
    static std::vector<std::unique_ptr<TForme>> ParseStream(const QByteArray& stream,
                                                            std::uint16_t* version = nullptr);

private:
    QPoint rescale(int x, int y) const;
    // The annotation picture with the shapes and, when drawing one, the outline in progress.
    void paint(const TForme* skeleton);
    QImage* img_ = nullptr;
    const QImage* back_ = nullptr;
};
