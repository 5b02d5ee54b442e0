/*
 * Drives one serial port through a QSerialPort that each Open makes anew and Close destroys. Open
 * applies the line settings held in the public fields, so a change to speed, data bits, stop bits
 * or parity counts from the next Open. After that Qt's signals lead: arriving bytes go through
 * ReceiveNotify to the receive callback, and errors through onError, which schedules a Close when
 * the link is lost. The remaining functions turn the terminator, parity and stop bits into text
 * and back.
 */
#include "devices/serialport.h"

#include "model/trace.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QSerialPortInfo>

void EnumPorts(QStringList& PortList) {
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // Opening is the test itself: a port already held elsewhere fails here and is left out of
        // the list.
        QSerialPort port(info);
        if (port.open(QIODevice::ReadWrite)) {
            PortList << info.portName();
            port.close();
        }
        // Events are pumped between two ports because opening one can take a while; other handlers
        // may therefore run in the middle of the scan.
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
}

TComPort::TComPort(QObject* parent) : QObject(parent) {}

TComPort::~TComPort() {
    if (FOpen) Close();
}

void TComPort::Open() {
    if (FOpen) Close();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(FPortID);
    if (!port_->open(QIODevice::ReadWrite)) {
        const QString text = port_->errorString();
        // The error text is copied first, as it goes with the port. Resetting port_ leaves the
        // object as closed as before the call.
        port_.reset();
        throw EComError(tr("TCOMPORT : ouverture impossible de %1\r%2").arg(FPortID, text).toStdString());
    }
    // Connected only after a successful open, so a failed open is reported by the exception alone
    // and not through FOnError as well.
    connect(port_.get(), &QSerialPort::readyRead, this, &TComPort::ReceiveNotify);
    connect(port_.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onError(int(e)); });

    // In the settings below the setter stands before "&& ok", so each one is still tried after an
    // earlier one failed.
    bool ok = port_->setBaudRate(qint32(FBaud));
    ok = port_->setDataBits(FDataBits == 5   ? QSerialPort::Data5
                            : FDataBits == 6 ? QSerialPort::Data6
                            : FDataBits == 7 ? QSerialPort::Data7
                                             : QSerialPort::Data8) &&
         ok;
    // Indexed by TStopBit: the order here must follow the enum.
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    ok = port_->setStopBits(stops[FStopBits]) && ok;
    // Indexed by TParity, in the same way.
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    ok = port_->setParity(parities[FParity]) && ok;
    ok = port_->setFlowControl(QSerialPort::NoFlowControl) && ok;
    if (!ok)
        outstring(
            QStringLiteral("TCOMPORT %1: settings not all applied (%2)").arg(FPortID, port_->errorString()));
    port_->setReadBufferSize(FWinQSizeIn);
    port_->clearError();
    closing_ = false;
    FOpen = true;
    if (FOnPortOpen) FOnPortOpen();
}

void TComPort::Close() {
    // FOpen falls before anything else, and its old value decides on the callback: closing twice
    // calls FOnPortClose once.
    const bool was = FOpen;
    FOpen = false;
    closing_ = false;
    if (port_) {
        // Disconnected before closing, so nothing the port signals while it closes comes back into
        // this object.
        port_->disconnect(this);
        port_->close();
        port_.reset();
    }
    if (was && FOnPortClose) FOnPortClose();
}

void TComPort::PurgeComm() {
    if (port_) port_->clear();
}

void TComPort::SetDTR(bool Status) {
    if (port_ && !port_->setDataTerminalReady(Status)) port_->clearError();
}

void TComPort::SetRTS(bool Status) {
    if (port_ && !port_->setRequestToSend(Status)) port_->clearError();
}

bool TComPort::Send(const char* data, int len) {
    if (!FOpen || !port_ || len < 0) return false;
    // The write is buffered: true means the bytes were accepted, not that they have left the line.
    return port_->write(data, len) == len;
}

void TComPort::ReceiveNotify() {
    if (!port_) return;
    // Read even when nobody wants the bytes: left in place they would fill the limited read
    // buffer.
    const QByteArray bytes = port_->readAll();
    if (FOpen && FReceiveCallBack && FReceiveMode == rmRAW && !bytes.isEmpty())
        FReceiveCallBack(bytes.constData(), int(bytes.size()));
}

void TComPort::onError(int error) {
    if (error == QSerialPort::NoError || !port_) return;
    // Pin settings a device does not support (pseudo-terminals) are no failure of the link.
    if (error == QSerialPort::UnsupportedOperationError) {
        port_->clearError();
        return;
    }
    if (closing_) return;
    outstring(QStringLiteral("TCOMPORT %1: %2 (%3)").arg(FPortID, port_->errorString()).arg(error));
    if (FOnError) FOnError();
    // A read that fails, or a device that went away, ends the link: close once the port
    // has finished reporting.
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
        closing_ = true;
        port_->clearError();
        // Queued because this runs inside the port's own signal, where Close would destroy the
        // sender. With this object as context, the call is dropped if the object goes first.
        QMetaObject::invokeMethod(
            this, [this] { Close(); }, Qt::QueuedConnection);
    }
}

void TComPort::SetTerminator(const QString& TermStr) {
    if (TermStr.mid(1).isEmpty())
        throw EComError(tr("La chaîne de fin ne peut pas être vide !").toStdString());
    // The first character is skipped whatever it is: "#13#10" leaves "13#10", whose pieces 13 and
    // 10 become CR LF. An empty piece, as in "#13##10", is refused.
    const QStringList pieces = TermStr.mid(1).split(QLatin1Char('#'));
    QString result;
    for (const QString& piece : pieces) {
        bool ok = false;
        const int code = piece.toInt(&ok);
        if (!ok || code < 0 || code > 0xFFFF) {
            FTerminator = QStringLiteral("\r\n");
            throw EComError(
                tr("Chaîne de fin non valide.\rformat : #<codeascii>#<codeascii>#<...>\rexemple : #13#10")
                    .toStdString());
        }
        result += QChar(code);
    }
    FTerminator = result;
}

QString TComPort::GetTerminator() const {
    QString s;
    for (QChar c : FTerminator)
        s += QLatin1Char('#') + QString::number(c.unicode());
    return s;
}

QString TComPort::ParityToStr(TParity p) {
    static const char* names[] = {"ptNONE", "ptODD", "ptEVEN", "ptMARK", "ptSPACE"};
    return QString::fromLatin1(names[p]);
}

TParity TComPort::StrToParity(const QString& s) {
    for (int p = ptNONE; p <= ptSPACE; ++p)
        if (s.compare(ParityToStr(TParity(p)), Qt::CaseInsensitive) == 0) return TParity(p);
    throw EComError(tr("Parité non valide : %1").arg(s).toStdString());
}

QString TComPort::StopbToStr(TStopBit s) {
    static const char* names[] = {"sbONE", "sbONE5", "snTWO"};
    return QString::fromLatin1(names[s]);
}

TStopBit TComPort::StrToStopb(const QString& s) {
    for (int b = sbONE; b <= snTWO; ++b)
        if (s.compare(StopbToStr(TStopBit(b)), Qt::CaseInsensitive) == 0) return TStopBit(b);
    throw EComError(tr("Bits d'arrêt non valides : %1").arg(s).toStdString());
}
