// The FFmpeg decoder thread: demuxing, decoding, resampling to the mixer's format, converting
// pictures to 24-bit BGR, and pacing both by the media clock.
#include "platform/audio/MediaStream.h"

#include <chrono>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::audio {

namespace {

// Plays a media file on a thread of its own. Open builds the decoders and starts ThreadMain, which
// reads packets, decodes them, puts sound into ring_ and hands pictures to sink_. Sound is held
// back by the room in the ring, pictures by a media clock made of clockBase_, wallBase_ and
// paused_. Run, Pause and Seek only change the clock or leave a request under mutex_; the decoder
// thread acts on it between steps or when a wait is interrupted. The destructor sets quit_ and
// joins the thread before the members go away.
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The log level is global to the process, so it is set once however many streams are opened.
void QuietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace

// The FFmpeg state of one stream. Open fills it in; once the thread runs, ThreadMain alone uses
// it, so it needs no lock.
struct MediaStream::Codecs
{
    AVFormatContext* format = nullptr;
    AVCodecContext* audio = nullptr;
    AVCodecContext* video = nullptr;
    // -1 means the stream is not played. No packet carries that index, so its packets match
    // nothing in ThreadMain.
    int audioIndex = -1;
    int videoIndex = -1;
    double videoStart = 0.0; // seconds of the first picture's time stamp origin
    // Seconds per tick of the video stream's time stamps.
    double videoTimeBase = 0.0;
    SwrContext* resampler = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::vector<std::int16_t> samples;
    std::vector<std::uint8_t> picture; // VideoPitch(width) x height, with room for the scaler

    // Each call accepts null, so Open may give up at any stage and leave the cleanup to this
    // destructor.
    ~Codecs()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        swr_free(&resampler);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        avformat_close_input(&format);
    }
};

namespace {

// Null on failure; on success the caller owns the opened context.
AVCodecContext* OpenDecoder(AVFormatContext* format, int index)
{
    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, parameters) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// FFmpeg's demuxer names of the containers the game plays: MP3 and WMA music, WAV sounds, the
// clips' AVI, and the common video files a scenario may bring.
constexpr const char* kMediaFormats = "mp3,wav,asf,avi,mov,matroska,ogg,mpeg";

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

std::unique_ptr<MediaStream> MediaStream::Open(const std::filesystem::path& path, const MediaOptions& options,
                                               std::string* error)
{
    QuietLibraries();
    auto fail = [&](std::string why) -> std::unique_ptr<MediaStream> {
        if (error)
            *error = path.string() + ": " + why;
        return nullptr;
    };
    auto codecs = std::make_unique<Codecs>();
    // Only local files, and only the containers the game's music, sounds and videos come in: a
    // playlist or a nested format could otherwise make FFmpeg read a file outside the data or the
    // network.
    AVDictionary* openOptions = nullptr;
    av_dict_set(&openOptions, "protocol_whitelist", "file", 0);
    av_dict_set(&openOptions, "format_whitelist", kMediaFormats, 0);
    const int opened = avformat_open_input(&codecs->format, path.string().c_str(), nullptr, &openOptions);
    // Options that were not consumed stay in the dictionary, so it is freed before the result is
    // tested. A failed open has already freed the format context and set it to null.
    av_dict_free(&openOptions);
    if (opened < 0)
        return fail(ErrorText(opened));
    if (const int code = avformat_find_stream_info(codecs->format, nullptr); code < 0)
        return fail(ErrorText(code));

    if (options.audio) {
        const int index = av_find_best_stream(codecs->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        // Sound that cannot be decoded is no error here: the index stays -1 and the pictures may
        // still play. Requested video, by contrast, makes Open fail when it is missing.
        if (index >= 0 && (codecs->audio = OpenDecoder(codecs->format, index)) != nullptr)
            codecs->audioIndex = index;
    }
    int width = 0, height = 0;
    if (options.video) {
        const int index = av_find_best_stream(codecs->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0) {
            const AVCodecParameters* parameters = codecs->format->streams[index]->codecpar;
            width = parameters->width;
            height = parameters->height;
            // Checked before the decoder is opened and before the size goes into the picture
            // buffer's allocation.
            if (width <= 0 || height <= 0 || width > kMaxVideoSide || height > kMaxVideoSide)
                return fail("picture size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is not supported");
            if ((codecs->video = OpenDecoder(codecs->format, index)) != nullptr)
                codecs->videoIndex = index;
        }
        if (codecs->videoIndex < 0)
            return fail("no video stream that can be decoded");
        const AVStream* stream = codecs->format->streams[codecs->videoIndex];
        codecs->videoTimeBase = av_q2d(stream->time_base);
        // Streams need not start at 0; ThreadMain subtracts this origin so that the first picture
        // falls at about 0 seconds.
        if (stream->start_time != AV_NOPTS_VALUE)
            codecs->videoStart = double(stream->start_time) * codecs->videoTimeBase;
        codecs->picture.resize(std::size_t(VideoPitch(width)) * std::size_t(height) + 64);
    }
    if (codecs->audioIndex >= 0) {
        AVChannelLayout in{};
        // Some files give only a channel count, or none. The default layout for that count is
        // assumed, with mono as the least.
        if (codecs->audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            codecs->audio->ch_layout.nb_channels == 0)
            av_channel_layout_default(&in, std::max(codecs->audio->ch_layout.nb_channels, 1));
        else
            av_channel_layout_copy(&in, &codecs->audio->ch_layout);
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        const int code =
            swr_alloc_set_opts2(&codecs->resampler, &out, AV_SAMPLE_FMT_S16, kMixRate, &in,
                                codecs->audio->sample_fmt, codecs->audio->sample_rate, 0, nullptr);
        // The resampler keeps its own copy of the layout, so this one is released whether or not
        // the setup worked.
        av_channel_layout_uninit(&in);
        if (code < 0 || swr_init(codecs->resampler) < 0) {
            // The pictures can still play; the sound is dropped.
            swr_free(&codecs->resampler);
            avcodec_free_context(&codecs->audio);
            codecs->audioIndex = -1;
        }
    }
    if (codecs->audioIndex < 0 && codecs->videoIndex < 0)
        return fail("no stream that can be decoded");
    codecs->packet = av_packet_alloc();
    codecs->frame = av_frame_alloc();
    if (!codecs->packet || !codecs->frame)
        return fail("out of memory");

    std::unique_ptr<MediaStream> stream(new MediaStream());
    stream->width_ = width;
    stream->height_ = height;
    if (codecs->format->duration != AV_NOPTS_VALUE && codecs->format->duration > 0)
        stream->duration_ = double(codecs->format->duration) / AV_TIME_BASE;
    // ring_ stays null without sound, and ThreadMain tests for that before it clears the ring or
    // waits for it to empty.
    if (codecs->audioIndex >= 0)
        stream->ring_ = std::make_shared<AudioRing>(options.ringFrames);
    if (codecs->videoIndex >= 0)
        stream->sink_ = options.video;
    // The codecs must be in place before the thread starts, as ThreadMain uses them at once. The
    // raw pointer it captures stays valid because the destructor joins.
    stream->codecs_ = std::move(codecs);
    stream->thread_ = std::thread([s = stream.get()] { s->ThreadMain(); });
    return stream;
}

MediaStream::~MediaStream()
{
    {
        // Setting the flag under the mutex keeps the thread from missing it between testing for it
        // and going to sleep.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

// The caller holds mutex_. With clockBase_ 12, wallBase_ 100 and a wall time of 103.5, the media
// time is 15.5 seconds; while paused it stays at clockBase_.
double MediaStream::MediaTimeLocked() const
{
    return paused_ ? clockBase_ : clockBase_ + (WallSeconds() - wallBase_);
}

void MediaStream::Run()
{
    {
        std::lock_guard lock(mutex_);
        if (!paused_)
            return;
        paused_ = false;
        // Restarting the wall reference leaves the paused time out of the clock. The early return
        // above keeps a second Run from setting the clock back.
        wallBase_ = WallSeconds();
    }
    wake_.notify_all();
}

void MediaStream::Pause()
{
    std::lock_guard lock(mutex_);
    if (paused_)
        return;
    // Must come before paused_ is set, since MediaTimeLocked would then return the old base and
    // lose the time played since Run.
    clockBase_ = MediaTimeLocked();
    paused_ = true;
}

void MediaStream::Seek(double seconds)
{
    {
        std::lock_guard lock(mutex_);
        // Only a request: the decoder thread does the seek. A second call before it gets there
        // replaces the first, and negative times become 0.
        seekTo_ = std::max(seconds, 0.0);
        // The end reached before the seek must not be reported for the new position.
        finished_ = false;
        completion_ = false;
    }
    wake_.notify_all();
}

bool MediaStream::Finished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

// Reports each completion once, while Finished stays true until a seek.
bool MediaStream::TakeCompletion()
{
    std::lock_guard lock(mutex_);
    const bool was = completion_;
    completion_ = false;
    return was;
}

bool MediaStream::WaitForTime(double seconds)
{
    std::unique_lock lock(mutex_);
    while (!InterruptedLocked()) {
        const double now = MediaTimeLocked();
        if (!paused_ && now >= seconds)
            return true;
        // Sleeps are at most 50 ms, so a change of the clock is noticed even without a wake-up;
        // Pause sends none. A paused stream waits here until it runs or is interrupted.
        const double wait = paused_ ? 0.05 : std::min(seconds - now, 0.05);
        wake_.wait_for(lock, std::chrono::duration<double>(wait));
    }
    return false;
}

// Polls every 5 ms until the ring has room, which paces the sound by how fast it is played. Asking
// for more than the ring can hold would wait until interrupted.
bool MediaStream::WaitForRoom(std::size_t frames)
{
    std::unique_lock lock(mutex_);
    while (!InterruptedLocked()) {
        if (ring_->Space() >= frames)
            return true;
        wake_.wait_for(lock, std::chrono::milliseconds(5));
    }
    return false;
}

// Each round first takes up a quit or seek, then reads one packet, or at the end of the file
// drains the decoders. endOfFile and flushed together mean that nothing is left to decode; a seek
// resets both.
void MediaStream::ThreadMain()
{
    Codecs& c = *codecs_;
    bool endOfFile = false;
    bool flushed = false;

    // Takes the decoded frames of one decoder; false when a seek or the end interrupts.
    auto drain = [&](AVCodecContext* context, bool isAudio) {
        while (avcodec_receive_frame(context, c.frame) == 0) {
            if (isAudio) {
                // An upper bound that includes samples the resampler still holds from earlier
                // frames; swr_convert returns the real count.
                const int room = swr_get_out_samples(c.resampler, c.frame->nb_samples);
                if (room <= 0)
                    continue;
                c.samples.resize(std::size_t(room) * kMixChannels);
                auto* out = reinterpret_cast<std::uint8_t*>(c.samples.data());
                const int got = swr_convert(c.resampler, &out, room,
                                            const_cast<const std::uint8_t**>(c.frame->extended_data),
                                            c.frame->nb_samples);
                std::size_t done = 0;
                const std::size_t total = got > 0 ? std::size_t(got) : 0;
                while (done < total) {
                    // A twentieth of a second at a time, so little room is needed at once and a
                    // seek is noticed between pieces. done counts frames and is multiplied by the
                    // channels to index samples.
                    const std::size_t chunk = std::min<std::size_t>(total - done, kMixRate / 20);
                    if (!WaitForRoom(chunk))
                        return false;
                    done += ring_->Write(std::span<const std::int16_t>(c.samples).subspan(
                        done * kMixChannels, chunk * kMixChannels));
                }
            } else {
                const std::int64_t stamp = c.frame->best_effort_timestamp;
                // A stamp of 90 at 1/30 second a tick, with a start of 1 second, is due at 2
                // seconds. A picture without a stamp gets time 0.
                const double at =
                    stamp == AV_NOPTS_VALUE ? 0.0 : double(stamp) * c.videoTimeBase - c.videoStart;
                // The context is reused while the input stays the same and rebuilt when the
                // decoder's size or format changes; the output keeps the size found in Open.
                c.scaler = sws_getCachedContext(c.scaler, c.frame->width, c.frame->height,
                                                static_cast<AVPixelFormat>(c.frame->format), width_, height_,
                                                AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (!c.scaler)
                    continue;
                std::uint8_t* planes[4] = {c.picture.data(), nullptr, nullptr, nullptr};
                int strides[4] = {VideoPitch(width_), 0, 0, 0};
                sws_scale(c.scaler, c.frame->data, c.frame->linesize, 0, c.frame->height, planes, strides);
                // Conversion is done before the wait, so the picture is ready when its time comes.
                // The next one overwrites the same buffer.
                if (!WaitForTime(at))
                    return false;
                sink_->DeliverFrame(c.picture.data(), VideoPitch(width_));
            }
            av_frame_unref(c.frame);
        }
        return true;
    };

    for (;;) {
        std::optional<double> seek;
        {
            std::unique_lock lock(mutex_);
            if (quit_)
                return;
            // The request is taken out under the lock and carried out after releasing it, so
            // callers are not held up by file access.
            seek = seekTo_;
            seekTo_.reset();
            if (!seek && endOfFile && flushed) {
                // Everything is decoded: finished once the sound has been played out.
                if (!finished_ && (!ring_ || ring_->Available() == 0)) {
                    finished_ = true;
                    completion_ = true;
                }
                // The thread stays alive after the end so that a later Seek can start playback
                // again.
                wake_.wait_for(lock, std::chrono::milliseconds(10));
                continue;
            }
        }
        if (seek) {
            // Stream -1 means the target is in AV_TIME_BASE units, so 2.5 seconds is 2500000. The
            // backward flag prefers a key frame at or before the target; pictures ahead of the
            // target are then already due.
            const auto target = static_cast<std::int64_t>(*seek * AV_TIME_BASE);
            av_seek_frame(c.format, -1, target, AVSEEK_FLAG_BACKWARD);
            if (c.audio)
                avcodec_flush_buffers(c.audio);
            if (c.video)
                avcodec_flush_buffers(c.video);
            if (ring_)
                ring_->Clear();
            {
                std::lock_guard lock(mutex_);
                // The clock moves after the file has been repositioned, so the time the seek took
                // is not counted as played.
                clockBase_ = *seek;
                wallBase_ = WallSeconds();
            }
            endOfFile = false;
            flushed = false;
            // Back to the top, where a quit or a newer seek is seen before anything is decoded.
            continue;
        }
        if (!endOfFile) {
            const int code = av_read_frame(c.format, c.packet);
            if (code < 0) {
                endOfFile = true; // the end, or a read error that ends the stream alike
                continue;
            }
            AVCodecContext* context = c.packet->stream_index == c.audioIndex   ? c.audio
                                      : c.packet->stream_index == c.videoIndex ? c.video
                                                                               : nullptr;
            if (context) {
                // A broken packet is skipped; the decoder resynchronises on the next one.
                if (avcodec_send_packet(context, c.packet) == 0)
                    drain(context, context == c.audio);
            }
            av_packet_unref(c.packet);
            continue;
        }
        // Flush the decoders' last frames.
        bool whole = true;
        for (AVCodecContext* context : {c.audio, c.video})
            if (context && whole) {
                // A null packet tells the decoder that no more input comes, so it gives out the
                // frames it was holding back.
                avcodec_send_packet(context, nullptr);
                whole = drain(context, context == c.audio);
            }
        // Left false when a drain was interrupted, so an unfinished flush is not taken for the end
        // of playback.
        flushed = whole;
    }
}

} // namespace platform::audio
