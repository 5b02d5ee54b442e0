/*
 * Binds a name to an identifier chosen by the caller, then checks that text lines with that name
 * parse to it and that a line written by a socket client comes out of the bus's signal with it.
 * Both tests register the same pair, which is accepted again when repeated, so they pass in either
 * order. The bus is shared by the whole process, so the endpoint opened here is closed again.
 */
#include "platform/registered_messages.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using platform::MessageBus;
using platform::RegisterPrivateMessage;

TEST(PrivateMessages, RegisteredUnderAFixedIdentifierAndParsed) {
    EXPECT_TRUE(RegisterPrivateMessage("tw_patient", 32531));
    EXPECT_TRUE(RegisterPrivateMessage("TW_Patient", 32531));  // same pair again
    EXPECT_FALSE(RegisterPrivateMessage("tw_patient", 32532)); // name taken by another identifier
    struct Case {
        const char* name;
        std::uint32_t id;
    };
    // Each row is refused for its own reason. 0xC000 lies in the range RegisterSystemMessage hands
    // out, and a space would split the name from its parameters in a line.
    const Case refused[] = {{"", 32531}, {"low", 0x03FF}, {"registered_range", 0xC000}, {"two words", 32533}};
    for (const auto& c : refused)
        EXPECT_FALSE(RegisterPrivateMessage(c.name, c.id)) << c.name;
    // The spelling registered first stays, although the pair was given again in capitals.
    EXPECT_EQ(platform::RegisteredMessageName(32531), "tw_patient");

    std::uint32_t msg = 0;
    qint64 w = 0, l = 0;
    ASSERT_TRUE(MessageBus::parseLine("TW_PATIENT 42 0\n", msg, w, l));
    EXPECT_EQ(msg, 32531u);
    EXPECT_EQ(w, 42);
    EXPECT_FALSE(MessageBus::parseLine("tw_patient 42\n", msg, w, l));
}

TEST(PrivateMessages, ReachTheProgramThroughTheEndpoint) {
    ASSERT_TRUE(RegisterPrivateMessage("tw_patient", 32531));
    const QString name = "vantri-test-" + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(MessageBus::instance().listen(name));
    QSignalSpy spy(&MessageBus::instance(), &MessageBus::received);
    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("tw_patient 7 0\n");
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 32531u);
    EXPECT_EQ(spy.at(0).at(1).toLongLong(), 7);
    MessageBus::instance().closeEndpoint();
}
