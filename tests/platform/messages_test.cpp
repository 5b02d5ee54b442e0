#include "platform/registered_messages.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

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
    const char* refused[] = {"qz_impact 0\n", "qz_impact a b\n", "never_registered_here 1 2\n", "qz_impact 1 2 3\n", "\n"};
    for (const char* line : refused) EXPECT_FALSE(MessageBus::parseLine(line, msg, w, l)) << line;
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
