#pragma once
// Fixture pieces of the vendor-link tests: a simulated transport, the run globals the
// drivers read (restored after each test), and a recorder of the broadcast messages.
#include "devices/simvendor.h"
#include "model/globals.h"
#include "platform/registered_messages.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <vector>

struct PostedMessage {
    quint32 msg;
    qint64 wParam, lParam;
};

class MessageRecorder {
public:
    MessageRecorder() {
        registerSynchroMessages();
        connection_ = QObject::connect(&platform::MessageBus::instance(), &platform::MessageBus::received,
                                       [this](quint32 m, qint64 w, qint64 l) {
                                           messages.push_back({m, w, l});
                                       });
    }
    ~MessageRecorder() { QObject::disconnect(connection_); }
    // The identifiers received so far, after delivering the queued ones.
    std::vector<quint32> Ids() {
        QCoreApplication::processEvents();
        std::vector<quint32> ids;
        for (const auto& m : messages)
            ids.push_back(m.msg);
        return ids;
    }
    std::vector<PostedMessage> messages;

private:
    QMetaObject::Connection connection_;
};

class VendorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CurFilter = 5;
        needCalibration = false;
        cfgPositioneur = 0;
        transport = std::make_shared<TSimVendorTransport>();
    }
    std::shared_ptr<TSimVendorTransport> transport;
};
