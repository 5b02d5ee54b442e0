#include "platform/registered_messages.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include <sys/stat.h>

namespace platform {

namespace {
QMutex registryMutex;
QHash<std::uint32_t, QString>& registry() {
    static QHash<std::uint32_t, QString> names;
    return names;
}
constexpr qsizetype kMaxLine = 255;
// Names of the private messages, lower case, and their fixed identifiers.
QHash<QString, std::uint32_t>& privateNames() {
    static QHash<QString, std::uint32_t> names;
    return names;
}

// FNV-1a over the lower-case UTF-8 name: the same name gives the same identifier in every
// program, whatever the order of registration.
std::uint32_t identifierOf(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxLine) return 0;
    const QByteArray bytes = name.toLower().toUtf8();
    std::uint32_t h = 2166136261u;
    for (char c : bytes) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return 0xC000u + (h % 0x4000u);
}
} // namespace

std::uint32_t RegisterSystemMessage(const QString& name) {
    const std::uint32_t id = identifierOf(name);
    if (id == 0) return 0;
    QMutexLocker lock(&registryMutex);
    registry().insert(id, name.toLower());
    return id;
}

bool RegisterPrivateMessage(const QString& name, std::uint32_t id) {
    if (name.isEmpty() || name.size() > kMaxLine || name.contains(' ') || id < 0x0400u || id >= 0xC000u)
        return false;
    const QString key = name.toLower();
    QMutexLocker lock(&registryMutex);
    const auto it = privateNames().constFind(key);
    if (it != privateNames().constEnd() && *it != id) return false;
    privateNames().insert(key, id);
    registry().insert(id, key);
    return true;
}

QString RegisteredMessageName(std::uint32_t id) {
    QMutexLocker lock(&registryMutex);
    return registry().value(id);
}

MessageBus::MessageBus(QObject* parent) : QObject(parent) {}

MessageBus& MessageBus::instance() {
    static MessageBus* bus = new MessageBus; // lives for the whole run
    return *bus;
}

QString MessageBus::defaultEndpointName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    return QStringLiteral("vantri-messages-") + user;
}

void MessageBus::post(std::uint32_t msg, qint64 wParam, qint64 lParam) {
    if (msg == 0) return;
    QMetaObject::invokeMethod(
        this, [this, msg, wParam, lParam] { emit received(msg, wParam, lParam); }, Qt::QueuedConnection);
    relay(msg, wParam, lParam);
}

void MessageBus::send(std::uint32_t msg, qint64 wParam, qint64 lParam) {
    if (msg == 0) return;
    emit received(msg, wParam, lParam);
    relay(msg, wParam, lParam);
}

void MessageBus::relay(std::uint32_t msg, qint64 wParam, qint64 lParam) {
    if (peers_.isEmpty()) return;
    const QString name = RegisteredMessageName(msg);
    if (name.isEmpty()) return;
    const QByteArray line =
        name.toUtf8() + ' ' + QByteArray::number(wParam) + ' ' + QByteArray::number(lParam) + '\n';
    const QList<QLocalSocket*> peers = peers_;
    for (QLocalSocket* peer : peers)
        writeTo(peer, line);
}

bool MessageBus::writeTo(QLocalSocket* peer, const QByteArray& line) {
    // A peer that does not read is not allowed to make the program keep its output.
    if (peer->bytesToWrite() + line.size() > kMaxPeerBacklog) {
        dropPeer(peer);
        return false;
    }
    return peer->write(line) == line.size();
}

QStringList MessageBus::notifyTitled(const QString& titleText, std::uint32_t msg, qint64 wParam,
                                     qint64 lParam) {
    QStringList notified;
    if (titleText.isEmpty()) return notified;
    QString name = RegisteredMessageName(msg);
    if (name.isEmpty()) name = QString::number(msg);
    const QByteArray line =
        name.toUtf8() + ' ' + QByteArray::number(wParam) + ' ' + QByteArray::number(lParam) + '\n';
    const QList<QLocalSocket*> peers = peers_;
    for (QLocalSocket* peer : peers) {
        const QString title = titles_.value(peer);
        if (!title.contains(titleText, Qt::CaseInsensitive)) continue;
        if (writeTo(peer, line)) notified << title;
    }
    return notified;
}

bool MessageBus::parseLine(const QByteArray& line, std::uint32_t& msg, qint64& wParam, qint64& lParam) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 3 || parts[0].isEmpty()) return false;
    bool okW = false, okL = false;
    wParam = parts[1].toLongLong(&okW);
    lParam = parts[2].toLongLong(&okL);
    if (!okW || !okL) return false;
    // The message parameters of the registered messages are 32 bits wide: a value that does
    // not fit is refused here rather than reaching a receiver.
    if (wParam < 0 || wParam > kMaxWParam || lParam < kMinLParam || lParam > kMaxLParam) return false;
    const QString name = QString::fromUtf8(parts[0]);
    std::uint32_t id = identifierOf(name);
    // Accepted only when this program registered the name itself.
    QMutexLocker lock(&registryMutex);
    if (const auto it = privateNames().constFind(name.toLower()); it != privateNames().constEnd()) id = *it;
    if (id == 0 || registry().value(id) != name.toLower()) return false;
    msg = id;
    return true;
}

bool MessageBus::listen(const QString& name) {
    closeEndpoint();
    name_ = name;
    const bool open = openServer();
    // Without the name another program holds, the watch takes it once that program ends.
    if (!open && !heldElsewhere_) {
        name_.clear();
        return false;
    }
    if (!watchdog_) {
        watchdog_ = new QTimer(this);
        watchdog_->setInterval(kReopenInterval);
        connect(watchdog_, &QTimer::timeout, this, &MessageBus::reopenIfClosed);
    }
    watchdog_->start();
    return open;
}

namespace {

// The socket file's identity (device and inode); {0, 0} when there is none.
std::pair<quint64, quint64> SocketIdentity(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return {0, 0};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

// The socket file of an endpoint's name, where QLocalServer puts it.
QString SocketPath(const QString& name) {
    return QDir::isAbsolutePath(name) ? name : QDir::tempPath() + QLatin1Char('/') + name;
}

// Whether a program answers at the endpoint's name (a socket file a program that died left
// behind refuses the connection).
bool LiveEndpointAt(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool live = probe.waitForConnected(200);
    probe.abort();
    return live;
}

} // namespace

bool MessageBus::openServer() {
    // A server whose name another program took is never closed: closing it would remove
    // that program's socket file. It stays as it is, unreachable, for the rest of the run.
    if (server_ && server_->isListening() && SocketIdentity(server_->fullServerName()) != socketIdentity_ &&
        SocketIdentity(server_->fullServerName()) != std::pair<quint64, quint64>{0, 0}) {
        server_->disconnect(this);
        displaced_.append(server_);
    } else {
        delete server_;
    }
    server_ = nullptr;
    socketIdentity_ = {0, 0};
    // The name of a program that is running is its own: this one goes without an endpoint
    // until that program ends.
    if (LiveEndpointAt(name_)) {
        if (!heldElsewhere_)
            qWarning("Message endpoint %s is held by another running program", qPrintable(name_));
        heldElsewhere_ = true;
        heldIdentity_ = SocketIdentity(SocketPath(name_));
        return false;
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        // A previous run that died leaves its socket file behind.
        QLocalServer::removeServer(name_);
        if (!server->listen(name_)) {
            delete server;
            return false;
        }
    }
    server_ = server;
    socketIdentity_ = SocketIdentity(server_->fullServerName());
    heldElsewhere_ = false;
    connect(server_, &QLocalServer::newConnection, this, &MessageBus::onNewConnection);
    return true;
}

// QLocalServer closes itself (and removes its socket) when accepting fails; the endpoint is
// opened again as soon as that succeeds. A socket file removed, or replaced by another
// program's, is noticed too: the name is taken back once no program answers there. The peers
// already connected are kept.
void MessageBus::reopenIfClosed() {
    if (name_.isEmpty()) return;
    if (server_ && server_->isListening() && SocketIdentity(server_->fullServerName()) == socketIdentity_)
        return;
    // While another program holds the name, it is asked again every few looks, or at once
    // when its socket file has changed.
    if (heldElsewhere_) {
        const auto now = SocketIdentity(SocketPath(name_));
        if (now == heldIdentity_ && ++heldLooks_ % 8 != 0) return;
        heldIdentity_ = now;
    }
    openServer();
}

void MessageBus::closeEndpoint() {
    name_.clear();
    if (watchdog_) watchdog_->stop();
    for (QLocalSocket* peer : std::as_const(peers_)) {
        peer->disconnect(this);
        peer->abort();
        peer->deleteLater();
    }
    peers_.clear();
    titles_.clear();
    for (const TPartialLine& p : std::as_const(partial_))
        delete p.timer;
    partial_.clear();
    if (server_) {
        // (its socket file removed only while it is still this server's)
        if (SocketIdentity(server_->fullServerName()) == socketIdentity_) {
            server_->close();
            delete server_;
        } else {
            server_->disconnect(this);
            displaced_.append(server_);
        }
        server_ = nullptr;
    }
    socketIdentity_ = {0, 0};
    heldElsewhere_ = false;
}

QString MessageBus::endpointName() const {
    return server_ && server_->isListening() ? server_->serverName() : QString();
}

void MessageBus::onNewConnection() {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        if (peers_.size() >= kMaxPeers) {
            // Full: a peer that keeps its place without a word gives way; without one the
            // newcomer is turned away at once, so that its descriptor is free again.
            if (QLocalSocket* idle = peerToGiveWay()) {
                dropPeer(idle);
            } else {
                peer->abort();
                peer->deleteLater();
                continue;
            }
        }
        peers_.append(peer);
        // Silent until its first line: on the greeting delay.
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, peer] { dropPeer(peer); });
        partial_.insert(peer, {timer, ++partialCounter_, true});
        timer->start(greetingDeadline_);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { onPeerReadyRead(peer); });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] { dropPeer(peer); });
    }
}

// The peer holding an incomplete line the longest, else the one silent the longest since it
// connected; none when every peer has completed its lines.
QLocalSocket* MessageBus::peerToGiveWay() const {
    QLocalSocket* oldest = nullptr;
    const TPartialLine* best = nullptr;
    for (auto it = partial_.cbegin(); it != partial_.cend(); ++it) {
        const bool better =
            !best || (best->silent && !it->silent) || (best->silent == it->silent && it->since < best->since);
        if (better) {
            oldest = it.key();
            best = &it.value();
        }
    }
    return oldest;
}

void MessageBus::dropPeer(QLocalSocket* peer) {
    if (const auto it = partial_.find(peer); it != partial_.end()) {
        it->timer->stop();
        it->timer->deleteLater(); // this may be its own time-out
        partial_.erase(it);
    }
    peers_.removeOne(peer);
    titles_.remove(peer);
    peer->disconnect(this);
    peer->abort();
    peer->deleteLater();
}

// A peer that begins a line has lineDeadline_ to complete it; each completed line gives the
// next one the whole delay again. A first line begun keeps the greeting delay that runs.
void MessageBus::watchPartialLine(QLocalSocket* peer, bool lineCompleted) {
    const bool pending = peer->bytesAvailable() > 0;
    auto it = partial_.find(peer);
    if (!pending) {
        // Nothing waits; a silent peer stays on its delay until it completes a line.
        if (it != partial_.end() && (lineCompleted || !it->silent)) {
            it->timer->stop();
            it->timer->deleteLater();
            partial_.erase(it);
        }
        return;
    }
    if (it == partial_.end()) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, peer] { dropPeer(peer); });
        it = partial_.insert(peer, {timer, 0, false});
    } else if (!lineCompleted) {
        // The same line still: its delay runs on. A silent peer has begun its first line.
        if (it->silent) {
            it->silent = false;
            it->since = ++partialCounter_;
        }
        return;
    }
    it->silent = false;
    it->since = ++partialCounter_;
    it->timer->start(lineDeadline_);
}

void MessageBus::onPeerReadyRead(QLocalSocket* peer) {
    bool completed = false;
    while (peer->canReadLine() || peer->bytesAvailable() > kMaxLine) {
        const QByteArray line = peer->readLine(kMaxLine + 1);
        completed = true;
        if (line.startsWith("title ") && line.endsWith('\n')) {
            titles_.insert(peer, QString::fromUtf8(line.mid(6).trimmed()));
            continue;
        }
        std::uint32_t msg = 0;
        qint64 w = 0, l = 0;
        if (!line.endsWith('\n') || !parseLine(line, msg, w, l)) {
            dropPeer(peer);
            return;
        }
        // A message from outside reaches the program's receivers only, never back out.
        QMetaObject::invokeMethod(
            this, [this, msg, w, l] { emit received(msg, w, l); }, Qt::QueuedConnection);
    }
    watchPartialLine(peer, completed);
}

} // namespace platform
