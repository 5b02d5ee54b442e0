// The AVI writer read back by ffprobe: frame count, size, rate and codec; failures leave
// nothing under the target name.
#include "common/ffprobe.h"
#include "platform/videowriter.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Makes test frame `i`: a solid colour that changes with `i`, and a white bar 10 pixels wide whose
// left edge is at `i % w`, so successive frames differ in both.
QImage Pattern(int w, int h, int i) {
    QImage img(w, h, QImage::Format_RGB32);
    // The modulo keeps the hue within the 0 to 359 that `fromHsv` accepts: frame 22 gives 374, so
    // hue 14.
    img.fill(QColor::fromHsv((i * 17) % 360, 200, 200));
    QPainter p(&img);
    p.fillRect(i % w, 0, 10, h, Qt::white);
    return img;
}

// Filled by position, so the order of the fields matters: `Case{1000, 500, 100, 12}` is 12 frames
// of 1000 x 500 at 100 frames per second.
struct Case {
    int width, height, fps, frames;
};

class VideoWriterSizes : public ::testing::TestWithParam<Case> {};

TEST_P(VideoWriterSizes, ReadBackByFfprobe) {
    const Case c = GetParam();
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("out.avi"));
    {
        // The inner block destroys the writer before the file is probed and the folder listed, so
        // neither sees a writer still at work.
        TVideoWriter w(name, c.width, c.height, c.fps);
        for (int i = 0; i < c.frames; ++i)
            w.AddFrame(Pattern(c.width, c.height, i));
        EXPECT_FALSE(QFile::exists(name)); // not under its name before it is complete
        w.Finish();
        EXPECT_EQ(w.FrameCount(), c.frames);
    }
    const test_video::ProbedVideo v = test_video::Probe(name);
    // Stops here when the probe fails, since the fields compared below would then say nothing
    // about the writer.
    ASSERT_TRUE(v.ok) << v.error.toStdString();
    EXPECT_EQ(v.container, QStringLiteral("avi"));
    EXPECT_EQ(v.codec, QStringLiteral("mjpeg"));
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    // The rate is compared as the text of a fraction: 25 frames per second must read "25/1".
    EXPECT_EQ(v.frameRate, QStringLiteral("%1/1").arg(c.fps));
    EXPECT_EQ(v.frames, c.frames);
    // Only the video is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.avi")});
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoWriterSizes,
                         ::testing::Values(Case{1000, 500, 100, 12}, Case{900, 300, 50, 5},
                                           Case{500, 500, 200, 1}, Case{64, 48, 25, 30}));

TEST(VideoWriter, APictureOfAnotherSizeIsScaledToTheVideo) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("scaled.avi"));
    TVideoWriter w(name, 320, 240, 10);
    // Neither picture is 320 x 240: the first also has other proportions (10:3 against 4:3), the
    // second another pixel format. Both must still count as frames.
    w.AddFrame(Pattern(100, 30, 1));
    w.AddFrame(Pattern(640, 480, 2).convertToFormat(QImage::Format_RGB888));
    w.Finish();
    const test_video::ProbedVideo v = test_video::Probe(name);
    ASSERT_TRUE(v.ok) << v.error.toStdString();
    EXPECT_EQ(v.width, 320);
    EXPECT_EQ(v.frames, 2);
}

TEST(VideoWriter, AWriterLeftUnfinishedLeavesTheOldFileAlone) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("keep.avi"));
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    {
        TVideoWriter w(name, 64, 64, 10);
        w.AddFrame(Pattern(64, 64, 0));
    } // dropped without Finish, as when an error interrupts an export
    QFile back(name);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("old content"));
    // A single file means that the dropped writer left no partial file beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(VideoWriter, BadArgumentsAndUnwritableFoldersRaiseClearErrors) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("x.avi"));
    EXPECT_THROW(TVideoWriter(name, 0, 480, 25), VideoWriterError);
    EXPECT_THROW(TVideoWriter(name, 640, 480, 0), VideoWriterError);
    EXPECT_THROW(TVideoWriter(name, 640, 100000, 25), VideoWriterError);
    // Caught by hand rather than with `EXPECT_THROW`, because the message is checked too.
    try {
        TVideoWriter w(dir.filePath(QStringLiteral("missing/folder/x.avi")), 64, 64, 25);
        FAIL() << "no error";
    } catch (const VideoWriterError& e) {
        EXPECT_NE(std::string(e.what()).find("Création du fichier vidéo"), std::string::npos) << e.what();
    }
    TVideoWriter w(name, 64, 64, 25);
    // A null picture is refused without ending the writer: the `Finish` that follows must still
    // succeed, with no frame added. Only after it do `AddFrame` and a second `Finish` throw.
    EXPECT_THROW(w.AddFrame(QImage()), VideoWriterError);
    w.Finish();
    EXPECT_THROW(w.AddFrame(Pattern(64, 64, 0)), VideoWriterError);
    EXPECT_THROW(w.Finish(), VideoWriterError);
}

} // namespace
