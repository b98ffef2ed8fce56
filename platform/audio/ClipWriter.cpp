// The clip writer: ARGB pictures and PCM sound encoded and muxed into AVI.
#include "platform/audio/ClipWriter.h"

#include <algorithm>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform::audio {

namespace {

// Turns ARGB pictures and optional PCM sound into an AVI file through FFmpeg. WriteClip checks the
// clip, opens the encoders, adds their streams, creates the file and writes the header, then
// encodes the pictures, the sound and the trailer in that order. Writer owns the contexts, the
// picture frame and the packet that these steps share, so an early return releases what was built
// so far. Its Encode carries pictures and sound alike from encoder to muxer, and must be called
// once with null per encoder to get the last packets out.
struct Writer
{
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Set once avio_open has succeeded; it tells the destructor that there is a file to close.
    bool opened = false;

    // FFmpeg's free functions accept null, so a half-built Writer can be destroyed. The file is
    // closed before the format context that holds its pb goes away.
    ~Writer()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format && opened)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Sends one frame (or null to flush) and writes every packet that comes out.
    bool Encode(AVCodecContext* context, AVStream* stream, AVFrame* input)
    {
        if (avcodec_send_frame(context, input) < 0)
            return false;
        for (;;) {
            const int code = avcodec_receive_packet(context, packet);
            // One frame may give no packet or several. EAGAIN means the encoder wants more input,
            // EOF that a flush is complete; both are normal ends.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return false;
            // The encoder counts in its own time base, but the muxer may have chosen another for
            // the stream. A stamp of 10 at 1/25 becomes 400 at 1/1000.
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, so it can be
            // used again without an unref.
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }
};

// Null when FFmpeg was built without this encoder or memory ran out; otherwise the caller owns the
// context.
AVCodecContext* MakeEncoder(const char* name)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    return codec ? avcodec_alloc_context3(codec) : nullptr;
}

} // namespace

bool WriteClip(const std::filesystem::path& path, const ClipSpec& clip, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = path.string() + ": " + why;
        return false;
    };
    if (clip.width <= 0 || clip.height <= 0 || clip.framesPerSecond <= 0 || clip.frames.empty())
        return fail("a clip needs a size, a frame rate and pictures");
    // sws_scale later reads width x height pixels from each picture without knowing its real size,
    // so a short one must be refused here.
    for (const auto& picture : clip.frames)
        if (picture.size() != std::size_t(clip.width) * std::size_t(clip.height))
            return fail("a picture does not have the clip's size");

    Writer w;
    if (avformat_alloc_output_context2(&w.format, av_guess_format("avi", nullptr, nullptr), nullptr,
                                       path.string().c_str()) < 0)
        return fail("cannot make an AVI file");

    w.video = MakeEncoder(clip.lossless ? "ffv1" : "mpeg4");
    if (!w.video)
        return fail("no video encoder");
    w.video->width = clip.width;
    w.video->height = clip.height;
    // One tick is one picture, so the picture's index serves as its time stamp.
    w.video->time_base = AVRational{1, clip.framesPerSecond};
    w.video->framerate = AVRational{clip.framesPerSecond, 1};
    // BGR0 keeps the eight bits of each colour but drops alpha; YUV420P stores colour at half the
    // resolution in both directions.
    w.video->pix_fmt = clip.lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
    w.video->gop_size = 12;
    if (!clip.lossless)
        w.video->bit_rate = 400000;
    // Such containers want the codec headers once, in the stream's parameters. The flag works only
    // if set before the encoder is opened.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
        w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, w.video->codec, nullptr) < 0)
        return fail("cannot open the video encoder");
    w.videoStream = avformat_new_stream(w.format, nullptr);
    // Copied after opening, because opening is what fills in the codec's extra data.
    if (!w.videoStream || avcodec_parameters_from_context(w.videoStream->codecpar, w.video) < 0)
        return fail("cannot add the video stream");
    w.videoStream->time_base = w.video->time_base;

    const bool withSound = clip.sound.channels > 0 && clip.sound.Frames() > 0;
    if (withSound) {
        w.audio = MakeEncoder("pcm_s16le");
        if (!w.audio)
            return fail("no sound encoder");
        w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        w.audio->sample_rate = clip.sound.sampleRate;
        av_channel_layout_default(&w.audio->ch_layout, clip.sound.channels);
        // One tick is one sample per channel, so sound stamps are plain sample positions.
        w.audio->time_base = AVRational{1, clip.sound.sampleRate};
        if (avcodec_open2(w.audio, w.audio->codec, nullptr) < 0)
            return fail("cannot open the sound encoder");
        w.audioStream = avformat_new_stream(w.format, nullptr);
        if (!w.audioStream || avcodec_parameters_from_context(w.audioStream->codecpar, w.audio) < 0)
            return fail("cannot add the sound stream");
        w.audioStream->time_base = w.audio->time_base;
    }

    // Nothing touches the disk before this call, so a failed encoder setup leaves an existing file
    // as it was.
    if (avio_open(&w.format->pb, path.string().c_str(), AVIO_FLAG_WRITE) < 0)
        return fail("cannot create the file");
    w.opened = true;
    if (avformat_write_header(w.format, nullptr) < 0)
        return fail("cannot write the file header");

    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.frame || !w.packet)
        return fail("out of memory");
    w.frame->format = w.video->pix_fmt;
    w.frame->width = clip.width;
    w.frame->height = clip.height;
    // The buffer's layout follows from the format and size, which must be set before this call.
    if (av_frame_get_buffer(w.frame, 0) < 0)
        return fail("out of memory");
    // ARGB words in memory order are B, G, R, A on little-endian machines: FFmpeg's RGB32.
    w.scaler = sws_getContext(clip.width, clip.height, AV_PIX_FMT_RGB32, clip.width, clip.height,
                              w.video->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    if (!w.scaler)
        return fail("cannot convert the pictures");
    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a fresh one in that case, so drawing the next picture cannot change the earlier
        // one.
        if (av_frame_make_writable(w.frame) < 0)
            return fail("out of memory");
        const std::uint8_t* source[4] = {reinterpret_cast<const std::uint8_t*>(clip.frames[i].data()),
                                         nullptr, nullptr, nullptr};
        // Rows are packed without padding, four bytes a pixel.
        const int strides[4] = {clip.width * 4, 0, 0, 0};
        sws_scale(w.scaler, source, strides, 0, clip.height, w.frame->data, w.frame->linesize);
        w.frame->pts = static_cast<std::int64_t>(i);
        if (!w.Encode(w.video, w.videoStream, w.frame))
            return fail("cannot encode a picture");
    }
    if (!w.Encode(w.video, w.videoStream, nullptr))
        return fail("cannot finish the pictures");

    if (withSound) {
        // PCM encoders take any length and report a frame size of 0; 1024 is then used. A sound of
        // 2500 frames goes out as 1024, 1024 and 452.
        const int chunk = w.audio->frame_size > 0 ? w.audio->frame_size : 1024;
        AVFrame* sound = av_frame_alloc();
        // Frees the frame on the failing returns inside the loop as well.
        std::unique_ptr<AVFrame, void (*)(AVFrame*)> holder(sound, [](AVFrame* f) { av_frame_free(&f); });
        const std::size_t total = clip.sound.Frames();
        for (std::size_t at = 0; at < total; at += std::size_t(chunk)) {
            const int count = static_cast<int>(std::min<std::size_t>(std::size_t(chunk), total - at));
            // Drops the last chunk's buffer and resets the fields, which is why they are all set
            // again each time round.
            av_frame_unref(sound);
            sound->format = AV_SAMPLE_FMT_S16;
            sound->sample_rate = clip.sound.sampleRate;
            sound->nb_samples = count;
            av_channel_layout_copy(&sound->ch_layout, &w.audio->ch_layout);
            if (av_frame_get_buffer(sound, 0) < 0)
                return fail("out of memory");
            // The samples are interleaved in a single plane, so positions and counts are
            // multiplied by the channels: 1024 stereo frames are 2048 samples.
            std::copy_n(clip.sound.samples.data() + at * std::size_t(clip.sound.channels),
                        std::size_t(count) * std::size_t(clip.sound.channels),
                        reinterpret_cast<std::int16_t*>(sound->data[0]));
            sound->pts = static_cast<std::int64_t>(at);
            if (!w.Encode(w.audio, w.audioStream, sound))
                return fail("cannot encode the sound");
        }
        if (!w.Encode(w.audio, w.audioStream, nullptr))
            return fail("cannot finish the sound");
    }
    // Must follow both flushes, since it writes out packets still queued for interleaving and
    // completes the file.
    if (av_write_trailer(w.format) < 0)
        return fail("cannot finish the file");
    return true;
}

} // namespace platform::audio
