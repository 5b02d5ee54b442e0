#pragma once
// TPavoSpeed: the treadmill speed sensor, a small box that counts the belt's movement and
// reports the count over a serial port (9600 baud, 8 data bits, no parity, one stop bit).
//
// Protocol (ASCII): each command is its lower-case text followed by the bytes 10 and 13.
//   "init"       -> a text containing "pavo" and the box's version
//   "start_N"    -> the echo, then the count every N x 100 ms (N 1..20), as decimal text
//   "stop"       -> ends the continuous reading
//   "resetmrvx"  -> a text containing "resetmrvx" (resets the walkway through the box)
//   "test"       -> allowed, not used
// Answers are framed on line ends: a count is read once its line is complete.
// Every byte from the line is untrusted: text that is not a count leaves the last count as
// it was, and the text waiting to be interpreted is bounded.
//
// Ownership: the sensor owns its port. GUI thread only; waits pump the event loop so that
// the port's bytes keep arriving.
#include "devices/serialport.h"

#include <QString>
#include <memory>

// The belt speed in km/h of a count the box reports every periodMs milliseconds: the counts
// per second times coefA, plus coefB. The one conversion of the sensor page and of the
// captures, so a recording stores the speed the sensor page shows.
double PavoSpeedKmh(float count, int periodMs, double coefA, double coefB);

class TPavoSpeed {
public:
    TPavoSpeed();
    ~TPavoSpeed();
    TPavoSpeed(const TPavoSpeed&) = delete;
    TPavoSpeed& operator=(const TPavoSpeed&) = delete;

    std::unique_ptr<TComPort> comPort;
    int timeOut = 400; // ms an answer is waited for
    QString inBuffer;  // text received and not yet interpreted
    bool mesure_en_continu = false;
    float curSpeed = 0; // the last count the box reported
    bool initialized = false;
    int periodMs = 0; // the counting period of the running continuous reading (N x 100 ms)

    // The mean count of the reports of the continuous reading since the belt last changed
    // speed: a report counts the belt's marks whole, so one report is off by up to one count
    // (a tenth of the speed at 6 km/h read every 500 ms), and the mean of several is as near as
    // their number allows. A report further from the mean than the counting can explain (a
    // count and a half, or a tenth) starts a new mean. The last count while there is none.
    float MeanCount() const;
    int MeanReports() const { return reports_; }

    // Longest text kept waiting for interpretation; older text is dropped beyond it.
    static constexpr int kMaxInBuffer = 4096;
    // Longest command text.
    static constexpr int kMaxCommand = 14;

    bool OpenComm(const QString& strCom, int intBaud);
    bool CloseComm();
    // Starts the continuous reading every interval ms (N = interval div 100, 5 outside
    // 1..20): N, or -1 when the command could not be sent.
    int startAcqui(int interval);
    void stopAcqui();
    // The box's version text, or "-1".
    QString Init();
    int resetMarvex();
    bool Send(std::uint8_t intVal);
    // Sends a known command: its length, or -1 (unknown command, or the port is closed).
    int sendCommand(const QString& strCmd);
    // Waits for text (at most timeOut ms) and interprets it for strCmd.
    void traitAnswer(const QString& strCmd, QString& result);
    void ComReceiveCallBack(const char* data, int count);

private:
    // Continuous reading: interprets each complete line of inBuffer (a count, or the echo);
    // a count split over two reads waits for its line end.
    void takeCounts();
    // Adds a report to the mean, or starts a new mean with it.
    void addToMean(int count);
    double reportSum_ = 0;
    int reports_ = 0;
};
