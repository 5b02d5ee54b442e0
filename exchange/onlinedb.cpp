/*
 * Exchanges records with Zoho Creator over HTTP: OAuth credentials are traded for an access token,
 * with which records are listed, checked, deleted and added. The API methods build an address and
 * a body and go through Send, which refuses unsuitable addresses, runs one TServiceCall and turns
 * its failures into TOnlineError; the HTTP status is left to the method that called Send. The
 * token and its expiry are state shared by these methods, filled by InitializeTokens or
 * RefreshAccessToken, and an authorized request sends whatever token is held. The free functions
 * at the end read the service's own code, record ID and message out of a reply.
 */
#include "exchange/onlinedb.h"

#include "exchange/onlinehttp.h"
#include "model/datasettings.h"
#include "model/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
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
// QT_TRANSLATE_NOOP only marks the text for the catalogue and leaves it in French; Failure does
// the translation when the error is raised, in the language then in use.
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
    // The excerpt must go in last: a "%1" or "%2" inside the reply's text would otherwise be taken
    // for a place marker by the next arg().
    return format.arg(status).arg(OnlineReplyExcerpt(body)).toStdString();
}

// Form encoding of one value (RFC 3986 unreserved characters kept, the rest percent-encoded).
QByteArray FormValue(const QString& v) {
    // Separators inside a value must not read as form syntax: "a&b=c" becomes "a%26b%3Dc", and "+"
    // becomes "%2B" because a bare plus means a space in a form.
    return QUrl::toPercentEncoding(v);
}

// A random boundary of multipart form data that no part holds.
QByteArray MultipartBoundary(const TRecordData& data) {
    // Four 32-bit words give 16 bytes, so 32 hex digits after the 7 characters of the prefix: 39
    // characters, within the 70 that multipart allows. A boundary found inside a field's value
    // would end that part early, so another is drawn until no value contains it.
    for (;;) {
        quint32 words[4];
        QRandomGenerator::global()->fillRange(words);
        const QByteArray boundary =
            "vantri-" + QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
        if (std::none_of(data.fields.begin(), data.fields.end(),
                         [&](const auto& f) { return f.value.contains(boundary); }))
            return boundary;
    }
}

// A record as multipart form data: text fields, and file fields as bytes with their name.
QByteArray MultipartBody(const TRecordData& data, const QByteArray& boundary) {
    // Each part is the "--" boundary line, its headers, an empty line and the raw value; the CRLF
    // after the value belongs to the next boundary, not to the value. The final "--" after the
    // last boundary closes the form, and with no fields that closing line is the whole body.
    QByteArray out;
    for (const auto& f : data.fields) {
        out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + f.name.toUtf8() + '"';
        if (!f.fileName.isEmpty())
            out += "; filename=\"" + f.fileName.toUtf8() + "\"\r\nContent-Type: application/octet-stream";
        out += "\r\n\r\n" + f.value + "\r\n";
    }
    return out + "--" + boundary + "--\r\n";
}

// Makes a name a single path segment: "a/b" becomes "a%2Fb", so a slash or question mark in it
// cannot change the shape of the address. The encoded result is plain ASCII, hence fromLatin1.
QString PathPart(const QString& s) {
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

} // namespace

// The clock for token lifetimes, held as a replaceable function pointer. Both the computing of an
// expiry and the test against it go through it, so the two stay on the same UTC time base.
QDateTime (*TZohoCreatorAPI::Now)() = [] { return QDateTime::currentDateTimeUtc(); };

// Settings come from two independent files: the service's own file in the program folder, and the
// main settings file for the order page alone. Where a file does not exist, the members it would
// fill keep their defaults.
TOnlineSettings TOnlineSettings::Read(const QString& programFolder, const QString& mainSettingsFile) {
    TOnlineSettings s;
    const QString file = QDir(programFolder).filePath(FileName());
    if (QFileInfo::exists(file)) {
        // The credentials are the user's alone.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const TIniFile ini(file);
        s.clientId = datasettings::OnlineClientId.ReadValue(ini);
        s.clientSecret = datasettings::OnlineClientSecret.ReadValue(ini);
        s.refreshToken = datasettings::OnlineRefreshToken.ReadValue(ini);
        s.tokenEndpoint = datasettings::OnlineTokenEndpoint.ReadValue(ini, s.tokenEndpoint);
        // The position here is the index into baseUrl, which GetZohoCreatorBaseURL later indexes
        // with the data centre's enumeration value. Reordering one without the other would send
        // records to another region's server.
        const TSetting<QString>* keys[5] = {&datasettings::OnlineBaseUrlUS, &datasettings::OnlineBaseUrlEU,
                                            &datasettings::OnlineBaseUrlIN, &datasettings::OnlineBaseUrlAU,
                                            &datasettings::OnlineBaseUrlCN};
        for (int i = 0; i < 5; ++i)
            s.baseUrl[i] = keys[i]->ReadValue(ini, s.baseUrl[i]);
        s.timeoutMs = datasettings::OnlineTimeOut.ReadValue(ini, s.timeoutMs); // below 1000: 1000
    }
    if (QFileInfo::exists(mainSettingsFile))
        s.orderPage = datasettings::OrderPage.ReadValue(TIniFile(mainSettingsFile));
    return s;
}

// Names are compared exactly, case included. Has tells a missing field from an empty one, which
// Text cannot do.
bool TRecordData::Has(const QString& name) const {
    for (const auto& f : fields)
        if (f.name == name) return true;
    return false;
}

// Takes the first field of that name when several share it, and reads its bytes as UTF-8. The
// result is empty both for a missing field and for an empty value.
QString TRecordData::Text(const QString& name) const {
    for (const auto& f : fields)
        if (f.name == name) return QString::fromUtf8(f.value);
    return {};
}

TZohoCreatorAPI::TZohoCreatorAPI(const TOnlineSettings& settings, TZohoDataCenter dataCenter)
    : settings_(settings), dataCenter_(dataCenter) {}

TZohoCreatorAPI::~TZohoCreatorAPI() = default;

// The token counts as expired 60 seconds early, so that it does not lapse while a request is under
// way: with an expiry of 12:00:00, it is renewed from 11:59:00 on. Having no token counts as
// expired too, which makes the first call fetch one.
bool TZohoCreatorAPI::IsAccessTokenExpired() const {
    return accessToken_.isEmpty() || Now() >= expiry_.addSecs(-60);
}

// The range test protects the array access below, since an enumeration variable can hold a value
// outside its named ones, for instance after a cast from a stored number.
QString TZohoCreatorAPI::GetZohoCreatorBaseURL() const {
    if (dataCenter_ < dceUS || dataCenter_ > dceCN)
        throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Centre de données Zoho Creator non géré."));
    return settings_.baseUrl[dataCenter_];
}

// Runs one request to its end and returns status and body, whatever the status outside 300-399;
// the caller decides what counts as success. When `multipart` is given, it replaces `body` and
// `contentType`. `authorized` is false for the token requests, which carry their credentials in
// the body instead of the access token.
TZohoCreatorAPI::TReply TZohoCreatorAPI::Send(const QByteArray& method, const QString& url,
                                              const QByteArray& contentType, const QByteArray& body,
                                              const TRecordData* multipart, bool authorized) {
    if (canceled_) throw Failure(kCanceledText);
    const QUrl target(url);
    if (!IsServiceAddress(target))
        throw Failure(
            QT_TRANSLATE_NOOP("TOnlineService", "Adresse du service en ligne invalide (https attendu)."));
    TServiceCall::TRequest request{method, target, {}, body};
    if (authorized) request.headers.append({"Authorization", "Zoho-oauthtoken " + accessToken_.toUtf8()});
    if (multipart) {
        // The same boundary must appear in the header and in the body, or the service cannot find
        // the parts; so it is drawn once, before either is written.
        const QByteArray boundary = MultipartBoundary(*multipart);
        request.headers.append({"Content-Type", "multipart/form-data; boundary=\"" + boundary + '"'});
        request.body = MultipartBody(*multipart, boundary);
    } else if (!contentType.isEmpty()) {
        request.headers.append({"Content-Type", contentType});
    }

    // One deadline for the whole request, however slowly the service trickles its bytes, and a
    // bound on what is read of the reply whatever its framing; the user's Cancel() ends the
    // wait as well. A redirect may only stay on the service's own origin, where the token was
    // meant to go.
    TServiceCall call(std::move(request), {kMaxReplyBytes, kMaxRedirects, settings_.timeoutMs});
    // current_ lets Cancel reach the running call. It points at a local object, so it must be
    // cleared before this method returns, or a later Cancel would touch a destroyed call.
    current_ = &call;
    call.Run();
    current_ = nullptr;

    // Tested before the outcome, so a cancellation wins even when the reply arrived in the
    // meantime or the call ended with another error.
    if (canceled_) throw Failure(kCanceledText);
    switch (call.End()) {
    case TServiceCall::TEnd::Done:
        break;
    case TServiceCall::TEnd::Deadline:
        throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Service en ligne injoignable : délai dépassé"));
    case TServiceCall::TEnd::TooLarge:
        throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Réponse du service en ligne trop volumineuse."));
    case TServiceCall::TEnd::Redirected:
        throw Failure(QT_TRANSLATE_NOOP(
            "TOnlineService", "Le service en ligne renvoie vers une autre adresse : envoi refusé."));
    case TServiceCall::TEnd::Unreachable:
        // No HTTP answer at all: connection refused, TLS failure.
        throw TOnlineError(QCoreApplication::translate("TOnlineService", "Service en ligne injoignable : %1")
                               .arg(call.Error().left(kReplyExcerpt))
                               .toStdString());
    case TServiceCall::TEnd::Canceled:
        throw Failure(kCanceledText);
    case TServiceCall::TEnd::Running:
    case TServiceCall::TEnd::Unreadable:
        throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Réponse du service en ligne illisible."));
    }
    TReply out{call.Status(), call.Body()};
    // A call that ended as Done may still carry a redirect status. It is refused here, so callers
    // never receive a 3xx reply.
    if (out.status >= 300 && out.status < 400)
        throw Failure(QT_TRANSLATE_NOOP(
            "TOnlineService", "Le service en ligne renvoie vers une autre adresse : envoi refusé."));
    return out;
}

// The flag is set even when no call is running, so that a sequence of requests stops at its next
// Send. Nothing in this code resets it: after a cancellation, further calls on the same object
// throw.
void TZohoCreatorAPI::Cancel() {
    canceled_ = true;
    if (current_) current_->Cancel();
}

// Members that are missing or of the wrong type stay unset in the result. A body that is not a
// JSON object reads as an empty object, so it leaves all three unset instead of throwing.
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
        // Only a JSON number counts: 3600 puts the expiry an hour after `now`, while the text
        // "3600" becomes -1 and gives `now` itself, already expired for IsAccessTokenExpired. The
        // range is checked before the cast because converting a double that does not fit qint64 is
        // undefined. Fractions are dropped.
        const double seconds = v.isDouble() ? v.toDouble() : -1;
        t.expiry = now.addSecs(
            std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxTokenLifetime ? qint64(seconds) : 0);
    }
    return t;
}

// Takes into this object what the reply holds, and leaves the rest as it was: without an access
// token the old one stays, and without "expires_in" the old expiry stays. `refresh` is written
// only when `takeRefreshToken` is set and the reply has one.
void TZohoCreatorAPI::ReadTokenReply(const QByteArray& body, bool takeRefreshToken, bool& gotAccess,
                                     QString& refresh) {
    // The leading :: is needed: inside the class the plain name means this member, which hides the
    // free function.
    const TTokenReply t = ::ReadTokenReply(body, Now());
    gotAccess = t.accessToken.has_value();
    if (gotAccess) accessToken_ = *t.accessToken;
    if (takeRefreshToken && t.refreshToken) {
        refresh = *t.refreshToken;
        settings_.refreshToken = refresh;
    }
    if (t.expiry) expiry_ = *t.expiry;
}

// Trades the stored refresh token for a new access token. Any status but 200 throws; false means
// the service answered 200 without an access token, and the held token is then unchanged.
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

// Trades an authorization code for both tokens. The access token is kept for the calls that
// follow; the refresh token goes into this object's settings and is returned, empty when the reply
// had none. No settings file is written here.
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
    // The five values must be given in one arg() call, which fills all places in a single pass.
    // Chained calls would take encoded characters for place markers: "My App" becomes "My%20App",
    // whose "%20" looks like place 20.
    return QStringLiteral("%1/api/v2/%2/%3/%4/%5")
        .arg(GetZohoCreatorBaseURL(), PathPart(settings_.owner), PathPart(app), kind, PathPart(name));
}

// Returns the reply's whole JSON object, not just the records. A 200 reply whose body is not an
// object gives an empty object, unlike the adding methods, which throw through ReadRecordReply.
QJsonObject TZohoCreatorAPI::GetRecords(const QString& app, const QString& report) {
    if (IsAccessTokenExpired()) RefreshAccessToken();
    const TReply r = Send("GET", RecordUrl(QStringLiteral("report"), app, report), {}, {}, nullptr, true);
    if (r.status != 200)
        throw TOnlineError(Message(
            QCoreApplication::translate("TOnlineService", "Erreur API Zoho Creator (GetRecords - %1): %2"),
            r.status, r.body));
    return QJsonDocument::fromJson(r.body).object();
}

// Asks for one record by its ID and, with `deleteRecord`, deletes it when found. False says only
// that the lookup was not answered with 200; nothing is deleted then. True with `deleteRecord`
// means the deletion was answered with 200 as well, since any other answer throws.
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
    // Both 200 and 201 (created) pass. The code inside the reply is not examined here; the caller
    // gets the object and can read it with OnlineReplyCode.
    if (r.status != 200 && r.status != 201)
        throw TOnlineError(Message(
            QCoreApplication::translate("TOnlineService", "Erreur API Zoho Creator (AddRecord - %1): %2"),
            r.status, r.body));
    return ReadRecordReply(r.body);
}

// Sends the record as compact JSON in the body instead of form data, so it can hold nested values
// but no file parts. Success and reply are handled as in AddRecord.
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

// A reply to an added record must be a JSON object: an array, an empty body or text that does not
// parse throws, so the caller never mistakes it for an object without members.
QJsonObject ReadRecordReply(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        throw Failure(QT_TRANSLATE_NOOP("TOnlineService", "Réponse du service en ligne illisible."));
    return doc.object();
}

QString OnlineReplyExcerpt(const QByteArray& body) {
    // Whitespace is collapsed before the cut, so line breaks and indentation neither reach the
    // message nor use up its 200 characters. The ellipsis comes on top, for at most 201.
    QString text = QString::fromUtf8(body).simplified();
    if (text.size() > kReplyExcerpt) text = text.left(kReplyExcerpt) + QStringLiteral("…");
    return text;
}

// Accepts the code as a number or as text: 3000 and " 3000 " both give 3000. A missing code, "abc"
// or 3000.5 gives -1, so -1 stands for no usable code.
int OnlineReplyCode(const QJsonObject& reply) {
    const QJsonValue v = reply.value(QStringLiteral("code"));
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : -1;
    }
    return v.toInt(-1); // only a whole number within int's range
}

// Each missing level reads as an empty value, so a reply without "data" or "ID" gives an empty
// string. Going through QVariant lets the ID be a JSON text or a number.
QString OnlineRecordId(const QJsonObject& reply) {
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("ID")).toVariant().toString();
}

// Builds one line for the user from what the reply holds: code 3000 with the message "ok" gives
// "code 3000 - ok". Either part may be absent; with neither, a fixed text stands in, so the result
// is not empty.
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
