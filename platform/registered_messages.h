#pragma once
// Registered broadcast messages between the programs of one user.
//
// RegisterSystemMessage gives every program that registers the same name the same
// identifier, in the range 0xC000..0xFFFF of registered window messages (names compare
// without case). MessageBus carries the messages inside the program as Qt signals; its
// local endpoint relays them to and from other programs on the machine.
//
// Endpoint protocol (QLocalServer, one connection per peer, ASCII lines of at most 255
// bytes ending in '\n'):  "<registered name> <wParam> <lParam>"  with decimal integers.
// Every message broadcast in the program is written to every peer in that form; a line a
// peer sends is accepted only when its name was registered by this program and both
// parameters fit the message parameters (wParam 0..4294967295, lParam a signed 32-bit
// integer). Any other line closes that peer's connection.
// A peer must complete its first line within kGreetingDeadline milliseconds of connecting
// (a peer that only listens says its title), and a line it has begun later within
// kLineDeadline milliseconds, else it is dropped. At most kMaxPeers peers are kept: when they
// are all there, a newcomer takes the place of the peer that has held an incomplete line the
// longest, else of the peer that has been silent since it connected the longest, and is
// closed at once when there is neither (peers that have spoken and listen keep their place).
// A peer that does not read what is written to it is dropped once kMaxPeerBacklog bytes wait
// for it, and
// an endpoint that stopped listening after an error (no descriptor left to accept with, say)
// is opened again under its name.
// The name is one program's: a program does not take it while another answers there (it goes
// without an endpoint and says so once), and one whose socket file was removed or replaced
// by another program's takes the name back as soon as no program answers there; it never
// removes a socket file that is not its own.
// A peer may name itself with the line  "title <text>"  (its window title, at most 255 bytes
// in all); notifyTitled then writes a message only to the peers whose title contains a given
// text, as "<registered name or decimal identifier> <wParam> <lParam>". Writing never waits
// for a peer.
// Private messages of a fixed identifier (below 0xC000, such as the message of practice
// software) travel the same way under the name they were registered with through
// RegisterPrivateMessage.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace platform {

std::uint32_t RegisterSystemMessage(const QString& name);
// Registers a private message of fixed identifier `id` (0x0400..0xBFFF) under `name`, so
// that the endpoint accepts and relays it as "<name> <wParam> <lParam>". False for an
// identifier out of range, an empty name, or a name already given to another identifier.
bool RegisterPrivateMessage(const QString& name, std::uint32_t id);
// The name registered in this program for an identifier; empty when unknown.
QString RegisteredMessageName(std::uint32_t id);

class MessageBus : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPeers = 32;
    static constexpr qint64 kMaxPeerBacklog = 64 * 1024;
    static constexpr qint64 kMaxWParam = 0xFFFFFFFFll;
    static constexpr qint64 kMinLParam = -0x80000000ll, kMaxLParam = 0x7FFFFFFFll;
    // How often a closed endpoint is looked at and opened again (milliseconds).
    static constexpr int kReopenInterval = 250;
    // How long a peer may take to complete a line it has begun (milliseconds).
    static constexpr int kLineDeadline = 3000;
    // How long a peer may stay connected without completing its first line (milliseconds).
    static constexpr int kGreetingDeadline = 5000;

    static MessageBus& instance();

    // Delivers to every receiver in the program (queued) and to every endpoint peer.
    // A message of identifier 0 is not sent.
    void post(std::uint32_t msg, qint64 wParam = 0, qint64 lParam = 0);
    // Same, but receivers in the program run before send() returns.
    void send(std::uint32_t msg, qint64 wParam = 0, qint64 lParam = 0);

    // Writes the message to every peer whose announced title contains `titleText` (letter case
    // ignored; an empty text matches nothing) without waiting; returns the titles of the peers
    // it was written to.
    QStringList notifyTitled(const QString& titleText, std::uint32_t msg, qint64 wParam = 0,
                             qint64 lParam = 0);

    // Opens the local endpoint under that name (default: one per user). False on failure, or
    // while another running program holds the name (it is taken once that program ends).
    bool listen(const QString& name = defaultEndpointName());
    void closeEndpoint();
    QString endpointName() const;
    int peerCount() const { return static_cast<int>(peers_.size()); }
    // The delay of kLineDeadline, shorter in tests.
    void setLineDeadline(int ms) { lineDeadline_ = ms; }
    int lineDeadline() const { return lineDeadline_; }
    // The delay of kGreetingDeadline, shorter in tests.
    void setGreetingDeadline(int ms) { greetingDeadline_ = ms; }
    static QString defaultEndpointName();

    // Parses one endpoint line; false when it is not of the documented form.
    static bool parseLine(const QByteArray& line, std::uint32_t& msg, qint64& wParam, qint64& lParam);

signals:
    void received(quint32 msg, qint64 wParam, qint64 lParam);

private:
    explicit MessageBus(QObject* parent = nullptr);
    void relay(std::uint32_t msg, qint64 wParam, qint64 lParam);
    void onNewConnection();
    void onPeerReadyRead(QLocalSocket* peer);
    void dropPeer(QLocalSocket* peer);
    bool openServer();
    void reopenIfClosed();

    QLocalServer* server_ = nullptr;
    std::pair<quint64, quint64> socketIdentity_{0, 0}; // its socket file's device and inode
    QList<QLocalServer*> displaced_;                   // servers whose name another program took
    bool heldElsewhere_ = false;                       // the name is another running program's
    std::pair<quint64, quint64> heldIdentity_{0, 0};   // that program's socket file when last asked
    int heldLooks_ = 0;
    QString name_; // the endpoint's name while it is meant to be open
    QTimer* watchdog_ = nullptr;
    QList<QLocalSocket*> peers_;
    QHash<QLocalSocket*, QString> titles_; // titles the peers announced
    // Peers on a deadline: silent since they connected, or holding an incomplete line; the
    // timer drops them, `since` orders them (the start of the silence or of the line).
    struct TPartialLine {
        QTimer* timer = nullptr;
        qint64 since = 0;
        bool silent = false; // nothing received since the connection
    };
    QHash<QLocalSocket*, TPartialLine> partial_;
    qint64 partialCounter_ = 0;
    int lineDeadline_ = kLineDeadline;
    int greetingDeadline_ = kGreetingDeadline;
    QLocalSocket* peerToGiveWay() const;
    void watchPartialLine(QLocalSocket* peer, bool lineCompleted);
    bool writeTo(QLocalSocket* peer, const QByteArray& line);
};

} // namespace platform
