#include "platform/registered_messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sys/resource.h>
#include <vector>

using platform::MessageBus;
using platform::RegisterSystemMessage;

TEST(RegisteredMessages, SameNameSameIdentifierWithoutCase) {
    const auto a = RegisterSystemMessage("qz_start_acquisition");
    EXPECT_EQ(a, RegisterSystemMessage("QZ_Start_Acquisition"));
    EXPECT_NE(a, RegisterSystemMessage("qz_stop_acquisition"));
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterSystemMessage(""), 0u);
}

TEST(RegisteredMessages, ParseAcceptsOnlyTheDocumentedFormOfRegisteredNames) {
    const auto id = RegisterSystemMessage("qz_impact");
    std::uint32_t msg = 0;
    qint64 w = 0, l = 0;
    EXPECT_TRUE(MessageBus::parseLine("qz_impact 0 1250\n", msg, w, l));
    EXPECT_EQ(msg, id);
    EXPECT_EQ(l, 1250);
    const char* refused[] = {"qz_impact 0\n", "qz_impact a b\n", "never_registered_here 1 2\n",
                             "qz_impact 1 2 3\n", "\n"};
    for (const char* line : refused)
        EXPECT_FALSE(MessageBus::parseLine(line, msg, w, l)) << line;
}

// The message parameters are 32 bits wide: wParam unsigned, lParam signed.
TEST(RegisteredMessages, ParametersOutOfRangeAreRefused) {
    RegisterSystemMessage("qz_impact");
    struct Case {
        const char* line;
        bool accepted;
    };
    const Case cases[] = {
        {"qz_impact 4294967295 2147483647\n", true},
        {"qz_impact 0 -2147483648\n", true},
        {"qz_impact 4294967296 0\n", false},
        {"qz_impact 9999999999 0\n", false},
        {"qz_impact -1 0\n", false},
        {"qz_impact 0 2147483648\n", false},
        {"qz_impact 0 -2147483649\n", false},
        {"qz_impact 99999999999999999999 0\n", false},
    };
    for (const auto& c : cases) {
        std::uint32_t msg = 0;
        qint64 w = 0, l = 0;
        EXPECT_EQ(MessageBus::parseLine(c.line, msg, w, l), c.accepted) << c.line;
    }
}

class EndpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        name = "vantri-test-" + QUuid::createUuid().toString(QUuid::Id128);
        ASSERT_TRUE(MessageBus::instance().listen(name));
        client.connectToServer(name);
        ASSERT_TRUE(client.waitForConnected(5000));
        ASSERT_TRUE(QTest::qWaitFor([] { return MessageBus::instance().peerCount() == 1; }, 5000));
    }
    void TearDown() override {
        client.abort();
        MessageBus::instance().closeEndpoint();
    }
    QString name;
    QLocalSocket client;
};

TEST_F(EndpointTest, AnotherProgramReceivesWhatIsBroadcast) {
    const auto id = RegisterSystemMessage("qz_start_acquisition");
    QSignalSpy inside(&MessageBus::instance(), &MessageBus::received);
    MessageBus::instance().post(id, 3, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.canReadLine(); }, 5000));
    EXPECT_EQ(client.readLine(), QByteArray("qz_start_acquisition 3 4\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside.size() == 1; }, 2000));
    EXPECT_EQ(inside[0][0].toUInt(), id);
    EXPECT_EQ(inside[0][2].toLongLong(), 4);
    MessageBus::instance().post(0, 1, 1); // identifier 0 is never sent
    QTest::qWait(50);
    EXPECT_EQ(inside.size(), 1);
}

TEST_F(EndpointTest, MessagesFromOutsideAreAcceptedInTheDocumentedFormOnly) {
    const auto id = RegisterSystemMessage("qz_stop_exevid");
    QSignalSpy inside(&MessageBus::instance(), &MessageBus::received);
    client.write("qz_stop_exevid 7 8\n");
    client.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside.size() == 1; }, 5000));
    EXPECT_EQ(inside[0][0].toUInt(), id);
    EXPECT_EQ(inside[0][1].toLongLong(), 7);

    client.write("format c: now\n");
    client.flush();
    EXPECT_TRUE(QTest::qWaitFor([] { return MessageBus::instance().peerCount() == 0; }, 5000))
        << "a malformed line closes the peer";
    EXPECT_EQ(inside.size(), 1);
}

TEST_F(EndpointTest, OverlongLineClosesThePeer) {
    client.write(QByteArray(400, 'a'));
    client.flush();
    EXPECT_TRUE(QTest::qWaitFor([] { return MessageBus::instance().peerCount() == 0; }, 5000));
}

// A fresh peer connects and its message reaches the program.
void ExpectEndpointServes(const QString& name) {
    const auto id = RegisterSystemMessage("qz_stop_exevid");
    QSignalSpy inside(&MessageBus::instance(), &MessageBus::received);
    QLocalSocket fresh;
    fresh.connectToServer(name);
    ASSERT_TRUE(fresh.waitForConnected(2000)) << fresh.errorString().toStdString();
    fresh.write("qz_stop_exevid 5 6\n");
    fresh.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside.size() == 1; }, 5000));
    EXPECT_EQ(inside[0][0].toUInt(), id);
}

TEST_F(EndpointTest, ManyConnectionsAreBoundedAndTheEndpointKeepsServing) {
    constexpr int kClients = 150;
    std::vector<std::unique_ptr<QLocalSocket>> crowd;
    for (int i = 0; i < kClients; ++i) {
        crowd.push_back(std::make_unique<QLocalSocket>());
        crowd.back()->connectToServer(name);
    }
    // Every newcomer is either kept or turned away; never more than the bound are kept.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            int closed = 0;
            for (const auto& c : crowd)
                closed += c->state() == QLocalSocket::UnconnectedState;
            return closed >= kClients - MessageBus::kMaxPeers;
        },
        10000));
    EXPECT_LE(MessageBus::instance().peerCount(), MessageBus::kMaxPeers);
    EXPECT_EQ(MessageBus::instance().endpointName(), name);
    // Once the crowd leaves, a newcomer is served again.
    crowd.clear();
    client.abort();
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageBus::instance().peerCount() == 0; }, 5000));
    ExpectEndpointServes(name);
}

// Peers that begin a line and never end it hold no place: they are dropped after the delay,
// and meanwhile a newcomer takes the place of the one that has waited longest.
TEST_F(EndpointTest, PeersHoldingAnIncompleteLineLockNobodyOut) {
    MessageBus::instance().setLineDeadline(1000);
    struct Restore {
        ~Restore() { MessageBus::instance().setLineDeadline(MessageBus::kLineDeadline); }
    } restore;
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 1; i < MessageBus::kMaxPeers; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(name);
        ASSERT_TRUE(idle.back()->waitForConnected(2000));
        idle.back()->write("qz_impact 1");
        idle.back()->flush();
    }
    ASSERT_TRUE(
        QTest::qWaitFor([] { return MessageBus::instance().peerCount() == MessageBus::kMaxPeers; }, 5000));
    // A peer that completes its lines, a chunk at a time, keeps its place.
    client.write("title li");
    client.flush();
    // Full of incomplete lines: a real peer is still served at once.
    ExpectEndpointServes(name);
    // Once the delay has run out, every incomplete line has gone with its peer.
    const auto id = RegisterSystemMessage("qz_stop_exevid");
    QSignalSpy inside(&MessageBus::instance(), &MessageBus::received);
    for (int i = 0; i < 5; ++i) { // 1.5 s in all, each line within the delay
        client.write(i == 0 ? "stener\nqz_stop_exevid 1 " : "2\nqz_stop_exevid 1 ");
        client.flush();
        QTest::qWait(300);
    }
    client.write("2\n");
    client.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside.size() == 5; }, 5000));
    EXPECT_EQ(inside[0][0].toUInt(), id);
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageBus::instance().peerCount() == 1; }, 5000));
    EXPECT_EQ(client.state(), QLocalSocket::ConnectedState) << "completed lines keep the peer";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(idle.begin(), idle.end(),
                               [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
        },
        5000));
}

// Programs that connect and say nothing hold no place: while the table is full of them a real
// peer is still served, and once the greeting delay has run out they are all gone. A peer
// that named itself stays to listen.
TEST_F(EndpointTest, SilentPeersLockNobodyOut) {
    MessageBus::instance().setGreetingDeadline(1500);
    struct Restore {
        ~Restore() { MessageBus::instance().setGreetingDeadline(MessageBus::kGreetingDeadline); }
    } restore;
    client.write("title listener\n");
    client.flush();
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < MessageBus::kMaxPeers + 8; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(name);
        ASSERT_TRUE(silent.back()->waitForConnected(2000));
    }
    ASSERT_TRUE(
        QTest::qWaitFor([] { return MessageBus::instance().peerCount() == MessageBus::kMaxPeers; }, 5000));
    EXPECT_EQ(client.state(), QLocalSocket::ConnectedState) << "a peer that named itself keeps its place";
    // Full of silent peers: a real peer is served at once, and every newcomer took the place
    // of one that had been silent longer.
    ExpectEndpointServes(name);
    EXPECT_EQ(silent.front()->state(), QLocalSocket::UnconnectedState);
    // Once the delay has run out, no silent peer is left; the listener still hears.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(silent.begin(), silent.end(),
                               [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
        },
        5000));
    EXPECT_EQ(client.state(), QLocalSocket::ConnectedState);
    const auto id = RegisterSystemMessage("qz_start_acquisition");
    MessageBus::instance().post(id, 1, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.canReadLine(); }, 5000));
    EXPECT_EQ(client.readLine(), QByteArray("qz_start_acquisition 1 2\n"));
    QTest::qWait(10); // the queued delivery inside the program runs
}

TEST_F(EndpointTest, PeerThatNeverReadsIsDropped) {
    const auto id = RegisterSystemMessage("qz_start_acquisition");
    // The client never reads: what waits for it grows until the endpoint lets it go.
    for (int i = 0; i < 20000 && MessageBus::instance().peerCount() > 0; ++i)
        MessageBus::instance().post(id, i, i);
    EXPECT_EQ(MessageBus::instance().peerCount(), 0);
    QTest::qWait(10); // the queued deliveries inside the program run
}

// With no descriptor left, accepting fails and Qt closes the server and removes its socket;
// the endpoint comes back by itself once descriptors are free again.
TEST_F(EndpointTest, EndpointReopensAfterAnAcceptError) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int open =
        static_cast<int>(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(open + 16);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<std::unique_ptr<QLocalSocket>> crowd;
    for (int i = 0; i < 64; ++i) {
        crowd.push_back(std::make_unique<QLocalSocket>());
        crowd.back()->connectToServer(name);
    }
    const bool closed = QTest::qWaitFor([] { return MessageBus::instance().endpointName().isEmpty(); }, 5000);
    crowd.clear();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(closed) << "the accept error did not happen";
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageBus::instance().endpointName() == name; },
                                20 * MessageBus::kReopenInterval));
    ExpectEndpointServes(name);
}

// Another program at the endpoint's name: a server of its own that counts who reaches it.
struct TOtherProgram {
    QLocalServer server;
    int reached = 0;
    explicit TOtherProgram(const QString& name) {
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* s = server.nextPendingConnection()) {
                ++reached;
                s->deleteLater();
            }
        });
        EXPECT_TRUE(server.listen(name)) << server.errorString().toStdString();
    }
    // Whether a program connecting to the name reaches this one.
    bool Answers(const QString& name) {
        const int before = reached;
        QLocalSocket s;
        s.connectToServer(name);
        if (!s.waitForConnected(2000)) return false;
        return QTest::qWaitFor([&] { return reached > before; }, 2000);
    }
};

// A program started while another of the same user holds the endpoint leaves it that one's,
// goes without, and takes the name once that program has ended.
TEST(EndpointName, ASecondProgramLeavesTheNameToTheFirstAndTakesItWhenFree) {
    const QString name = "vantri-test-" + QUuid::createUuid().toString(QUuid::Id128);
    auto first = std::make_unique<TOtherProgram>(name);
    EXPECT_FALSE(MessageBus::instance().listen(name)) << "held by a running program";
    QTest::qWait(4 * MessageBus::kReopenInterval);
    EXPECT_TRUE(first->Answers(name)) << "the first program keeps its endpoint";
    EXPECT_TRUE(MessageBus::instance().endpointName().isEmpty());
    first.reset(); // it ends, its socket file with it
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageBus::instance().endpointName() == name; },
                                40 * MessageBus::kReopenInterval));
    ExpectEndpointServes(name);
    MessageBus::instance().closeEndpoint();
}

// A program whose socket file another removes and replaces with its own notices it, never
// removes that program's socket, and takes the name back once that program has ended; a
// socket file merely removed is made again.
TEST(EndpointName, AProgramWhoseNameWasTakenTakesItBackWhenFree) {
    const QString name = "vantri-test-" + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(MessageBus::instance().listen(name));
    // An earlier version of the program removes the socket and listens under its name.
    QLocalServer::removeServer(name);
    auto other = std::make_unique<TOtherProgram>(name);
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageBus::instance().endpointName().isEmpty(); },
                                20 * MessageBus::kReopenInterval))
        << "the program notices that the name is no longer its own";
    QTest::qWait(4 * MessageBus::kReopenInterval);
    EXPECT_TRUE(other->Answers(name)) << "the other program's socket is left alone";
    other.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageBus::instance().endpointName() == name; },
                                40 * MessageBus::kReopenInterval));
    ExpectEndpointServes(name);
    // Removed with nobody taking it.
    QLocalServer::removeServer(name);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QLocalSocket s;
            s.connectToServer(name);
            return s.waitForConnected(100);
        },
        20 * MessageBus::kReopenInterval));
    ExpectEndpointServes(name);
    MessageBus::instance().closeEndpoint();
}
