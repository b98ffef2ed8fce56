// The MP3 writer: 16-bit PCM through the libmp3lame encoder into an MP3 file.
#include "platform/audio/Mp3Writer.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::audio {

namespace {

// Encodes a whole sound into an MP3 file in a single call. Mp3File owns the FFmpeg objects, so
// that each early return in WriteMp3 releases whatever had been made by then. WriteMp3 sets up the
// container and the encoder, writes the header, feeds the sound in chunks through Encode, flushes
// with a null frame and then writes the trailer. Encode empties the encoder after every frame,
// which leaves it ready to accept the next one.
struct Mp3File
{
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Set once avio_open has succeeded; the destructor closes the file only then.
    bool opened = false;

    // The file handle hangs on the format context, so it is closed before that context is freed.
    // The stream belongs to the context and goes with it. Members still null are accepted by the
    // free functions.
    ~Mp3File()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format && opened)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Sends one frame (or null to flush) and writes every packet that comes out.
    bool Encode(AVFrame* input)
    {
        if (avcodec_send_frame(encoder, input) < 0)
            return false;
        for (;;) {
            const int code = avcodec_receive_packet(encoder, packet);
            // EAGAIN means the encoder wants more input before it gives another packet, and EOF
            // that the flush is complete; both end the drain normally.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return false;
            // Packets are timed in the encoder's time base, but writing the header may have
            // changed the stream's, so the times are converted for each packet.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }
};

} // namespace

bool WriteMp3(const std::filesystem::path& path, const PcmSound& sound, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = path.string() + ": " + why;
        return false;
    };
    if (sound.channels < 1 || sound.channels > 2 || sound.sampleRate <= 0 || sound.Frames() == 0)
        return fail("an MP3 needs one or two channels of sound");

    Mp3File f;
    if (avformat_alloc_output_context2(&f.format, av_guess_format("mp3", nullptr, nullptr), nullptr,
                                       path.string().c_str()) < 0)
        return fail("cannot make an MP3 file");
    const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
    if (!codec)
        return fail("FFmpeg has no MP3 encoder (libmp3lame)");
    f.encoder = avcodec_alloc_context3(codec);
    if (!f.encoder)
        return fail("out of memory");
    // Planar 16-bit: each channel has a plane of its own, while PcmSound interleaves them, hence
    // the copying by channel below.
    f.encoder->sample_fmt = AV_SAMPLE_FMT_S16P;
    f.encoder->sample_rate = sound.sampleRate;
    f.encoder->bit_rate = 96000;
    av_channel_layout_default(&f.encoder->ch_layout, sound.channels);
    // One tick per sample, which lets a frame's pts be simply the index of its first sample.
    f.encoder->time_base = AVRational{1, sound.sampleRate};
    if (avcodec_open2(f.encoder, codec, nullptr) < 0)
        return fail("cannot open the MP3 encoder");
    f.stream = avformat_new_stream(f.format, nullptr);
    // The parameters are copied after the encoder is opened, since opening fills in some of them.
    if (!f.stream || avcodec_parameters_from_context(f.stream->codecpar, f.encoder) < 0)
        return fail("cannot add the sound stream");
    f.stream->time_base = f.encoder->time_base;
    if (avio_open(&f.format->pb, path.string().c_str(), AVIO_FLAG_WRITE) < 0)
        return fail("cannot create the file");
    f.opened = true;
    if (avformat_write_header(f.format, nullptr) < 0)
        return fail("cannot write the file header");

    f.frame = av_frame_alloc();
    f.packet = av_packet_alloc();
    if (!f.frame || !f.packet)
        return fail("out of memory");
    // The encoder states how many samples it wants per frame; 1152 is used if it gives none.
    const int chunk = f.encoder->frame_size > 0 ? f.encoder->frame_size : 1152;
    const std::size_t total = sound.Frames();
    for (std::size_t at = 0; at < total; at += std::size_t(chunk)) {
        // Drops the last round's buffer and resets the fields, which is why format, rate and
        // layout are set again each time. The encoder may still hold a reference to the old
        // samples, so new ones get a new buffer.
        av_frame_unref(f.frame);
        f.frame->format = AV_SAMPLE_FMT_S16P;
        f.frame->sample_rate = sound.sampleRate;
        // Every frame is whole: the last is padded with silence.
        f.frame->nb_samples = chunk;
        av_channel_layout_copy(&f.frame->ch_layout, &f.encoder->ch_layout);
        if (av_frame_get_buffer(f.frame, 0) < 0)
            return fail("out of memory");
        // With 3000 frames and a chunk of 1152, the rounds start at 0, 1152 and 2304; the last
        // copies 696 samples and leaves 456 zeros.
        const std::size_t count = std::min<std::size_t>(std::size_t(chunk), total - at);
        for (int c = 0; c < sound.channels; ++c) {
            auto* plane = reinterpret_cast<std::int16_t*>(f.frame->data[c]);
            std::fill_n(plane, chunk, std::int16_t(0));
            for (std::size_t i = 0; i < count; ++i)
                plane[i] = sound.samples[(at + i) * std::size_t(sound.channels) + std::size_t(c)];
        }
        f.frame->pts = static_cast<std::int64_t>(at);
        if (!f.Encode(f.frame))
            return fail("cannot encode the sound");
    }
    // The encoder holds samples back, so it must be flushed before the trailer or the end of the
    // sound would be missing.
    if (!f.Encode(nullptr))
        return fail("cannot finish the sound");
    if (av_write_trailer(f.format) < 0)
        return fail("cannot finish the file");
    return true;
}

} // namespace platform::audio
