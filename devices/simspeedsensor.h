#pragma once
// A simulated treadmill speed sensor on a pseudo-terminal pair: it owns the master side
// and speaks the sensor's protocol there, while the driver opens the slave side
// (SlavePath()) as its serial port. It answers "init", "resetmrvx", "start_N" (echo, then
// Count every N x 100 ms) and "stop"; Write() puts any other bytes on the line, and
// Disconnect() closes the master as an unplugged box would.
//
// Ownership: the simulator owns the master descriptor and closes it when destroyed.
// GUI thread only (the answers come from the event loop).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QSocketNotifier;
class QTimer;

class TSimPavo : public QObject {
    Q_OBJECT
public:
    explicit TSimPavo(QObject* parent = nullptr);
    ~TSimPavo() override;

    bool IsOpen() const { return master_ >= 0; }
    QString SlavePath() const { return slavePath_; }

    // Answer to "init" (a text containing "pavo" and the version).
    QByteArray InitAnswer = "pavo 2.4\r";
    // Answer to "resetmrvx".
    QByteArray ResetAnswer = "resetmrvx ok\r";
    // Count reported during continuous reading, every period, when CountsPerSecond is 0.
    int Count = 0;
    // The belt as a real box counts it: this many counts a second, so each report holds the
    // whole counts of its own period (N x 100 ms), the part of a count not yet reached carried
    // into the next period. 0: Count is reported whatever the period.
    double CountsPerSecond = 0;
    // The count of the next report at the running period.
    int PeriodCount();
    // Commands received (without their line ends), and every byte received.
    QStringList Commands;
    QByteArray Received;

    bool Write(const QByteArray& bytes);
    void Disconnect();
    int Interval() const { return interval_; }

private:
    void onReadable();
    void command(const QString& cmd);
    int master_ = -1;
    QString slavePath_;
    QByteArray pending_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer* timer_ = nullptr;
    int interval_ = 0;
    double carried_ = 0; // the belt's movement counted since the start, less the counts reported
};
