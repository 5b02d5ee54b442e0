#include "exchange/onlinedb.h"

#include "model/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace {

// At most this much of a reply goes into a message.
constexpr int kReplyExcerpt = 200;
// At most this much of a reply's "code" member.
constexpr int kCodeExcerpt = 20;
// Replies of the service are small JSON texts; anything larger is refused unread.
constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
constexpr int kMaxRedirects = 5;
// The longest token lifetime taken from a reply (a year, in seconds).
constexpr double kMaxTokenLifetime = 365.0 * 24 * 3600;
const char* const kCanceledText = QT_TRANSLATE_NOOP("TOnlineService", "Envoi au service en ligne annulé.");

// A failure told in the user's language (the texts are the catalogue's "TOnlineService").
TOnlineError Failure(const char* text) {
    return TOnlineError(QCoreApplication::translate("TOnlineService", text).toStdString());
}

// https, or plain http to this machine only (a local stand-in for the service).
bool IsServiceAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

std::string Message(const QString& format, int status, const QByteArray& body) {
    return format.arg(status).arg(OnlineReplyExcerpt(body)).toStdString();
}

// Form encoding of one value (RFC 3986 unreserved characters kept, the rest percent-encoded).
QByteArray FormValue(const QString& v) {
    return QUrl::toPercentEncoding(v);
}

QString PathPart(const QString& s) {
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

} // namespace

QDateTime (*TZohoCreatorAPI::Now)() = [] { return QDateTime::currentDateTimeUtc(); };

TOnlineSettings TOnlineSettings::Read(const QString& programFolder, const QString& mainSettingsFile) {
    TOnlineSettings s;
    const QString file = QDir(programFolder).filePath(FileName());
    if (QFileInfo::exists(file)) {
        // The credentials are the user's alone.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const TIniFile ini(file);
        const QString section = QStringLiteral("Online");
        s.clientId = ini.ReadString(section, QStringLiteral("ClientID"), {});
        s.clientSecret = ini.ReadString(section, QStringLiteral("ClientSecret"), {});
        s.refreshToken = ini.ReadString(section, QStringLiteral("RefreshToken"), {});
        s.tokenEndpoint = ini.ReadString(section, QStringLiteral("TokenEndpoint"), s.tokenEndpoint);
        const char* keys[5] = {"BaseURL_US", "BaseURL_EU", "BaseURL_IN", "BaseURL_AU", "BaseURL_CN"};
        for (int i = 0; i < 5; ++i)
            s.baseUrl[i] = ini.ReadString(section, QLatin1String(keys[i]), s.baseUrl[i]);
        s.timeoutMs = std::max(1000, ini.ReadInteger(section, QStringLiteral("TimeOut"), s.timeoutMs));
    }
    if (QFileInfo::exists(mainSettingsFile))
        s.orderPage =
            TIniFile(mainSettingsFile).ReadString(QStringLiteral("External"), QStringLiteral("URL_TL"), {});
    return s;
}

bool TRecordData::Has(const QString& name) const {
    for (const auto& f : fields)
        if (f.name == name) return true;
    return false;
}

QString TRecordData::Text(const QString& name) const {
    for (const auto& f : fields)
        if (f.name == name) return QString::fromUtf8(f.value);
    return {};
}

TZohoCreatorAPI::TZohoCreatorAPI(const TOnlineSettings& settings, TZohoDataCenter dataCenter)
    : settings_(settings), dataCenter_(dataCenter), http_(std::make_unique<QNetworkAccessManager>()) {}

TZohoCreatorAPI::~TZohoCreatorAPI() = default;

bool TZohoCreatorAPI::IsAccessTokenExpired() const {
    return accessToken_.isEmpty() || Now() >= expiry_.addSecs(-60);
}

QString TZohoCreatorAPI::GetZohoCreatorBaseURL() const {
    if (dataCenter_ < dceUS || dataCenter_ > dceCN)
        throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Centre de données Zoho Creator non géré."));
    return settings_.baseUrl[dataCenter_];
}

TZohoCreatorAPI::TReply TZohoCreatorAPI::Send(const QByteArray& method, const QString& url,
                                              const QByteArray& contentType, const QByteArray& body,
                                              const TRecordData* multipart, bool authorized) {
    if (canceled_) throw Failure(kCanceledText);
    const QUrl target(url);
    if (!IsServiceAddress(target))
        throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Adresse du service en ligne invalide (https attendu)."));
    QNetworkRequest request(target);
    // A redirect may only stay on the service's own origin, where the token was meant to go.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    if (authorized) request.setRawHeader("Authorization", "Zoho-oauthtoken " + accessToken_.toUtf8());
    if (!contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

    QNetworkReply* reply = nullptr;
    if (multipart) {
        auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& f : multipart->fields) {
            QHttpPart part;
            QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(f.name);
            if (!f.fileName.isEmpty()) {
                disposition += QStringLiteral("; filename=\"%1\"").arg(f.fileName);
                part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
            }
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            part.setBody(f.value);
            parts->append(part);
        }
        reply = http_->post(request, parts);
        parts->setParent(reply);
    } else {
        reply = http_->sendCustomRequest(request, method, body);
    }
    std::unique_ptr<QNetworkReply> owned(reply);

    // One deadline for the whole request, however slowly the service trickles its bytes; the
    // user's Cancel() ends the wait as well.
    enum class TStop { None, Deadline, TooLarge };
    TStop stop = TStop::None;
    TReply out;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        stop = TStop::Deadline;
        reply->abort();
    });
    auto tooLarge = [&] {
        stop = TStop::TooLarge;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxReplyBytes) tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (stop != TStop::None) return;
        out.body += reply->read(kMaxReplyBytes + 1 - out.body.size());
        if (out.body.size() > kMaxReplyBytes) tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    current_ = reply;
    deadline.start(settings_.timeoutMs);
    if (!reply->isFinished()) loop.exec();
    current_ = nullptr;
    deadline.stop();

    if (canceled_) throw Failure(kCanceledText);
    if (stop == TStop::Deadline) throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Service en ligne injoignable : délai dépassé"));
    if (stop == TStop::TooLarge) throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Réponse du service en ligne trop volumineuse."));
    if (reply->error() == QNetworkReply::InsecureRedirectError ||
        reply->error() == QNetworkReply::TooManyRedirectsError)
        throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Le service en ligne renvoie vers une autre adresse : envoi refusé."));
    out.body += reply->read(kMaxReplyBytes + 1 - out.body.size());
    if (out.body.size() > kMaxReplyBytes) throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Réponse du service en ligne trop volumineuse."));
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (out.status == 0) {
        // No HTTP answer at all: connection refused, TLS failure.
        throw TOnlineError(QCoreApplication::translate("TOnlineService", "Service en ligne injoignable : %1")
                               .arg(reply->errorString().left(kReplyExcerpt))
                               .toStdString());
    }
    if (out.status >= 300 && out.status < 400)
        throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Le service en ligne renvoie vers une autre adresse : envoi refusé."));
    return out;
}

void TZohoCreatorAPI::Cancel() {
    canceled_ = true;
    if (current_) current_->abort();
}

TTokenReply ReadTokenReply(const QByteArray& body, const QDateTime& now) {
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    TTokenReply t;
    if (o.value(QStringLiteral("access_token")).isString())
        t.accessToken = o.value(QStringLiteral("access_token")).toString();
    if (o.value(QStringLiteral("refresh_token")).isString())
        t.refreshToken = o.value(QStringLiteral("refresh_token")).toString();
    if (o.contains(QStringLiteral("expires_in"))) {
        // Anything but a sane number of seconds leaves a token good for this call only.
        const QJsonValue v = o.value(QStringLiteral("expires_in"));
        const double seconds = v.isDouble() ? v.toDouble() : -1;
        t.expiry = now.addSecs(
            std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxTokenLifetime ? qint64(seconds) : 0);
    }
    return t;
}

void TZohoCreatorAPI::ReadTokenReply(const QByteArray& body, bool takeRefreshToken, bool& gotAccess,
                                     QString& refresh) {
    const TTokenReply t = ::ReadTokenReply(body, Now());
    gotAccess = t.accessToken.has_value();
    if (gotAccess) accessToken_ = *t.accessToken;
    if (takeRefreshToken && t.refreshToken) {
        refresh = *t.refreshToken;
        settings_.refreshToken = refresh;
    }
    if (t.expiry) expiry_ = *t.expiry;
}

bool TZohoCreatorAPI::RefreshAccessToken() {
    const QByteArray body =
        "refresh_token=" + FormValue(settings_.refreshToken) + "&client_id=" + FormValue(settings_.clientId) +
        "&client_secret=" + FormValue(settings_.clientSecret) + "&grant_type=refresh_token";
    const TReply r =
        Send("POST", settings_.tokenEndpoint, "application/x-www-form-urlencoded", body, nullptr, false);
    if (r.status != 200)
        throw TOnlineError(Message(
            QCoreApplication::translate(
                "TOnlineService", "Erreur lors du rafraîchissement de l'access token Zoho Creator (%1): %2"),
            r.status, r.body));
    bool got = false;
    QString unused;
    ReadTokenReply(r.body, false, got, unused);
    return got;
}

QString TZohoCreatorAPI::InitializeTokens(const QString& authorizationCode) {
    const QByteArray body =
        "code=" + FormValue(authorizationCode) + "&client_id=" + FormValue(settings_.clientId) +
        "&client_secret=" + FormValue(settings_.clientSecret) + "&grant_type=authorization_code";
    const TReply r =
        Send("POST", settings_.tokenEndpoint, "application/x-www-form-urlencoded", body, nullptr, false);
    if (r.status != 200)
        throw TOnlineError(
            Message(QCoreApplication::translate(
                        "TOnlineService", "Erreur lors de l'initialisation des tokens Zoho Creator (%1): %2"),
                    r.status, r.body));
    bool got = false;
    QString refresh;
    ReadTokenReply(r.body, true, got, refresh);
    return refresh;
}

QString TZohoCreatorAPI::RecordUrl(const QString& kind, const QString& app, const QString& name) const {
    return QStringLiteral("%1/api/v2/%2/%3/%4/%5")
        .arg(GetZohoCreatorBaseURL(), PathPart(settings_.owner), PathPart(app), kind, PathPart(name));
}

QJsonObject TZohoCreatorAPI::GetRecords(const QString& app, const QString& report) {
    if (IsAccessTokenExpired()) RefreshAccessToken();
    const TReply r = Send("GET", RecordUrl(QStringLiteral("report"), app, report), {}, {}, nullptr, true);
    if (r.status != 200)
        throw TOnlineError(Message(
            QCoreApplication::translate("TOnlineService", "Erreur API Zoho Creator (GetRecords - %1): %2"),
            r.status, r.body));
    return QJsonDocument::fromJson(r.body).object();
}

bool TZohoCreatorAPI::RecordExists(const QString& app, const QString& report, bool deleteRecord,
                                   const QString& recordId) {
    if (IsAccessTokenExpired()) RefreshAccessToken();
    const QString url =
        RecordUrl(QStringLiteral("report"), app, report) + QLatin1Char('/') + PathPart(recordId);
    const TReply r = Send("GET", url, {}, {}, nullptr, true);
    if (r.status != 200) return false;
    if (!deleteRecord) return true;
    const TReply d = Send("DELETE", url, {}, {}, nullptr, true);
    if (d.status != 200)
        throw TOnlineError(Message(
            QCoreApplication::translate("TOnlineService", "Échec suppression : %1 - %2"), d.status, d.body));
    return true;
}

QJsonObject TZohoCreatorAPI::AddRecord(const QString& app, const QString& form, const TRecordData& data) {
    const TReply r = Send("POST", RecordUrl(QStringLiteral("form"), app, form), {}, {}, &data, true);
    if (r.status != 200 && r.status != 201)
        throw TOnlineError(Message(
            QCoreApplication::translate("TOnlineService", "Erreur API Zoho Creator (AddRecord - %1): %2"),
            r.status, r.body));
    return ReadRecordReply(r.body);
}

QJsonObject TZohoCreatorAPI::AddJsonRecord(const QString& app, const QString& form, const QJsonObject& data) {
    if (IsAccessTokenExpired()) RefreshAccessToken();
    const TReply r = Send("POST", RecordUrl(QStringLiteral("form"), app, form), "application/json",
                          QJsonDocument(data).toJson(QJsonDocument::Compact), nullptr, true);
    if (r.status != 200 && r.status != 201)
        throw TOnlineError(Message(
            QCoreApplication::translate("TOnlineService", "Erreur API Zoho Creator (AddRecordJson - %1): %2"),
            r.status, r.body));
    return ReadRecordReply(r.body);
}

QJsonObject ReadRecordReply(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Réponse du service en ligne illisible."));
    return doc.object();
}

QString OnlineReplyExcerpt(const QByteArray& body) {
    QString text = QString::fromUtf8(body).simplified();
    if (text.size() > kReplyExcerpt) text = text.left(kReplyExcerpt) + QStringLiteral("…");
    return text;
}

int OnlineReplyCode(const QJsonObject& reply) {
    const QJsonValue v = reply.value(QStringLiteral("code"));
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : -1;
    }
    return v.toInt(-1); // only a whole number within int's range
}

QString OnlineRecordId(const QJsonObject& reply) {
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("ID")).toVariant().toString();
}

QString OnlineReplySummary(const QJsonObject& reply) {
    QStringList parts;
    if (reply.contains(QStringLiteral("code")))
        parts << QStringLiteral("code %1").arg(
            reply.value(QStringLiteral("code")).toVariant().toString().simplified().left(kCodeExcerpt));
    const QString message = reply.value(QStringLiteral("message")).toString().simplified();
    if (!message.isEmpty()) parts << message.left(kReplyExcerpt);
    return parts.isEmpty() ? QCoreApplication::translate("TOnlineService", "réponse inattendue du service")
                           : parts.join(QStringLiteral(" - "));
}
