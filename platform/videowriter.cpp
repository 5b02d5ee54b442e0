#include "platform/videowriter.h"

#include "platform/texts.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QSaveFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <string>

namespace {

// FFmpeg's libraries are loaded when the first video is written, not with the program: they
// and the libraries they link (a hundred or so, codecs of every kind) would otherwise cost
// every start of the program a good part of its way to the login window.
#define VANTRI_FFMPEG_FUNCTIONS(X)                                                                           \
    X(avutil, av_frame_alloc)                                                                                \
    X(avutil, av_frame_free)                                                                                 \
    X(avutil, av_frame_get_buffer)                                                                           \
    X(avutil, av_frame_make_writable)                                                                        \
    X(avutil, av_free)                                                                                       \
    X(avutil, av_freep)                                                                                      \
    X(avformat, av_interleaved_write_frame)                                                                  \
    X(avutil, av_log_set_level)                                                                              \
    X(avutil, av_malloc)                                                                                     \
    X(avutil, av_opt_set)                                                                                    \
    X(avcodec, av_packet_alloc)                                                                              \
    X(avcodec, av_packet_free)                                                                               \
    X(avcodec, av_packet_rescale_ts)                                                                         \
    X(avutil, av_strerror)                                                                                   \
    X(avformat, av_write_trailer)                                                                            \
    X(avcodec, avcodec_find_encoder)                                                                         \
    X(avcodec, avcodec_free_context)                                                                         \
    X(avcodec, avcodec_parameters_from_context)                                                              \
    X(avcodec, avcodec_receive_packet)                                                                       \
    X(avcodec, avcodec_send_frame)                                                                           \
    X(avformat, avformat_free_context)                                                                       \
    X(avformat, avformat_new_stream)                                                                         \
    X(avformat, avformat_write_header)                                                                       \
    X(avformat, avio_alloc_context)                                                                          \
    X(avformat, avio_context_free)                                                                           \
    X(avformat, avio_flush)                                                                                  \
    X(avformat, avformat_alloc_output_context2)                                                              \
    X(avcodec, avcodec_alloc_context3)                                                                       \
    X(avcodec, avcodec_open2)                                                                                \
    X(swscale, sws_freeContext)                                                                              \
    X(swscale, sws_getContext)                                                                               \
    X(swscale, sws_scale)

struct TFfmpeg {
#define VANTRI_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    VANTRI_FFMPEG_FUNCTIONS(VANTRI_FFMPEG_POINTER)
#undef VANTRI_FFMPEG_POINTER
    QString failure; // empty when every function was found
};

// A function missing from FFmpeg's libraries.
QString LackingFunction(const char* name) {
    return TVideoWriterTx::tr("Il manque aux bibliothèques de FFmpeg la fonction %1")
        .arg(QLatin1String(name));
}

// The functions, looked up once (by any thread) in the libraries of the versions this
// program was built with.
const TFfmpeg& ff() {
    static const TFfmpeg api = [] {
        TFfmpeg f;
        QLibrary avutil(QStringLiteral("avutil"), LIBAVUTIL_VERSION_MAJOR);
        QLibrary avcodec(QStringLiteral("avcodec"), LIBAVCODEC_VERSION_MAJOR);
        QLibrary avformat(QStringLiteral("avformat"), LIBAVFORMAT_VERSION_MAJOR);
        QLibrary swscale(QStringLiteral("swscale"), LIBSWSCALE_VERSION_MAJOR);
        for (QLibrary* l : {&avutil, &avcodec, &avformat, &swscale}) {
            if (!l->load()) {
                f.failure = TVideoWriterTx::tr("Les bibliothèques de FFmpeg ne se chargent pas : %1")
                                .arg(l->errorString());
                return f;
            }
        }
#define VANTRI_FFMPEG_RESOLVE(library, name)                                                                 \
    f.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                                    \
    if (!f.name && f.failure.isEmpty()) f.failure = LackingFunction(#name);
        VANTRI_FFMPEG_FUNCTIONS(VANTRI_FFMPEG_RESOLVE)
#undef VANTRI_FFMPEG_RESOLVE
        // The libraries stay loaded for the run (a QLibrary's destructor does not unload).
        if (f.failure.isEmpty()) f.av_log_set_level(AV_LOG_ERROR); // errors come back as exceptions
        return f;
    }();
    return api;
}

constexpr int kIoBuffer = 64 * 1024;
constexpr int kQuality = 4; // MJPEG quantiser scale: 2 best .. 31 worst

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, text, sizeof text);
    return text;
}

[[noreturn]] void fail(const QString& what, int code = 0) {
    throw VideoWriterError(
        (code ? TVideoWriterTx::tr("%1 : %2").arg(what, QString::fromStdString(avError(code))) : what)
            .toStdString());
}

// A video file that cannot be written.
QString WriteFailed(const QString& fileName) {
    return TVideoWriterTx::tr("Écriture du fichier vidéo %1 impossible").arg(fileName);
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
        ff().sws_freeContext(sws);
        ff().av_packet_free(&packet);
        ff().av_frame_free(&frame);
        ff().avcodec_free_context(&codec);
        if (fmt) ff().avformat_free_context(fmt);
        if (io) {
            ff().av_freep(&io->buffer);
            ff().avio_context_free(&io);
        }
        // Without a commit the temporary file is discarded by QSaveFile.
    }

    // Sends a frame (null: flush) and writes every packet the encoder gives back.
    void encode(AVFrame* f) {
        int rc = ff().avcodec_send_frame(codec, f);
        if (rc < 0) fail(TVideoWriterTx::tr("Encodage de l'image de la vidéo impossible"), rc);
        for (;;) {
            rc = ff().avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
            if (rc < 0) fail(TVideoWriterTx::tr("Encodage de l'image de la vidéo impossible"), rc);
            ff().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = ff().av_interleaved_write_frame(fmt, packet);
            if (rc < 0) fail(WriteFailed(file.fileName()), rc);
        }
    }
};

TVideoWriter::TVideoWriter(const QString& fileName, int width, int height, int framesPerSecond)
    : width_(width), height_(height) {
    if (width < 2 || height < 2 || width > 8192 || height > 8192)
        fail(TVideoWriterTx::tr("Taille de vidéo non valide : %1 x %2").arg(width).arg(height));
    if (framesPerSecond < 1 || framesPerSecond > 1000)
        fail(TVideoWriterTx::tr("Fréquence d'images de la vidéo non valide : %1").arg(framesPerSecond));
    if (!ff().failure.isEmpty()) fail(ff().failure);
    d_ = std::make_unique<Impl>(fileName);
    if (!d_->file.open(QIODevice::WriteOnly))
        fail(TVideoWriterTx::tr("Création du fichier vidéo %1 impossible : %2")
                 .arg(fileName, d_->file.errorString()));

    int rc = ff().avformat_alloc_output_context2(&d_->fmt, nullptr, "avi", nullptr);
    if (rc < 0 || !d_->fmt) fail(TVideoWriterTx::tr("Préparation de l'écriture AVI impossible"), rc);
    auto* buffer = static_cast<unsigned char*>(ff().av_malloc(kIoBuffer));
    if (!buffer) fail(TVideoWriterTx::tr("Mémoire insuffisante pour écrire la vidéo"));
    d_->io = ff().avio_alloc_context(buffer, kIoBuffer, 1, &d_->file, nullptr, writePacket, seekFile);
    if (!d_->io) {
        ff().av_free(buffer);
        fail(TVideoWriterTx::tr("Mémoire insuffisante pour écrire la vidéo"));
    }
    d_->io->seekable = AVIO_SEEKABLE_NORMAL;
    d_->fmt->pb = d_->io;
    d_->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec* mjpeg = ff().avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!mjpeg) fail(TVideoWriterTx::tr("L'encodeur Motion-JPEG n'est pas disponible"));
    d_->stream = ff().avformat_new_stream(d_->fmt, nullptr);
    d_->codec = ff().avcodec_alloc_context3(mjpeg);
    if (!d_->stream || !d_->codec) fail(TVideoWriterTx::tr("Mémoire insuffisante pour écrire la vidéo"));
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
    ff().av_opt_set(c->priv_data, "huffman", "default", 0);
    rc = ff().avcodec_open2(c, mjpeg, nullptr);
    if (rc < 0) fail(TVideoWriterTx::tr("Ouverture de l'encodeur Motion-JPEG impossible"), rc);
    rc = ff().avcodec_parameters_from_context(d_->stream->codecpar, c);
    if (rc < 0) fail(TVideoWriterTx::tr("Préparation du flux vidéo impossible"), rc);
    d_->stream->time_base = c->time_base;
    d_->stream->avg_frame_rate = c->framerate;

    d_->frame = ff().av_frame_alloc();
    d_->packet = ff().av_packet_alloc();
    if (!d_->frame || !d_->packet) fail(TVideoWriterTx::tr("Mémoire insuffisante pour écrire la vidéo"));
    d_->frame->format = c->pix_fmt;
    d_->frame->width = width;
    d_->frame->height = height;
    rc = ff().av_frame_get_buffer(d_->frame, 0);
    if (rc < 0) fail(TVideoWriterTx::tr("Mémoire insuffisante pour les images de la vidéo"), rc);

    rc = ff().avformat_write_header(d_->fmt, nullptr);
    if (rc < 0) fail(WriteFailed(fileName), rc);
    d_->headerWritten = true;
}

TVideoWriter::~TVideoWriter() = default;

void TVideoWriter::AddFrame(const QImage& picture) {
    if (!d_ || !d_->headerWritten) fail(TVideoWriterTx::tr("Le fichier vidéo est déjà fermé"));
    if (picture.isNull()) fail(TVideoWriterTx::tr("Image de vidéo vide"));
    const QImage src =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (!d_->sws || d_->srcW != src.width() || d_->srcH != src.height()) {
        ff().sws_freeContext(d_->sws);
        d_->srcW = src.width();
        d_->srcH = src.height();
        // Format_RGB32 is 0xFFRRGGBB in native order: B, G, R, A bytes on little-endian
        // machines.
        const AVPixelFormat in =
            QSysInfo::ByteOrder == QSysInfo::LittleEndian ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
        // Frames of the video's own size only change colour space: no filter is needed.
        const int flags = d_->srcW == width_ && d_->srcH == height_ ? SWS_POINT : SWS_BILINEAR;
        d_->sws = ff().sws_getContext(d_->srcW, d_->srcH, in, width_, height_, AV_PIX_FMT_YUVJ420P, flags,
                                      nullptr, nullptr, nullptr);
        if (!d_->sws) fail(TVideoWriterTx::tr("Conversion de l'image de la vidéo impossible"));
    }
    int rc = ff().av_frame_make_writable(d_->frame);
    if (rc < 0) fail(TVideoWriterTx::tr("Mémoire insuffisante pour les images de la vidéo"), rc);
    const std::uint8_t* planes[1] = {src.constBits()};
    const int strides[1] = {int(src.bytesPerLine())};
    ff().sws_scale(d_->sws, planes, strides, 0, src.height(), d_->frame->data, d_->frame->linesize);
    d_->frame->pts = frames_;
    d_->encode(d_->frame);
    ++frames_;
}

void TVideoWriter::Finish() {
    if (!d_ || !d_->headerWritten) fail(TVideoWriterTx::tr("Le fichier vidéo est déjà fermé"));
    d_->encode(nullptr);
    const int rc = ff().av_write_trailer(d_->fmt);
    d_->headerWritten = false;
    if (rc < 0) fail(WriteFailed(d_->file.fileName()), rc);
    ff().avio_flush(d_->io);
    if (d_->io->error < 0) fail(WriteFailed(d_->file.fileName()), d_->io->error);
    if (!d_->file.commit())
        fail(TVideoWriterTx::tr("%1 : %2").arg(WriteFailed(d_->file.fileName()), d_->file.errorString()));
}
