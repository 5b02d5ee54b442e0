// The choice of Qt Multimedia's backend and the check the video features make before they
// create any multimedia object: real plug-in folders, an empty one, unknown backend names and
// GStreamer without its plug-ins.
#include "common/scoped_env.h"
#include "platform/mediabackend.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks which Qt Multimedia backend gets chosen and what text explains one that cannot load. The
// choice travels through the environment variable QT_MEDIA_BACKEND: ChooseMediaBackend fills it
// when it is unset, and MediaBackendName and MediaBackendProblem are then called under the value
// in force. Each case therefore sets its environment before calling them.
TEST(MediaBackend, TheProgramChoosesFFmpegUnlessTheUserNamedABackend) {
    {
        ScopedEnv unset("QT_MEDIA_BACKEND", std::nullopt);
        platform::ChooseMediaBackend();
        EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), "ffmpeg");
        EXPECT_EQ(platform::MediaBackendName(), QStringLiteral("ffmpeg"));
    }
    {
        // The user's spelling stays in the variable; only the reported name is in lower case.
        ScopedEnv user("QT_MEDIA_BACKEND", QByteArray("GStreamer"));
        platform::ChooseMediaBackend();
        EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), "GStreamer");
        EXPECT_EQ(platform::MediaBackendName(), QStringLiteral("gstreamer"));
    }
}

// An empty answer means the backend is usable, so the first two cases need Qt's FFmpeg plug-in on
// the machine running the test.
TEST(MediaBackend, ABackendThatCannotLoadIsNamedWithItsPackage) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    struct Case {
        const char* what;
        QByteArray backend;
        bool noPluginFolder;  // the application's plug-in folders hold no media plug-in
        bool noGstPlugins;    // GStreamer finds none of its plug-ins
        const char* expected; // part of the reason; nullptr: usable
    };
    const Case cases[] = {
        {"FFmpeg, installed", "ffmpeg", false, false, nullptr},
        {"FFmpeg in upper case", "FFMPEG", false, false, nullptr},
        {"a backend that does not exist", "nosuchbackend", false, false,
         "le module « nosuchbackend » de Qt Multimedia est introuvable (paquet libqt6multimedia6)"},
        {"FFmpeg without its plug-in", "ffmpeg", true, false,
         "le module « ffmpeg » de Qt Multimedia est introuvable (paquet libqt6multimedia6)"},
        {"Qt's default without any plug-in", "", true, false,
         "aucun module de Qt Multimedia n'est installé (paquet libqt6multimedia6)"},
        {"GStreamer without its base plug-ins", "gstreamer", false, true,
         "les greffons GStreamer de base manquent (paquet gstreamer1.0-plugins-base)"},
    };
    // Library paths are global to the application, so they are kept here and put back after each
    // call.
    const QStringList paths = QCoreApplication::libraryPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv backend("QT_MEDIA_BACKEND", c.backend);
        // The system variable replaces GStreamer's default folders; the two others could still add
        // plug-ins from the developer's own environment, so they are emptied too.
        ScopedEnv gstSystem("GST_PLUGIN_SYSTEM_PATH_1_0",
                            c.noGstPlugins ? std::optional(empty.path().toLocal8Bit()) : std::nullopt);
        ScopedEnv gstExtra("GST_PLUGIN_PATH_1_0",
                           c.noGstPlugins ? std::optional(QByteArray()) : std::nullopt);
        ScopedEnv gstOld("GST_PLUGIN_PATH", c.noGstPlugins ? std::optional(QByteArray()) : std::nullopt);
        // This replaces the whole list, leaving Qt no folder with a multimedia plug-in.
        if (c.noPluginFolder) QCoreApplication::setLibraryPaths({empty.path()});
        const QString problem = platform::MediaBackendProblem();
        // Restored before the checks, so a failing one cannot leave the empty folder to the next
        // case.
        QCoreApplication::setLibraryPaths(paths);
        if (!c.expected) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.startsWith(QStringLiteral("Vidéo indisponible : "))) << problem.toStdString();
            // The expected texts hold accents and guillemets, hence UTF-8.
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.expected))) << problem.toStdString();
        }
    }
}

} // namespace
