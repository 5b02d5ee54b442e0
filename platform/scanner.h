#pragma once
// The scanner behind the foot-scan page: a list of sources fixed when the scanner object is
// made, and the acquisition of one picture from a source, read asynchronously (the picture or
// the error comes back as a signal in the object's thread; nothing waits in a loop).
//
// TSaneScanner reads through SANE (libsane) on a worker thread that it joins before it goes;
// TSimulatedScanner delivers a drawn picture of two soles from the event loop, for machines
// without a scanner. Tests run TSaneScanner on SANE's own "test" backend with a private
// SANE_CONFIG_DIR.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class QThread;

// Capture settings of a source: resolution in dots per inch and the device's scan mode name
// (SANE's "Color", "Gray", "Lineart", ...); 0 and empty keep the device's own (colour where
// it can).
struct TScanOptions {
    int Resolution = 0;
    QString Mode;
    friend bool operator==(const TScanOptions&, const TScanOptions&) = default;
};

// What a source offers for those settings, in increasing resolution and in the device's order
// of modes; both empty when nothing can be set.
struct TScanChoices {
    QList<int> Resolutions;
    QStringList Modes;
    bool IsEmpty() const { return Resolutions.isEmpty() && Modes.isEmpty(); }
};

// Resolutions offered over a device's range: the usual ones within [low, high], or the two
// bounds when none is.
QList<int> ResolutionsInRange(int low, int high);

class TScanner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TScanner() override = default;

    // The sources have capture settings.
    virtual bool HasOptions() const { return false; }
    // What source `index` offers; empty when it cannot be asked or a reading is running.
    virtual TScanChoices Choices(int /*index*/) { return {}; }
    // The settings of the next readings (those a source does not offer are left alone).
    TScanOptions Options;

    // Product names of the sources, in the order of their indices.
    virtual QStringList Sources() const = 0;
    // Starts reading one picture from source `index`. False, with nothing started, when the
    // index is outside the list or a reading is running.
    virtual bool Acquire(int index) = 0;
    virtual bool Busy() const = 0;

signals:
    void Acquired(const QImage& picture);
    void Failed(const QString& error);
};

// Largest picture accepted from a source (pixels on a side); a larger one is an error.
constexpr int kMaxScanSide = 20000;

class TSaneScanner : public TScanner {
    Q_OBJECT
public:
    // Initialises SANE and lists the local devices.
    explicit TSaneScanner(QObject* parent = nullptr);
    // Stops a reading in progress at its next block and joins its thread, then leaves SANE.
    ~TSaneScanner() override;

    QStringList Sources() const override { return products_; }
    bool Acquire(int index) override;
    bool Busy() const override { return busy_; }
    bool HasOptions() const override { return initialised_; }
    // Opens the device for a moment to read its resolution and mode options.
    TScanChoices Choices(int index) override;
    // SANE could be initialised.
    bool Available() const { return initialised_; }

private:
    void finish(QImage picture, QString error);
    bool initialised_ = false;
    QStringList devices_, products_;
    bool busy_ = false;
    // What the reading shares with the scanner object: the request to stop.
    struct OpenDevice {
        std::atomic<bool> cancelled{false}; // the scanner object is going
        std::mutex lock;                    // guards handle against its closing
        void* handle = nullptr;             // the device while the worker has it open
    };
    std::shared_ptr<OpenDevice> device_;
    QThread* worker_ = nullptr;
};

class TSimulatedScanner : public TScanner {
    Q_OBJECT
public:
    explicit TSimulatedScanner(QObject* parent = nullptr);
    QStringList Sources() const override;
    bool Acquire(int index) override;
    bool Busy() const override { return busy_; }

    // The picture the simulated source scans: two soles, skin coloured on black, the left one
    // at the left, toes up, 850 x 1000 pixels.
    static QImage Soles();

private:
    bool busy_ = false;
};

// Picture of one SANE frame set: `bytes` of `lines` rows of `bytesPerLine` bytes holding
// `pixels` pixels each, in SANE's RGB or grey layout of `depth` 1, 8 or 16 bits. A null
// picture, with `error`, when the sizes do not agree with the bytes.
QImage SaneFrameToImage(const QByteArray& bytes, bool colour, int depth, int pixels, int bytesPerLine,
                        int lines, QString* error = nullptr);
