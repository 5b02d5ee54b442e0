/*
 * Runs ffprobe once, blocking until it ends, and turns its JSON output into a plain struct; a
 * failure returns early with ok still false and a reason in error.
 */
#pragma once
// Reads a video file back with the `ffprobe` program: its first video stream's codec, size,
// frame rate and the number of frames it really decodes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace test_video {

struct ProbedVideo {
    bool ok = false;
    QString error;
    QString container, codec;
    int width = 0, height = 0;
    QString frameRate; // "num/den" as ffprobe gives it
    int frames = 0;    // frames decoded
    double duration = 0;
};

inline ProbedVideo Probe(const QString& file) {
    ProbedVideo v;
    QProcess p;
    // -count_frames makes ffprobe decode the whole stream, which fills nb_read_frames, so the time
    // taken grows with the video's length.
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
             QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_name,width,height,r_frame_rate,nb_read_frames:format=format_name,"
                            "duration"),
             QStringLiteral("-of"), QStringLiteral("json"), file});
    // The wait also fails when ffprobe cannot start or runs past 60 seconds; the exit status is
    // read only once it has finished.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        v.error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return v;
    }
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
    // Output that is not valid JSON parses to an empty object and ends here too.
    if (streams.isEmpty()) {
        v.error = QStringLiteral("no video stream");
        return v;
    }
    const QJsonObject s = streams.first().toObject();
    v.codec = s.value(QStringLiteral("codec_name")).toString();
    v.width = s.value(QStringLiteral("width")).toInt();
    v.height = s.value(QStringLiteral("height")).toInt();
    v.frameRate = s.value(QStringLiteral("r_frame_rate")).toString();
    // ffprobe writes this count as a JSON string, "250" for example, so toInt() straight on the
    // value would give 0.
    v.frames = s.value(QStringLiteral("nb_read_frames")).toString().toInt();
    const QJsonObject f = root.value(QStringLiteral("format")).toObject();
    v.container = f.value(QStringLiteral("format_name")).toString();
    v.duration = f.value(QStringLiteral("duration")).toString().toDouble();
    // A field absent from the JSON leaves 0 or an empty string without clearing ok.
    v.ok = true;
    return v;
}

} // namespace test_video
