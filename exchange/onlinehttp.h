#pragma once
// The HTTP/1.1 client of the online database service: one request, its redirects on the same
// origin followed, waited for in a local event loop with one deadline for the whole call.
//
// What is read of a reply is bounded whatever its framing (a Content-Length, chunks, or up to
// the end of the connection): at most `maxBody` bytes of body, and at most `maxBody` +
// kMaxHeadBytes from the connection in all (head, chunk framing and body). The call ends as
// soon as a bound is passed, or at once when the reply announces more (a length or a chunk
// beyond it), and its connection is closed, so the service cannot keep the program reading. Only what the service's calls need is spoken:
// one request per connection ("Connection: close"), no compression, no keep-alive.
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
    // Head of a reply (status lines, header fields, trailers) read at most.
    static constexpr qint64 kMaxHeadBytes = 64 * 1024;

    TServiceCall(TRequest request, TLimits limits);
    ~TServiceCall() override;

    // Sends the request and waits until the call ends.
    void Run();
    // Ends the call in flight (the user's "Annuler").
    void Cancel();

    TEnd End() const { return end_; }
    int Status() const { return status_; }
    const QByteArray& Body() const { return body_; }
    const QString& Error() const { return error_; }

private:
    enum class TPhase { Head, Body, BodyToClose, ChunkSize, ChunkData, ChunkEnd, Trailers };

    void Connect();
    void WriteRequest();
    void OnReadyRead();
    void OnClosed();
    void OnSocketError();
    void Consume();
    bool TakeLine(QByteArray& line, qint64 longest);
    bool HeadLine(const QByteArray& line);
    void HeadDone();
    bool Follow(const QByteArray& location);
    bool AppendBody(qint64 n);
    void Finish(TEnd end, const QString& error = {});

    TRequest request_;
    TLimits limits_;
    TEnd end_ = TEnd::Running;
    std::unique_ptr<QTcpSocket> socket_;
    std::vector<std::unique_ptr<QTcpSocket>> retired_; // the connections of earlier redirects
    QEventLoop* loop_ = nullptr;
    QTimer deadline_;
    int redirects_ = 0;

    // The reply being read.
    TPhase phase_ = TPhase::Head;
    QByteArray in_; // read, not yet taken
    qint64 wire_ = 0, headBytes_ = 0, left_ = 0;
    bool haveStatus_ = false;
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> fields_; // lower-case names
    QByteArray body_;
    QString error_;
};
