#pragma once
// Measurement objects: the five kinds of stored measurement (static, dynamic, posture,
// walkway, treadmill), the current measurement of the run, and their payload in the DATA
// column of the MESURE row.
//
// Payload (uncompressed, little-endian): S: nothing when empty, else version byte 1 and the
// image in full form; D: version byte 1, left recording, right recording; P, T, R: version
// byte 1 and the recording. The DATA column holds it compressed in the zlib format at the
// default level (written and read with libdeflate; zlib reads and writes the same format).
//
// Ownership: each object owns its images, recordings and results (the results refer to the
// object's own recordings and maximum images, and go first). The open measurement of the run
// is owned by TOpenMeasurement (results/openmeasurement.h). GetAcqFromDB hands a new object
// to its caller.
#include "model/datarow.h"
#include "model/globals.h"
#include "model/plategeometry.h"
#include "model/resdyn.h"
#include "model/respost.h"
#include "model/resrunning.h"
#include "model/resstat.h"
#include "model/restrack.h"
#include "model/sample.h"
#include "model/samplelist.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <stdexcept>

class QIODevice;
class PayloadReader;

// A stored payload that cannot be read: not zlib data, larger than the measurement can be,
// short or inconsistent. The message names the measurement.
class PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An unknown measurement type letter: "Invalid AcqCode:" followed by the letter.
class AcqCodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAcquisition {
public:
    std::int32_t NbImages = 0;
    std::int32_t Duree = 0;     // ms
    std::uint16_t ID_Plate = 0; // plate type code
    std::uint16_t Freq = 0;     // frames per second
    QString NoteMes;

    virtual ~TAcquisition() = default;
    virtual bool IsEmpty() const = 0;
    // Writes the uncompressed payload; the target is emptied first.
    virtual void WriteToStream(QIODevice& S) const = 0;
    // Reads an uncompressed payload (the rest of S) and rebuilds the derived images. Throws
    // StreamError when it is short or inconsistent, leaving the object as it was.
    virtual void ReadFromStream(QIODevice& S);
    // The same from a payload block: the frames are slices of the block, and every derived
    // image and result is computed once, from one pass over the frames.
    virtual void ReadFromPayload(PayloadReader& R) = 0;
    // Type letter of the kind ("S", "D", "P", "T", "R").
    virtual QString TypeCode() const = 0;
};

class TAcqStatique : public TAcquisition {
public:
    std::unique_ptr<TSample> sample; // null until read or acquired
    std::unique_ptr<TResStat> Res;   // complete static results of sample; null with it
    bool IsEmpty() const override { return !sample || sample->NbrCptX == 0; }
    void WriteToStream(QIODevice& S) const override;
    void ReadFromPayload(PayloadReader& R) override;
    QString TypeCode() const override { return QStringLiteral("S"); }
};

class TAcqDynamique : public TAcquisition {
public:
    TSampleList SampleLeft, SampleRight;
    std::unique_ptr<TSample> SampleMaxLeft, SampleMaxRight;
    std::unique_ptr<TResDyn> ResLeft, ResRight; // step results of each foot
    std::int32_t SommeMax = 0;
    std::int32_t coefPoids = 0;
    bool IsEmpty() const override { return SampleLeft.Count() == 0 && SampleRight.Count() == 0; }
    void WriteToStream(QIODevice& S) const override;
    void ReadFromPayload(PayloadReader& R) override;
    QString TypeCode() const override { return QStringLiteral("D"); }
    // Recomputes the maximum image of the foot (tfTwice: both); null with fewer than two frames.
    void RecalMax(TFoot foot);
};

// Posture, walkway and treadmill measurements: one recording and its maximum image.
class TAcqRecording : public TAcquisition {
public:
    TSampleList SampleList;
    std::unique_ptr<TSample> SampleMax;
    std::int32_t SommeMax = 0;
    bool IsEmpty() const override { return SampleList.Count() == 0; }
    void WriteToStream(QIODevice& S) const override;
    void ReadFromPayload(PayloadReader& R) override;
    void RecalMax();
    // Completes the results once the recording's frame rate and plate type are known (the
    // loader calls it after setting them).
    virtual void CompleteResults() {}
    // What the results need of each frame, read while the payload at `payload` is being
    // inflated (`frames` frames of W x H cells from byte `first` on, read by up to `threads`
    // threads); the next ReadFromPayload takes it.
    TFramePrescan& PrescanFrames(const std::uint8_t* payload, std::size_t frames, int W, int H,
                                 std::size_t first, unsigned threads);
    // The per-frame quantities the results of the kind read (TFrameScan flags).
    virtual unsigned ScanNeeds() const { return TFrameScan::MaxImage | TFrameScan::RawSums; }

protected:
    // Called after a read, on the new recording and maximum image, with the recording's scan.
    virtual void ComputeResults(const TFrameScan& scan) = 0;
    // Called when RecalMax has replaced the maximum image.
    virtual void MaxChanged() {}
    // Called after a read, with SommeMax still 0.
    virtual void ComputeWeightReferences(const TFrameScan& scan);

private:
    friend class TgAcquisition;
    std::unique_ptr<TFramePrescan> prescan;
    // The scan of the frames the next ReadFromPayload takes instead of reading them (a scan
    // of the same frames made by an earlier read), and the scan of the last read, kept with
    // the measurement so that another read of the same frames can take it.
    std::shared_ptr<const TFrameScan> givenScan, scan_;
};

class TAcqPosturo : public TAcqRecording {
public:
    // Whole-image results; the one-foot records take the foot paths of Res as their path.
    TResPost Res, ResLeft, ResRight;
    QString TypeCode() const override { return QStringLiteral("P"); }
    // TreatAll of Res, ResLeft and ResRight. Throws EInvalidPFType for a plate type code
    // without driver family.
    void CompleteResults() override;

protected:
    unsigned ScanNeeds() const override;
    void ComputeResults(const TFrameScan& scan) override;
};

class TAcqTrack : public TAcqRecording {
public:
    std::unique_ptr<TResTrack> Res; // null without a maximum image (fewer than two frames)
    std::int32_t coefPoids = 0;
    QString TypeCode() const override { return QStringLiteral("T"); }
    // Calculate and FillRectFoot of Res.
    void CompleteResults() override;

protected:
    unsigned ScanNeeds() const override;
    void ComputeResults(const TFrameScan& scan) override;
    void MaxChanged() override;
    void ComputeWeightReferences(const TFrameScan& scan) override;
};

class TAcqRunning : public TAcqRecording {
public:
    std::unique_ptr<TResRunning> Res; // null without frames
    QString TypeCode() const override { return QStringLiteral("R"); }

protected:
    unsigned ScanNeeds() const override;
    void ComputeResults(const TFrameScan& scan) override;
};

// The MESURE table of the database module, set by the acquisition page; not owned.
inline TDataRow* gTblAcquisition = nullptr;

class TgAcquisition {
public:
    // Fills Acq from the current row of gTblAcquisition. An empty DATA loads nothing. The
    // payload is inflated once into one block sized from its own headers (bounded by the
    // plate's geometry and what the stored bytes can hold, never by NBIMAGE), and the frames
    // are slices of that block. The same stored bytes (the same DATA value of the row) loaded
    // again while a measurement read from them lives are read from that block, when it still
    // holds their payload unchanged, instead of a new one, and the scan of their frames that
    // the earlier read made (kept by its measurement) is taken again: the comparison page's
    // copy of the measurement just opened, or the same measurement opened again, costs no
    // second block and no second pass over the frames. A
    // DATA that cannot be read throws PayloadError naming the measurement, and Acq is unchanged.
    static void LoadFromDB(TAcquisition& Acq);
    // The same from the values of a MESURE row: its DATA, TYPE, FREQUENCE, DUREE and ID_PLA;
    // `what` names the measurement in the errors.
    static void LoadFromStored(TAcquisition& Acq, const QByteArray& stored, const QString& type, int freq,
                               int duree, int idPlate, const QString& what);
    // A new measurement of the current row's kind, loaded; the current one is untouched.
    static std::unique_ptr<TAcquisition> GetAcqFromDB();
    // Writes the compressed payload of Acq into DATA of the current row and posts the row
    // (putting it into edit first when needed).
    static void SaveToDB(const TAcquisition& Acq);
    // The two halves of SaveToDB: the stored (compressed) payload of Acq, which touches no
    // database and may be made on any thread while nothing changes Acq, and its writing into
    // DATA of the current row, which posts the row (on the thread of the row's connection).
    static QByteArray StoredPayload(const TAcquisition& Acq);
    static void WriteStored(const QByteArray& stored);

    // A new empty object of the kind AcqCode; throws AcqCodeError for another code.
    static std::unique_ptr<TAcquisition> Create(const QString& AcqCode);
    // The uncompressed payload of a measurement, and its stored (compressed) form: the zlib
    // format at the default level, compressed in parts side by side on up to `threads`
    // threads (0: one per core; the bytes are the same for any count).
    static QByteArray Payload(const TAcquisition& Acq);
    static QByteArray Compress(const QByteArray& payload, unsigned threads = 0);
    // Inflates a stored payload into a buffer of maxBytes, sized once. Throws PayloadError
    // (the message starting with `what`) when it is not complete zlib data or would inflate
    // past maxBytes.
    static QByteArray Inflate(const QByteArray& stored, qint64 maxBytes, const QString& what);
    // The same into the `room` bytes at `out`; returns the bytes written. `prescan`, when
    // given, reads the frames of each part inflated side by side as soon as it is there.
    static std::size_t InflateInto(const QByteArray& stored, std::uint8_t* out, std::size_t room,
                                   const QString& what, TFramePrescan* prescan = nullptr);
    // Size of the payload that a stored payload of a measurement of type `code` declares in its
    // headers (its recordings' frame counts and frame sizes), read from the first bytes it
    // inflates to. Throws PayloadError when a frame is larger than the plate of type
    // `idPlate` can deliver (4 times its cells; 255 x 255 when the type is unknown), or the
    // declared size is more than the stored bytes can inflate to; the frame count of the row
    // is not used. A short or inconsistent header gives the bytes that are there (reading
    // them then tells what is wrong).
    // `layout`, when given, receives where a recording's frames lie in the payload (frame
    // count 0 when the kind has no single recording or the header is short).
    struct TPayloadLayout {
        std::size_t frames = 0, first = 0; // frame count; byte of frame 0's first cell
        int W = 0, H = 0;                  // cells of a frame
    };
    static qint64 DeclaredPayloadSize(const QByteArray& stored, const QString& code, int idPlate,
                                      const QString& what, TPayloadLayout* layout = nullptr);
    // Largest frame a plate of type `idPlate` can deliver: four times its cells, 255 x 255
    // when the type is unknown, and never more.
    static qint64 FrameCellsBound(int idPlate);
};
