#include "platform/videowriter.h"

#include <QSaveFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <mutex>
#include <string>

namespace {

constexpr int kIoBuffer = 64 * 1024;
constexpr int kQuality = 4; // MJPEG quantiser scale: 2 best .. 31 worst

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

[[noreturn]] void fail(const std::string& what, int code = 0) {
    throw VideoWriterError(code ? what + ": " + avError(code) : what);
}

// libavformat writes through these into the temporary file.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
int writePacket(void* opaque, const std::uint8_t* buf, int size) {
#else
int writePacket(void* opaque, std::uint8_t* buf, int size) {
#endif
    auto* f = static_cast<QSaveFile*>(opaque);
    return f->write(reinterpret_cast<const char*>(buf), size) == size ? size : AVERROR(EIO);
}

std::int64_t seekFile(void* opaque, std::int64_t offset, int whence) {
    auto* f = static_cast<QSaveFile*>(opaque);
    if (whence & AVSEEK_SIZE) return f->size();
    whence &= ~AVSEEK_FORCE;
    std::int64_t target = offset;
    if (whence == SEEK_CUR)
        target = f->pos() + offset;
    else if (whence == SEEK_END)
        target = f->size() + offset;
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    return f->seek(target) ? target : AVERROR(EIO);
}

} // namespace

struct TVideoWriter::Impl {
    QSaveFile file;
    AVFormatContext* fmt = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    int srcW = 0, srcH = 0;
    bool headerWritten = false;

    explicit Impl(const QString& name) : file(name) {}
    ~Impl() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (fmt) avformat_free_context(fmt);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        // Without a commit the temporary file is discarded by QSaveFile.
    }

    // Sends a frame (null: flush) and writes every packet the encoder gives back.
    void encode(AVFrame* f) {
        int rc = avcodec_send_frame(codec, f);
        if (rc < 0) fail("Cannot encode the video frame", rc);
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
            if (rc < 0) fail("Cannot encode the video frame", rc);
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(fmt, packet);
            if (rc < 0) fail("Cannot write the video file " + file.fileName().toStdString(), rc);
        }
    }
};

TVideoWriter::TVideoWriter(const QString& fileName, int width, int height, int framesPerSecond)
    : width_(width), height_(height) {
    if (width < 2 || height < 2 || width > 8192 || height > 8192)
        fail("Invalid video size " + std::to_string(width) + " x " + std::to_string(height));
    if (framesPerSecond < 1 || framesPerSecond > 1000)
        fail("Invalid video frame rate " + std::to_string(framesPerSecond));
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); }); // errors come back as exceptions
    d_ = std::make_unique<Impl>(fileName);
    if (!d_->file.open(QIODevice::WriteOnly))
        fail("Cannot create the video file " + fileName.toStdString() + ": " +
             d_->file.errorString().toStdString());

    int rc = avformat_alloc_output_context2(&d_->fmt, nullptr, "avi", nullptr);
    if (rc < 0 || !d_->fmt) fail("Cannot prepare the AVI writer", rc);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer) fail("Out of memory for the video writer");
    d_->io = avio_alloc_context(buffer, kIoBuffer, 1, &d_->file, nullptr, writePacket, seekFile);
    if (!d_->io) {
        av_free(buffer);
        fail("Out of memory for the video writer");
    }
    d_->io->seekable = AVIO_SEEKABLE_NORMAL;
    d_->fmt->pb = d_->io;
    d_->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!mjpeg) fail("The Motion-JPEG encoder is not available");
    d_->stream = avformat_new_stream(d_->fmt, nullptr);
    d_->codec = avcodec_alloc_context3(mjpeg);
    if (!d_->stream || !d_->codec) fail("Out of memory for the video writer");
    AVCodecContext* c = d_->codec;
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUVJ420P;
    c->time_base = AVRational{1, framesPerSecond};
    c->framerate = AVRational{framesPerSecond, 1};
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * kQuality;
    c->thread_count = 0; // as many slice threads as the machine has
    c->thread_type = FF_THREAD_SLICE;
    if (d_->fmt->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The standard Huffman tables: one pass per frame instead of two.
    av_opt_set(c->priv_data, "huffman", "default", 0);
    rc = avcodec_open2(c, mjpeg, nullptr);
    if (rc < 0) fail("Cannot open the Motion-JPEG encoder", rc);
    rc = avcodec_parameters_from_context(d_->stream->codecpar, c);
    if (rc < 0) fail("Cannot prepare the video stream", rc);
    d_->stream->time_base = c->time_base;
    d_->stream->avg_frame_rate = c->framerate;

    d_->frame = av_frame_alloc();
    d_->packet = av_packet_alloc();
    if (!d_->frame || !d_->packet) fail("Out of memory for the video writer");
    d_->frame->format = c->pix_fmt;
    d_->frame->width = width;
    d_->frame->height = height;
    rc = av_frame_get_buffer(d_->frame, 0);
    if (rc < 0) fail("Out of memory for the video frames", rc);

    rc = avformat_write_header(d_->fmt, nullptr);
    if (rc < 0) fail("Cannot write the video file " + fileName.toStdString(), rc);
    d_->headerWritten = true;
}

TVideoWriter::~TVideoWriter() = default;

void TVideoWriter::AddFrame(const QImage& picture) {
    if (!d_ || !d_->headerWritten) fail("The video file is already closed");
    if (picture.isNull()) fail("Empty video frame");
    const QImage src =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (!d_->sws || d_->srcW != src.width() || d_->srcH != src.height()) {
        sws_freeContext(d_->sws);
        d_->srcW = src.width();
        d_->srcH = src.height();
        // Format_RGB32 is 0xFFRRGGBB in native order: B, G, R, A bytes on little-endian
        // machines.
        const AVPixelFormat in =
            QSysInfo::ByteOrder == QSysInfo::LittleEndian ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
        // Frames of the video's own size only change colour space: no filter is needed.
        const int flags = d_->srcW == width_ && d_->srcH == height_ ? SWS_POINT : SWS_BILINEAR;
        d_->sws = sws_getContext(d_->srcW, d_->srcH, in, width_, height_, AV_PIX_FMT_YUVJ420P, flags, nullptr,
                                 nullptr, nullptr);
        if (!d_->sws) fail("Cannot convert the video frame");
    }
    int rc = av_frame_make_writable(d_->frame);
    if (rc < 0) fail("Out of memory for the video frames", rc);
    const std::uint8_t* planes[1] = {src.constBits()};
    const int strides[1] = {int(src.bytesPerLine())};
    sws_scale(d_->sws, planes, strides, 0, src.height(), d_->frame->data, d_->frame->linesize);
    d_->frame->pts = frames_;
    d_->encode(d_->frame);
    ++frames_;
}

void TVideoWriter::Finish() {
    if (!d_ || !d_->headerWritten) fail("The video file is already closed");
    d_->encode(nullptr);
    const int rc = av_write_trailer(d_->fmt);
    d_->headerWritten = false;
    if (rc < 0) fail("Cannot write the video file " + d_->file.fileName().toStdString(), rc);
    avio_flush(d_->io);
    if (d_->io->error < 0)
        fail("Cannot write the video file " + d_->file.fileName().toStdString(), d_->io->error);
    if (!d_->file.commit())
        fail("Cannot write the video file " + d_->file.fileName().toStdString() + ": " +
             d_->file.errorString().toStdString());
}
