#pragma once
// The HTTP/1.1 client of the online database service: one request, its redirects on the same
// origin followed, waited for in a local event loop with one deadline for the whole call.
//
// What is read of a reply is bounded whatever its framing (a Content-Length, chunks, or up to
// the end of the connection): at most `maxBody` bytes of body, and at most `maxBody` +
// kMaxHeadBytes from the connection in all (head, chunk framing and body). The call ends as
// soon as a bound is passed, or at once when the reply announces more (a length or a chunk
// beyond it), and its connection is closed, so the service cannot keep the program reading.
// Only what the service's calls need is spoken: one request per connection ("Connection:
// close"), no compression, no keep-alive.
//
// https goes through QSslSocket with the platform's default TLS configuration: the peer's
// certificate chain and name are verified, no TLS error is ever ignored, and the request is
// written only once the connection is encrypted. Plain http is for the caller to allow (this
// machine only).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

class QEventLoop;
class QTcpSocket;

// One HTTP/1.1 reply read from the bytes of its connection, in whatever pieces they come.
class THttpReplyReader {
public:
    enum class TState {
        Reading,
        Done,       // a whole reply: Status() and Body()
        Redirect,   // the head of a redirect: Status() and Location(), its body left unread
        TooLarge,   // the reply passed a bound, or announced a body beyond it
        Unreadable, // not an HTTP/1.x reply, or one cut short
    };
    // Status lines, header fields and trailers of a reply read at most.
    static constexpr qint64 kMaxHeadBytes = 64 * 1024;
    // The longest chunk-size line (a size and its extensions).
    static constexpr qint64 kMaxChunkLine = 4 * 1024;

    // `bodiless`: the reply to a HEAD request.
    explicit THttpReplyReader(qint64 maxBody, bool bodiless = false)
        : maxBody_(maxBody), bodiless_(bodiless) {}

    // Takes bytes of the connection; nothing more once the state is no longer Reading.
    TState Feed(const QByteArray& bytes);
    // The connection ended: a body read up to the end is whole, anything else was cut short.
    TState Close();

    TState State() const { return state_; }
    // Whether any byte came.
    bool Started() const { return wire_ > 0; }
    int Status() const { return status_; }
    const QByteArray& Body() const { return body_; }
    const QByteArray& Location() const { return location_; }
    // Bytes taken and not yet read through (at most a line in progress and the last piece).
    qint64 Held() const { return in_.size(); }

private:
    enum class TPhase { Head, Body, BodyToClose, ChunkSize, ChunkData, ChunkEnd, Trailers };
    void Consume();
    bool TakeLine(QByteArray& line, qint64 longest, TState tooLong);
    void HeadLine(const QByteArray& line);
    void HeadDone();
    bool AppendBody(qint64 n);

    qint64 maxBody_;
    bool bodiless_;
    TState state_ = TState::Reading;
    TPhase phase_ = TPhase::Head;
    QByteArray in_;         // taken, not yet read through
    qsizetype scanned_ = 0; // of `in_`, looked through for the end of a line
    qint64 wire_ = 0, headBytes_ = 0, left_ = 0;
    bool haveStatus_ = false;
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> fields_; // lower-case names
    QByteArray body_, location_;
};

class TServiceCall : public QObject {
public:
    enum class TEnd {
        Running,
        Done,        // a whole reply: Status() and Body()
        Deadline,    // the deadline passed first
        TooLarge,    // the reply passed the bound
        Canceled,    // Cancel()
        Redirected,  // a redirect to another origin, or one too many
        Unreadable,  // not an HTTP reply, or one cut short
        Unreachable, // no reply at all: Error() says why (connection, TLS)
    };
    struct TRequest {
        QByteArray method;
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers; // besides Host, Content-Length, Connection
        QByteArray body;
    };
    struct TLimits {
        qint64 maxBody = 4 * 1024 * 1024;
        int maxRedirects = 5;
        int timeoutMs = 60000;
    };

    TServiceCall(TRequest request, TLimits limits);
    ~TServiceCall() override;

    // Sends the request and waits until the call ends.
    void Run();
    // Ends the call in flight (the user's "Annuler").
    void Cancel();

    TEnd End() const { return end_; }
    int Status() const { return reader_.Status(); }
    const QByteArray& Body() const { return reader_.Body(); }
    const QString& Error() const { return error_; }

private:
    void Connect();
    void WriteRequest();
    void OnReadyRead();
    void OnClosed();
    void OnSocketError();
    void Follow(const QByteArray& location);
    void Finish(TEnd end, const QString& error = {});

    TRequest request_;
    TLimits limits_;
    TEnd end_ = TEnd::Running;
    std::unique_ptr<QTcpSocket> socket_;
    std::vector<std::unique_ptr<QTcpSocket>> retired_; // the connections of earlier redirects
    QEventLoop* loop_ = nullptr;
    QTimer deadline_;
    int redirects_ = 0;
    THttpReplyReader reader_;
    QString error_;
};
