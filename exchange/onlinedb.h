#pragma once
// The client of the online database service (Zoho Creator REST API, version 2): OAuth2 access
// tokens refreshed from a refresh token, and the record calls (list a report, test and delete
// a record, add a record as multipart form data or as JSON).
//
// No credential is compiled in: the client identifier, the client secret and the refresh
// token are settings of the file "online.ini" in the program folder, which is kept readable
// by its owner only; they are never logged or shown. Without them the feature says it is not
// configured. Calls go to https addresses only (plain http only to this machine), follow no
// redirect to another origin, and wait for their reply in a local event loop with one deadline
// for the whole request (`timeoutMs`), which Cancel() ends sooner; a reply is at most a few
// megabytes. Failures are TOnlineError with a French message that never holds a credential.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class TServiceCall;

class TOnlineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TZohoDataCenter { dceUS = 0, dceEU = 1, dceIN = 2, dceAU = 3, dceCN = 4 };

// Where the service is and who may call it.
struct TOnlineSettings {
    QString clientId, clientSecret, refreshToken;
    QString tokenEndpoint = QStringLiteral("https://accounts.zoho.eu/oauth/v2/token");
    QString baseUrl[5] = {
        QStringLiteral("https://creator.zoho.com"), QStringLiteral("https://creator.zoho.eu"),
        QStringLiteral("https://creator.zoho.in"), QStringLiteral("https://creator.zoho.com.au"),
        QStringLiteral("https://creator.zoho.com.cn")};
    QString owner = QStringLiteral("tellora");
    QString application = QStringLiteral("varonel-v1");
    // The ordering page: three "%s" for the practice, patient and examination identifiers.
    QString orderPage;
    int timeoutMs = 60000; // whole request, from sending to the last byte of the reply

    bool Configured() const {
        return !clientId.isEmpty() && !clientSecret.isEmpty() && !refreshToken.isEmpty();
    }

    // Reads [Online] of `programFolder`/"online.ini" (and restricts the file to its owner) and
    // URL_TL of [External] of the main settings file.
    static TOnlineSettings Read(const QString& programFolder, const QString& mainSettingsFile);
    static QString FileName() { return QStringLiteral("online.ini"); }
};

// One record as multipart form data: text fields and file fields, in order.
struct TRecordData {
    struct TField {
        QString name;
        QByteArray value; // text in UTF-8, or the file's bytes
        QString fileName; // non-empty for a file field
    };
    std::vector<TField> fields;
    void Add(const QString& name, const QString& text) { fields.push_back({name, text.toUtf8(), {}}); }
    bool Has(const QString& name) const;
    QString Text(const QString& name) const;
};

class TZohoCreatorAPI {
public:
    TZohoCreatorAPI(const TOnlineSettings& settings, TZohoDataCenter dataCenter);
    ~TZohoCreatorAPI();
    TZohoCreatorAPI(const TZohoCreatorAPI&) = delete;
    TZohoCreatorAPI& operator=(const TZohoCreatorAPI&) = delete;

    // True when there is no token, or from 60 s before its expiry on.
    bool IsAccessTokenExpired() const;
    // True when a new access token was received. Throws TOnlineError on another status than 200.
    bool RefreshAccessToken();
    // Exchanges a one-time authorisation code for the tokens; the refresh token received.
    QString InitializeTokens(const QString& authorizationCode);
    // The regional base address; throws for a data centre the program does not know.
    QString GetZohoCreatorBaseURL() const;

    QJsonObject GetRecords(const QString& app, const QString& report);
    // Whether the record exists; with `deleteRecord`, it is deleted (a failed delete throws).
    bool RecordExists(const QString& app, const QString& report, bool deleteRecord, const QString& recordId);
    QJsonObject AddRecord(const QString& app, const QString& form, const TRecordData& data);
    QJsonObject AddJsonRecord(const QString& app, const QString& form, const QJsonObject& data);

    // Stops the request in flight and refuses every later one (TOnlineError); for the user's
    // "Annuler" during a wait.
    void Cancel();

    const QString& AccessToken() const { return accessToken_; }
    QDateTime AccessTokenExpiry() const { return expiry_; }

    // The clock of the expiry test (tests move it).
    static QDateTime (*Now)();

private:
    struct TReply {
        int status = 0;
        QByteArray body;
    };
    TReply Send(const QByteArray& method, const QString& url, const QByteArray& contentType,
                const QByteArray& body, const TRecordData* multipart, bool authorized);
    QString RecordUrl(const QString& kind, const QString& app, const QString& name) const;
    void ReadTokenReply(const QByteArray& body, bool takeRefreshToken, bool& gotAccess, QString& refresh);

    TOnlineSettings settings_;
    TZohoDataCenter dataCenter_;
    QString accessToken_;
    QDateTime expiry_;
    TServiceCall* current_ = nullptr; // the request in flight
    bool canceled_ = false;
};

// The reply to an added record as a JSON object; throws TOnlineError when it is none.
QJsonObject ReadRecordReply(const QByteArray& body);
// A short, credential-free description of a reply for the user: its "code" and "message"
// members when it has them.
QString OnlineReplySummary(const QJsonObject& reply);
// The start of a reply's text, on one line, for a message.
QString OnlineReplyExcerpt(const QByteArray& body);
// The reply's "code" as a number, -1 when it is none (checked before any conversion).
int OnlineReplyCode(const QJsonObject& reply);
// The "ID" of the reply's "data" member (the record added).
QString OnlineRecordId(const QJsonObject& reply);

// What a token reply holds: the tokens it names, and the expiry of the access token from
// `now` when it gives "expires_in" (a number of seconds that is not one, negative or beyond
// a year gives `now`: a token good for this call only).
struct TTokenReply {
    std::optional<QString> accessToken, refreshToken;
    std::optional<QDateTime> expiry;
};
TTokenReply ReadTokenReply(const QByteArray& body, const QDateTime& now);
