// The synchronisation window with a simulated phone on loopback TCP: the QR code read by a
// real QR reader, a chunked transfer, the grids, the import after confirmation, a second phone
// and hostile streams.
#include "common/settings_files.h"
#include "exchange/synchro.h"
#include "exchange_fixture.h"
#include "model/inifile.h"
#include "model/settings.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Polls the condition every 10 ms while the event loop runs. The window's server and the simulated
// phones live in the same thread, so a plain sleep would stop both sides from making progress.
bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    // Evaluated once more after the loop, so a condition that came true during the last wait still
    // counts as met.
    return done();
}

// Listening on port 0 lets the system pick a free port. The probe closes when it goes out of
// scope, which releases the number for the window to listen on.
quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The pictures go to a "golden" folder under the current directory, created on demand because
// QPixmap::save does not create folders.
QString GoldenFolder() {
    const QString dir = QDir::current().filePath(QStringLiteral("golden"));
    QDir().mkpath(dir);
    return dir;
}

// Builds one patient as the phone sends it, with a single measurement. The names are pasted into
// the JSON text without escaping, so they must hold no double quote or backslash; the apostrophe
// of O'NEIL is fine.
QByteArray PatientJson(const char* first, const char* last, int type, int frames, int columns = 10) {
    QJsonArray captures;
    // Type 1 carries two captures, the other types one. With 6 frames, a type 1 measurement
    // therefore sends 12 frames in all.
    for (int c = 0; c < (type == 1 ? 2 : 1); ++c) {
        QJsonArray all;
        for (int f = 0; f < frames; ++f) {
            QJsonArray frame;
            for (int x = 0; x < columns; ++x) {
                QJsonArray e;
                // Each column has 12 cells. The remainder keeps values within 0 to 89: at x = 9, y
                // = 11 in the first frame of the first capture, 99 becomes 9.
                for (int y = 0; y < 12; ++y)
                    e.append((x * y + f + c) % 90);
                frame.append(e);
            }
            all.append(frame);
        }
        captures.append(QJsonObject{{"Frames", all}});
    }
    const QJsonObject m{{"Date", "2026-12-01 09:30:00"},
                        {"Type", type},
                        {"TypePlate", 15},
                        {"Freq", 50},
                        {"Duration", 1},
                        {"Note", ""},
                        {"CapturesDTO", captures}};
    QByteArray measures = QJsonDocument(QJsonArray{m}).toJson(QJsonDocument::Compact);
    // Assembled as text, the patient's fields stay in this order, whereas QJsonObject writes its
    // keys sorted. The measures are already serialised and go in as they are.
    return QByteArray("{\"FirstName\":\"") + first + "\",\"LastName\":\"" + last +
           "\",\"Birthday\":\"1988-04-09\",\"Size\":170,\"Weight\":65,\"ShoeSize\":40,\"SoftVer\":\"2\","
           "\"Measures\":" +
           measures + ",\"SyncOrNot\":1}";
}

// The phone's side of the exchange on a blocking-style client socket. The destructor of the socket
// closes the connection, so the scope of a Phone bounds its transfer.
class Phone {
public:
    explicit Phone(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Succeeds as soon as the system completes the TCP handshake, which needs only a listening
        // port. It does not show that the window has taken the connection or accepted the device.
        connected = socket.waitForConnected(5000);
    }
    // Sends and waits for `replies` bytes of answer.
    QByteArray Send(const QByteArray& bytes, int replies) {
        socket.write(bytes);
        socket.flush();
        // Also stops when the connection ends, so a phone that is turned away returns at once with
        // what it has instead of using up the ten seconds.
        WaitFor(
            [&] {
                return socket.bytesAvailable() >= replies ||
                       socket.state() != QAbstractSocket::ConnectedState;
            },
            replies ? 10000 : 200);
        // Takes at most `replies` bytes. Anything beyond stays in the socket and would be read by
        // the next Send, so a test must ask for the exact length of each answer.
        return socket.read(replies);
    }
    QTcpSocket socket;
    bool connected = false;
};

// Gives each test a practice database, settings that point the window to a free loopback port, and
// a list of the messages shown. The window is created by the test itself through Window(), after
// any change to the time limits.
class SynchroWindow : public ExchangeFixture {
protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        // The address and port must be in the settings before Window() runs, because the window is
        // expected to listen on them as soon as it is built.
        port = FreePort();
        testsettings::WriteSetting(target->root, datasettings::SynchroSsid, QStringLiteral("CABINET"));
        testsettings::WriteSetting(target->root, datasettings::SynchroIp, QStringLiteral("127.0.0.1"));
        testsettings::WriteSetting(target->root, datasettings::SynchroPort, port);
        program = target->root + "/";
        auto theme = ColorTheme;
        theme[0] = QColor(135, 186, 230); // the blue theme's accent
        ColorTheme = theme;
    }
    // Builds the window on the target practice's session, program folder and settings file. It
    // listens without being shown; tests call show() only where visibility or a picture matters.
    std::unique_ptr<TfmSynchro> Window() {
        auto w = std::make_unique<TfmSynchro>(target->data->Session(), program, target->settingsFile,
                                              target->folders.movies);
        // Collects the messages instead of displaying them, so a test can compare the whole list
        // and notice one message too many.
        ExchangePorts.ShowMessage = [this](const QString& m) { messages << m; };
        return w;
    }
    // The practitioner accepts the device that connected from the loopback address.
    static void AcceptLoopback(TfmSynchro& w) {
        // The wait lets the server pick up the connection and offer it for a decision. A failed
        // ASSERT returns from this helper only, so the calling test goes on.
        ASSERT_TRUE(WaitFor([&] { return w.PendingPeer() == "127.0.0.1"; }));
        EXPECT_TRUE(w.lPeer->text().contains("127.0.0.1")) << w.lPeer->text().toStdString();
        ASSERT_TRUE(w.B_Accept->isEnabled());
        w.B_Accept->click();
        // Checked right after the click with no event loop in between: the decision takes effect
        // inside the click handler.
        EXPECT_TRUE(w.PendingPeer().isEmpty());
    }
    void TearDown() override {
        // The two limits are static and shared by all windows of the process. Without this, a test
        // that shortens them to a few hundred milliseconds would make the following ones drop
        // their phones.
        TfmSynchro::SilenceTimeoutMs = silenceDefault;
        TfmSynchro::ExchangeTimeoutMs = exchangeDefault;
        ExchangeFixture::TearDown();
    }
    // Read when the fixture object is built, before the test body can change the limits, so these
    // hold the values to put back.
    int silenceDefault = TfmSynchro::SilenceTimeoutMs;
    int exchangeDefault = TfmSynchro::ExchangeTimeoutMs;
    // Lists the transfer files in the program folder. The tests expect none after a transfer,
    // whether it was received, refused or dropped.
    QStringList TransferFiles() const { return QDir(program).entryList({"Synch*.json"}, QDir::Files); }
    quint16 port = 0;
    QString program;
    QStringList messages;
};

// The announced text, the QR code and the server must agree, at opening and after each edit of the
// address.
TEST_F(SynchroWindow, QRCodeAnnouncesWhereTheWindowListens) {
    auto w = Window();
    ASSERT_TRUE(w->Listening());
    EXPECT_EQ(w->ListeningPort(), port);
    const QString text = w->Memo2->toPlainText();
    EXPECT_TRUE(
        text.startsWith(QString("\"SSID\":\"CABINET\",\"IP\":\"127.0.0.1\",\"Port\":\"%1\"").arg(port)));
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    // GTEST_SKIP returns from the test, so everything below, the address edits included, runs only
    // where zbarimg is installed.
    if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg not installed";
    // Saves the current code six times enlarged, so that each module covers several pixels for the
    // reader. The option --raw leaves out the symbology prefix, and trimming removes the final
    // line break, so the result compares directly with the memo's text.
    auto decoded = [&] {
        const QString file = tmp.filePath("qr.png");
        w->QRCodeBitmap().scaled(w->QRCodeBitmap().size() * 6).save(file);
        QProcess p;
        p.start(zbar, {"--raw", "-q", file});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(decoded(), text);
    // Editing the address re-encodes at once and moves the server to it.
    w->eIP->setText("127.0.0.2");
    EXPECT_TRUE(w->Memo2->toPlainText().contains("\"IP\":\"127.0.0.2\""));
    EXPECT_EQ(decoded(), w->Memo2->toPlainText());
    // Text that is not an address stops the server; typing a valid one starts it again in the same
    // window.
    w->eIP->setText("not an address");
    EXPECT_FALSE(w->Listening());
    w->eIP->setText("127.0.0.1");
    EXPECT_TRUE(w->Listening());
    w->eSSID->setText("SALLE 2");
    // Closing the window is what stores the edited name and stops the server. The value is read
    // back through a new TIniFile to show that it reached the file.
    w->reject();
    EXPECT_EQ(TIniFile(target->settingsFile).ReadString("Synchro", "SSID", ""), "SALLE 2");
    EXPECT_FALSE(w->Listening());
}

// Follows a whole transfer: announcement, two chunks holding three patients, the end of the
// connection, the grids, then the import.
TEST_F(SynchroWindow, ChunkedTransferIsShownThenImportedOnConfirmation) {
    target->Add("PATIENT", {{"NOM", "MARTIN"}, {"PRENOM", "LEA"}, {"BIRTHDT", QDate(1988, 4, 9)}});
    auto w = Window();
    w->show();
    const QByteArray chunk1 = "[" + PatientJson("Lea", "Martin", 0, 1) + "]";
    const QByteArray chunk2 =
        "[" + PatientJson("Paul", "O'NEIL", 1, 6) + "," + PatientJson("Eve", "ROUX", 2, 5) + "]";
    {
        Phone phone(port);
        ASSERT_TRUE(phone.connected);
        AcceptLoopback(*w);
        // The answer has three bytes, and the middle one repeats the number of the marker: 02 for
        // the two chunks announced, then 01 and 02 as each "@fini_" marker closes its chunk.
        EXPECT_EQ(phone.Send("@init_002#", 3), QByteArray("\x64\x02\xff", 3));
        // A second phone during the transfer is turned away.
        Phone other(port);
        EXPECT_TRUE(WaitFor([&] { return other.socket.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(phone.Send(chunk1 + "@fini_001#", 3), QByteArray("\x64\x01\xff", 3));
        EXPECT_EQ(phone.Send(chunk2 + "@fini_002#", 3), QByteArray("\x64\x02\xff", 3));
        // The spy must exist before the disconnection. The transfer counts as finished when the
        // phone leaves, not when the last chunk is acknowledged.
        QSignalSpy done(w.get(), &TfmSynchro::TransferDone);
        phone.socket.disconnectFromHost();
        ASSERT_TRUE(done.wait(10000));
    }
    ASSERT_TRUE(w->Received());
    // One row per patient across both chunks, in the order sent: Martin, O'NEIL, ROUX.
    ASSERT_EQ(w->sgMobile->rowCount(), 3);
    EXPECT_EQ(w->sgMobile->item(1, 0)->text(), "O'NEIL");
    EXPECT_EQ(w->sgOrdi->item(0, 0)->text(), "MARTIN"); // matched whatever the letter case
    EXPECT_EQ(w->sgOrdi->item(1, 0)->text(), "NOUVEAU");
    // O'NEIL and ROUX; the first patient is shown against the practice's MARTIN.
    EXPECT_EQ(w->NbNew(), 2);
    EXPECT_TRUE(TransferFiles().isEmpty());
    // Nothing reaches the database before the practitioner confirms.
    EXPECT_EQ(target->Count("PATIENT"), 1);
    EXPECT_EQ(target->Count("MESURE"), 0);
    w->grab().save(GoldenFolder() + "/synchro_received.png");

    w->B_OKClick();
    EXPECT_EQ(messages, QStringList{"Opération réussie..."});
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // "Martin Lea" of the phone is not the practice's "MARTIN LEA" letter for letter: a new
    // patient, as for every name that is not exactly the same.
    EXPECT_EQ(target->Count("PATIENT"), 4);
    EXPECT_EQ(target->Count("MESURE"), 3);
    // Sorted by key, the rows follow the order of import: Lea's measurement, then Paul's, then
    // Eve's.
    const auto mes = SelectRows(target->Db(), "MESURE", {"TYPE", "NBIMAGE"}, {}, {}, "PK_MES");
    ASSERT_EQ(mes.size(), 3);
    EXPECT_EQ(mes[1]["TYPE"].toString(), "D");
    // Paul's two captures of 6 frames give 10 images and Eve's single capture of 5 gives 4: one
    // fewer than the frames sent for each capture, 2 × (6 - 1) and 5 - 1.
    EXPECT_EQ(mes[1]["NBIMAGE"].toInt(), 10);
    EXPECT_EQ(mes[2]["TYPE"].toString(), "P");
    EXPECT_EQ(mes[2]["NBIMAGE"].toInt(), 4);
}

// Sends three bad streams to one window. The first two fail while being received; the third is
// well formed and is refused only at the import.
TEST_F(SynchroWindow, HostileStreamsLeaveTheDatabaseAndFoldersUnchanged) {
    auto w = Window();
    // Taken once the window exists, so files present by then do not count as a change.
    const QStringList before = QDir(program).entryList(QDir::Files);
    const std::pair<const char*, QByteArray> cases[] = {
        {"bad announcement", "@init_abc#"},
        {"bad chunk marker", "@init_001#[]@fini_0!1#"},
        {"frames larger than the plate", "[" + PatientJson("A", "B", 0, 1, 70) + "]"},
    };
    for (const auto& [what, bytes] : cases) {
        Phone phone(port);
        ASSERT_TRUE(phone.connected) << what;
        QSignalSpy done(w.get(), &TfmSynchro::TransferDone);
        // Only the first connection needs the click. The later ones come from the same address to
        // the same window, which remembers the acceptance.
        if (std::string(what) == "bad announcement") AcceptLoopback(*w);
        phone.Send(bytes, 0);
        phone.socket.disconnectFromHost();
        ASSERT_TRUE(done.wait(10000)) << what;
        if (std::string(what) != "frames larger than the plate") {
            EXPECT_FALSE(w->Received()) << what;
            EXPECT_TRUE(w->lState->text().contains("illisible")) << w->lState->text().toStdString();
        }
    }
    EXPECT_EQ(QDir(program).entryList(QDir::Files), before);
    // The state left by the last case: 70 columns per frame instead of the helper's usual 10, read
    // as a patient but not yet measured against the plate.
    ASSERT_TRUE(w->Received());
    w->B_OKClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("plus grande que la plateforme")) << messages[0].toStdString();
    EXPECT_EQ(target->Count("MESURE"), 0);
}

// Covers the three decisions a device can meet: refused, accepted, and accepted earlier.
TEST_F(SynchroWindow, NothingIsTakenFromADeviceBeforeThePractitionerAcceptsIt) {
    auto w = Window();
    w->show();
    const QByteArray text = "[" + PatientJson("Lea", "Martin", 0, 1) + "]";
    // Refused: a device that sent everything and left is shown, then nothing of it is used.
    {
        Phone device(port);
        ASSERT_TRUE(device.connected);
        device.Send("@init_001#", 0);
        EXPECT_EQ(device.socket.bytesAvailable(), 0); // no reply before the decision
        ASSERT_TRUE(WaitFor([&] { return w->PendingPeer() == "127.0.0.1"; }));
        EXPECT_TRUE(w->B_Accept->isVisibleTo(w.get()));
        EXPECT_TRUE(w->lPeer->text().contains("127.0.0.1"));
        device.Send(text + "@fini_001#", 0);
        QSignalSpy done(w.get(), &TfmSynchro::TransferDone);
        device.socket.disconnectFromHost();
        // The device has already left, yet the transfer does not end: the undecided connection is
        // kept, with its peer still pending, until a button is clicked.
        EXPECT_FALSE(done.wait(300)); // the bytes wait for the practitioner
        EXPECT_EQ(w->PendingPeer(), "127.0.0.1");
        w->B_Refuse->click();
        // The refusal ends the transfer within the click itself; no event loop runs between the
        // two lines.
        EXPECT_EQ(done.count(), 1);
    }
    EXPECT_FALSE(w->Received());
    EXPECT_TRUE(TransferFiles().isEmpty());
    EXPECT_TRUE(w->lState->text().contains("refusé")) << w->lState->text().toStdString();
    EXPECT_FALSE(w->B_Accept->isVisibleTo(w.get()));
    // Accepted: what was held is handed over, and the reply comes only then.
    {
        Phone phone(port);
        ASSERT_TRUE(phone.connected);
        phone.Send("@init_001#", 0);
        EXPECT_EQ(phone.socket.bytesAvailable(), 0);
        // The question is asked again for the same address, since a refusal is not remembered the
        // way an acceptance is.
        AcceptLoopback(*w);
        // Read here without Send because this answer belongs to the announcement sent before the
        // acceptance, not to new bytes.
        ASSERT_TRUE(WaitFor([&] { return phone.socket.bytesAvailable() >= 3; }));
        EXPECT_EQ(phone.socket.read(3), QByteArray("\x64\x01\xff", 3));
        EXPECT_EQ(phone.Send(text + "@fini_001#", 3), QByteArray("\x64\x01\xff", 3));
        QSignalSpy done(w.get(), &TfmSynchro::TransferDone);
        phone.socket.disconnectFromHost();
        ASSERT_TRUE(done.wait(10000));
    }
    ASSERT_TRUE(w->Received());
    EXPECT_EQ(w->sgMobile->rowCount(), 1);
    // The accepted device sends again without being asked twice.
    {
        Phone phone(port);
        ASSERT_TRUE(phone.connected);
        EXPECT_EQ(phone.Send("@init_001#", 3), QByteArray("\x64\x01\xff", 3));
        EXPECT_TRUE(w->PendingPeer().isEmpty());
    }
}

// Silence ends a connection both before and after the acceptance, so one idle device cannot keep
// the window to itself.
TEST_F(SynchroWindow, ASilentDeviceIsDroppedAndThePhoneGetsThrough) {
    // Shortened before the window is created, so that each case takes a fraction of a second.
    TfmSynchro::SilenceTimeoutMs = 300;
    auto w = Window();
    const std::pair<const char*, bool> cases[] = {
        {"connects and says nothing", false},
        {"is accepted, announces chunks, then falls silent", true},
    };
    for (const auto& [what, accept] : cases) {
        Phone silent(port);
        ASSERT_TRUE(silent.connected) << what;
        if (accept) {
            AcceptLoopback(*w);
            EXPECT_EQ(silent.Send("@init_002#", 3), QByteArray("\x64\x02\xff", 3)) << what;
        }
        // While it holds the window, another device is turned away...
        Phone early(port);
        EXPECT_TRUE(WaitFor([&] { return early.socket.state() == QAbstractSocket::UnconnectedState; }))
            << what;
        // ...until its silence ends the connection.
        EXPECT_TRUE(WaitFor([&] { return silent.socket.state() == QAbstractSocket::UnconnectedState; }, 5000))
            << what;
        EXPECT_TRUE(w->lState->text().contains("n'envoyait rien")) << w->lState->text().toStdString();
        EXPECT_FALSE(w->Received()) << what;
        EXPECT_TRUE(TransferFiles().isEmpty()) << what;
    }
    // Needs no click: the address was accepted in the second case and the window is still the same
    // one.
    Phone phone(port);
    ASSERT_TRUE(phone.connected);
    const QByteArray text = "[" + PatientJson("Lea", "Martin", 0, 1) + "]";
    EXPECT_EQ(phone.Send("@init_001#", 3), QByteArray("\x64\x01\xff", 3));
    EXPECT_EQ(phone.Send(text + "@fini_001#", 3), QByteArray("\x64\x01\xff", 3));
    QSignalSpy done(w.get(), &TfmSynchro::TransferDone);
    phone.socket.disconnectFromHost();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(w->Received());
}

// An accepted device that sends a byte now and then, never silent for long, has its whole
// transfer's time and no more: then the connection is closed and the phone gets through; the
// status line says what arrived, and that nothing usable did.
TEST_F(SynchroWindow, ADeviceThatDripsIsDroppedAndTheStatusSaysWhatArrived) {
    // A byte every 150 ms keeps the device well under the 400 ms silence limit, so only the 1500
    // ms limit on the whole exchange can end the connection.
    TfmSynchro::SilenceTimeoutMs = 400;
    TfmSynchro::ExchangeTimeoutMs = 1500;
    auto w = Window();
    {
        Phone drip(port);
        ASSERT_TRUE(drip.connected);
        AcceptLoopback(*w);
        QElapsedTimer clock;
        clock.start();
        // The 8 second bound keeps the loop finite if the connection is never closed; the state
        // check after it then fails.
        while (drip.socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 8000) {
            drip.socket.write("[");
            drip.socket.flush();
            QTest::qWait(150);
        }
        EXPECT_EQ(drip.socket.state(), QAbstractSocket::UnconnectedState) << "still connected after 8 s";
        EXPECT_TRUE(w->lState->text().contains("n'a pas terminé son envoi"))
            << w->lState->text().toStdString();
        EXPECT_FALSE(w->Received());
    }
    // A device that ends its transfer with nothing a patient could be read from.
    {
        Phone junk(port);
        ASSERT_TRUE(junk.connected);
        // Both markers are valid, so the answers are the usual ones. The content is judged only
        // once the device disconnects.
        EXPECT_EQ(junk.Send("@init_001#", 3), QByteArray("\x64\x01\xff", 3));
        EXPECT_EQ(junk.Send("not a list of patients@fini_001#", 3), QByteArray("\x64\x01\xff", 3));
        QSignalSpy done(w.get(), &TfmSynchro::TransferDone);
        junk.socket.disconnectFromHost();
        ASSERT_TRUE(done.wait(10000));
        EXPECT_FALSE(w->Received());
        EXPECT_TRUE(w->lState->text().startsWith("Rien d'utilisable")) << w->lState->text().toStdString();
    }
    Phone phone(port);
    ASSERT_TRUE(phone.connected);
    const QByteArray text =
        "[" + PatientJson("Lea", "Martin", 0, 1) + "," + PatientJson("Paul", "Durand", 0, 1) + "]";
    EXPECT_EQ(phone.Send("@init_001#", 3), QByteArray("\x64\x01\xff", 3));
    EXPECT_EQ(phone.Send(text + "@fini_001#", 3), QByteArray("\x64\x01\xff", 3));
    QSignalSpy done(w.get(), &TfmSynchro::TransferDone);
    phone.socket.disconnectFromHost();
    ASSERT_TRUE(done.wait(10000));
    ASSERT_TRUE(w->Received());
    // Compared in full because the count must come from this transfer alone, after the dripping
    // and the unusable ones.
    EXPECT_EQ(w->lState->text().toStdString(), "Données reçues : 2 patient(s).");
}

} // namespace
