/*
 * Drives a belt counter over a serial port: sendCommand writes text commands, and the bytes that
 * come back collect in inBuffer. The flag mesure_en_continu decides who consumes them: while it is
 * set, the receive callback runs takeCounts, which turns complete lines into counts; otherwise the
 * text stays until traitAnswer reads it for the command just sent. OpenComm has to run first,
 * because it installs the callbacks that set initialized and deliver data. Counts update curSpeed
 * and a running mean, and PavoSpeedKmh converts a count to a speed.
 */
#include "devices/speedsensor.h"

#include "model/trace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

// Returns once done() holds or ms milliseconds have passed, without saying which, so a caller
// tests its condition again afterwards.
void pumpFor(int ms, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        if (done()) break;
        QThread::msleep(2);
    }
}

} // namespace

TPavoSpeed::TPavoSpeed() : comPort(std::make_unique<TComPort>()) {}

TPavoSpeed::~TPavoSpeed() {
    if (comPort) comPort->Close();
}

bool TPavoSpeed::OpenComm(const QString& strCom, int intBaud) {
    timeOut = 400;
    initialized = false;
    mesure_en_continu = false;
    periodMs = 0;
    try {
        comPort->Close();
        comPort->FReceiveMode = rmRAW;
        comPort->FOnPortOpen = [this] {
            initialized = true;
            outstring(QStringLiteral("port ouvert %1").arg(comPort->FPortID));
        };
        comPort->FOnPortClose = [this] {
            initialized = false;
            mesure_en_continu = false;
            outstring(QStringLiteral("port Fermé %1").arg(comPort->FPortID));
        };
        comPort->FReceiveCallBack = [this](const char* data, int count) { ComReceiveCallBack(data, count); };
        comPort->FPortID = strCom;
        comPort->FBaud = std::uint32_t(intBaud);
        comPort->FParity = ptNONE;
        comPort->FStopBits = sbONE;
        comPort->Open();
        QThread::msleep(5);
        comPort->SetDTR(true);
        // initialized is set by the FOnPortOpen callback and not by the return of Open, so events
        // are served for up to 500 ms until it has run.
        pumpFor(500, [this] { return initialized; });
    } catch (const std::exception& e) {
        outstring(QString::fromUtf8(e.what()));
        initialized = false;
    }
    return initialized;
}

bool TPavoSpeed::CloseComm() {
    comPort->Close();
    return !comPort->FOpen;
}

void TPavoSpeed::ComReceiveCallBack(const char* data, int count) {
    inBuffer += QString::fromLatin1(data, count);
    // Keeping the right-hand end drops the oldest characters, so a flood without line ends cannot
    // grow the buffer.
    if (inBuffer.size() > kMaxInBuffer) inBuffer = inBuffer.right(kMaxInBuffer);
    if (mesure_en_continu) takeCounts();
}

void TPavoSpeed::takeCounts() {
    for (;;) {
        // Either 13 or 10 ends a line, so a pair of them gives the count and then an empty line,
        // which is skipped. With "12\r\n1" the loop takes 12, skips the empty line and leaves "1"
        // for the next read.
        qsizetype end = -1;
        for (qsizetype i = 0; i < inBuffer.size() && end < 0; ++i)
            if (inBuffer[i] == QLatin1Char('\r') || inBuffer[i] == QLatin1Char('\n')) end = i;
        if (end < 0) break;
        const QString line = inBuffer.left(end).trimmed();
        inBuffer.remove(0, end + 1);
        // The echo of the start command is dropped; a count is a whole non-negative number.
        if (line.isEmpty() || line.toLower().contains(QLatin1String("start"))) continue;
        bool ok = false;
        const int value = line.toInt(&ok, 10);
        if (ok && value >= 0) {
            curSpeed = float(value);
            addToMean(value);
        }
    }
    // The start of a count waits for its line end; bytes no line of the box holds are noise.
    for (const QChar c : inBuffer)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            inBuffer.clear();
            break;
        }
}

int TPavoSpeed::sendCommand(const QString& strCmd) {
    const QString cmd = strCmd.toLower();
    static const char* known[] = {"start", "stop", "init", "resetmrvx", "test"};
    bool ok = false;
    // A command passes when it contains a known word, which lets "start_5" through on "start". The
    // length returned at the end leaves out the two end bytes.
    for (const char* k : known)
        ok = ok || cmd.contains(QLatin1String(k));
    if (!ok || cmd.size() > kMaxCommand) return -1;
    QByteArray bytes = cmd.toLatin1();
    bytes.append('\n');
    bytes.append('\r');
    if (!comPort->Send(bytes.constData(), int(bytes.size()))) {
        outstring(QStringLiteral("speed sensor: \"%1\" not sent, port closed").arg(cmd));
        return -1;
    }
    return int(cmd.size());
}

bool TPavoSpeed::Send(std::uint8_t intVal) {
    const char c = char(intVal);
    return comPort->Send(&c, 1);
}

void TPavoSpeed::traitAnswer(const QString& strCmd, QString& result) {
    // Text that is already waiting is taken as the answer at once, without a wait.
    if (inBuffer.isEmpty()) pumpFor(timeOut, [this] { return !inBuffer.isEmpty(); });
    const QString lower = inBuffer.toLower();
    if (strCmd == QLatin1String("start")) {
        takeCounts();
    } else if (strCmd == QLatin1String("init")) {
        if (lower.contains(QLatin1String("pavo"))) {
            // Drops the first four characters and the last one: "pavo1.2\n" has 8 characters, so
            // mid(4, 3) gives "1.2".
            result = inBuffer.mid(4, inBuffer.size() - 5);
            inBuffer.clear();
        } else {
            result = QStringLiteral("-1");
        }
    } else if (strCmd == QLatin1String("read")) {
        if (inBuffer.size() > 4) {
            bool ok = false;
            const int value = inBuffer.mid(4).trimmed().toInt(&ok, 10);
            result = QString::number(ok ? value : -10000);
            inBuffer.clear();
        }
    } else if (strCmd == QLatin1String("resetmrvx")) {
        if (lower.contains(QLatin1String("resetmrvx"))) {
            result = QStringLiteral("1");
            inBuffer.clear();
        } else {
            result = QStringLiteral("-1");
        }
    }
}

int TPavoSpeed::startAcqui(int interval) {
    int n = interval / 100;
    // An interval of 250 gives n = 2 and a period of 200 ms; 2500 gives 25, which is out of range,
    // so 5 and 500 ms.
    if (n < 1 || n > 20) n = 5;
    if (sendCommand(QStringLiteral("start_%1").arg(n)) < 0) return -1;
    mesure_en_continu = true;
    periodMs = n * 100;
    reports_ = 0;
    reportSum_ = 0;
    return n;
}

void TPavoSpeed::addToMean(int count) {
    if (reports_ > 0) {
        const double mean = reportSum_ / reports_;
        // The tolerance has a floor for slow belts: around a mean of 10 it is 1.5 counts, around
        // 30 it is 3, so a report of 34 restarts the mean.
        if (std::abs(count - mean) > std::max(1.5, 0.1 * mean)) reports_ = 0;
    }
    if (reports_ == 0) reportSum_ = 0;
    reportSum_ += count;
    ++reports_;
}

float TPavoSpeed::MeanCount() const {
    return reports_ > 0 ? float(reportSum_ / reports_) : curSpeed;
}

double PavoSpeedKmh(float count, int periodMs, double coefA, double coefB) {
    // Without a period there is no rate, and the offset alone is returned. Otherwise 10 counts in
    // 500 ms are 20 per second before coefA and coefB apply.
    if (periodMs <= 0) return coefB;
    return double(count) * 1000.0 / periodMs * coefA + coefB;
}

void TPavoSpeed::stopAcqui() {
    sendCommand(QStringLiteral("stop"));
    // Cleared even when the stop could not be sent, so later text waits in inBuffer instead of
    // changing the speed.
    mesure_en_continu = false;
}

QString TPavoSpeed::Init() {
    QString result = QStringLiteral("-1");
    if (sendCommand(QStringLiteral("init")) < 0) return result;
    traitAnswer(QStringLiteral("init"), result);
    return result;
}

int TPavoSpeed::resetMarvex() {
    QString result = QStringLiteral("-1");
    if (sendCommand(QStringLiteral("resetmrvx")) < 0) return -1;
    traitAnswer(QStringLiteral("resetmrvx"), result);
    return result.toInt();
}
