/*
 * Runs the dialog that receives patient data from a phone over TCP and imports it into the
 * database. The QR code tells the phone where to connect; one device is served at a time, and
 * bytes from an address not yet accepted are held until the user decides. ClientGone, Drop,
 * AcceptPeer and RefusePeer hand an ended transfer to Conclude, which passes the assembled JSON to
 * LoadJson or deletes the chunks. LoadJson fills data_ and the grids, and B_OKClick imports data_.
 * The transfer's state is spread over client_, receiver_, pending_, pendingGone_, accepted_ and
 * transferFailed_, which must change together.
 */
#include "exchange/synchro.h"
#include "exchange/ports.h"

#include "app/core/qrcode.h"
#include "app/core/syncpatient.h"
#include "app/db/datatable.h"
#include "model/settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Doubles as a marker: FillGrids and MatchRow compare the first cell of sgOrdi with it, so it is
// kept out of translation.
const QString kNouveau = QStringLiteral("NOUVEAU");
// Only marked for translation here; tr() looks it up at each use, when the translator is
// installed.
const char* const kImportFailed = QT_TRANSLATE_NOOP("TfmSynchro", "Echec à l'importation !");

// The QR picture stretched from the top-left corner, one scale for both directions.
class TQRView : public QWidget {
public:
    TQRView(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
        setObjectName(QStringLiteral("PaintBox1"));
        setFixedSize(230, 230);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (image_.width() < 1 || image_.height() < 1) return;
        // The smaller side of the widget sets the scale. In the fixed 230 by 230 area, an image
        // 115 pixels wide and high is drawn at scale 2 and fills it.
        const double scale =
            width() < height() ? double(width()) / image_.width() : double(height()) / image_.height();
        p.drawImage(QRect(0, 0, int(image_.width() * scale), int(image_.height() * scale)), image_);
    }

private:
    // Refers to the dialog's qr_ rather than a copy, so UpdateQRCode only has to replace that
    // image and ask for a repaint.
    const QImage& image_;
};

QTableWidget* Grid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(0, 2, parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels({TfmSynchro::tr("Nom"), TfmSynchro::tr("Prénom")});
    // Cells change only from code, since SyncRow and MatchRow read the names back from them.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// A new QTableWidget row has no items, so the first write to a cell creates one, which the table
// then owns.
void SetCell(QTableWidget* g, int row, int column, const QString& text) {
    auto* item = g->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, column, item);
    }
    item->setText(text);
}

QString Cell(const QTableWidget* g, int row, int column) {
    const auto* item = g->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Reads the settings, builds the widgets from them, connects the signals and only then opens the
// port. The first Listen therefore finds its fields and labels in place.
TfmSynchro::TfmSynchro(TDbSession& session, QString programFolder, QString settingsFile, QString moviesFolder,
                       QWidget* parent)
    : QDialog(parent), session_(session), programFolder_(std::move(programFolder)),
      settingsFile_(std::move(settingsFile)), moviesFolder_(std::move(moviesFolder)) {
    setObjectName(QStringLiteral("fmSynchro"));
    setWindowTitle(tr("Synchronisation mobile"));
    // Comes before the widgets because the address fields take their first text from settings_.
    settings_ = TSynchroSettings::Read(settingsFile_);

    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* box = new QGroupBox(this);
    auto* form = new QGridLayout(box);
    eSSID = new QLineEdit(settings_.ssid, box);
    eSSID->setObjectName(QStringLiteral("eSSID"));
    eSSID->setToolTip(tr("Nom du réseau commun avec Sorvani"));
    eIP = new QLineEdit(settings_.ip, box);
    eIP->setObjectName(QStringLiteral("eIP"));
    ePort = new QLineEdit(QString::number(settings_.port), box);
    ePort->setObjectName(QStringLiteral("ePort"));
    ePort->hide();
    const auto row = [form, box](int r, const QString& caption, QLineEdit* field) {
        auto* label = new QLabel(caption, box);
        label->setBuddy(field); // the field's name to a screen reader
        form->addWidget(label, r, 0);
        form->addWidget(field, r, 1);
    };
    row(0, tr("Nom du réseau :"), eSSID);
    row(1, tr("Adresse IP du PC :"), eIP);
    left->addWidget(box);
    left->addWidget(new QLabel(tr("Flashez le QR Code afin de récupérer les données du mobile"), this));
    // qr_ is still empty at this point; the view draws plain white until the first UpdateQRCode.
    PaintBox1 = new TQRView(qr_, this);
    left->addWidget(PaintBox1, 0, Qt::AlignHCenter);
    cmbEncoding = new QComboBox(this);
    cmbEncoding->setObjectName(QStringLiteral("cmbEncoding"));
    cmbEncoding->addItems({QStringLiteral("Auto"), QStringLiteral("Numeric"), QStringLiteral("Alphanumeric"),
                           QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8 without BOM"),
                           QStringLiteral("UTF-8 with BOM")});
    cmbEncoding->hide();
    edtQuietZone = new QLineEdit(QStringLiteral("4"), this);
    edtQuietZone->setObjectName(QStringLiteral("edtQuietZone"));
    edtQuietZone->hide();
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->hide();
    lState = new QLabel(this);
    lState->setObjectName(QStringLiteral("lState"));
    lState->setWordWrap(true);
    left->addWidget(lState);
    lPeer = new QLabel(this);
    lPeer->setObjectName(QStringLiteral("lPeer"));
    lPeer->setWordWrap(true);
    left->addWidget(lPeer);
    auto* decision = new QHBoxLayout;
    B_Accept = new QPushButton(tr("Accepter"), this);
    B_Accept->setObjectName(QStringLiteral("B_Accept"));
    B_Accept->setToolTip(tr("Recevoir les données de cet appareil"));
    B_Refuse = new QPushButton(tr("Refuser"), this);
    B_Refuse->setObjectName(QStringLiteral("B_Refuse"));
    B_Refuse->setToolTip(tr("Fermer la connexion de cet appareil"));
    decision->addWidget(B_Accept);
    decision->addWidget(B_Refuse);
    left->addLayout(decision);
    // An empty address hides the question and both buttons until a device needs a decision.
    ShowPeer(QString());
    left->addStretch();
    root->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* grids = new QHBoxLayout;
    auto* mobile = new QVBoxLayout;
    mobile->addWidget(new QLabel(tr("MOBILE"), this), 0, Qt::AlignHCenter);
    sgMobile = Grid(this, "sgMobile");
    sgMobile->setAccessibleName(tr("Données du mobile"));
    mobile->addWidget(sgMobile);
    auto* ordi = new QVBoxLayout;
    ordi->addWidget(new QLabel(tr("ORDINATEUR"), this), 0, Qt::AlignHCenter);
    sgOrdi = Grid(this, "sgOrdi");
    sgOrdi->setAccessibleName(tr("Données de l'ordinateur"));
    ordi->addWidget(sgOrdi);
    grids->addLayout(mobile);
    grids->addLayout(ordi);
    right->addLayout(grids);
    auto* buttons = new QHBoxLayout;
    B_LoadJson = new QPushButton(QStringLiteral("..."), this);
    B_LoadJson->setObjectName(QStringLiteral("B_LoadJson"));
    B_LoadJson->setToolTip(tr("Ouvrir"));
    B_LoadJson->setAccessibleName(B_LoadJson->toolTip());
    B_OK = new QPushButton(tr("&Synchroniser"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancel = new QPushButton(tr("&Annuler"), this);
    B_Cancel->setObjectName(QStringLiteral("B_Cancel"));
    buttons->addWidget(B_LoadJson);
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    right->addLayout(buttons);
    root->addLayout(right, 1);
    resize(820, 420);

    connect(B_OK, &QPushButton::clicked, this, &TfmSynchro::B_OKClick);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_LoadJson, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, tr("Ouvrir"), programFolder_, QStringLiteral("JSON (*.json)"));
        if (!file.isEmpty()) LoadJson(file);
    });
    // Connected after the fields received their first text, so building the window does not reopen
    // the port several times.
    connect(eSSID, &QLineEdit::textChanged, this, &TfmSynchro::UpdateQRCode);
    connect(eIP, &QLineEdit::textChanged, this, [this] {
        UpdateQRCode();
        Listen();
    });
    connect(ePort, &QLineEdit::textChanged, this, [this] {
        UpdateQRCode();
        Listen();
    });
    connect(cmbEncoding, &QComboBox::currentIndexChanged, this, &TfmSynchro::UpdateQRCode);
    connect(edtQuietZone, &QLineEdit::textChanged, this, &TfmSynchro::UpdateQRCode);
    // Both grids show the same patient on the same row, so a double click in either one leads to
    // the same match.
    for (QTableWidget* g : {sgMobile, sgOrdi})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { MatchRow(row); });
    connect(&server_, &QTcpServer::newConnection, this, &TfmSynchro::NewConnection);
    connect(B_Accept, &QPushButton::clicked, this, &TfmSynchro::AcceptPeer);
    connect(B_Refuse, &QPushButton::clicked, this, &TfmSynchro::RefusePeer);
    // Two limits work together: silence_ starts again with each read, while exchange_ runs once
    // from the start of reception. A device that keeps sending a few bytes never triggers the
    // first but is still stopped by the second.
    silence_ = new QTimer(this);
    silence_->setSingleShot(true);
    connect(silence_, &QTimer::timeout, this, &TfmSynchro::SilenceExpired);
    exchange_ = new QTimer(this);
    exchange_->setSingleShot(true);
    connect(exchange_, &QTimer::timeout, this, &TfmSynchro::ExchangeExpired);

    Listen();
    // Needed even after Listen, which redraws the code only when the system chose the port.
    UpdateQRCode();
}

TfmSynchro::~TfmSynchro() {
    // Set before the abort, because abort() can call ClientGone at once; with closed_ set, that
    // path ends in Conclude without loading a file or emitting TransferDone.
    closed_ = true;
    server_.close();
    if (client_) client_->abort();
    RemovePartFiles();
}

// The text holds the network name, address, port and key, so it must be rebuilt whenever one of
// the fields changes. Memo2 keeps the same text that the picture encodes.
void TfmSynchro::UpdateQRCode() {
    const QString text = SynchroQRText(eSSID->text(), eIP->text(), ePort->text(), settings_.secretKey);
    Memo2->setPlainText(text);
    bool ok = false;
    int quiet = edtQuietZone->text().toInt(&ok);
    // Text that is not a number falls back to 4, the value the field starts with.
    if (!ok) quiet = 4;
    qr_ = ::QRCodeBitmap(text, quiet);
    PaintBox1->update();
}

// Reopens the server on the address and port in the fields. It can be called at any time: during a
// transfer, or while held data awaits a decision, it does nothing, and Conclude calls it later if
// the fields no longer match the server.
void TfmSynchro::Listen() {
    if (client_ || pendingGone_) return; // the address changes for the next transfer, not during one
    // A QTcpServer that is already listening refuses another listen(), so the old port is closed
    // first.
    server_.close();
    bool portOk = false;
    const int port = ePort->text().toInt(&portOk);
    const QHostAddress address(eIP->text().trimmed());
    // QHostAddress takes a literal address only, so a host name counts as invalid. The upper bound
    // matters because of the cast below: 65536 would wrap to 0, which asks the system for a free
    // port.
    if (address.isNull() || !portOk || port < 0 || port > 65535) {
        lState->setText(tr("Adresse IP du PC invalide : le mobile ne peut pas se connecter."));
        return;
    }
    if (!server_.listen(address, quint16(port))) {
        lState->setText(tr("Réception impossible sur %1 (port %2) : %3")
                            .arg(address.toString())
                            .arg(port)
                            .arg(server_.errorString()));
        return;
    }
    if (port == 0) {
        // The system chose the port: the QR code announces that one.
        const QSignalBlocker block(ePort);
        ePort->setText(QString::number(server_.serverPort()));
        UpdateQRCode();
    }
    lState->setText(tr("En attente du mobile..."));
}

// One signal may stand for several waiting connections, so the loop empties the queue: the first
// is taken if the dialog is free, and the others are closed.
void TfmSynchro::NewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // pendingGone_ counts as busy too: the device has left, but its data and receiver_ still
        // wait for an answer.
        if (client_ || closed_ || pendingGone_) {
            // One device at a time.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        client_ = socket;
        receiver_ = std::make_unique<TSynchroReceiver>(programFolder_);
        transferFailed_ = false;
        pending_.clear();
        QHostAddress peer = socket->peerAddress();
        // On an IPv6 socket an IPv4 device shows up as a mapped address. It is brought back to the
        // plain form so that one device has one spelling in acceptedPeers_ and in the messages.
        if (peer.protocol() == QAbstractSocket::IPv6Protocol) {
            bool mapped = false;
            const QHostAddress v4(peer.toIPv4Address(&mapped));
            if (mapped) peer = v4;
        }
        pendingPeer_ = peer.toString();
        // An address accepted earlier in this dialog is not asked about again, and its reception
        // starts at once.
        accepted_ = acceptedPeers_.contains(pendingPeer_);
        if (accepted_) {
            lState->setText(tr("Réception en cours (%1)...").arg(pendingPeer_));
            exchange_->start(ExchangeTimeoutMs);
        } else {
            // Nothing is read beyond what is held until the practitioner decides.
            socket->setReadBufferSize(kPendingBytes);
            ShowPeer(pendingPeer_);
            lState->setText(
                tr("Appareil %1 connecté : acceptez-le pour recevoir ses données.").arg(pendingPeer_));
        }
        connect(socket, &QTcpSocket::readyRead, this, &TfmSynchro::ClientRead);
        connect(socket, &QTcpSocket::disconnected, this, &TfmSynchro::ClientGone);
        // Also runs for a device not yet accepted: one that connects and sends nothing is dropped,
        // while the first bytes stop the timer in ClientRead.
        silence_->start(SilenceTimeoutMs);
    }
}

void TfmSynchro::ShowPeer(const QString& address) {
    lPeer->setText(address.isEmpty() ? QString() : tr("Appareil %1 : accepter ses données ?").arg(address));
    lPeer->setVisible(!address.isEmpty());
    B_Accept->setVisible(!address.isEmpty());
    B_Refuse->setVisible(!address.isEmpty());
    B_Accept->setEnabled(!address.isEmpty());
    B_Refuse->setEnabled(!address.isEmpty());
}

// Before acceptance the bytes go to pending_ and nothing is answered; afterwards they go to the
// receiver, whose replies are written back to the phone.
void TfmSynchro::ClientRead() {
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    // A late signal from a socket already replaced must not reach the current receiver, and after
    // a failure nothing more is fed to it.
    if (!socket || socket != client_ || transferFailed_) return;
    if (!accepted_) {
        // Held, not used; the device waits for the practitioner, not the other way round.
        const qint64 room = kPendingBytes - pending_.size();
        if (room > 0) pending_ += socket->read(room);
        silence_->stop();
        return;
    }
    silence_->start(SilenceTimeoutMs);
    try {
        const QByteArray replies = receiver_->Receive(socket->readAll());
        if (!replies.isEmpty()) socket->write(replies);
    } catch (const std::exception& e) {
        // The exception text is the source string or one already translated; translate() returns a
        // text it does not know unchanged, so both forms display properly.
        Drop(QCoreApplication::translate("TExchangeError", e.what()));
    }
}

// Ends the current transfer as failed and shows why. The flag is set before abort(), because
// ClientGone may run inside that call and must neither hold the data nor let it be imported.
void TfmSynchro::Drop(const QString& why) {
    transferFailed_ = true;
    silence_->stop();
    exchange_->stop();
    lState->setText(why);
    if (client_) {
        // The copy makes it possible to tell afterwards whether ClientGone already ran: it clears
        // client_ and calls Conclude itself, and doing that twice would be wrong.
        QTcpSocket* socket = client_;
        socket->abort();
        // abort() reports the disconnection only for a connected socket.
        if (client_ == socket) {
            client_ = nullptr;
            // Deleted later rather than now, since Drop can be running inside a signal of this
            // very socket.
            socket->deleteLater();
            std::unique_ptr<TSynchroReceiver> receiver = std::move(receiver_);
            Conclude(std::move(receiver));
        }
    }
}

void TfmSynchro::SilenceExpired() {
    if (!client_) return;
    qWarning("Synchronisation: connection from %s closed after %d ms of silence", qPrintable(pendingPeer_),
             SilenceTimeoutMs);
    // The message is complete before Drop starts, which matters because Conclude empties
    // pendingPeer_.
    Drop(tr("L'appareil %1 n'envoyait rien : connexion fermée. En attente du mobile...").arg(pendingPeer_));
}

void TfmSynchro::ExchangeExpired() {
    if (!client_) return;
    qWarning("Synchronisation: connection from %s closed, its transfer not ended after %d ms",
             qPrintable(pendingPeer_), ExchangeTimeoutMs);
    Drop(tr("L'appareil %1 n'a pas terminé son envoi en %2 s : connexion fermée. En attente du mobile...")
             .arg(pendingPeer_)
             .arg(ExchangeTimeoutMs / 1000));
}

// Reached when the phone closes the connection and also from abort(). For an accepted device the
// closing marks the end of the data, and Conclude then tries to use it.
void TfmSynchro::ClientGone() {
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket || socket != client_) return;
    silence_->stop();
    exchange_->stop();
    client_ = nullptr;
    socket->deleteLater();
    if (!accepted_ && !transferFailed_ && !closed_) {
        const qint64 room = kPendingBytes - pending_.size();
        // Last chance to take what the socket still buffers, as it is about to be deleted.
        if (room > 0) pending_ += socket->read(room);
        if (!pending_.isEmpty()) {
            // The device sent its data and left: it waits for the practitioner's decision.
            pendingGone_ = true;
            lState->setText(tr("Appareil %1 : données en attente de votre accord.").arg(pendingPeer_));
            return;
        }
    }
    std::unique_ptr<TSynchroReceiver> receiver = std::move(receiver_);
    Conclude(std::move(receiver));
}

// Feeds the receiver what was held, then what the socket still buffers, which keeps the bytes in
// the order sent. If the device has already left, there is nobody to answer and the transfer is
// concluded at once.
void TfmSynchro::AcceptPeer() {
    if (pendingPeer_.isEmpty() || accepted_) return;
    acceptedPeers_ << pendingPeer_;
    accepted_ = true;
    ShowPeer(QString());
    // exchange() empties pending_ in the same step, so the held bytes cannot be handed over twice.
    const QByteArray held = std::exchange(pending_, QByteArray());
    try {
        QByteArray replies = receiver_->Receive(held);
        if (client_) {
            // Zero removes the limit set in NewConnection; from here on ClientRead empties the
            // socket.
            client_->setReadBufferSize(0);
            replies += receiver_->Receive(client_->readAll());
            if (!replies.isEmpty()) client_->write(replies);
            lState->setText(tr("Réception en cours (%1)...").arg(pendingPeer_));
            // Both limits begin now, so the time the user took to decide is not counted against
            // the device.
            silence_->start(SilenceTimeoutMs);
            exchange_->start(ExchangeTimeoutMs);
        }
    } catch (const std::exception& e) {
        Drop(QCoreApplication::translate("TExchangeError", e.what()));
        return;
    }
    if (pendingGone_) {
        pendingGone_ = false;
        std::unique_ptr<TSynchroReceiver> receiver = std::move(receiver_);
        Conclude(std::move(receiver));
    }
}

// With a live socket, Drop leads to Conclude. When the device has already left, Drop finds no
// client_ and receiver_ remains, so it is concluded here.
void TfmSynchro::RefusePeer() {
    if (pendingPeer_.isEmpty() || accepted_) return;
    pending_.clear();
    pendingGone_ = false;
    Drop(tr("Appareil %1 refusé. En attente du mobile...").arg(pendingPeer_));
    if (receiver_) {
        std::unique_ptr<TSynchroReceiver> receiver = std::move(receiver_);
        Conclude(std::move(receiver));
    }
}

// Takes ownership of the receiver, so the member is already empty and free for the next device.
// The transfer flags are reset before the file is handled, and TransferDone is emitted last, for
// failed and refused transfers too.
void TfmSynchro::Conclude(std::unique_ptr<TSynchroReceiver> receiver) {
    ShowPeer(QString());
    pending_.clear();
    pendingGone_ = false;
    // Read before the reset, since the choice between importing and deleting still depends on it.
    const bool used = accepted_;
    accepted_ = false;
    pendingPeer_.clear();
    if (closed_ || !receiver) return;
    if (transferFailed_ || !used) {
        // Nothing of a broken or refused transfer is used: its chunk files go.
        for (int n = 1; n <= std::max(receiver->JsonCount(), receiver->JsonCpt()); ++n)
            QFile::remove(QDir(programFolder_).filePath(TSynchroReceiver::ChunkFileName(n)));
        // After a failure the reason put there by Drop stays visible.
        if (!transferFailed_) lState->setText(tr("En attente du mobile..."));
    } else {
        try {
            const QString file = receiver->Finish(settings_.delFile);
            if (!file.isEmpty()) {
                const bool read = LoadJson(file);
                if (settings_.delFile) QFile::remove(file);
                // What arrived, as the phone grid shows it.
                const int patients = read && data_ ? int(data_->patients.size()) : 0;
                lState->setText(patients > 0 ? tr("Données reçues : %n patient(s).", nullptr, patients)
                                             : tr("Rien d'utilisable n'a été reçu. En attente du mobile..."));
            } else {
                lState->setText(tr("Rien n'a été reçu. En attente du mobile..."));
            }
        } catch (const std::exception& e) {
            lState->setText(QCoreApplication::translate("TExchangeError", e.what()));
        }
    }
    // An address edited during the transfer takes effect now.
    if (!server_.isListening() || server_.serverAddress() != QHostAddress(eIP->text().trimmed()) ||
        QString::number(server_.serverPort()) != ePort->text().trimmed())
        Listen();
    emit TransferDone();
}

// Replaces data_ and the grids with the content of a file and tells whether it succeeded. A
// missing file leaves the earlier data alone; any later failure leaves data_ empty, so that
// B_OKClick has nothing to import.
bool TfmSynchro::LoadJson(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    RemovePartFiles();
    data_.reset();
    bool ok = false;
    try {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Lecture du fichier impossible."));
        const QByteArray text = f.readAll();
        // The product is computed in 64 bits. A fileSizeMax of 2000 sets the limit at 2000000, in
        // the unit MobileSizeMeasure returns; a text exactly at the limit is still read whole.
        if (MobileSizeMeasure(text.size()) <= qint64(settings_.fileSizeMax) * 1000) {
            data_ = ParseMobileJson(text);
            ok = data_.has_value();
        } else {
            // A large text is read in parts of NbPatSplit patients, all shown before anything
            // is imported.
            partFiles_ = SplitMobileJson(text, settings_.nbPatSplit, programFolder_,
                                         QFileInfo(fileName).completeBaseName());
            TMobileData all;
            ok = !partFiles_.isEmpty();
            for (const QString& part : partFiles_) {
                QFile pf(part);
                std::optional<TMobileData> d;
                if (pf.open(QIODevice::ReadOnly)) d = ParseMobileJson(pf.readAll());
                if (!d) {
                    Message(QFileInfo(part).fileName() + QStringLiteral(" : ") + tr(kImportFailed));
                    // One unreadable part rejects the whole file, because data_ is set only after
                    // every part was read.
                    ok = false;
                    break;
                }
                // Version and system come from the first part that has them, while the patients of
                // all parts are joined in order.
                if (all.sorvanVersion == 0) all.sorvanVersion = d->sorvanVersion;
                if (all.os.isEmpty()) all.os = d->os;
                for (auto& p : d->patients)
                    all.patients.push_back(std::move(p));
            }
            if (ok) data_ = std::move(all);
        }
    } catch (const std::exception& e) {
        lState->setText(QCoreApplication::translate("TExchangeError", e.what()));
        ok = false;
    }
    if (ok) {
        FillGrids();
    } else {
        data_.reset();
        RemovePartFiles();
        sgMobile->setRowCount(1);
        sgOrdi->setRowCount(1);
        SetCell(sgMobile, 0, 0, tr(kImportFailed));
    }
    // Exceptions derived from std::exception are caught above, so the wait cursor is taken off on
    // failure as well.
    QGuiApplication::restoreOverrideCursor();
    return ok;
}

// Row i of both grids stands for patient i of data_, a link that SyncRow and MatchRow rely on; the
// rows must not be sorted or removed separately.
void TfmSynchro::FillGrids() {
    const int n = data_ ? int(data_->patients.size()) : 0;
    sgMobile->setRowCount(n);
    sgOrdi->setRowCount(n);
    nbNew_ = 0;
    const QSqlDatabase db = session_.Database();
    for (int i = 0; i < n; ++i) {
        const TMobilePatient& p = data_->patients[std::size_t(i)];
        SetCell(sgMobile, i, 0, p.nom);
        SetCell(sgMobile, i, 1, p.prenom);
        if (const auto match = MatchMobilePatient(db, p.nom, p.prenom)) {
            SetCell(sgOrdi, i, 0, match->first);
            SetCell(sgOrdi, i, 1, match->second);
        } else {
            SetCell(sgOrdi, i, 0, kNouveau);
            SetCell(sgOrdi, i, 1, QString());
            ++nbNew_;
        }
        Highlight(i, Cell(sgOrdi, i, 0) == kNouveau);
    }
}

// Expects all four cells of the row to exist, as the items are used without a test; FillGrids and
// MatchRow write the cells first.
void TfmSynchro::Highlight(int row, bool isNew) {
    // New patients stand out in the theme's accent colour, their text kept readable on it.
    const QColor accent = ColorTheme[0];
    // Lightness runs from 0 to 255: an accent at 100 gets white text, one at 200 gets black.
    const QColor text = accent.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    for (QTableWidget* g : {sgMobile, sgOrdi})
        for (int c = 0; c < 2; ++c) {
            QTableWidgetItem* item = g->item(row, c);
            // An empty brush gives the cell its normal look back once the patient has been
            // matched.
            item->setBackground(isNew ? QBrush(accent) : QBrush());
            item->setForeground(isNew ? QBrush(text) : QBrush());
        }
}

// Names come from the grids, so a match just chosen is included; birth date and measurements come
// from data_. A row outside the data gives a default-constructed result.
TSyncPatientRow TfmSynchro::SyncRow(int row) const {
    TSyncPatientRow r;
    if (!data_ || row < 0 || row >= int(data_->patients.size())) return r;
    const TMobilePatient& p = data_->patients[std::size_t(row)];
    r.mobileNom = Cell(sgMobile, row, 0);
    r.mobilePrenom = Cell(sgMobile, row, 1);
    r.birthDate = p.birth.isValid() ? QLocale().toString(p.birth, QLocale::ShortFormat) : QString();
    r.pointure = p.pointure;
    r.taille = p.taille;
    r.poids = p.poids;
    r.ordiNom = Cell(sgOrdi, row, 0);
    r.ordiPrenom = Cell(sgOrdi, row, 1);
    return r;
}

void TfmSynchro::MatchRow(int row) {
    sgMobile->selectRow(row);
    sgOrdi->selectRow(row);
    if (!data_ || row < 0 || row >= int(data_->patients.size())) return;
    if (!ExchangePorts.PickSyncPatient) return;
    const bool wasNew = Cell(sgOrdi, row, 0) == kNouveau;
    QString nom, prenom;
    if (ExchangePorts.PickSyncPatient(
            *this, [this, row] { return SyncRow(row); }, wasNew, nom, prenom)) {
        // Counted down only on the first match: with 3 new patients, matching one leaves 2, and
        // choosing again on that row keeps 2.
        if (wasNew) --nbNew_;
        SetCell(sgOrdi, row, 0, nom);
        SetCell(sgOrdi, row, 1, prenom);
        Highlight(row, false);
    }
}

void TfmSynchro::B_OKClick() {
    if (!data_) return; // nothing received: the window stays open
    // Acceptance is not resumed, because accept() at the end goes through done(), which closes the
    // server.
    server_.pauseAccepting();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int count = int(data_->patients.size());
    TExportWaiting waiting;
    // The ports are optional hooks: each is tested before use, and without ImportWaiting the
    // import runs with no progress shown.
    if (ExchangePorts.ImportWaiting)
        waiting = ExchangePorts.ImportWaiting(tr("Traitement en cours ... Patientez"), count);
    TMobileImportOptions options;
    options.user = ExchangePorts.SyncCurrentUser ? ExchangePorts.SyncCurrentUser() : QVariant();
    options.autoCenter = ExchangePorts.SyncAutoCenter && ExchangePorts.SyncAutoCenter();
    options.moviesFolder = moviesFolder_;
    lastImport_ = ImportMobilePatients(session_, *data_, options, [&waiting, count](int done) {
        if (waiting.Progress) waiting.Progress(done, count);
    });
    if (waiting.Close) waiting.Close();
    QGuiApplication::restoreOverrideCursor();
    if (ExchangePorts.AfterSyncImport) ExchangePorts.AfterSyncImport();
    RemovePartFiles();
    // A failure for some patients does not keep the window open: the failures are listed in the
    // message and the dialog is accepted all the same.
    QString text = lastImport_.failures.isEmpty()
                       ? tr("Opération réussie...")
                       : tr(kImportFailed) + QLatin1Char('\n') + lastImport_.failures.join(QLatin1Char('\n'));
    // Every name stored otherwise than the phone sent it is told.
    if (!lastImport_.changedNames.isEmpty())
        text += QStringLiteral("\n\n") +
                tr("Noms enregistrés autrement (trop longs ou avec des caractères non imprimables) :") +
                QLatin1Char('\n') + lastImport_.changedNames.join(QLatin1Char('\n'));
    Message(text);
    accept();
}

void TfmSynchro::Message(const QString& text) {
    if (ExchangePorts.ShowMessage) ExchangePorts.ShowMessage(text);
}

// The list is emptied as well, so calling this again does nothing; loading, importing, closing and
// destruction all rely on that.
void TfmSynchro::RemovePartFiles() {
    for (const QString& f : std::as_const(partFiles_))
        QFile::remove(f);
    partFiles_.clear();
}

// Accepting and cancelling both pass through here, so the network name and address are saved
// either way. The port is not copied back to settings_.
void TfmSynchro::done(int r) {
    // Lets the cleanup run once even if done() is called again; closed_ is set before the abort
    // for the same reason as in the destructor.
    if (!closed_) {
        closed_ = true;
        server_.close();
        if (client_) client_->abort();
        settings_.ssid = eSSID->text();
        settings_.ip = eIP->text();
        settings_.WriteAddress(settingsFile_);
        RemovePartFiles();
    }
    QDialog::done(r);
}
