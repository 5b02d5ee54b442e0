// The online database client and the online export against a local HTTP server on loopback
// that plays the service: token refresh, record calls, replacing records, failures.
#include "common/settings_files.h"
#include "exchange/onlineexport.h"
#include "exchange_fixture.h"
#include "model/helpers.h"
#include "model/inifile.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QPointer>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

struct TRequest {
    QByteArray method, path, body;
    QMap<QByteArray, QByteArray> headers; // lower-case names
};

// Statuses of `reply` that are no answer: the connection is dropped, or left silent.
constexpr int kDropConnection = 0, kNoAnswer = -1;

// A one-request-per-connection HTTP/1.1 server; `reply` answers each request. With a TLS
// configuration, it serves https, a connection being taken once its handshake is done.
class TLocalService : public QObject {
public:
    std::function<std::pair<int, QByteArray>(const TRequest&)> reply;
    // When set, answers on the socket itself (headers, pace and end of its own).
    std::function<void(QTcpSocket*, const TRequest&)> raw;
    QList<TRequest> log;

    explicit TLocalService(const QSslConfiguration* tls = nullptr) {
        if (tls) {
            auto* server = new QSslServer;
            server->setSslConfiguration(*tls);
            server_.reset(server);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        server_->listen(QHostAddress::LocalHost, 0);
        connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                if (s->bytesAvailable() > 0) Read(s);
            }
        });
    }
    QString Base(const QString& host = "127.0.0.1") const {
        return QString("%1://%2:%3")
            .arg(qobject_cast<QSslServer*>(server_.get()) ? "https" : "http", host)
            .arg(server_->serverPort());
    }
    QStringList Calls() const {
        QStringList out;
        for (const auto& r : log)
            out << QString::fromUtf8(r.method + " " + r.path);
        return out;
    }

private:
    void Read(QTcpSocket* s) {
        QByteArray& buf = pending_[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0) return;
        TRequest r;
        const QList<QByteArray> lines = buf.left(end).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const qsizetype length = r.headers.value("content-length", "0").toLongLong();
        if (buf.size() < end + 4 + length) return;
        r.body = buf.mid(end + 4, length);
        pending_.remove(s);
        log << r;
        if (raw) {
            raw(s, r);
            return;
        }
        const auto [status, body] = reply ? reply(r) : std::pair<int, QByteArray>{404, "{}"};
        if (status == kDropConnection) {
            s->abort();
            return;
        }
        if (status == kNoAnswer) return; // the connection stays open, silent
        s->write("HTTP/1.1 " + QByteArray::number(status) +
                 " X\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    std::unique_ptr<QTcpServer> server_;
    QMap<QTcpSocket*, QByteArray> pending_;
};

QDateTime gNow = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);

TOnlineSettings Settings(const TLocalService& service) {
    TOnlineSettings s;
    s.clientId = "1000.CLIENT";
    s.clientSecret = "s3cr&t+=/";
    s.refreshToken = "1000.refresh.token";
    s.tokenEndpoint = service.Base() + "/oauth/v2/token";
    for (auto& b : s.baseUrl)
        b = service.Base();
    s.orderPage = "https://commande.example/commande-v2?ph=%s&pa=%s&ex=%s";
    s.timeoutMs = 5000;
    return s;
}

// The value of a text field of a multipart body.
QString Field(const QByteArray& body, const QString& name) {
    const QByteArray key = "name=\"" + name.toUtf8() + "\"";
    const qsizetype at = body.indexOf(key);
    if (at < 0) return "<absent>";
    const qsizetype start = body.indexOf("\r\n\r\n", at) + 4;
    const qsizetype end = body.indexOf("\r\n--", start);
    return QString::fromUtf8(body.mid(start, end - start));
}

class OnlineService : public ExchangeFixture {
protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        TZohoCreatorAPI::Now = [] { return gNow; };
        gNow = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
        service.reply = [this](const TRequest& r) { return Answer(r); };
    }
    void TearDown() override {
        TZohoCreatorAPI::Now = [] { return QDateTime::currentDateTimeUtc(); };
        ExchangeFixture::TearDown();
    }
    // The service: tokens of an hour, records numbered from 100, adds of a form in `failing`
    // answered with code 3001.
    std::pair<int, QByteArray> Answer(const TRequest& r) {
        if (r.path.endsWith("/oauth/v2/token"))
            return {200, QByteArray(R"({"access_token":"tok)") + QByteArray::number(++tokens) +
                             R"(","expires_in":3600})"};
        if (r.method == "POST") {
            if (failing.contains(QString::fromUtf8(r.path.split('/').last())))
                return {200, R"({"code":3001,"message":"bad"})"};
            return {201,
                    QByteArray(R"({"code":3000,"data":{"ID":")") + QByteArray::number(++records) + "\"}}"};
        }
        if (r.method == "GET")
            return existing.contains(QString::fromUtf8(r.path.split('/').last()))
                       ? std::pair{200, QByteArray("{}")}
                       : std::pair{404, QByteArray("{}")};
        if (r.method == "DELETE") return {200, "{}"};
        return {400, "{}"};
    }
    TZohoExport Export() {
        TZohoExport x(target->Db(), Settings(service), target->folders);
        QDir().mkpath(tmp.filePath("docs"));
        ExchangePorts.ShowMessage = [this](const QString& m) { messages << m; };
        return x;
    }
    void SetClefs(const QString& column, const QVariant& v) {
        QSqlQuery q(target->Db());
        q.prepare("UPDATE CLEFS SET " + column + " = ?");
        q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    QString Clefs(const QString& column) {
        return SelectRows(target->Db(), "CLEFS", {column}).value(0).value(column).toString();
    }

    TLocalService service;
    int tokens = 0, records = 99;
    QStringList existing, failing, messages;
};

TEST(OnlinePhone, FrenchNumbersInInternationalForm) {
    for (const char* n : {"01 23 45 67 89", "+33 1 23 45 67 89", "0033123456789", "33-123456789"})
        EXPECT_EQ(FormatTel(n), "+33123456789") << n;
    for (const char* bad : {"12345", "", "+44 20 7946 0958"}) {
        try {
            FormatTel(bad);
            ADD_FAILURE() << bad;
        } catch (const TOnlineError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QString("Téléphone invalide ou format non reconnu : ") + bad);
        }
    }
}

TEST_F(OnlineService, TokensAreFormEncodedRefreshedAndExpireAMinuteEarly) {
    TZohoCreatorAPI api(Settings(service), dceEU);
    EXPECT_TRUE(api.IsAccessTokenExpired());
    ASSERT_TRUE(api.RefreshAccessToken());
    ASSERT_EQ(service.log.size(), 1);
    const TRequest& t = service.log[0];
    EXPECT_EQ(t.method, "POST");
    EXPECT_EQ(t.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(t.body, "refresh_token=1000.refresh.token&client_id=1000.CLIENT&client_secret=s3cr%26t%2B%3D%2F"
                      "&grant_type=refresh_token");
    EXPECT_EQ(api.AccessToken(), "tok1");
    gNow = gNow.addSecs(58 * 60);
    EXPECT_FALSE(api.IsAccessTokenExpired());
    gNow = gNow.addSecs(60);
    EXPECT_TRUE(api.IsAccessTokenExpired());

    // Record calls carry the token; an expired one is refreshed once first.
    existing << "77";
    EXPECT_TRUE(api.RecordExists("varonel-v1", "All_Patients", false, "77"));
    EXPECT_EQ(service.Calls().mid(1),
              QStringList({"POST /oauth/v2/token", "GET /api/v2/tellora/varonel-v1/report/All_Patients/77"}));
    EXPECT_EQ(service.log.last().headers.value("authorization"), "Zoho-oauthtoken tok2");
    // A record the service does not know: false, and nothing is deleted.
    EXPECT_FALSE(api.RecordExists("varonel-v1", "All_Patients", true, "78"));
    EXPECT_FALSE(service.Calls().join(',').contains("DELETE"));
}

TEST_F(OnlineService, StatusesOfTheRecordCalls) {
    TZohoCreatorAPI api(Settings(service), dceEU);
    int status = 201;
    service.reply = [&](const TRequest& r) -> std::pair<int, QByteArray> {
        if (r.path.endsWith("token")) return {200, R"({"expires_in":3600})"}; // no access token
        return {status, R"({"code":3000})"};
    };
    EXPECT_FALSE(api.RefreshAccessToken());
    TRecordData d;
    d.Add("a", "b");
    EXPECT_EQ(api.AddRecord("app", "Form", d).value("code").toInt(), 3000);
    EXPECT_EQ(service.log.last().headers.value("authorization"), "Zoho-oauthtoken"); // the old, empty token
    status = 202;
    try {
        api.AddRecord("app", "Form", d);
        ADD_FAILURE();
    } catch (const TOnlineError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Erreur API Zoho Creator (AddRecord - 202)"));
    }
    service.reply = [](const TRequest&) { return std::pair<int, QByteArray>{500, QByteArray(5000, 'x')}; };
    try {
        api.RefreshAccessToken();
        ADD_FAILURE();
    } catch (const TOnlineError& e) {
        // The reply is summarised, never pasted whole.
        EXPECT_LT(QString::fromUtf8(e.what()).size(), 400);
    }
}

TEST_F(OnlineService, PracticeIsReplacedOnlyOnceTheNewRecordIsThere) {
    SetClefs("NOM", "Pharmacie de l'Arc");
    SetClefs("ADRESSE", "3 place \"du\" Marché\r\n69002 Lyon");
    SetClefs("TEL", "04 78 00 00 00");
    TZohoExport x = Export();
    ASSERT_TRUE(x.SendPharmacieTellora());
    EXPECT_EQ(messages.last(), "Envoi Pharmacie : Opération réussie...");
    EXPECT_EQ(Clefs("GUID_CLE"), "100");
    const TRequest& add = service.log.last();
    EXPECT_EQ(add.path, "/api/v2/tellora/varonel-v1/form/Pharmacies");
    EXPECT_EQ(Field(add.body, "pharma_raison_sociale"), "Pharmacie de l'Arc");
    EXPECT_EQ(Field(add.body, "pharma_telephone"), "+33478000000");
    const QJsonObject address = QJsonDocument::fromJson(Field(add.body, "pharma_adresse").toUtf8()).object();
    EXPECT_EQ(address["address_line_1"].toString().trimmed(), "3 place \"du\" Marché");
    EXPECT_EQ(address["postal_code"].toString(), "69002");

    // Sent again: the new record first, then the old one deleted.
    existing << "100";
    service.log.clear();
    ASSERT_TRUE(x.SendPharmacieTellora());
    EXPECT_EQ(service.Calls().mid(1),
              QStringList({"POST /api/v2/tellora/varonel-v1/form/Pharmacies",
                           "GET /api/v2/tellora/varonel-v1/report/All_Pharmacies/100",
                           "DELETE /api/v2/tellora/varonel-v1/report/All_Pharmacies/100"}));
    EXPECT_EQ(Clefs("GUID_CLE"), "101");

    // A failing add deletes nothing and keeps the identifier.
    failing << "Pharmacies";
    service.log.clear();
    EXPECT_FALSE(x.SendPharmacieTellora());
    EXPECT_FALSE(service.Calls().join(',').contains("DELETE"));
    EXPECT_EQ(Clefs("GUID_CLE"), "101");
    EXPECT_EQ(messages.last(), "Erreur Pharmacie : code 3001 - bad");
}

TEST_F(OnlineService, PatientAndExaminationAfterThePractice) {
    const qint64 pat = target
                           ->Add("PATIENT", {{"NOM", "DURAND"},
                                             {"PRENOM", "Ana"},
                                             {"SEXE", "F"},
                                             {"POIDS", 60},
                                             {"TAILLE", 165},
                                             {"MOBILE", "06 11 22 33 44"}})
                           .toLongLong();
    const qint64 exa =
        target->Add("EXAMEN", {{"FK_PAT", pat}, {"DATE_EXA", QDate(2026, 12, 1)}, {"INTITULE", "Bilan"}})
            .toLongLong();
    target->Add("BILAN",
                {{"FK_EXA", exa}, {"CHAUSS_SPORT", true}, {"CHAUSS_MES", true}, {"USURE_AI_D", true}});
    TZohoExport x = Export();

    // Before the practice: nothing is sent.
    EXPECT_FALSE(x.SendDataTellora(pat, exa));
    EXPECT_EQ(messages.last(), "Entrez les informations Pharmacie.");
    EXPECT_FALSE(service.Calls().join(',').contains("POST /api"));

    SetClefs("GUID_CLE", "P 1&2");
    existing << "P%201%262";
    service.log.clear();
    ASSERT_TRUE(x.SendDataTellora(pat, exa)) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.last(), "Opération réussie...");
    EXPECT_EQ(tokens, 1); // one token for the whole send
    QList<TRequest> adds;
    for (const auto& r : service.log)
        if (r.method == "POST" && r.path.contains("/form/")) adds << r;
    ASSERT_EQ(adds.size(), 2);
    EXPECT_EQ(Field(adds[0].body, "pat_genre"), "Femme");
    EXPECT_EQ(Field(adds[0].body, "pat_mobile"), "+33611223344");
    EXPECT_EQ(Field(adds[0].body, "pat_adresse"), "<absent>"); // no postal code
    EXPECT_EQ(Field(adds[0].body, "pat_reference_pharmacie"), "P 1&2");
    EXPECT_EQ(Field(adds[0].body, "pat_imc"), FormatIMC(60, 165));
    EXPECT_EQ(Field(adds[1].body, "exa_reference_pat"), "100");
    EXPECT_EQ(Field(adds[1].body, "exa_type_chaussure"), "[Sport,Sur mesure]");
    EXPECT_EQ(Field(adds[1].body, "exa_antero_interne"), "[Droite]");
    EXPECT_EQ(Field(adds[1].body, "exa_postero_externe"), "[]");
    // The examination's archive is attached.
    const QByteArray archiveName = QString("filename=\"%1_%2.KVD\"").arg(pat).arg(exa).toUtf8();
    EXPECT_TRUE(adds[1].body.contains(archiveName));
    EXPECT_TRUE(adds[1].body.contains("\r\n\r\nPK"));
    EXPECT_EQ(x.GUID_EXA, "101");
    EXPECT_EQ(SelectRows(target->Db(), "PATIENT", {"GUID_PAT"}, "PK_PAT", pat)
                  .value(0)
                  .value("GUID_PAT")
                  .toString()
                  .trimmed(),
              "100");
    // The ordering page: identifiers URL-encoded into an http(s) address only.
    EXPECT_EQ(x.OrderPageUrl(pat), "https://commande.example/commande-v2?ph=P%201%262&pa=100&ex=101");

    // A later send with an expired token refreshes it once and replaces the online patient.
    gNow = gNow.addSecs(2 * 3600);
    existing << "100";
    service.log.clear();
    ASSERT_TRUE(x.SendDataTellora(pat, exa));
    EXPECT_EQ(tokens, 2);
    EXPECT_TRUE(service.Calls().contains("DELETE /api/v2/tellora/varonel-v1/report/All_Patients/100"));
}

TEST_F(OnlineService, ExaminationArchiveLeavesNoFileWhateverBecomesOfTheUpload) {
    const qint64 pat = target->Add("PATIENT", {{"NOM", "DURAND"}, {"PRENOM", "Ana"}}).toLongLong();
    const qint64 exa =
        target->Add("EXAMEN", {{"FK_PAT", pat}, {"DATE_EXA", QDate(2026, 12, 1)}, {"INTITULE", "Bilan"}})
            .toLongLong();
    SetClefs("GUID_CLE", "P1");
    existing << "P1";
    const QString archive = QString("%1_%2.KVD").arg(pat).arg(exa);
    // The temporary folder of the run is a private one, so that what is left there is seen.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    struct TmpDirOverride {
        QByteArray saved = qgetenv("TMPDIR");
        explicit TmpDirOverride(const QString& dir) { qputenv("TMPDIR", QFile::encodeName(dir)); }
        ~TmpDirOverride() {
            if (saved.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", saved);
        }
    } tmpDir(scratch.path());
    ASSERT_EQ(QDir::tempPath(), QDir(scratch.path()).path());

    const struct {
        const char* outcome;
        int status; // the answer to the examination's upload
        bool sent;
    } cases[] = {{"accepted", 201, true},
                 {"HTTP error", 500, false},
                 {"connection dropped", kDropConnection, false},
                 {"abandoned at the time limit", kNoAnswer, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        bool uploaded = false;
        service.reply = [&](const TRequest& r) {
            if (r.method == "POST" && r.path.endsWith("/form/Examens")) {
                uploaded = r.body.contains("filename=\"" + archive.toUtf8() + "\"");
                if (c.status != 201) return std::pair<int, QByteArray>{c.status, R"({"code":3001})"};
            }
            return Answer(r);
        };
        TOnlineSettings settings = Settings(service);
        settings.timeoutMs = 1000;
        TZohoExport x(target->Db(), settings, target->folders);
        ExchangePorts.ShowMessage = [this](const QString& m) { messages << m; };
        EXPECT_EQ(x.SendDataTellora(pat, exa), c.sent) << messages.join('\n').toStdString();
        EXPECT_TRUE(uploaded) << "the archive went with the examination";
        // Nothing of the archive is left: not in the temporary folder, not beside the data.
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
        QStringList left;
        for (QDirIterator it(tmp.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            if (QFileInfo(it.next()).suffix().compare("KVD", Qt::CaseInsensitive) == 0) left << it.filePath();
        EXPECT_EQ(left, QStringList());
    }
}

// The text of the TOnlineError a call raises, "<none>" when it raises none.
template <typename F> QString ErrorOf(F&& call) {
    try {
        call();
    } catch (const TOnlineError& e) {
        return QString::fromUtf8(e.what());
    }
    return "<none>";
}

void WriteHead(QTcpSocket* s, const QByteArray& status, const QByteArray& headers) {
    s->write("HTTP/1.1 " + status + "\r\n" + headers + "\r\n");
}

TEST_F(OnlineService, RedirectsStayOnTheServiceOrigin) {
    TLocalService elsewhere; // another port: another origin
    elsewhere.reply = [](const TRequest&) { return std::pair<int, QByteArray>{200, "{}"}; };
    QByteArray location;
    TZohoCreatorAPI api(Settings(service), dceEU);
    ASSERT_TRUE(api.RefreshAccessToken()); // "tok1"
    service.raw = [&](QTcpSocket* s, const TRequest& r) {
        if (r.path.endsWith("/moved")) {
            WriteHead(s, "200 OK", "Content-Length: 2\r\nConnection: close\r\n");
            s->write("{}");
        } else {
            WriteHead(s, "302 Found",
                      "Location: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n");
        }
        s->disconnectFromHost();
    };

    // Another origin: the token never goes there.
    location = elsewhere.Base().toUtf8() + "/steal";
    EXPECT_TRUE(ErrorOf([&] { api.RecordExists("app", "All", false, "1"); }).contains("autre adresse"));
    EXPECT_TRUE(elsewhere.log.isEmpty());
    // The same origin: followed, with the token.
    location = service.Base().toUtf8() + "/api/v2/tellora/app/report/All/moved";
    EXPECT_TRUE(api.RecordExists("app", "All", false, "1"));
    EXPECT_EQ(service.log.last().path, "/api/v2/tellora/app/report/All/moved");
    EXPECT_EQ(service.log.last().headers.value("authorization"), "Zoho-oauthtoken tok1");
    EXPECT_TRUE(elsewhere.log.isEmpty());
    // A loop on the same origin: followed so many times only.
    location = service.Base().toUtf8() + "/api/v2/tellora/app/report/All/again";
    service.log.clear();
    EXPECT_TRUE(ErrorOf([&] { api.RecordExists("app", "All", false, "1"); }).contains("autre adresse"));
    EXPECT_EQ(service.log.size(), 6); // the request and five redirects
}

TEST_F(OnlineService, OnlyHttpsExceptOnThisMachine) {
    const QString port = QString::number(QUrl(service.Base()).port());
    const struct {
        QString base;
        bool accepted;
    } cases[] = {
        {"http://192.0.2.1:" + port, false}, {"http://example.com", false},
        {"ftp://127.0.0.1:" + port, false},  {"file:///tmp", false},
        {"http://127.0.0.1:" + port, true},  {"http://localhost:" + port, true},
    };
    for (const auto& c : cases) {
        TOnlineSettings s = Settings(service);
        s.tokenEndpoint = c.base + "/oauth/v2/token";
        TZohoCreatorAPI api(s, dceEU);
        service.log.clear();
        const QString error = ErrorOf([&] { api.RefreshAccessToken(); });
        if (c.accepted) {
            EXPECT_EQ(error, "<none>") << c.base.toStdString();
            EXPECT_EQ(service.log.size(), 1);
        } else {
            EXPECT_TRUE(error.contains("https attendu"))
                << c.base.toStdString() << ": " << error.toStdString();
        }
    }
}

// The test authority and the certificate it signed for "localhost".
QList<QSslCertificate> TestCertificates(const char* file) {
    return QSslCertificate::fromPath(QString(VANTRI_TEST_DATA) + "/tls/" + file);
}

// The authorities this process trusts, for one scope; the platform's own afterwards.
struct TTrustedAuthorities {
    QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    explicit TTrustedAuthorities(const QList<QSslCertificate>& extra) {
        QSslConfiguration trusting = saved;
        trusting.addCaCertificates(extra);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TTrustedAuthorities() { QSslConfiguration::setDefaultConfiguration(saved); }
};

// Over https the service is verified as any https client does, its certificate chain and its
// name: the request, which carries the client's secret, never goes to a service that fails.
TEST_F(OnlineService, HttpsOnlyToAVerifiedService) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(TestCertificates("localhost.pem").value(0));
    QFile key(QString(VANTRI_TEST_DATA) + "/tls/localhost.key");
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    ASSERT_FALSE(tls.localCertificate().isNull());
    ASSERT_FALSE(tls.privateKey().isNull());
    TLocalService secure(&tls);
    // A reply of a megabyte: read over many TLS records.
    const QByteArray padding(1 << 20, 'x');
    secure.reply = [&](const TRequest&) {
        return std::pair<int, QByteArray>{200, R"({"access_token":"tls","expires_in":3600,"pad":")" +
                                                   padding + "\"}"};
    };
    const struct {
        const char* name;
        bool trusted; // the test authority among the trusted ones
        QString host;
        bool reached;
    } cases[] = {
        {"trusted authority, the certificate's name", true, "localhost", true},
        {"trusted authority, another name", true, "127.0.0.1", false},
        {"unknown authority", false, "localhost", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TTrustedAuthorities> trust;
        if (c.trusted) trust.emplace(TestCertificates("ca.pem"));
        secure.log.clear();
        TOnlineSettings settings = Settings(secure);
        settings.tokenEndpoint = secure.Base(c.host) + "/oauth/v2/token";
        settings.timeoutMs = 20000;
        TZohoCreatorAPI api(settings, dceEU);
        const QString error = ErrorOf([&] { api.RefreshAccessToken(); });
        if (c.reached) {
            EXPECT_EQ(error, "<none>");
            EXPECT_EQ(api.AccessToken(), "tls");
            ASSERT_EQ(secure.log.size(), 1);
            EXPECT_TRUE(secure.log[0].body.contains("client_secret="));
        } else {
            EXPECT_TRUE(error.startsWith("Service en ligne injoignable : ")) << error.toStdString();
            EXPECT_FALSE(error.contains("délai")) << error.toStdString();
            EXPECT_TRUE(secure.log.isEmpty());
        }
    }
}

// A service that sends its reply a byte at a time never holds the call beyond its deadline.
TEST_F(OnlineService, OneDeadlineForTheWholeRequest) {
    constexpr int kBytes = 60; // a full reply after 6 s, well beyond the deadline
    auto sent = std::make_shared<int>(0);
    service.raw = [sent](QTcpSocket* s, const TRequest&) {
        WriteHead(s, "200 OK", "Content-Length: " + QByteArray::number(kBytes) + "\r\nConnection: close\r\n");
        auto* drip = new QTimer(s);
        QObject::connect(drip, &QTimer::timeout, s, [s, drip, sent] {
            s->write(" ");
            if (++*sent == kBytes) drip->stop();
        });
        drip->start(100);
    };
    TOnlineSettings settings = Settings(service);
    settings.timeoutMs = 1500;
    TZohoCreatorAPI api(settings, dceEU);
    EXPECT_TRUE(ErrorOf([&] { api.RefreshAccessToken(); }).contains("délai dépassé"));
    // Given up while the service was still sending, a byte at a time.
    EXPECT_LT(*sent, kBytes);
}

// The user's "Annuler" in the waiting window stops a call the service never answers.
TEST_F(OnlineService, TheUserCancelsAWait) {
    service.raw = [](QTcpSocket*, const TRequest&) {}; // silence
    TOnlineSettings settings = Settings(service);
    settings.timeoutMs = 60000;
    TZohoExport x(target->Db(), settings, target->folders);
    ExchangePorts.ShowMessage = [this](const QString& m) { messages << m; };
    int shown = 0, closed = 0;
    ExchangePorts.ShowOnlineWaiting = [&](const QString& text, std::function<void()> cancel) {
        ++shown;
        EXPECT_EQ(text, "Sauvegarde en cours ... Patientez");
        QTimer::singleShot(200, cancel);
    };
    ExchangePorts.CloseOnlineWaiting = [&] { ++closed; };
    EXPECT_FALSE(x.SendPharmacieTellora());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains("annulé")) << messages.last().toStdString();
}

TEST_F(OnlineService, RepliesOfAnySizeAreRefused) {
    constexpr qint64 kChunk = 1 << 20;
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        service.raw = [announced](QTcpSocket* s, const TRequest&) {
            // Announced: 2 GiB promised, 1 MiB sent, the connection kept open. Not announced:
            // 6 MiB up to the end of the connection.
            WriteHead(s, "200 OK",
                      announced ? QByteArray("Content-Length: 2147483648\r\n")
                                : QByteArray("Connection: close\r\n"));
            for (int i = 0; i < (announced ? 1 : 6); ++i)
                s->write(QByteArray(kChunk, 'x'));
            if (!announced) s->disconnectFromHost();
        };
        TOnlineSettings settings = Settings(service);
        settings.timeoutMs = 20000;
        TZohoCreatorAPI api(settings, dceEU);
        // Refused for its size, not after the deadline ("délai dépassé").
        const QString error = ErrorOf([&] { api.RefreshAccessToken(); });
        EXPECT_TRUE(error.contains("trop volumineuse")) << error.toStdString();
    }
}

// A chunked reply has no length to refuse it by: the client counts what arrives and ends the
// request once the bound is passed, whether the service sends many small chunks or announces
// one endless chunk.
TEST_F(OnlineService, EndlessChunkedRepliesAreCutAtTheBound) {
    constexpr qint64 kPiece = 64 * 1024;
    constexpr qint64 kServiceLimit = 1024ll * 1024 * 1024; // the service stops on its own there
    for (const bool oneChunk : {false, true}) {
        SCOPED_TRACE(oneChunk ? "one endless chunk" : "endless chunks");
        auto sent = std::make_shared<qint64>(0);
        service.raw = [oneChunk, sent](QTcpSocket* s, const TRequest&) {
            WriteHead(s, "200 OK", "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n");
            if (oneChunk) s->write("7fffffffffffffff\r\n");
            const QByteArray piece =
                oneChunk ? QByteArray(kPiece, 'x')
                         : QByteArray::number(kPiece, 16) + "\r\n" + QByteArray(kPiece, 'x') + "\r\n";
            // Keeps a few pieces waiting in the socket for as long as the client takes them.
            auto feed = [s, piece, sent] {
                while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 4 * kPiece &&
                       *sent < kServiceLimit) {
                    s->write(piece);
                    *sent += piece.size();
                }
            };
            QObject::connect(s, &QTcpSocket::bytesWritten, s, feed);
            feed();
        };
        TOnlineSettings settings = Settings(service);
        settings.timeoutMs = 30000;
        TZohoCreatorAPI api(settings, dceEU);
        // Refused for its size, not after the deadline ("délai dépassé").
        const QString error = ErrorOf([&] { api.RefreshAccessToken(); });
        EXPECT_TRUE(error.contains("trop volumineuse")) << error.toStdString();
        // The request ended at the bound: the service was not kept sending.
        EXPECT_LT(*sent, 64ll * 1024 * 1024) << *sent;
    }
}

// Every framing of a reply is read, whatever pieces it comes in; a reply that is no HTTP, or
// is cut short, is unreadable.
TEST_F(OnlineService, RepliesAreReadWhateverTheirFraming) {
    const QByteArray token = R"({"access_token":"framed","expires_in":3600})";
    const QByteArray length = "Content-Length: " + QByteArray::number(token.size()) + "\r\n";
    const struct {
        const char* name;
        QByteArray reply;
        bool close;        // the service closes the connection after the reply
        const char* error; // "<none>": the token is read
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\n" + length + "\r\n" + token, false, "<none>"},
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\n" + token.left(5) + "\r\n" +
             QByteArray::number(token.size() - 5, 16) + "\r\n" + token.mid(5) + "\r\n0\r\nX-End: 1\r\n\r\n",
         false, "<none>"},
        {"up to the end of the connection", "HTTP/1.0 200 OK\r\n\r\n" + token, true, "<none>"},
        {"after an interim reply",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n" + length + "\r\n" + token, false, "<none>"},
        {"no HTTP", "SSH-2.0-OpenSSH\r\n\r\n", true, "Réponse du service en ligne illisible."},
        {"a bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         "Réponse du service en ligne illisible."},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + token, true,
         "Réponse du service en ligne illisible."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A few bytes at a time: lines and chunks come in pieces.
        service.raw = [&c](QTcpSocket* s, const TRequest&) {
            auto* drip = new QTimer(s);
            auto at = std::make_shared<qsizetype>(0);
            QObject::connect(drip, &QTimer::timeout, s, [&c, s, drip, at] {
                s->write(c.reply.mid(*at, 7));
                *at += 7;
                if (*at < c.reply.size()) return;
                drip->stop();
                if (c.close) s->disconnectFromHost();
            });
            drip->start(1);
        };
        TOnlineSettings settings = Settings(service);
        settings.timeoutMs = 20000;
        TZohoCreatorAPI api(settings, dceEU);
        EXPECT_EQ(ErrorOf([&] { api.RefreshAccessToken(); }), c.error);
        if (QString(c.error) == "<none>") {
            EXPECT_EQ(api.AccessToken(), "framed");
        }
    }
}

// Numbers of a reply are checked before they are converted; a code is shown cut.
TEST_F(OnlineService, NumbersAndCodesOfRepliesAreChecked) {
    QByteArray expires;
    service.reply = [&](const TRequest&) {
        return std::pair<int, QByteArray>{200, R"({"access_token":"t","expires_in":)" + expires + "}"};
    };
    const struct {
        const char* value;
        bool valid;
    } lifetimes[] = {{"3600", true},  {"1e300", false},    {"-1e300", false}, {"-5", false},
                     {"1e10", false}, {"\"3600\"", false}, {"null", false}};
    for (const auto& l : lifetimes) {
        expires = l.value;
        TZohoCreatorAPI api(Settings(service), dceEU);
        ASSERT_TRUE(api.RefreshAccessToken()) << l.value;
        EXPECT_EQ(api.AccessToken(), "t");
        // An unusable lifetime: the token serves this call only.
        EXPECT_EQ(api.IsAccessTokenExpired(), !l.valid) << l.value;
    }

    const QByteArray longCode = QByteArray(5000, '7');
    for (const QByteArray& code : {QByteArray("1e300"), QByteArray("-1e300"), QByteArray("3000.5"),
                                   "\"" + longCode + "\"", longCode}) {
        service.reply = [&](const TRequest& r) {
            if (r.path.endsWith("token"))
                return std::pair<int, QByteArray>{200, R"({"access_token":"t","expires_in":3600})"};
            return std::pair<int, QByteArray>{201, R"({"message":"non","code":)" + code + "}"};
        };
        messages.clear();
        TZohoExport x = Export();
        EXPECT_FALSE(x.SendPharmacieTellora()) << code.left(20).constData();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_LT(messages[0].size(), 100) << messages[0].toStdString();
    }
}

TEST_F(OnlineService, NotConfiguredAndUnsafeOrderPages) {
    TZohoExport bare(target->Db(), TOnlineSettings{}, target->folders);
    QStringList m;
    ExchangePorts.ShowMessage = [&](const QString& s) { m << s; };
    EXPECT_FALSE(bare.SendPharmacieTellora());
    EXPECT_EQ(m, QStringList{TZohoExport::NotConfiguredMessage()});
    EXPECT_TRUE(service.log.isEmpty());

    for (const char* page : {"file:///etc/passwd?%s%s%s", "calc.exe %s %s %s", "https://x/?a=%s", ""}) {
        TOnlineSettings s = Settings(service);
        s.orderPage = page;
        TZohoExport x(target->Db(), s, target->folders);
        EXPECT_TRUE(x.OrderPageUrl(1).isEmpty()) << page;
    }

    // The settings file: credentials read, and kept readable by its owner only.
    const QString ini = target->root + "/" + TOnlineSettings::FileName();
    testsettings::WriteSetting(target->root, datasettings::OnlineClientId, QStringLiteral("id"));
    testsettings::WriteSetting(target->root, datasettings::OnlineClientSecret, QStringLiteral("secret"));
    testsettings::WriteSetting(target->root, datasettings::OnlineRefreshToken, QStringLiteral("refresh"));
    QFile::setPermissions(ini, QFile::permissions(ini) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    const TOnlineSettings s = TOnlineSettings::Read(target->root, target->settingsFile);
    EXPECT_TRUE(s.Configured());
    EXPECT_EQ(QFile::permissions(ini) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

} // namespace
