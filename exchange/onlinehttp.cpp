#include "exchange/onlinehttp.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <cctype>

namespace {

// Taken from the socket at a time; also what the socket itself buffers, so that a fast sender
// waits in the network rather than in memory.
constexpr qint64 kReadPiece = 64 * 1024;

bool IsHttps(const QUrl& url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

int PortOf(const QUrl& url) {
    return url.port(IsHttps(url) ? 443 : 80);
}

bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && PortOf(a) == PortOf(b);
}

// "Host" of a request: the host as sent on the wire, and its port when not the scheme's own.
QByteArray HostField(const QUrl& url) {
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = '[' + host + ']';
    const int defaultPort = IsHttps(url) ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort) host += ':' + QByteArray::number(url.port());
    return host;
}

// The request target: path and query, "/" for none.
QByteArray Target(const QUrl& url) {
    QUrl copy = url;
    QUrl::FormattingOptions format = QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment;
    if (copy.path().isEmpty())
        copy.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    return copy.toEncoded(format);
}

// A header value on one line: a line break in it could not add a field of its own.
QByteArray OneLine(QByteArray value) {
    for (char& c : value)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return value;
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// ---- the reply ----

THttpReplyReader::TState THttpReplyReader::Feed(const QByteArray& bytes) {
    if (state_ != TState::Reading || bytes.isEmpty()) return state_;
    // Head, framing and body together: whatever the framing, no more than this is read.
    wire_ += bytes.size();
    if (wire_ > maxBody_ + kMaxHeadBytes) return state_ = TState::TooLarge;
    in_ += bytes;
    Consume();
    return state_;
}

THttpReplyReader::TState THttpReplyReader::Close() {
    if (state_ == TState::Reading) state_ = phase_ == TPhase::BodyToClose ? TState::Done : TState::Unreadable;
    return state_;
}

// One line of `in_` (its end of line taken off), when it is whole; a line growing beyond
// `longest` without an end ends the reading with `tooLong`.
bool THttpReplyReader::TakeLine(QByteArray& line, qint64 longest, TState tooLong) {
    // A line that comes a byte at a time is looked through once.
    const qsizetype end = in_.indexOf('\n', scanned_);
    scanned_ = end < 0 ? in_.size() : 0;
    if (end < 0 || end > longest) {
        if (end >= 0 || in_.size() > longest) state_ = tooLong;
        return false;
    }
    line = in_.left(end);
    in_.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    return true;
}

// Moves up to `n` bytes of `in_` to the body; false when the body would pass the bound.
bool THttpReplyReader::AppendBody(qint64 n) {
    n = std::min<qint64>(n, in_.size());
    if (body_.size() + n > maxBody_) {
        state_ = TState::TooLarge;
        return false;
    }
    body_.append(in_.constData(), n);
    in_.remove(0, n);
    scanned_ = 0;
    left_ -= n;
    return true;
}

void THttpReplyReader::Consume() {
    QByteArray line;
    while (state_ == TState::Reading) {
        switch (phase_) {
        case TPhase::Head:
        case TPhase::Trailers:
            if (!TakeLine(line, kMaxHeadBytes - headBytes_, TState::TooLarge)) return;
            headBytes_ += line.size() + 2;
            if (headBytes_ > kMaxHeadBytes) {
                state_ = TState::TooLarge;
            } else if (phase_ == TPhase::Head) {
                HeadLine(line);
            } else if (line.isEmpty()) {
                state_ = TState::Done;
            }
            break;
        case TPhase::Body:
            if (in_.isEmpty() || !AppendBody(left_)) return;
            if (left_ == 0) state_ = TState::Done;
            break;
        case TPhase::BodyToClose:
            if (in_.isEmpty() || !AppendBody(in_.size())) return;
            break;
        case TPhase::ChunkSize: {
            if (!TakeLine(line, kMaxChunkLine, TState::Unreadable)) return;
            const qsizetype semicolon = line.indexOf(';');
            const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
            if (digits.isEmpty()) {
                state_ = TState::Unreadable;
                return;
            }
            qint64 size = 0;
            for (const char c : digits) {
                const int d = HexDigit(c);
                if (d < 0) {
                    state_ = TState::Unreadable;
                    return;
                }
                size = size * 16 + d;
                // A chunk announced beyond the bound is refused before it is read.
                if (body_.size() + size > maxBody_) {
                    state_ = TState::TooLarge;
                    return;
                }
            }
            left_ = size;
            phase_ = size == 0 ? TPhase::Trailers : TPhase::ChunkData;
            break;
        }
        case TPhase::ChunkData:
            if (in_.isEmpty() || !AppendBody(left_)) return;
            if (left_ == 0) phase_ = TPhase::ChunkEnd;
            break;
        case TPhase::ChunkEnd:
            if (!TakeLine(line, 2, TState::Unreadable)) return;
            if (!line.isEmpty()) state_ = TState::Unreadable;
            phase_ = TPhase::ChunkSize;
            break;
        }
    }
}

// One line of a reply's head.
void THttpReplyReader::HeadLine(const QByteArray& line) {
    if (!haveStatus_) {
        if (line.isEmpty()) return; // blank lines before the status line are tolerated
        // "HTTP/1.x nnn reason"
        const bool ok = line.size() >= 12 && line.startsWith("HTTP/1.") && line[8] == ' ' &&
                        (line.size() == 12 || line[12] == ' ') && std::isdigit(uchar(line[9])) &&
                        std::isdigit(uchar(line[10])) && std::isdigit(uchar(line[11])) && line[9] != '0';
        if (!ok) {
            state_ = TState::Unreadable;
            return;
        }
        status_ = line.mid(9, 3).toInt();
        haveStatus_ = true;
    } else if (line.isEmpty()) {
        HeadDone();
    } else if (line[0] == ' ' || line[0] == '\t') {
        // A folded field: its value goes on.
        if (fields_.isEmpty())
            state_ = TState::Unreadable;
        else
            fields_.last().second += ' ' + line.trimmed();
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            state_ = TState::Unreadable;
        else
            fields_.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
}

// The head is whole: what comes next, by the status and the framing.
void THttpReplyReader::HeadDone() {
    QList<QByteArray> lengths, codings;
    QByteArray location;
    for (const auto& [name, value] : fields_) {
        if (name == "content-length") lengths += value.split(',');
        if (name == "transfer-encoding") codings += value.split(',');
        if (name == "location") location = value;
    }
    if (status_ < 200) {
        // An interim reply: the real one follows (a switch of protocol was never asked for).
        if (status_ == 101) {
            state_ = TState::Unreadable;
            return;
        }
        haveStatus_ = false;
        status_ = 0;
        fields_.clear();
        return;
    }
    if (IsRedirect(status_) && !location.isEmpty()) {
        location_ = location;
        state_ = TState::Redirect;
        return;
    }
    if (status_ == 204 || status_ == 304 || bodiless_) {
        state_ = TState::Done;
        return;
    }
    if (!codings.isEmpty()) {
        // Only chunks can be read (no compression was asked for).
        if (codings.last().trimmed().toLower() != "chunked")
            state_ = TState::Unreadable;
        else
            phase_ = TPhase::ChunkSize;
        return;
    }
    if (lengths.isEmpty()) {
        phase_ = TPhase::BodyToClose;
        return;
    }
    qint64 length = -1;
    for (const QByteArray& l : lengths) {
        const QByteArray v = l.trimmed();
        bool ok = !v.isEmpty();
        for (const char c : v)
            ok = ok && c >= '0' && c <= '9';
        if (!ok) {
            state_ = TState::Unreadable;
            return;
        }
        // A length beyond the bound (however many digits) is refused unread.
        if (v.size() > 18 || v.toLongLong() > maxBody_) {
            state_ = TState::TooLarge;
            return;
        }
        if (length >= 0 && length != v.toLongLong()) {
            state_ = TState::Unreadable;
            return;
        }
        length = v.toLongLong();
    }
    left_ = length;
    if (length == 0)
        state_ = TState::Done;
    else
        phase_ = TPhase::Body;
}

// ---- the call ----

TServiceCall::TServiceCall(TRequest request, TLimits limits)
    : request_(std::move(request)), limits_(limits), reader_(limits.maxBody) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { Finish(TEnd::Deadline); });
}

TServiceCall::~TServiceCall() {
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

void TServiceCall::Run() {
    QEventLoop loop;
    loop_ = &loop;
    deadline_.start(limits_.timeoutMs);
    Connect();
    if (end_ == TEnd::Running) loop.exec();
    loop_ = nullptr;
    deadline_.stop();
}

void TServiceCall::Cancel() {
    Finish(TEnd::Canceled);
}

void TServiceCall::Finish(TEnd end, const QString& error) {
    if (end_ != TEnd::Running) return;
    end_ = end;
    error_ = error;
    deadline_.stop();
    if (socket_) {
        // Nothing more is read: the connection is closed at once.
        socket_->disconnect(this);
        socket_->abort();
    }
    if (loop_) loop_->quit();
}

// A new connection for the request (the first, or a redirect's).
void TServiceCall::Connect() {
    if (socket_) {
        // Closed now, freed with the call: it may be the sender of the signal being handled.
        socket_->disconnect(this);
        socket_->abort();
        retired_.push_back(std::move(socket_));
    }
    reader_ = THttpReplyReader(limits_.maxBody, request_.method == "HEAD");
    const QUrl& url = request_.url;
    const quint16 port = quint16(PortOf(url));
    if (IsHttps(url)) {
        // The default configuration: the peer is verified, chain and name, and any TLS error
        // ends the call; the request waits for the encrypted connection.
        auto* tls = new QSslSocket;
        socket_.reset(tls);
        connect(tls, &QSslSocket::encrypted, this, &TServiceCall::WriteRequest);
    } else {
        socket_ = std::make_unique<QTcpSocket>();
        connect(socket_.get(), &QTcpSocket::connected, this, &TServiceCall::WriteRequest);
    }
    socket_->setReadBufferSize(kReadPiece);
    connect(socket_.get(), &QTcpSocket::readyRead, this, &TServiceCall::OnReadyRead);
    connect(socket_.get(), &QTcpSocket::disconnected, this, &TServiceCall::OnClosed);
    connect(socket_.get(), &QTcpSocket::errorOccurred, this, &TServiceCall::OnSocketError);
    if (auto* tls = qobject_cast<QSslSocket*>(socket_.get()))
        tls->connectToHostEncrypted(url.host(), port);
    else
        socket_->connectToHost(url.host(), port);
}

void TServiceCall::WriteRequest() {
    QByteArray head = request_.method + ' ' + Target(request_.url) +
                      " HTTP/1.1\r\nHost: " + HostField(request_.url) + "\r\n";
    for (const auto& [name, value] : request_.headers)
        head += OneLine(name) + ": " + OneLine(value) + "\r\n";
    if (!request_.body.isEmpty() || request_.method == "POST" || request_.method == "PUT")
        head += "Content-Length: " + QByteArray::number(request_.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket_->write(head);
    if (!request_.body.isEmpty()) socket_->write(request_.body);
}

void TServiceCall::OnReadyRead() {
    QTcpSocket* socket = socket_.get();
    while (end_ == TEnd::Running && socket == socket_.get() && socket->bytesAvailable() > 0) {
        switch (reader_.Feed(socket->read(kReadPiece))) {
        case THttpReplyReader::TState::Reading:
            break;
        case THttpReplyReader::TState::Done:
            return Finish(TEnd::Done);
        case THttpReplyReader::TState::Redirect:
            return Follow(reader_.Location());
        case THttpReplyReader::TState::TooLarge:
            return Finish(TEnd::TooLarge);
        case THttpReplyReader::TState::Unreadable:
            return Finish(TEnd::Unreadable);
        }
    }
}

void TServiceCall::OnClosed() {
    if (end_ != TEnd::Running) return;
    OnReadyRead(); // what came before the end
    if (end_ != TEnd::Running) return;
    if (!reader_.Started())
        Finish(TEnd::Unreachable, socket_->errorString());
    else
        Finish(reader_.Close() == THttpReplyReader::TState::Done ? TEnd::Done : TEnd::Unreadable);
}

void TServiceCall::OnSocketError() {
    if (end_ != TEnd::Running) return;
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) return OnClosed();
    const QString error = socket_->errorString();
    OnReadyRead();
    if (end_ != TEnd::Running) return;
    Finish(reader_.Started() ? TEnd::Unreadable : TEnd::Unreachable, error);
}

// A redirect: followed on the same origin only, and only so many times.
void TServiceCall::Follow(const QByteArray& location) {
    const int status = reader_.Status();
    const QUrl target = request_.url.resolved(QUrl::fromEncoded(location));
    if (!target.isValid() || !SameOrigin(target, request_.url) || redirects_ >= limits_.maxRedirects)
        return Finish(TEnd::Redirected);
    ++redirects_;
    // As browsers do: a "see other", or a moved POST, is fetched with GET and no body.
    if ((status == 303 && request_.method != "GET" && request_.method != "HEAD") ||
        ((status == 301 || status == 302) && request_.method == "POST")) {
        request_.method = "GET";
        request_.body.clear();
        request_.headers.removeIf(
            [](const auto& h) { return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
    }
    request_.url = target;
    Connect();
}
