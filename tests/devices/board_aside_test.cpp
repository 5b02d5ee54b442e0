// Work of the board driver that runs beside the GUI thread: a job run aside while the GUI
// thread keeps serving its events, and the measurement stream that the reader thread fills
// and a worker takes away.
#include "board_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

TEST(RunAside, TheGuiThreadServesItsEventsWhileTheJobWorks) {
    std::atomic<bool> eventRan{false};
    bool jobSawTheEvent = false, jobOnGuiThread = true;
    QTimer::singleShot(0, qApp, [&] { eventRan = true; });
    RunAside([&] {
        jobOnGuiThread = QThread::currentThread() == qApp->thread();
        // The job ends once the GUI thread has run the event queued before it (bounded).
        QElapsedTimer t;
        t.start();
        while (!eventRan && t.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        jobSawTheEvent = eventRan;
    });
    EXPECT_FALSE(jobOnGuiThread);
    EXPECT_TRUE(jobSawTheEvent) << "the GUI thread waited on the job";
}

TEST(RunAside, AnExceptionOfTheJobIsRaisedAgain) {
    EXPECT_THROW(RunAside([] { throw std::runtime_error("job failed"); }), std::runtime_error);
    // Off the GUI thread the job runs where it is called.
    std::thread other([] {
        bool ran = false;
        RunAside([&] { ran = true; });
        EXPECT_TRUE(ran);
    });
    other.join();
}

TEST(BoardStream, FillsItsReservedRoomInPlaceAndIsTakenWhole) {
    TBoardStream s;
    std::lock_guard lock(s.lock);
    s.Reserve(1 << 20);
    EXPECT_EQ(s.data.size(), 0u);
    EXPECT_EQ(s.Published(), 0);
    const std::uint8_t* room = s.data.data();
    std::vector<std::uint8_t> chunk(4096);
    for (int i = 0; i < 200; ++i) {
        std::fill(chunk.begin(), chunk.end(), std::uint8_t(i));
        ASSERT_TRUE(s.Write(chunk.data(), qint64(chunk.size())));
    }
    EXPECT_EQ(s.data.data(), room) << "the stream never moved while it grew";
    EXPECT_EQ(s.Published(), 200 * 4096);
    std::vector<std::uint8_t> taken;
    EXPECT_EQ(s.Take(taken), 200 * 4096);
    ASSERT_EQ(taken.size(), size_t(200 * 4096));
    EXPECT_EQ(taken[4096 * 150 + 7], 150);
    EXPECT_EQ(taken.data(), room) << "taken, not copied";
    EXPECT_TRUE(s.data.empty());
    EXPECT_EQ(s.Published(), 0);
    // Reserving again keeps nothing of what was there.
    ASSERT_TRUE(s.Write(chunk.data(), 10));
    s.Reserve(100);
    EXPECT_EQ(s.data.size(), 0u);
    EXPECT_EQ(s.position, 0);
}

} // namespace
