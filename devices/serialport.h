#pragma once
// TComPort: a serial port with the settings, events and terminator text of the program's
// serial component, over QSerialPort.
//
// QSerialPort already waits for port events and hands them to the GUI thread, so the port
// needs no event thread of its own: received bytes arrive through the receive callback on
// the GUI thread while the event loop runs (a waiting caller pumps events). A port that
// disappears (unplugged adapter, closed pseudo-terminal) reports an error and is closed.
//
// Ownership: the port owns its QSerialPort; destroying an open port closes it.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class QSerialPort;

enum TParity { ptNONE = 0, ptODD = 1, ptEVEN = 2, ptMARK = 3, ptSPACE = 4 };
enum TStopBit { sbONE = 0, sbONE5 = 1, snTWO = 2 };
enum TReceiveMode { rmRAW = 0, rmTERM = 1 };

class EComError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names of the serial ports that can be opened now (each is opened and closed again).
void EnumPorts(QStringList& PortList);

class TComPort : public QObject {
    Q_OBJECT
public:
    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    QString FPortID = QStringLiteral("COM1");
    std::uint32_t FBaud = 9600;
    std::uint8_t FDataBits = 8;
    TParity FParity = ptNONE;
    TStopBit FStopBits = sbONE;
    TReceiveMode FReceiveMode = rmTERM;
    bool FOpen = false;
    // Not ports: callbacks the port's owner (the speed sensor) sets.
    // Bytes received, in rmRAW mode only.
    std::function<void(const char* data, int count)> FReceiveCallBack;
    std::function<void()> FOnError;
    std::function<void()> FOnPortOpen;
    std::function<void()> FOnPortClose;
    std::uint32_t FWinQSizeIn = 8192;
    std::uint32_t FWinQSizeOut = 8192;
    QString FTerminator = QStringLiteral("\r\n");
    QByteArray RxBuf;

    // Opens FPortID with the settings; raises EComError "TCOMPORT : cannot open <port>"
    // followed by a carriage return and the system's text when it cannot.
    void Open();
    void Close();
    void PurgeComm();
    void SetDTR(bool Status);
    void SetRTS(bool Status);
    // Writes len bytes when the port is open; false otherwise or when the write fails.
    bool Send(const char* data, int len);
    // "#13#10" form: each character as '#' and its decimal code. Nothing after the first
    // character raises "Terminator string cannot be empty!"; a piece that is no number
    // restores CR LF and raises "Illegal terminator string...".
    void SetTerminator(const QString& TermStr);
    QString GetTerminator() const;

    static QString ParityToStr(TParity p);
    static TParity StrToParity(const QString& s);
    static QString StopbToStr(TStopBit s);
    static TStopBit StrToStopb(const QString& s);

private:
    void ReceiveNotify();
    void onError(int error);
    std::unique_ptr<QSerialPort> port_;
    bool closing_ = false; // a lost link is being closed
};
