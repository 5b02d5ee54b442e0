#pragma once
// The video writer: AVI files of Motion-JPEG frames through FFmpeg's libraries (libavformat,
// libavcodec, libswscale). A plain class without windows, shared by the analysis exports and
// the simulated video recorder. The libraries are loaded by the first writer (not with the
// program); when they cannot be, every writer raises VideoWriterError.
//
// The file is written under a temporary name beside the target (QSaveFile) and takes its name
// only when Finish succeeds: a writer destroyed without Finish, or any failure, leaves nothing
// under the target name and never damages an existing file there.
//
// Ownership: the writer owns its FFmpeg contexts and its temporary file.
#include <QImage>
#include <QString>

#include <memory>
#include <stdexcept>

// Raised when the video cannot be opened, encoded or written; the message says which step.
class VideoWriterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TVideoWriter {
public:
    // Opens an AVI file of width x height frames at framesPerSecond (a whole number of frames
    // per second, 1..1000). Raises VideoWriterError for a size out of 2..8192, a bad rate, or a
    // file or encoder that cannot be opened.
    TVideoWriter(const QString& fileName, int width, int height, int framesPerSecond);
    ~TVideoWriter();
    TVideoWriter(const TVideoWriter&) = delete;
    TVideoWriter& operator=(const TVideoWriter&) = delete;

    // Appends one frame; a picture of another size is scaled to the video's size. Raises
    // VideoWriterError when encoding or writing fails.
    void AddFrame(const QImage& frame);
    // Flushes the encoder, writes the index and gives the file its name. Raises
    // VideoWriterError when anything of it fails (the target is then left as it was).
    void Finish();

    int FrameCount() const { return frames_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
    int width_ = 0, height_ = 0, frames_ = 0;
};
