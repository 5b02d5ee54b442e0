/*
 * Plays an acquisition board in memory: command bytes go in, answers and image frames come out.
 * Receive cuts the incoming bytes into commands and handle answers them; a measure command sets
 * the mode and restarts the clock. Images follow that clock: TakeOutput has advance make those
 * fallen due, or a thread does so during a recording, and then hands over the waiting bytes. The
 * USB transport and the TCP server both sit on Receive and TakeOutput. The board's state is shared
 * under m_, which handle, advance and their helpers expect to find held.
 */
#include "devices/simboard.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// A board sends every image at its rate; only output nobody took for this long is lost, as
// the chip's queue of a real board would overflow.
constexpr qint64 kMaxBacklogMs = 5000;
// Upper limit of the built-in images; Shaped goes above it on purpose, with 255.
constexpr std::uint8_t kMaxCell = 249;

// Value of one cell under an elliptical load: d is the squared distance from the centre, 1 on the
// edge. Outside it is 0, just inside it starts at 20, and it rises to 20 + peak. With peak 180 the
// centre gives 200, and a point halfway along an axis (d = 0.25) gives 155.
std::uint8_t ellipseValue(double x, double y, double cx, double cy, double rx, double ry, double peak) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    const double d = dx * dx + dy * dy;
    if (d >= 1.0) return 0;
    return std::uint8_t(std::min<double>(kMaxCell, 20.0 + peak * (1.0 - d)));
}

} // namespace

TSimBoard::TSimBoard(TSimBoardConfig cfg) : cfg_(std::move(cfg)), eeprom_(256, 0), params_(8, 0) {
    const bool z91 = IsZ91Product(cfg_.product);
    // The two kinds of product keep their matrix size at different EEPROM addresses, rows first
    // and then columns.
    const int matrix = z91 ? ADRESSE_TYPE_MATRICE : ADRESSE_TAILLE_MATRICE;
    eeprom_[size_t(matrix)] = std::uint8_t(cfg_.rows);
    eeprom_[size_t(matrix + 1)] = std::uint8_t(cfg_.cols);
    eeprom_[ADRESSE_NUMERO_SERIE + 2] = std::uint8_t(cfg_.product);
    eeprom_[ADRESSE_NUMERO_SERIE + 7] = cfg_.cropping ? 1 : 0;
    for (int i = 0; i < 5; ++i)
        eeprom_[size_t(ADRESSE_POINTS_FURTIFS + i)] = 255;
    const QByteArray wifi = EncodeWifiBlock(cfg_.wifi);
    std::copy(wifi.begin(), wifi.end(), eeprom_.begin() + ADRESSE_PARAM_WIFI);
    params_[pVELECTRODE] = 120;
    params_[pVOFFSET] = 30;
    params_[pFILTER] = 2;
    params_[pVFIRMWARE] = cfg_.firmware;
    params_[pVFPGA] = cfg_.fpga;
    clock_.start();
    // Started last, once the EEPROM, the parameters and the clock it works with are set.
    if (cfg_.ownClock) clockThread_ = std::thread([this] { runClock(); });
}

TSimBoard::~TSimBoard() {
    {
        // Set under the lock, so runClock cannot miss it between testing the flag and going to
        // sleep.
        std::lock_guard lock(m_);
        clockStop_ = true;
    }
    clockWake_.notify_all();
    if (clockThread_.joinable()) clockThread_.join();
}

// Body of the board's own thread: it makes the images of a recording as they fall due, even while
// nobody takes the output. Live images are left to TakeOutput. The wait releases m_, so commands
// and reads get through between two turns.
void TSimBoard::runClock() {
    std::unique_lock lock(m_);
    while (!clockStop_) {
        if (cfg_.answers && mode_ == Mode::Recording) advance();
        clockWake_.wait_for(lock, std::chrono::milliseconds(2), [this] { return clockStop_; });
    }
}

std::vector<std::uint8_t> TSimBoard::PassImage(int i, int n, int rows, int cols) {
    return PassImage(i, n, rows, cols, false);
}

// Image i of a pass of n images, row by row. Without triggered, the load lands after a fifth of
// the images and leaves after four fifths, moving along the rows; with it, the foot is already
// down in image 0. Images outside the contact are all zero.
std::vector<std::uint8_t> TSimBoard::PassImage(int i, int n, int rows, int cols, bool reversed,
                                               bool triggered) {
    std::vector<std::uint8_t> img(size_t(rows * cols), 0);
    if (triggered) {
        // A foot along the columns, down from the first image, its load rolling from heel to
        // toe and drifting to one side (towards the first rows for a left foot).
        const int leave = 4 * n / 5;
        if (i >= leave) return img;
        // Runs from 0 to 1 over the contact: with n = 100, leave is 80 and image 79 gives 79 / 79
        // = 1. The max avoids a division by zero in very short passes.
        const double t = double(i) / double(std::max(1, leave - 1));
        // The centre of the load goes from 30 % to 70 % of the columns, while its row drifts from
        // 50 % to 42 %, or to 58 % when reversed.
        const double px = cols * (0.3 + 0.4 * t), py = rows * (0.5 + (reversed ? 0.08 : -0.08) * t);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const int base = ellipseValue(x, y, cols * 0.5, rows * 0.5, cols * 0.3, rows * 0.13, 90);
                // The outline of the foot bounds the load: the bump adds to cells already pressed
                // and makes no new ones.
                if (base == 0) continue;
                const int bump = ellipseValue(x, y, px, py, cols * 0.14, rows * 0.14, 120);
                img[size_t(y * cols + x)] = std::uint8_t(std::min<int>(kMaxCell, base + bump));
            }
        img[0] = 0;
        return img;
    }
    const int land = n / 5, leave = 4 * n / 5;
    // For n = 100 the load is down in images 20 to 79. When n is so small that no contact remains
    // (n = 1 gives 0 and 0), every image is empty.
    if (i < land || i >= leave || leave <= land) return img;
    double t = double(i - land) / double(std::max(1, leave - land - 1));
    if (reversed) t = 1 - t;
    // The centre moves from 75 % to 25 % of the rows as t goes from 0 to 1, and the other way when
    // reversed.
    const double cy = rows * (0.75 - 0.5 * t), cx = cols * 0.25;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            img[size_t(y * cols + x)] = ellipseValue(x, y, cx, cy, cols * 0.12, rows * 0.22, 180);
    img[0] = 0;
    return img;
}

std::vector<std::uint8_t> TSimBoard::LiveImage(int t, int rows, int cols) {
    std::vector<std::uint8_t> img(size_t(rows * cols), 0);
    // The peak climbs from 150 to 195 in steps of 5 and starts again every ten images, so
    // neighbouring live images differ.
    const double peak = 150 + (t % 10) * 5;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const auto l = ellipseValue(x, y, cols * 0.3, rows * 0.5, cols * 0.1, rows * 0.3, peak);
            const auto r = ellipseValue(x, y, cols * 0.7, rows * 0.5, cols * 0.1, rows * 0.3, peak);
            img[size_t(y * cols + x)] = std::max(l, r);
        }
    img[0] = 0;
    return img;
}

void TSimBoard::Gauges(int t, std::uint16_t g[3]) {
    // Follows t, which Frame sets to the image's tag: the value runs from 1000 to 1255 and then
    // starts again.
    g[0] = std::uint16_t(1000 + t);
    g[1] = 2000;
    g[2] = 3000;
}

// The part of the image a frame carries, both ends included: the whole matrix, or with cropping
// the smallest rectangle around the non-zero cells.
TSimBoard::TRect TSimBoard::sentRect(const std::vector<std::uint8_t>& image) const {
    const int rows = cfg_.rows, cols = cfg_.cols;
    TRect r{0, 0, rows - 1, cols - 1};
    if (!cfg_.cropping) return r;
    r = {rows, cols, -1, -1};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            if (image[size_t(y * cols + x)] != 0) {
                r.r0 = std::min(r.r0, y);
                r.r1 = std::max(r.r1, y);
                r.c0 = std::min(r.c0, x);
                r.c1 = std::max(r.c1, x);
            }
    // An empty image ends as rows 0 to -1 and columns 0 to -1, which Frame turns into a size of 0
    // by 0.
    if (r.r1 < 0) r.r0 = r.c0 = 0;
    return r;
}

QByteArray TSimBoard::Frame(int tag, const std::vector<std::uint8_t>& image, bool withGauges) const {
    const int cols = cfg_.cols;
    const auto [r0, c0, r1, c1] = sentRect(image);
    const int nr = r1 - r0 + 1, nc = c1 - c0 + 1;
    std::vector<std::uint8_t> cells(size_t(std::max(0, nr * nc)));
    // Copies the rectangle out row by row, packed to its own width nc instead of the matrix width.
    for (int y = 0; y < nr; ++y)
        for (int x = 0; x < nc; ++x)
            cells[size_t(y * nc + x)] = image[size_t((r0 + y) * cols + c0 + x)];
    std::uint16_t g[3];
    Gauges(tag, g);
    return EncodeImageFrame(std::uint8_t(tag), r0, c0, std::max(0, nr), std::max(0, nc), cells.data(),
                            withGauges ? g : nullptr);
}

// Full length of the command at the head of the buffer, code included: 0 when more bytes are
// needed to tell, -1 when the first byte is no known command. The buffer must not be empty.
int TSimBoard::commandLength(const QByteArray& in) const {
    switch (std::uint8_t(in[0])) {
    case CMD_READ_I2C:
        return 3;
    case CMD_WRITE_I2C:
        return 4;
    case CMD_READ_EEPROM:
        return 4;
    case CMD_WRITE_EEPROM:
        // The length depends on the byte count in the third byte: writing 16 bytes makes a command
        // of 20.
        return in.size() < 3 ? 0 : std::uint8_t(in[2]) + 4;
    case CMD_SET_PARAM:
        return 5;
    case CMD_GET_PARAM:
        return 3;
    case CMD_MESURE:
        return 11;
    case CMD_VIDE_MEMOIRE:
    case CMD_VEILLE:
    case CMD_FIN_ACQUI:
    case CMD_STOP_Z91:
        return 2;
    case CMD_SERVER_NAME:
        return 41;
    case CMD_START_Z91:
        return 5 + Z91_PATTERN_SIZE + 1;
    default:
        return -1;
    }
}

// Bytes may come in any division: an incomplete command stays in in_ until the rest arrives, and
// several commands in one call are handled in order.
void TSimBoard::Receive(const std::uint8_t* data, int n) {
    std::lock_guard lock(m_);
    in_.append(reinterpret_cast<const char*>(data), n);
    while (!in_.isEmpty()) {
        const int len = commandLength(in_);
        if (len < 0) { // not a command: dropped
            in_.remove(0, 1);
            continue;
        }
        if (len == 0 || in_.size() < len) break;
        const QByteArray cmd = in_.left(len);
        in_.remove(0, len);
        // Noted even when the board is set not to answer, so LastCommand shows what a silent board
        // was sent.
        lastCommand_ = cmd;
        if (cfg_.answers) handle(cmd);
    }
}

void TSimBoard::reply(std::initializer_list<int> b) {
    for (int v : b)
        out_.append(char(std::uint8_t(v)));
}

// Begins a measure: decl 0 is live view, any other value a deferred recording of nImg images. All
// counters and the previous recording are dropped, but bytes still waiting in out_ stay ahead of
// the new images.
void TSimBoard::startMeasure(int freq, int decl, int nImg, int option, bool z91) {
    const bool deferred = decl != 0;
    decl_ = decl;
    ++starts_;
    asleep_ = false;
    freq_ = std::max(1, freq);
    nImg_ = nImg;
    option_ = option;
    z91_ = z91;
    sent_ = 0;
    sentBytes_ = 0;
    recorded_.clear();
    download_.clear();
    downloadPos_ = 0;
    // Room for the whole recording, as the board's memory: it never moves while it fills.
    if (deferred) recorded_.reserve(qsizetype(std::max(nImg, 0)) * (cfg_.rows * cfg_.cols + 32));
    firstHit_ = lastHit_ = 0;
    mode_ = deferred ? Mode::Recording : Mode::Live;
    // A streamed recording sends its images while it is made: always on the Z91 command, otherwise
    // when bit 2 of the options is set.
    streamed_ = deferred && (z91 || (option & 4));
    reversed_ = false;
    if (deferred) {
        // The feet are taken in turn: with "LR" the first pass is left, the second right
        // (reversed), the third left again. The count is read before it is raised.
        if (!cfg_.passFeet.isEmpty()) reversed_ = cfg_.passFeet[passes_ % cfg_.passFeet.size()] == 'R';
        ++passes_;
    }
    // Due images are counted from this moment.
    clock_.restart();
}

void TSimBoard::handle(const QByteArray& cmd) {
    auto at = [&cmd](int i) { return int(std::uint8_t(cmd[i])); };
    switch (at(0)) {
    case CMD_READ_I2C:
        reply({CMD_READ_I2C, eeprom_[size_t(at(1))], CAR_FIN_TRAME});
        break;
    case CMD_WRITE_I2C:
        reply({CMD_WRITE_I2C, 0, CAR_FIN_TRAME});
        break;
    case CMD_READ_EEPROM: {
        const int addr = at(1), count = at(2);
        out_.append(char(CMD_READ_EEPROM));
        // Addresses past the 256 bytes read as 0, so the reply still has the length the caller
        // asked for.
        for (int i = 0; i < count; ++i)
            out_.append(char(addr + i < 256 ? eeprom_[size_t(addr + i)] : 0));
        out_.append(char(CAR_FIN_TRAME));
        break;
    }
    case CMD_WRITE_EEPROM: {
        const int addr = at(1), count = at(2);
        for (int i = 0; i < count && addr + i < 256; ++i)
            eeprom_[size_t(addr + i)] = std::uint8_t(at(3 + i));
        reply({CMD_WRITE_EEPROM, 0, CAR_FIN_TRAME});
        break;
    }
    case CMD_SET_PARAM:
        // Parameters are numbered from 1 and sent high byte first: 1 and 44 store 300. A number
        // outside 1 to 8 changes nothing but is still acknowledged.
        if (at(1) >= 1 && at(1) <= 8) params_[size_t(at(1) - 1)] = at(2) * 256 + at(3);
        reply({CMD_SET_PARAM, 0, CAR_FIN_TRAME});
        break;
    case CMD_GET_PARAM: {
        const int v = at(1) >= 1 && at(1) <= 8 ? params_[size_t(at(1) - 1)] : 0;
        reply({CMD_GET_PARAM, (v >> 8) & 0xFF, v & 0xFF, CAR_FIN_TRAME});
        break;
    }
    case CMD_MESURE: {
        bool stop = true;
        // Start and stop share one command: nine zero bytes after the code mean stop.
        for (int i = 1; i < 10; ++i)
            stop = stop && at(i) == 0;
        if (stop) {
            ++stops_;
            download_.clear(); // the upload in progress ends
            downloadPos_ = 0;
            // Must come before the mode changes, as it looks for a recording still running.
            passCutShort();
            // A finished recording survives the stop, so it can still be downloaded afterwards.
            mode_ = mode_ == Mode::Recorded ? Mode::Recorded : Mode::Idle;
            reply({CMD_MESURE, 0, CAR_FIN_TRAME});
            // From here TakeOutput holds back all output until the delay has passed, not just this
            // reply.
            if (cfg_.stopReplyDelayMs > 0) heldSince_.start();
            break;
        }
        // The rate comes as a divider of 50,000,000, high byte first: 500,000 gives 100 images per
        // second. A divider of 0 falls back to 100.
        const std::uint32_t div = (std::uint32_t(at(1)) << 24) | (std::uint32_t(at(2)) << 16) |
                                  (std::uint32_t(at(3)) << 8) | std::uint32_t(at(4));
        reply({CMD_MESURE, 0, CAR_FIN_TRAME});
        startMeasure(div ? int(50000000u / div) : 100, at(6), at(7) * 256 + at(8), at(5), false);
        break;
    }
    case CMD_VIDE_MEMOIRE:
        // The count restarts with the download, so silentAfterBytes is then measured from its
        // first byte.
        sentBytes_ = 0;
        if (mode_ == Mode::Recorded) {
            // Sent as the line carries it, a part at each look at the output, then the end.
            download_ = recorded_;
            downloadPos_ = 0;
            // TakeOutput adds the end bytes after the last part; an empty recording has no part,
            // so they are sent here.
            if (download_.isEmpty()) reply({CAR_FIN_TRAME, CAR_FIN_TRAME, CAR_FIN_TRAME});
        }
        break;
    case CMD_VEILLE:
        asleep_ = true;
        mode_ = Mode::Idle;
        break;
    case CMD_FIN_ACQUI:
        // While the recording still runs the request gets no answer at all.
        if (mode_ == Mode::Recorded)
            out_.append(EncodeFinAcquisition(firstHit_, lastHit_, int(recorded_.size())));
        break;
    case CMD_SERVER_NAME:
        // Only the first 16 bytes after the code are stored, over the start of the Wi-Fi block.
        for (int i = 0; i < 16; ++i)
            eeprom_[size_t(ADRESSE_PARAM_WIFI + i)] = std::uint8_t(at(1 + i));
        reply({CMD_SERVER_NAME, 0, CAR_FIN_TRAME});
        break;
    case CMD_START_Z91: {
        // The pattern must match byte for byte; otherwise the reply carries 1 and no measure
        // starts.
        const bool ok = cmd.mid(5, Z91_PATTERN_SIZE) == Z91StartPattern();
        reply({CMD_START_Z91, ok ? 0 : 1, CAR_FIN_TRAME});
        // The option byte is 0 here, so these frames carry no gauges.
        if (ok) startMeasure(at(1), at(2), at(3) * 256 + at(4), 0, true);
        break;
    }
    case CMD_STOP_Z91:
        ++stops_;
        passCutShort();
        if (mode_ != Mode::Recorded) mode_ = Mode::Idle;
        reply({CMD_STOP_Z91, 0, CAR_FIN_TRAME});
        break;
    default:
        break;
    }
}

// A recording stopped before its end was no pass: the next one is walked with the same foot.
void TSimBoard::passCutShort() {
    if (mode_ == Mode::Recording && passes_ > 0) --passes_;
}

// Makes every image due by now and not yet made. It does nothing when the board is idle or has
// finished recording.
void TSimBoard::advance() {
    if (mode_ != Mode::Live && mode_ != Mode::Recording) return;
    // Counted from the start of the measure and not from the last call, so irregular calls add no
    // drift: 250 ms at 100 images per second makes 25 due.
    qint64 due = clock_.elapsed() * freq_ / 1000;
    const bool withGauges = (option_ & 1) != 0;
    if (mode_ == Mode::Live) {
        const qint64 backlog = kMaxBacklogMs * freq_ / 1000;
        // At 100 images per second the backlog is 500: a reader 800 images behind loses the oldest
        // 300, and the tags jump accordingly.
        if (due - sent_ > backlog) sent_ = due - backlog;
        for (; sent_ < due; ++sent_)
            out_.append(Frame(int(sent_ % 256),
                              Shaped(cfg_.scene ? cfg_.scene(0, int(sent_), freq_, false)
                                                : LiveImage(int(sent_), cfg_.rows, cfg_.cols)),
                              withGauges));
        return;
    }
    // A recording has no backlog limit: however late the call, each image up to nImg_ is made.
    due = std::min<qint64>(due, nImg_);
    for (; sent_ < due; ++sent_) {
        const int i = int(sent_);
        const auto image =
            Shaped(cfg_.scene ? cfg_.scene(decl_, i, freq_, reversed_)
                              : PassImage(i, nImg_, cfg_.rows, cfg_.cols, reversed_, cfg_.triggered));
        if (std::any_of(image.begin(), image.end(), [](std::uint8_t v) { return v != 0; })) {
            if (firstHit_ == 0) firstHit_ = i;
            lastHit_ = i;
        }
        const QByteArray f = Frame(i % 256, image, withGauges);
        // Kept even when streamed, so a download can follow a streamed recording too.
        recorded_.append(f);
        if (streamed_) out_.append(f);
    }
    // Without endsRecording the mode stays Recording and no end is sent, however long the driver
    // waits.
    if (sent_ >= nImg_ && cfg_.endsRecording) {
        mode_ = Mode::Recorded;
        // The end takes two forms: three end bytes close a stream, while a recording kept on the
        // board is announced with its first and last loaded image and its size in bytes.
        if (streamed_)
            reply({CAR_FIN_TRAME, CAR_FIN_TRAME, CAR_FIN_TRAME});
        else
            out_.append(EncodeFinAcquisition(firstHit_, lastHit_, int(recorded_.size())));
    }
}

// Hands over everything waiting and empties the queue. The order matters: a held reply first
// blocks all output, then due images are made, then one part of a download is added, and last the
// cut-off for a stalled board is applied.
QByteArray TSimBoard::TakeOutput() {
    std::lock_guard lock(m_);
    if (heldSince_.isValid()) {
        if (heldSince_.elapsed() < cfg_.stopReplyDelayMs) return {};
        heldSince_.invalidate();
    }
    // A board with a clock of its own has made the images of its recording already.
    if (cfg_.answers && !(cfg_.ownClock && mode_ == Mode::Recording)) advance();
    // One part for each call, so a long download is spread over many reads; the end bytes follow
    // the last part in the same output.
    if (cfg_.answers && downloadPos_ < download_.size()) {
        const qsizetype n = std::min<qsizetype>(kDownloadPart, download_.size() - downloadPos_);
        out_.append(download_.constData() + downloadPos_, n);
        downloadPos_ += n;
        if (downloadPos_ == download_.size()) {
            download_.clear();
            downloadPos_ = 0;
            reply({CAR_FIN_TRAME, CAR_FIN_TRAME, CAR_FIN_TRAME});
        }
    }
    QByteArray o;
    o.swap(out_);
    // A negative limit turns this off. With a limit of 1000 and 900 bytes sent, an output of 300
    // is cut to 100, and from then on the board neither answers nor makes images.
    if (cfg_.silentAfterBytes >= 0 && sentBytes_ + o.size() > cfg_.silentAfterBytes) {
        o.truncate(std::max<qint64>(0, cfg_.silentAfterBytes - sentBytes_));
        cfg_.answers = false; // stalled: nothing more comes
    }
    sentBytes_ += o.size();
    return o;
}

// Counts bytes already made; it does not make the images that have fallen due since.
int TSimBoard::Pending() {
    std::lock_guard lock(m_);
    return int(out_.size());
}

// Returns a copy, as the board may change its own settings (answers) while the caller reads them.
TSimBoardConfig TSimBoard::Config() {
    std::lock_guard lock(m_);
    return cfg_;
}

std::vector<std::uint8_t> TSimBoard::Shaped(std::vector<std::uint8_t> image) const {
    if (!cfg_.saturated) return image;
    // The last two cells the frame carries: those of the last row of what it sends.
    const auto [r0, c0, r1, c1] = sentRect(image);
    if (r1 < 0) return image; // an empty frame carries no cell
    const int cols = cfg_.cols;
    // A rectangle one column wide gets a single such cell. Both cells lie inside the rectangle, so
    // Frame later finds the same one.
    for (int x = std::max(c0, c1 - 1); x <= c1; ++x)
        image[size_t(r1 * cols + x)] = 255;
    return image;
}

void TSimBoard::Inject(const QByteArray& bytes) {
    std::lock_guard lock(m_);
    out_.append(bytes);
}

// Number of live images the clock calls for so far, without making them; outside live view it is
// the number already reached. Compared with Produced, it shows how far the reader lags.
qint64 TSimBoard::DueNow() {
    std::lock_guard lock(m_);
    if (mode_ != Mode::Live || !cfg_.answers) return sent_;
    return std::max(sent_, clock_.elapsed() * freq_ / 1000);
}

qint64 TSimBoard::Produced() {
    std::lock_guard lock(m_);
    return sent_;
}

void TSimBoard::SetAnswers(bool answers) {
    std::lock_guard lock(m_);
    cfg_.answers = answers;
}

std::vector<std::uint8_t> TSimBoard::Eeprom() {
    std::lock_guard lock(m_);
    return eeprom_;
}

QByteArray TSimBoard::LastCommand() {
    std::lock_guard lock(m_);
    return lastCommand_;
}

int TSimBoard::Starts() {
    std::lock_guard lock(m_);
    return starts_;
}

int TSimBoard::Stops() {
    std::lock_guard lock(m_);
    return stops_;
}

bool TSimBoard::Asleep() {
    std::lock_guard lock(m_);
    return asleep_;
}

bool TSimBoard::Streaming() {
    std::lock_guard lock(m_);
    return mode_ == Mode::Live || mode_ == Mode::Recording;
}

// ---- USB transport -------------------------------------------------------------------

int TSimBoardUsbTransport::Open(int index) {
    std::lock_guard lock(m_);
    // Once unplugged, the device is no longer found, as with a real one.
    if (unplugged_ || index < 0 || index >= int(boards_.size())) return TRANSPORT_DEVICE_NOT_FOUND;
    board_ = boards_[size_t(index)];
    pending_.clear();
    open_ = true;
    return 0;
}

int TSimBoardUsbTransport::GetDeviceInfo(TUsbDeviceInfo& info) {
    if (!open_ || unplugged_) return TRANSPORT_IO_ERROR;
    info.deviceType = IsZ91Product(board_->Config().product) ? 9 : 8;
    info.id = 0x04036014;
    info.serial = QStringLiteral("SIM00001");
    info.description = QStringLiteral("Simulated board");
    return 0;
}

// Draws the board's output into pending_ and returns how much is waiting, so polling it is also
// what keeps live images coming. The board's lock is taken inside this one.
int TSimBoardUsbTransport::QueueStatus() {
    std::lock_guard lock(m_);
    if (!open_ || unplugged_) return TRANSPORT_IO_ERROR;
    pending_.append(board_->TakeOutput());
    peak_ = std::max<qint64>(peak_, pending_.size());
    return int(pending_.size());
}

int TSimBoardUsbTransport::Read(std::uint8_t* buf, int n) {
    std::lock_guard lock(m_);
    if (!open_ || unplugged_) return TRANSPORT_IO_ERROR;
    // Asks the board only once and does not wait: the caller may get fewer bytes than n, or none.
    if (pending_.size() < n) pending_.append(board_->TakeOutput());
    peak_ = std::max<qint64>(peak_, pending_.size());
    int take = std::min<int>(n, int(pending_.size()));
    if (ReadLimit > 0) take = std::min(take, ReadLimit);
    // With a limit of 1000 and 900 bytes read, a read of 200 returns 100; the calls after it fail
    // with an I/O error.
    if (UnplugAfterBytes >= 0 && read_ + take >= UnplugAfterBytes) {
        take = int(std::max<qint64>(0, UnplugAfterBytes - read_));
        unplugged_ = true; // this read is the last one
    }
    read_ += take;
    std::copy_n(pending_.constData(), take, reinterpret_cast<char*>(buf));
    pending_.remove(0, take);
    return take;
}

int TSimBoardUsbTransport::Write(const std::uint8_t* buf, int n) {
    if (!open_ || unplugged_) return TRANSPORT_IO_ERROR;
    board_->Receive(buf, n);
    return n;
}

int TSimBoardUsbTransport::Purge() {
    std::lock_guard lock(m_);
    if (!open_ || unplugged_) return TRANSPORT_IO_ERROR;
    pending_.clear();
    // Taking the output also makes the images due until now, and they are thrown away with the
    // rest.
    board_->TakeOutput();
    return 0;
}

void TSimBoardUsbTransport::Sleep(int ms) {
    QThread::msleep(ulong(std::max(ms, 0)));
}

int TSimBoardUsbTransport::Close() {
    std::lock_guard lock(m_);
    open_ = false;
    pending_.clear();
    return 0;
}

// ---- TCP server ----------------------------------------------------------------------

TSimBoardServer::TSimBoardServer(std::shared_ptr<TSimBoard> board, QObject* parent)
    : QObject(parent), board_(std::move(board)), server_(new QTcpServer(this)), timer_(new QTimer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &TSimBoardServer::onNewConnection);
    connect(timer_, &QTimer::timeout, this, &TSimBoardServer::pump);
    // Nothing tells the server that output is ready, so it looks every 5 ms.
    timer_->start(5);
    clock_.start();
}

// Sends the coming output in chosen pieces. The cuts are byte positions counted from this call and
// must rise: 10 and 25 give writes of 10 and 15 bytes, then the rest in one go. taken is asked
// before each piece whether the client has read what was written so far.
void TSimBoardServer::SplitOutput(std::vector<qint64> cuts, std::function<bool(qint64 written)> taken) {
    cuts_ = std::move(cuts);
    taken_ = std::move(taken);
    splitWritten_ = 0;
    splitting_ = true;
}

QByteArray TSimBoardServer::due() {
    QByteArray out = board_->TakeOutput();
    // Bytes still in flight keep this path in use after the latency goes back to 0; otherwise
    // newer bytes would overtake them.
    if (latencyMs_ > 0 || !inFlight_.empty()) {
        if (!out.isEmpty()) inFlight_.emplace_back(clock_.elapsed() + latencyMs_, std::move(out));
        out.clear();
        const qint64 now = clock_.elapsed();
        auto it = inFlight_.begin();
        // Stops at the first piece not yet due, so the bytes keep their order even if the latency
        // was changed in between.
        for (; it != inFlight_.end() && it->first <= now; ++it)
            out.append(it->second);
        inFlight_.erase(inFlight_.begin(), it);
    }
    if (!splitting_) return out;
    held_.append(out);
    if (cuts_.empty()) {
        splitting_ = false;
        return std::exchange(held_, QByteArray());
    }
    // One write per turn, once its bytes are all there and the client has read the last one.
    const qint64 need = cuts_.front() - splitWritten_;
    // Nothing is lost by returning empty: the bytes stay in held_ for a later turn.
    if (held_.size() < need || (taken_ && !taken_(splitWritten_))) return {};
    QByteArray piece = held_.left(need);
    held_.remove(0, need);
    splitWritten_ += need;
    cuts_.erase(cuts_.begin());
    return piece;
}

TSimBoardServer::~TSimBoardServer() = default;

int TSimBoardServer::Listen(int port) {
    if (!server_->listen(QHostAddress::LocalHost, quint16(port))) return -1;
    // Port 0 lets the system choose a free port, so the real number is returned.
    return server_->serverPort();
}

int TSimBoardServer::Port() const {
    return server_->isListening() ? server_->serverPort() : -1;
}

void TSimBoardServer::DropClient() {
    if (client_) client_->abort();
}

void TSimBoardServer::onNewConnection() {
    while (QTcpSocket* s = server_->nextPendingConnection()) {
        // One client at a time: a new connection ends the previous one.
        if (client_) client_->abort();
        client_ = s;
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            board_->Receive(s->readAll());
            // Answers at once instead of waiting for the next tick of the timer.
            pump();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void TSimBoardServer::pump() {
    // Without a connected client the output is not taken and stays with the board.
    if (!client_ || client_->state() != QAbstractSocket::ConnectedState) return;
    QByteArray out = due();
    if (out.isEmpty()) return;
    if (dropAfter_ >= 0 && out.size() >= dropAfter_) {
        client_->write(out.left(dropAfter_));
        // abort discards what is still buffered, so the last bytes are pushed out first.
        client_->flush();
        dropAfter_ = -1;
        client_->abort(); // a reset connection
        return;
    }
    // The count runs down over several writes: from 100, a write of 60 leaves 40, and a following
    // output of 50 is cut to 40 before the connection drops.
    if (dropAfter_ >= 0) dropAfter_ -= out.size();
    client_->write(out);
    if (splitting_) client_->flush(); // each piece on the line before the next
}

std::shared_ptr<TSimBoard> UseSimulatedBoard(TSimBoardConfig cfg, int readLimit) {
    auto board = std::make_shared<TSimBoard>(std::move(cfg));
    // Every transport made from now on shares this one board, so its EEPROM and recording outlast
    // a close and reopen. The caller gets the same board back to inspect or steer it.
    boardUsbTransportFactory = [board, readLimit] {
        auto t = std::make_unique<TSimBoardUsbTransport>(board);
        t->ReadLimit = readLimit;
        return t;
    };
    return board;
}

void UseSimulatedBoards(const std::vector<std::shared_ptr<TSimBoard>>& boards) {
    // The index given to Open picks the board, in the order of this list.
    boardUsbTransportFactory = [boards] { return std::make_unique<TSimBoardUsbTransport>(boards); };
}
