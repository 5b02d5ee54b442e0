/*
 * Turns paper scans into RGB888 pictures, through SANE for real devices or with a drawn picture of
 * two soles for the simulated one. The SANE scanner lists its devices once when it is made; each
 * acquisition then opens one device in a worker thread, applies the options, reads the frames and
 * converts their raw bytes. The outcome returns to the scanner's own thread as a queued call,
 * which ends the worker and emits either Acquired or Failed. The handle and the cancel flag shared
 * with the worker let the destructor interrupt a scan. Every SANE call depends on a successful
 * sane_init, and sane_exit comes last, after the worker has ended.
 */
#include "platform/scanner.h"

#include "platform/systemlibrary.h"

#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QTimer>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <array>
#include <cstring>

// --- Frames -----------------------------------------------------------------------------------

// SANE, loaded at the first scanner made (platform/systemlibrary.h): it and the libraries it
// links (libxml2, udev, libusb) cost every start otherwise.
#define VANTRI_LIBSANE_FUNCTIONS(X)                                                                          \
    X(sane_cancel)                                                                                           \
    X(sane_close)                                                                                            \
    X(sane_control_option)                                                                                   \
    X(sane_exit)                                                                                             \
    X(sane_get_devices)                                                                                      \
    X(sane_get_option_descriptor)                                                                            \
    X(sane_get_parameters)                                                                                   \
    X(sane_init)                                                                                             \
    X(sane_open)                                                                                             \
    X(sane_read)                                                                                             \
    X(sane_start)                                                                                            \
    X(sane_strstatus)

struct TLibsane {
    VANTRI_LIBSANE_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
VANTRI_SYSTEM_LIBRARY_TABLE(TLibsane, Libsane, VANTRI_LIBSANE_SONAME, VANTRI_LIBSANE_FUNCTIONS)

namespace {
// The high byte of 16-bit sample i of a row, in the machine's byte order (rows need not be
// aligned).
uchar High(const uchar* row, int i) {
    quint16 v = 0;
    std::memcpy(&v, row + 2 * std::size_t(i), sizeof v);
    return uchar(v >> 8);
}
} // namespace

// Checks the geometry before touching any byte, then writes three equal bytes a pixel for grey or
// black and white, and the three samples for colour. A refusal gives a null image and, when
// `error` is not null, a sentence in it; on success `error` is left as it was.
QImage SaneFrameToImage(const QByteArray& bytes, bool colour, int depth, int pixels, int bytesPerLine,
                        int lines, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QImage();
    };
    if (depth != 1 && depth != 8 && depth != 16)
        return fail(TScanner::tr("Profondeur non prise en charge (%1 bits)").arg(depth));
    if (colour && depth == 1) return fail(TScanner::tr("Profondeur de couleur non prise en charge (1 bit)"));
    if (pixels <= 0 || lines <= 0 || pixels > kMaxScanSide || lines > kMaxScanSide)
        return fail(TScanner::tr("Taille d'image non valide (%1 x %2 pixels)").arg(pixels).arg(lines));
    const qint64 bitsPerPixel = qint64(depth) * (colour ? 3 : 1);
    // Bits are rounded up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2 bytes. A longer
    // bytesPerLine is accepted, since a device may pad its rows.
    const qint64 needed = (qint64(pixels) * bitsPerPixel + 7) / 8;
    if (bytesPerLine < needed)
        return fail(TScanner::tr("Longueur de ligne non valide (%1 octets pour %2 pixels)")
                        .arg(bytesPerLine)
                        .arg(pixels));
    // The product is taken in 64 bits so that a large frame cannot overflow int. Bytes beyond the
    // last line are ignored.
    if (qint64(bytes.size()) < qint64(bytesPerLine) * lines)
        return fail(TScanner::tr("Image incomplète (%1 octets, %2 attendus)")
                        .arg(bytes.size())
                        .arg(qint64(bytesPerLine) * lines));
    QImage image(pixels, lines, QImage::Format_RGB888);
    if (image.isNull()) return fail(TScanner::tr("Mémoire insuffisante pour l'image"));
    const auto* src = reinterpret_cast<const uchar*>(bytes.constData());
    for (int y = 0; y < lines; ++y) {
        // Source and destination rows have different lengths: the device pads as it likes, and
        // QImage aligns its rows to 4 bytes (850 pixels take 2550 bytes, stored as 2552). Each row
        // is therefore located on its own rather than copied as one block.
        const uchar* row = src + qint64(y) * bytesPerLine;
        uchar* out = image.scanLine(y);
        for (int x = 0; x < pixels; ++x) {
            if (depth == 1) {
                // One bit a pixel, the most significant first; 1 is black.
                const bool black = (row[x / 8] >> (7 - x % 8)) & 1;
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = black ? 0 : 255;
            } else if (colour) {
                for (int c = 0; c < 3; ++c)
                    // 16-bit samples are in the machine's byte order; the high byte is kept.
                    out[3 * x + c] = depth == 8 ? row[3 * x + c] : High(row, 3 * x + c);
            } else {
                const uchar v = depth == 8 ? row[x] : High(row, x);
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = v;
            }
        }
    }
    return image;
}

// Offers the usual resolutions that lie inside a device's continuous range, in increasing order.
// 75 to 600 gives 75, 100, 150, 200, 300, 400, 600; a range that is reversed or does not start
// above zero gives an empty list.
QList<int> ResolutionsInRange(int low, int high) {
    QList<int> out;
    if (low <= 0 || high < low) return out;
    for (int v : {50, 75, 100, 150, 200, 300, 400, 600, 1200, 2400})
        if (v >= low && v <= high) out << v;
    // A range between two usual values still has to offer something, so its ends stand in: 610 to
    // 1100 gives 610 and 1100. When both ends are the same, as with 90 to 90, the next line
    // removes the duplicate.
    if (out.isEmpty()) out << low << high;
    if (out.first() == out.last() && out.size() > 1) out.removeLast();
    return out;
}

// --- SANE -------------------------------------------------------------------------------------

namespace {

// A French sentence, then SANE's own text of the status.
QString SaneError(const QString& what, SANE_Status status) {
    return TScanner::tr("%1 : %2").arg(what, QString::fromLocal8Bit(Libsane().sane_strstatus(status)));
}

// The settable option named `name` of an open device, with its index; null when absent.
const SANE_Option_Descriptor* FindOption(SANE_Handle h, const char* name, SANE_Int& index) {
    // Option 0 of every SANE device holds the number of options, itself included, so the search
    // runs from 1 to count - 1. The descriptor belongs to the backend and must not be freed or
    // used after sane_close. An option that is inactive or read-only counts as absent.
    SANE_Int count = 0;
    if (Libsane().sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return nullptr;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = Libsane().sane_get_option_descriptor(h, i);
        if (!d || !d->name || std::strcmp(d->name, name) != 0) continue;
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) return nullptr;
        index = i;
        return d;
    }
    return nullptr;
}

// The scan modes a device offers (its string list).
QStringList ModesOf(SANE_Handle h) {
    SANE_Int i = 0;
    const SANE_Option_Descriptor* d = FindOption(h, SANE_NAME_SCAN_MODE, i);
    QStringList modes;
    if (!d || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return modes;
    // The list ends with a null pointer, not with a count.
    for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
        modes << QString::fromLatin1(*s);
    return modes;
}

// Sets the scan mode when the device offers it; false otherwise.
bool SetMode(SANE_Handle h, const QString& mode) {
    SANE_Int i = 0;
    const SANE_Option_Descriptor* d = FindOption(h, SANE_NAME_SCAN_MODE, i);
    if (!d || !ModesOf(h).contains(mode)) return false;
    const QByteArray name = mode.toLatin1();
    // The buffer has the full size the option declares, because a backend may write the value it
    // actually chose back into it. For "Gray" in an option of 10 bytes, four letters are followed
    // by six zeros; the max keeps room for the final zero in any case.
    QByteArray value(std::max<int>(d->size, int(name.size()) + 1), '\0');
    std::memcpy(value.data(), name.constData(), std::size_t(name.size()));
    return Libsane().sane_control_option(h, i, SANE_ACTION_SET_VALUE, value.data(), nullptr) ==
           SANE_STATUS_GOOD;
}

// The resolutions a device offers (a list of values or a range), in dots per inch.
QList<int> ResolutionsOf(SANE_Handle h) {
    SANE_Int i = 0;
    const SANE_Option_Descriptor* d = FindOption(h, SANE_NAME_SCAN_RESOLUTION, i);
    QList<int> out;
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)) return out;
    // SANE_Fixed keeps 16 bits of fraction, so 300 dpi is stored as 300 * 65536 = 19660800. Adding
    // 0.5 before truncating makes a stored 299.99 read as 300.
    const auto dpi = [d](SANE_Word w) {
        return d->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(w) + 0.5) : int(w);
    };
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        // The first word of a SANE word list is the number of values that follow, hence the loop
        // from 1. It stops at 1000 values whatever count the device gives.
        const SANE_Word count = d->constraint.word_list[0];
        for (SANE_Word k = 1; k <= count && k <= 1000; ++k) {
            const int v = dpi(d->constraint.word_list[k]);
            if (v > 0 && !out.contains(v)) out << v;
        }
        std::sort(out.begin(), out.end());
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        out = ResolutionsInRange(dpi(d->constraint.range->min), dpi(d->constraint.range->max));
    }
    return out;
}

// Sets the resolution when the device offers it; false otherwise.
bool SetResolution(SANE_Handle h, int resolution) {
    SANE_Int i = 0;
    const SANE_Option_Descriptor* d = FindOption(h, SANE_NAME_SCAN_RESOLUTION, i);
    // Only a value ResolutionsOf lists is accepted: with a range of 75 to 1200, 250 is refused
    // although the device might take it. The size test matches the single word passed below.
    if (!d || !ResolutionsOf(h).contains(resolution) || d->size < SANE_Int(sizeof(SANE_Word))) return false;
    SANE_Word value = d->type == SANE_TYPE_FIXED ? SANE_FIX(resolution) : SANE_Word(resolution);
    return Libsane().sane_control_option(h, i, SANE_ACTION_SET_VALUE, &value, nullptr) == SANE_STATUS_GOOD;
}

// The chosen settings; without a chosen mode, colour where the device offers it.
void ApplyOptions(SANE_Handle h, const TScanOptions& options) {
    // The results are not reported: a setting the device refuses leaves the scan to go on with the
    // device's current one. The mode goes first, and SetResolution then looks its option up
    // afresh, since setting one SANE option can change others.
    if (options.Mode.isEmpty() || !SetMode(h, options.Mode))
        SetMode(h, QStringLiteral(SANE_VALUE_SCAN_MODE_COLOR));
    if (options.Resolution > 0) SetResolution(h, options.Resolution);
}

// Reads the bytes of one frame until its end; false with `error` on a failure.
bool ReadFrame(SANE_Handle h, const SANE_Parameters& p, QByteArray& out, QString& error,
               const std::atomic<bool>& cancelled) {
    // Caps the frame at kMaxScanSide rows, so that a device that never signals the end cannot fill
    // the memory. The height may be unknown at this point, so p.lines cannot serve as the limit.
    const qint64 limit = qint64(p.bytes_per_line) * kMaxScanSide;
    std::array<SANE_Byte, 65536> buffer{};
    for (;;) {
        // The flag is looked at between blocks only; a sane_read that is blocking ends through the
        // sane_cancel made by the destructor.
        if (cancelled) {
            error = TScanner::tr("La numérisation a été annulée.");
            return false;
        }
        SANE_Int len = 0;
        const SANE_Status st = Libsane().sane_read(h, buffer.data(), SANE_Int(buffer.size()), &len);
        // End of frame is the normal way out; a good status with zero bytes simply reads again.
        if (st == SANE_STATUS_EOF) return true;
        if (st != SANE_STATUS_GOOD) {
            error = SaneError(TScanner::tr("Lecture de l'image impossible"), st);
            return false;
        }
        if (len < 0 || len > SANE_Int(buffer.size()) || out.size() + qint64(len) > limit) {
            error = TScanner::tr("Le scanner a envoyé plus d'une image.");
            return false;
        }
        out.append(reinterpret_cast<const char*>(buffer.data()), len);
    }
}

// One picture from an open device: its frames read and put together.
QImage ScanPicture(SANE_Handle h, const TScanOptions& options, QString& error,
                   const std::atomic<bool>& cancelled) {
    ApplyOptions(h, options);
    std::array<QByteArray, 3> planes; // three-pass scanners: red, green, blue
    QByteArray single;
    SANE_Parameters p{};
    bool threePass = false;
    for (;;) {
        // SANE wants a sane_start for each frame, even within one picture. The parameters are read
        // after it because before the start they are only an estimate.
        SANE_Status st = Libsane().sane_start(h);
        if (st != SANE_STATUS_GOOD) {
            error = SaneError(TScanner::tr("Démarrage de la numérisation impossible"), st);
            return {};
        }
        st = Libsane().sane_get_parameters(h, &p);
        if (st != SANE_STATUS_GOOD) {
            error = SaneError(TScanner::tr("Lecture des paramètres de numérisation impossible"), st);
            return {};
        }
        // A positive bytes_per_line is needed further on: ReadFrame multiplies it into its limit
        // and linesOf divides by it.
        if (p.bytes_per_line <= 0 || p.pixels_per_line <= 0) {
            error = TScanner::tr("Paramètres de numérisation non valides.");
            return {};
        }
        QByteArray* target = &single;
        if (p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE) {
            threePass = true;
            // The planes are placed by colour and not by arrival, so the device may send them in
            // any order. A colour sent twice keeps its latest frame.
            target = &planes[p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2];
            target->clear();
        } else if (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) {
            error = TScanner::tr("Format de trame non pris en charge (%1).").arg(int(p.format));
            return {};
        }
        if (!ReadFrame(h, p, *target, error, cancelled)) return {};
        if (p.last_frame) break;
    }
    // SANE gives -1 lines when the height is not known beforehand, as with hand-held scanners. The
    // rows are then counted from the bytes received: 25600 bytes at 255 a line make 100 lines, the
    // incomplete last one being left out.
    const auto linesOf = [&p](const QByteArray& b) {
        return p.lines > 0 ? p.lines : int(b.size() / p.bytes_per_line);
    };
    if (!threePass)
        return SaneFrameToImage(single, p.format == SANE_FRAME_RGB, p.depth, p.pixels_per_line,
                                p.bytes_per_line, linesOf(single), &error);
    // Three grey planes into one colour picture.
    std::array<QImage, 3> grey;
    // A colour that never came has an empty plane, which SaneFrameToImage refuses, so the picture
    // fails rather than lacking a channel.
    for (int c = 0; c < 3; ++c) {
        grey[c] = SaneFrameToImage(planes[c], false, p.depth, p.pixels_per_line, p.bytes_per_line,
                                   linesOf(planes[c]), &error);
        if (grey[c].isNull()) return {};
    }
    // The planes share one width, from the same parameters, but their heights can differ when
    // counted from the bytes; the shortest is kept. In each grey picture the three bytes of a
    // pixel are equal, so the first gives the sample.
    const int w = grey[0].width(), hgt = std::min({grey[0].height(), grey[1].height(), grey[2].height()});
    QImage rgb(w, hgt, QImage::Format_RGB888);
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                rgb.scanLine(y)[3 * x + c] = grey[c].constScanLine(y)[3 * x];
    return rgb;
}

} // namespace

TSaneScanner::TSaneScanner(QObject* parent) : TScanner(parent), device_(std::make_shared<OpenDevice>()) {
    // The device list belongs to SANE and lasts only until the next sane_get_devices or sane_exit,
    // so the names are copied. devices_ (the names to open) and products_ (the names to show) grow
    // together and share their indexes. SANE_TRUE limits the search to devices attached to this
    // machine.
    SANE_Int version = 0;
    try {
        initialised_ = Libsane().sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    } catch (const platform::TSystemLibraryMissing& missing) {
        // No scanner library: no scanner, as on a machine without one.
        qWarning("%s", missing.what());
        initialised_ = false;
    }
    if (!initialised_) return;
    const SANE_Device** list = nullptr;
    if (Libsane().sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list) return;
    for (const SANE_Device** d = list; *d; ++d) {
        devices_ << QString::fromLocal8Bit((*d)->name);
        const QString vendor = QString::fromLocal8Bit((*d)->vendor ? (*d)->vendor : "");
        const QString model = QString::fromLocal8Bit((*d)->model ? (*d)->model : "");
        products_ << (vendor.isEmpty() ? model : vendor + QLatin1Char(' ') + model).trimmed();
    }
}

TSaneScanner::~TSaneScanner() {
    if (worker_) {
        // The reading stops at its next block; a read the device is still holding is cut short
        // by cancelling it, which SANE allows from any thread at any time.
        device_->cancelled = true;
        {
            // The worker clears the handle under this lock before closing it, so a handle seen
            // here is still open. If sane_open has not returned yet there is nothing to cancel,
            // and the flag set above stops the worker before it scans.
            const std::lock_guard<std::mutex> guard(device_->lock);
            if (device_->handle) Libsane().sane_cancel(static_cast<SANE_Handle>(device_->handle));
        }
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    // No SANE call may follow sane_exit, which is why the worker has been waited for first.
    if (initialised_) Libsane().sane_exit();
}

// False means that nothing was started and no signal will come. True means that finish will emit
// Acquired or Failed later, provided the scanner still exists. The thread gets copies of the name
// and options, so changing Options during a scan affects the next one only.
bool TSaneScanner::Acquire(int index) {
    if (busy_ || !initialised_ || index < 0 || index >= devices_.size()) return false;
    busy_ = true;
    const QByteArray name = devices_[index].toLocal8Bit();
    auto device = device_;
    const TScanOptions options = Options;
    worker_ = QThread::create([this, name, device, options] {
        QString error;
        QImage picture;
        SANE_Handle h = nullptr;
        const SANE_Status st = Libsane().sane_open(name.constData(), &h);
        if (st != SANE_STATUS_GOOD) {
            error = SaneError(TScanner::tr("Ouverture du scanner impossible"), st);
        } else {
            {
                const std::lock_guard<std::mutex> guard(device->lock);
                device->handle = h;
            }
            if (!device->cancelled) picture = ScanPicture(h, options, error, device->cancelled);
            // SANE requires sane_cancel to end a scan even when all its data was read, so it is
            // called after success and failure alike.
            Libsane().sane_cancel(h);
            {
                // The handle is withdrawn before sane_close; in the other order the destructor
                // could cancel a closed device.
                const std::lock_guard<std::mutex> guard(device->lock);
                device->handle = nullptr;
            }
            Libsane().sane_close(h);
        }
        if (picture.isNull() && error.isEmpty()) error = TScanner::tr("Le scanner n'a envoyé aucune image.");
        // Queued, so that finish runs in the scanner's thread: the worker cannot wait for itself
        // or delete itself. Qt discards the call if the scanner is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, picture, error] { finish(picture, error); }, Qt::QueuedConnection);
    });
    worker_->start();
    return true;
}

// Opens the device in the calling thread, which waits for it. Refused while busy_ is set, since
// the worker then has the device open. An empty list means that the device lacks that option or
// could not be asked.
TScanChoices TSaneScanner::Choices(int index) {
    TScanChoices choices;
    if (busy_ || !initialised_ || index < 0 || index >= devices_.size()) return choices;
    SANE_Handle h = nullptr;
    if (Libsane().sane_open(devices_[index].toLocal8Bit().constData(), &h) != SANE_STATUS_GOOD)
        return choices;
    choices.Resolutions = ResolutionsOf(h);
    choices.Modes = ModesOf(h);
    Libsane().sane_close(h);
    return choices;
}

void TSaneScanner::finish(QImage picture, QString error) {
    if (worker_) {
        // The worker posted this call as its last step and may still be returning; deleting a
        // QThread that is running aborts the program.
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    // Cleared before the signals, so that a receiver may call Acquire again directly from its
    // slot.
    busy_ = false;
    if (picture.isNull())
        emit Failed(error);
    else
        emit Acquired(picture);
}

// --- Simulation -------------------------------------------------------------------------------

TSimulatedScanner::TSimulatedScanner(QObject* parent) : TScanner(parent) {}

QStringList TSimulatedScanner::Sources() const {
    return {QStringLiteral("Scanner simulé")};
}

bool TSimulatedScanner::Acquire(int index) {
    if (busy_ || index != 0) return false;
    busy_ = true;
    // The delay of zero lets Acquire return before the signal comes, the same order as with a real
    // device.
    QTimer::singleShot(0, this, [this] {
        busy_ = false;
        emit Acquired(Soles());
    });
    return true;
}

QImage TSimulatedScanner::Soles() {
    QImage img(850, 1000, QImage::Format_RGB888);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor skin(222, 170, 140);
    // One sole drawn toes up around (cx, 0); the right one is the mirror of the left.
    const auto sole = [&](double cx, double mirror, double tilt) {
        p.save();
        // Painter transforms apply to the points in reverse order: scaled and mirrored first, then
        // tilted, then moved. The tilt is thus not mirrored, and each foot is given its own sign.
        p.translate(cx, 560);
        p.rotate(tilt);
        p.scale(0.8 * mirror, 0.8); // a foot of about 25 cm on a scan 42 cm high
        QPainterPath path;
        path.moveTo(-40, 330);
        path.cubicTo(-95, 300, -90, 200, -75, 120);
        path.cubicTo(-60, 40, -40, -40, -90, -160);
        path.cubicTo(-120, -250, -90, -330, -10, -340);
        path.cubicTo(70, -345, 110, -280, 95, -170);
        path.cubicTo(85, -80, 70, 60, 75, 160);
        path.cubicTo(80, 260, 50, 340, -40, 330);
        p.setBrush(skin);
        p.drawPath(path);
        // The toes shrink and step down from the big one: t = 0 is at (-70, -380) with radii 22
        // and 26, t = 4 at (82, -316) with 14 and 18. From the top of the big toe at -406 to the
        // heel at about 330 is 736 units, or 589 pixels at 0.8.
        for (int t = 0; t < 5; ++t)
            p.drawEllipse(QPointF(-70 + t * 38, -380 + t * t * 4), 22 - t * 2, 26 - t * 2);
        p.restore();
    };
    // The big toe is drawn at negative x, so the mirrored left foot has it on the right and the
    // other on the left: the two big toes face each other.
    sole(240, -1, -4); // left foot, big toe inside (right of it)
    sole(610, 1, 4);
    return img;
}
