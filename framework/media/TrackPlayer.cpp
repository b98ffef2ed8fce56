// Playing one music track at a time through a decoder stream of the shared mixer.
#include "framework/media/TrackPlayer.h"

#include <algorithm>

#include "framework/media/SoundManager.h"
#include "platform/Paths.h"
#include "platform/audio/MediaStream.h"
#include "platform/audio/Output.h"

namespace {
// Plays one music file at a time by joining a decoder stream to a voice of the shared mixer. Play
// releases the old pair, opens the new stream, adds its voice and starts both; graphCreated_ tells
// the other methods that stream and voice exist. Volume and last path outlive the tracks.
TrackPlayer* gInstance = nullptr;
}

TrackPlayer::TrackPlayer() : output_(platform::audio::Output::Acquire())
{
    gInstance = this;
}

TrackPlayer::~TrackPlayer()
{
    Release();
    if (gInstance == this)
        gInstance = nullptr;
}

TrackPlayer* TrackPlayer::Instance()
{
    return gInstance;
}

void TrackPlayer::Release()
{
    // The voice leaves the mixer before the stream whose audio it was made from is destroyed. The
    // test lets Release run repeatedly.
    if (voice_ != platform::audio::kNoVoice) {
        output_->GetMixer().Remove(voice_);
        voice_ = platform::audio::kNoVoice;
    }
    stream_.reset();
    graphCreated_ = false;
    playing_ = false;
}

void TrackPlayer::Play(std::u16string_view path)
{
    Release();
    // Recorded before the checks, so LastPath also names a track that was too long or failed to
    // open.
    lastPath_ = path;
    if (path.size() > kMaxTrackPath)
        return;
    platform::audio::MediaOptions options;
    options.audio = true;
    stream_ = platform::audio::MediaStream::Open(platform::ResolvePath(path), options, nullptr);
    if (!stream_ || !stream_->HasAudio()) {
        stream_.reset();
        return;
    }
    voice_ = output_->GetMixer().AddStream(stream_->Audio());
    graphCreated_ = true;
    stream_->Run();
    output_->GetMixer().Play(voice_, false);
    playing_ = true;
    ApplyVolume();
}

void TrackPlayer::Stop()
{
    if (!graphCreated_)
        return;
    // Stream and voice are kept until the next Play or Release; only playing_ changes, which makes
    // IsPlaying false.
    stream_->Pause();
    output_->GetMixer().Stop(voice_);
    playing_ = false;
}

bool TrackPlayer::IsPlaying() const
{
    // graphCreated_ comes first because stream_ is null without it. playing_ stays true when a
    // track runs out, so the end shows only through Finished.
    return graphCreated_ && playing_ && !stream_->Finished();
}

void TrackPlayer::SetVolume(int volume)
{
    volume_ = volume;
    if (graphCreated_)
        ApplyVolume();
}

void TrackPlayer::ApplyVolume()
{
    output_->GetMixer().SetGain(voice_,
                                sound::SoundManager::VolumeToHundredthsDb(std::clamp(volume_, 0, 100)));
}
