// The treadmill speed sensor through a real pseudo-terminal pair: the driver opens the
// slave side with QSerialPort, the simulated box (or the test itself) writes the sensor's
// bytes on the master side.
#include "devices/simspeedsensor.h"
#include "devices/speedsensor.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Handles events until done() or ms have passed.
bool waitFor(const std::function<bool()>& done, int ms = 2000) {
    // QTest::qWait runs the event loop, which lets port notifications and timers fire in this one
    // thread; a plain sleep would leave them waiting.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(5);
    // Asked once more, so a condition met during the last wait still counts.
    return done();
}

class SpeedSensor : public ::testing::Test {
protected:
    // A fatal failure here makes the test body be skipped, so the tests can rely on an open port.
    void SetUp() override {
        ASSERT_TRUE(box.IsOpen()) << "no pseudo-terminal";
        ASSERT_TRUE(sensor.OpenComm(box.SlavePath(), 9600));
        EXPECT_TRUE(sensor.initialized);
        EXPECT_TRUE(sensor.comPort->FOpen);
    }
    // Declared before the sensor so that it is destroyed after it: the driver lets go of the slave
    // side while the master still exists.
    TSimPavo box;
    TPavoSpeed sensor;
};

TEST_F(SpeedSensor, InitAnswerGivesTheVersionText) {
    // The version is the tail of the box's answer, its leading space included. Taking it empties
    // inBuffer.
    EXPECT_EQ(sensor.Init(), QStringLiteral(" 2.4"));
    EXPECT_EQ(box.Commands, QStringList{QStringLiteral("init")});
    EXPECT_TRUE(box.Received.endsWith("init\n\r")) << "line feed, then carriage return";
    EXPECT_TRUE(sensor.inBuffer.isEmpty());

    // A complete line that isn't the expected answer fails just as silence does, with the text
    // "-1". It remains in inBuffer, so a caller that tries again has to clear the buffer itself.
    box.InitAnswer = "hello\r";
    EXPECT_EQ(sensor.Init(), QStringLiteral("-1"));
    EXPECT_EQ(sensor.inBuffer, QStringLiteral("hello\r")) << "an unknown answer stays";
}

TEST_F(SpeedSensor, NoAnswerWithinTheTimeOut) {
    box.InitAnswer.clear();
    EXPECT_EQ(sensor.Init(), QStringLiteral("-1"));
    box.ResetAnswer = "nope\r";
    // Cleared between attempts, since an unrecognised answer would otherwise precede the next one.
    sensor.inBuffer.clear();
    EXPECT_EQ(sensor.resetMarvex(), -1);
    sensor.inBuffer.clear();
    box.ResetAnswer = "RESETMRVX done\r";
    EXPECT_EQ(sensor.resetMarvex(), 1);
}

TEST_F(SpeedSensor, CommandsAreCheckedAndIntervalsBounded) {
    // Text outside the known commands is refused before anything reaches the port. The short wait
    // gives stray bytes time to arrive, so that the empty check means something.
    EXPECT_EQ(sensor.sendCommand(QStringLiteral("READ")), -1);
    QTest::qWait(20);
    EXPECT_TRUE(box.Received.isEmpty()) << "nothing sent";
    // The result is the length of the command, 4 for TEST, without the line ending.
    EXPECT_EQ(sensor.sendCommand(QStringLiteral("TEST")), 4);

    struct Case {
        int interval, n;
    };
    // The box takes its period in tenths of a second: 1200 ms becomes start_12. An interval out of
    // bounds, such as 50 or 2500, falls back to 500 ms, which gives 5; it isn't moved to the
    // nearest limit.
    for (const Case c : {Case{50, 5}, Case{2500, 5}, Case{1200, 12}, Case{100, 1}}) {
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(sensor.startAcqui(c.interval), c.n);
        const QString expected = QStringLiteral("start_%1").arg(c.n);
        EXPECT_TRUE(waitFor([&] { return box.Commands.contains(expected); }));
        sensor.stopAcqui();
    }
}

TEST_F(SpeedSensor, ContinuousReadingKeepsTheLastCount) {
    box.Count = 137;
    ASSERT_EQ(sensor.startAcqui(100), 1);
    EXPECT_TRUE(sensor.mesure_en_continu);
    ASSERT_TRUE(waitFor([&] { return sensor.curSpeed == 137.f; }));
    // Zero is a real reading from a stopped belt, so it must replace 137 and not be taken for a
    // failed conversion.
    box.Count = 0;
    ASSERT_TRUE(waitFor([&] { return sensor.curSpeed == 0.f; })) << "a count of 0 is a count";
    sensor.stopAcqui();
    EXPECT_FALSE(sensor.mesure_en_continu);
    EXPECT_TRUE(waitFor([&] { return box.Commands.contains(QStringLiteral("stop")); }));
}

// A box counts the belt over its reporting period: the same belt gives twice the count at
// twice the period, and the speed of the count over its period stays the same.
TEST_F(SpeedSensor, CountsFollowTheReportingPeriodAndTheSpeedDoesNot) {
    // Ten counts per second give 5 in 500 ms, 10 in 1000 ms and 12 in 1200 ms.
    box.CountsPerSecond = 10;
    std::vector<double> speeds;
    for (const auto& [interval, count] :
         {std::pair{500, 5.f}, std::pair{1000, 10.f}, std::pair{1200, 12.f}}) {
        SCOPED_TRACE(interval);
        // No count is negative, so the wait below can't be satisfied by a value left from the
        // previous period.
        sensor.curSpeed = -1;
        ASSERT_GT(sensor.startAcqui(interval), 0);
        EXPECT_EQ(sensor.periodMs, interval);
        ASSERT_TRUE(waitFor([&] { return sensor.curSpeed == count; }, 5000)) << sensor.curSpeed;
        // The count is scaled to one second before the line is applied: 10 * 0.5853 - 0.1618 =
        // 5.6912 for all three periods. This is why periodMs must be kept with the count.
        speeds.push_back(PavoSpeedKmh(sensor.curSpeed, sensor.periodMs, 0.5853, -0.1618));
        sensor.stopAcqui();
    }
    for (double v : speeds)
        EXPECT_NEAR(v, 5.6912, 1e-4);
}

TEST_F(SpeedSensor, TextThatIsNotACountLeavesTheSpeed) {
    // Set directly, without startAcqui, so the box gets no start command and the bytes written by
    // the test are the ones under study.
    sensor.mesure_en_continu = true;
    ASSERT_TRUE(box.Write("42\r\n"));
    ASSERT_TRUE(waitFor([&] { return sensor.curSpeed == 42.f; }));
    // The third item needs its explicit length because a zero byte sits in the middle of it. The
    // row of nines has 20 digits, more than a 64-bit integer holds.
    const QByteArray garbage[] = {QByteArray("x7#\r\n"),         QByteArray("-5\r\n"),
                                  QByteArray("\xff\x00\x80", 3), QByteArray("99999999999999999999\r\n"),
                                  QByteArray("start_5\r\n"),     QByteArray(" \r\n")};
    for (const QByteArray& g : garbage) {
        SCOPED_TRACE(g.toHex().toStdString());
        ASSERT_TRUE(box.Write(g));
        ASSERT_TRUE(waitFor([&] { return sensor.inBuffer.isEmpty(); }));
        QTest::qWait(10);
        // A bad line is dropped, and the last good count stays instead of falling to 0, which
        // would read as a stopped belt.
        EXPECT_EQ(sensor.curSpeed, 42.f);
    }
}

TEST_F(SpeedSensor, CountsAreFramedOnLineEnds) {
    sensor.mesure_en_continu = true;
    QList<float> seen;
    // Every count the driver takes, as the acquisition page would read it.
    QTimer watch;
    // Looks at curSpeed every millisecond and notes changes, so a wrong value that shows up
    // briefly between two reads can be caught, not just the final one.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (seen.isEmpty() || seen.last() != sensor.curSpeed) seen << sensor.curSpeed;
    });
    watch.start(1);
    ASSERT_TRUE(box.Write("1"));
    // Without this pause both writes could arrive in one read, and the joining of 1 and 37 into
    // 137 would go untested.
    QTest::qWait(60); // a read of its own
    EXPECT_EQ(sensor.curSpeed, 0.f) << "half a count is no count";
    ASSERT_TRUE(box.Write("37\r\n"));
    ASSERT_TRUE(waitFor([&] { return sensor.curSpeed == 137.f; }));
    ASSERT_TRUE(box.Write("12\r\n345\r\n"));
    ASSERT_TRUE(waitFor([&] { return sensor.curSpeed == 345.f; })) << "two counts in one read: the last";
    // One read carries a finished line and the start of the next. The line is handled and removed,
    // and the 6 has to wait in inBuffer for its end.
    ASSERT_TRUE(box.Write("start_5\r\n6"));
    QTest::qWait(60);
    ASSERT_TRUE(box.Write("0\r\n"));
    ASSERT_TRUE(waitFor([&] { return sensor.curSpeed == 60.f; })) << "the echo dropped, 6 and 0 joined";
    watch.stop();
    // These are the values that would appear if fragments were converted before their line end
    // came.
    EXPECT_FALSE(seen.contains(1.f));
    EXPECT_FALSE(seen.contains(37.f));
    EXPECT_FALSE(seen.contains(6.f));
    EXPECT_TRUE(sensor.inBuffer.isEmpty());
}

TEST_F(SpeedSensor, TextWaitingForInterpretationIsBounded) {
    // Ten thousand bytes without a line end, so no line ever completes and the buffer would grow
    // without a limit of its own.
    const QByteArray chunk(1000, 'z');
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(box.Write(chunk));
    ASSERT_TRUE(waitFor([&] { return sensor.inBuffer.size() == TPavoSpeed::kMaxInBuffer; }));
    EXPECT_TRUE(sensor.inBuffer.endsWith(QStringLiteral("zzz")));
}

TEST_F(SpeedSensor, DisconnectionClosesThePortAndKeepsTheLastCount) {
    box.Count = 88;
    ASSERT_EQ(sensor.startAcqui(100), 1);
    ASSERT_TRUE(waitFor([&] { return sensor.curSpeed == 88.f; }));
    box.Disconnect();
    // The loss is noticed through events, so nothing has to be sent to discover it.
    ASSERT_TRUE(waitFor([&] { return !sensor.initialized; }));
    EXPECT_FALSE(sensor.comPort->FOpen);
    EXPECT_FALSE(sensor.mesure_en_continu);
    // The count is kept after the loss, so it can't show that the link is gone; initialized does
    // that.
    EXPECT_EQ(sensor.curSpeed, 88.f);
    EXPECT_EQ(sensor.sendCommand(QStringLiteral("stop")), -1);
    EXPECT_EQ(sensor.startAcqui(500), -1);
    // Closing a port that is already closed reports success, so a caller may close without asking
    // first.
    EXPECT_TRUE(sensor.CloseComm());
}

TEST(SpeedSensorPort, AMissingPortDoesNotOpen) {
    TPavoSpeed sensor;
    EXPECT_FALSE(sensor.OpenComm(QStringLiteral("/dev/no-such-port"), 9600));
    EXPECT_FALSE(sensor.initialized);
    // A command on a sensor that was never opened fails with the same "-1" as a missing answer.
    EXPECT_EQ(sensor.Init(), QStringLiteral("-1"));
}

TEST(ComPort, TerminatorText) {
    TComPort port;
    // The text form lists character codes: #13#10 stands for CR LF, and FTerminator holds the
    // characters themselves.
    EXPECT_EQ(port.GetTerminator(), QStringLiteral("#13#10"));
    port.SetTerminator(QStringLiteral("#10"));
    EXPECT_EQ(port.FTerminator, QStringLiteral("\n"));
    try {
        // Invalid text puts back the default CR LF and not the line feed set just before.
        port.SetTerminator(QStringLiteral("#13#x"));
        ADD_FAILURE() << "no exception";
    } catch (const EComError& e) {
        EXPECT_STREQ(e.what(),
                     "Chaîne de fin non valide.\rformat : #<codeascii>#<codeascii>#<...>\rexemple : #13#10");
    }
    EXPECT_EQ(port.FTerminator, QStringLiteral("\r\n")) << "restored";
    // Set to something other than the default, so that "kept" can be told from "restored". Empty
    // text is refused without touching the current terminator, unlike invalid text.
    port.SetTerminator(QStringLiteral("#10"));
    for (const QString& empty : {QStringLiteral("#"), QString()}) {
        try {
            port.SetTerminator(empty);
            ADD_FAILURE() << "no exception";
        } catch (const EComError& e) {
            EXPECT_STREQ(e.what(), "La chaîne de fin ne peut pas être vide !");
        }
        EXPECT_EQ(port.FTerminator, QStringLiteral("\n")) << "kept";
    }
    EXPECT_EQ(TComPort::StrToParity(TComPort::ParityToStr(ptMARK)), ptMARK);
    EXPECT_EQ(TComPort::StrToStopb(QStringLiteral("snTWO")), snTWO);
    EXPECT_THROW(TComPort::StrToParity(QStringLiteral("odd-ish")), EComError);
    try {
        port.FPortID = QStringLiteral("/dev/no-such-port");
        port.Open();
        ADD_FAILURE() << "no exception";
    } catch (const EComError& e) {
        // Just the beginning is compared; the reason that follows it comes from the failed
        // opening.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("TCOMPORT : ouverture impossible de /dev/no-such-port\r")));
    }
    // After the failed Open, Send answers false and doesn't throw, so its result has to be
    // checked.
    EXPECT_FALSE(port.Send("x", 1));
}

} // namespace
