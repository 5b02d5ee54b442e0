#pragma once
// TfmSynchro: "Synchronisation mobile", where the mobile capture application meets the
// practice. The window shows a QR code telling the phone where to connect, receives the
// phone's patients and measurements while it is open, shows them beside the matching
// patients of the practice, and imports them when the practitioner confirms with
// "&Synchroniser".
//
// The transfer server listens only while the window is open, on the address and port the QR
// code announces, and serves one phone at a time: a second connection during a transfer is
// closed at once. Replies go only to the connection that asked. Nothing reaches the database
// before the practitioner has seen the received patients and pressed "&Synchroniser".
//
// Any device of the network can reach the port while the window is open, so the window shows
// the address of a device that connects and takes nothing from it until the practitioner has
// accepted that device ("Accepter"; "Refuser" closes the connection). Until then its bytes are
// held (at most kPendingBytes, the rest waits in the network) and no reply is sent. A device
// accepted once is accepted for as long as the window stays open. A connection that sends
// nothing for SilenceTimeoutMs while the window waits on it is closed, and so is an accepted
// one that has not ended its transfer ExchangeTimeoutMs after it was accepted, so that neither
// a silent device nor one that sends a byte now and then can keep the phone out.
#include "exchange/mobilesync.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTcpSocket;
class QTimer;
class TDbSession;
struct TSyncPatientRow;

class TfmSynchro : public QDialog {
    Q_OBJECT
public:
    // `programFolder` receives the transfer files; `settingsFile` holds [Synchro];
    // `moviesFolder` receives the capture pictures.
    TfmSynchro(TDbSession& session, QString programFolder, QString settingsFile, QString moviesFolder,
               QWidget* parent = nullptr);
    ~TfmSynchro() override;

    // Rebuilds the QR text (in Memo2) and its picture.
    void UpdateQRCode();
    // Loads, checks and shows a JSON file of the phone; a large file is read in parts.
    // False when nothing could be read (the phone grid then says "Echec à l'importation !").
    bool LoadJson(const QString& fileName);
    // "&Synchroniser": imports what is shown and closes the window; nothing without a list.
    void B_OKClick();
    // Double click on a grid row: the patient picker decides the practice patient of the row
    // (ExchangePorts.PickSyncPatient).
    void MatchRow(int row);

    const QImage& QRCodeBitmap() const { return qr_; }
    bool Listening() const { return server_.isListening(); }
    quint16 ListeningPort() const { return server_.serverPort(); }
    int NbNew() const { return nbNew_; }
    const std::optional<TMobileData>& Received() const { return data_; }
    const TMobileImportResult& LastImport() const { return lastImport_; }
    // The address of the device waiting for the practitioner's decision; empty when none.
    QString PendingPeer() const { return accepted_ ? QString() : pendingPeer_; }

    // Time a connection may stay silent while the window waits on it; shortened by tests.
    static inline int SilenceTimeoutMs = 20000;
    // Time an accepted device has for its whole transfer; shortened by tests.
    static inline int ExchangeTimeoutMs = 5 * 60 * 1000;
    // Bytes held from a device that has not been accepted yet.
    static constexpr qint64 kPendingBytes = qint64(1) << 20;

    QLineEdit *eSSID, *eIP, *ePort;
    QWidget* PaintBox1;
    QComboBox* cmbEncoding;
    QLineEdit* edtQuietZone;
    QPlainTextEdit* Memo2;
    QTableWidget *sgMobile, *sgOrdi;
    QLabel* lState;
    QLabel* lPeer;                    // the device asking to transfer
    QPushButton *B_Accept, *B_Refuse; // the practitioner's decision on that device
    QPushButton *B_OK, *B_Cancel, *B_LoadJson;

signals:
    // A transfer has ended (the grids show what it held, or lState why it failed).
    void TransferDone();

protected:
    void done(int r) override;

private:
    void Listen();
    void NewConnection();
    void ClientRead();
    void ClientGone();
    void AcceptPeer();
    void RefusePeer();
    void SilenceExpired();
    void ExchangeExpired();
    void ShowPeer(const QString& address);
    void Drop(const QString& why);
    void Conclude(std::unique_ptr<TSynchroReceiver> receiver);
    void FillGrids();
    void Highlight(int row, bool isNew);
    void Message(const QString& text);
    void RemovePartFiles();
    TSyncPatientRow SyncRow(int row) const;

    TDbSession& session_;
    QString programFolder_, settingsFile_, moviesFolder_;
    TSynchroSettings settings_;
    QImage qr_;
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QTimer* silence_ = nullptr;
    QTimer* exchange_ = nullptr; // the accepted device's whole transfer
    bool accepted_ = false;      // the connected device may transfer
    bool pendingGone_ = false;   // a device not yet accepted sent its bytes and left
    QString pendingPeer_;
    QByteArray pending_; // bytes of a device not yet accepted
    QStringList acceptedPeers_;
    std::unique_ptr<TSynchroReceiver> receiver_;
    bool transferFailed_ = false;
    std::optional<TMobileData> data_;
    QStringList partFiles_;
    TMobileImportResult lastImport_;
    int nbNew_ = 0;
    bool closed_ = false;
};
