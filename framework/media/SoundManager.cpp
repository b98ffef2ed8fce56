// Sounds by channel and identifier over the shared mixer.
#include "framework/media/SoundManager.h"

#include <algorithm>

#include "core/Exception.h"
#include "platform/Paths.h"
#include "platform/audio/Output.h"
#include "platform/audio/Wav.h"

namespace sound {

namespace {

// Loads sound files as voices of the shared mixer and controls them by channel and identifier.
// Load converts a file, hands it to the mixer and stores the voice in the channel's list; the
// other calls look the voice up there and pass it to the mixer. The volumes live here per channel
// and reach a voice when it starts or while it plays. Without an output device initialised_ stays
// false, and the calls return before they touch the mixer.
constexpr char16_t kSourceClass[] = u"sound::SoundManager";
SoundManager* gInstance = nullptr;

bool ValidChannel(int channel)
{
    return channel >= 0 && channel < kChannelCount;
}

} // namespace

SoundManager::SoundManager(platform::gfx::Window* window)
{
    // Tested before anything is acquired: a constructor that throws gets no destructor call, so
    // the first manager and its instance pointer are left as they were.
    if (gInstance)
        KORV_THROW(
            u"sound::SoundManager class is singleton and instantiating of second instance is prohibited",
            kSourceClass, std::nullopt);
    output_ = platform::audio::Output::Acquire();
    initialised_ = output_ != nullptr;
    sounds_[0].reserve(10);
    sounds_[1].reserve(10);
    sounds_[2].reserve(30);
    segments_.reserve(10);
    gInstance = this;
}

SoundManager::~SoundManager()
{
    // The output is shared and may outlive this manager, so its voices have to be taken out of the
    // mixer one by one. Null entries stand for files that did not load.
    if (output_) {
        for (SoundList* list : {&sounds_[0], &sounds_[1], &sounds_[2], &segments_})
            for (const auto& sound : *list)
                if (sound)
                    GetMixer().Remove(sound->voice);
    }
    if (gInstance == this)
        gInstance = nullptr;
}

SoundManager* SoundManager::Instance()
{
    return gInstance;
}

// Dereferences output_, so callers must have checked initialised_ or output_ first.
platform::audio::Mixer& SoundManager::GetMixer() const
{
    return output_->GetMixer();
}

int SoundManager::VolumeToHundredthsDb(int volume)
{
    volume = std::clamp(volume, 0, 100);
    // Linear from -2475 at volume 1 up to 0 at volume 100, with 50 giving -1250. Volume 0 leaves
    // that line and drops to -10000, since the formula alone would give only -2500.
    return volume == 0 ? -10000 : (volume - 100) * 25;
}

SoundManager::SoundList* SoundManager::ListFor(int channel)
{
    if (!ValidChannel(channel))
        return nullptr;
    return channel == 0 ? &segments_ : &sounds_[std::size_t(channel)];
}

// Null covers a bad channel, an identifier out of range and a file that did not load, so callers
// need a single test. A result that is not null also proves that the channel is a valid index into
// volumes_.
const SoundManager::Sound* SoundManager::Find(int id, int channel) const
{
    if (!ValidChannel(channel))
        return nullptr;
    const SoundList& list = channel == 0 ? segments_ : sounds_[std::size_t(channel)];
    if (id < 0 || std::size_t(id) >= list.size())
        return nullptr;
    return list[std::size_t(id)].get();
}

int SoundManager::Load(std::u16string_view file, int channel)
{
    if (!initialised_)
        return 0;
    SoundList* list = ListFor(channel);
    if (!list)
        return -1;
    std::unique_ptr<Sound> sound;
    // A missing or broken file is no error: its identifier simply plays nothing.
    platform::audio::WavResult wav = platform::audio::ReadWavFile(platform::ResolvePath(file));
    if (wav.sound) {
        auto data =
            std::make_shared<const platform::audio::PcmSound>(platform::audio::ConvertForMixer(*wav.sound));
        sound = std::make_unique<Sound>();
        sound->voice = GetMixer().AddSound(std::move(data));
    }
    // A null entry is stored as well: the identifier is the position in the list, so each load has
    // to add exactly one element.
    list->push_back(std::move(sound));
    return static_cast<int>(list->size() - 1);
}

void SoundManager::Play(int id, int channel, bool loop)
{
    if (!initialised_)
        return;
    const Sound* sound = Find(id, channel);
    if (!sound)
        return;
    platform::audio::Mixer& mixer = GetMixer();
    if (channel == 0)
        mixer.Stop(sound->voice); // a segment starts over
    // On channels 1 and 2 only a voice that is still playing is rewound here; one halted through
    // Stop was already rewound there.
    if (channel == 0 || mixer.IsPlaying(sound->voice))
        mixer.Rewind(sound->voice);
    // SetVolume skips voices that are not playing, so the channel's volume has to be applied at
    // each start.
    mixer.SetGain(sound->voice, VolumeToHundredthsDb(volumes_[std::size_t(channel)]));
    mixer.Play(sound->voice, loop);
}

void SoundManager::Stop(int id, int channel)
{
    if (!initialised_ || !ValidChannel(channel))
        return;
    platform::audio::Mixer& mixer = GetMixer();
    auto stop = [&](const Sound& sound) {
        mixer.Stop(sound.voice);
        mixer.Rewind(sound.voice);
    };
    if (id < 0) {
        for (const auto& sound : *ListFor(channel))
            if (sound)
                stop(*sound);
        return;
    }
    if (const Sound* sound = Find(id, channel))
        stop(*sound);
}

void SoundManager::SetVolume(int volume, int channel)
{
    if (!initialised_ || !ValidChannel(channel))
        return;
    // The value is stored as given, and Volume returns it so; the limit to 0..100 is applied only
    // in the conversion for the mixer.
    volumes_[std::size_t(channel)] = volume;
    platform::audio::Mixer& mixer = GetMixer();
    for (const auto& sound : *ListFor(channel))
        if (sound && mixer.IsPlaying(sound->voice))
            mixer.SetGain(sound->voice, VolumeToHundredthsDb(volume));
}

int SoundManager::Volume(int channel) const
{
    return ValidChannel(channel) ? volumes_[std::size_t(channel)] : 0;
}

void SoundManager::Mute(bool mute)
{
    // Muting twice must not keep the zeros aside, or the volumes would be lost.
    if (mute == muted_)
        return;
    muted_ = mute;
    if (mute) {
        // The copy must come before the loop, because SetVolume overwrites volumes_ with the
        // zeros.
        keptVolumes_ = volumes_;
        for (int channel = 0; channel < kChannelCount; ++channel)
            SetVolume(0, channel);
    } else {
        for (int channel = 0; channel < kChannelCount; ++channel)
            SetVolume(keptVolumes_[std::size_t(channel)], channel);
    }
}

bool SoundManager::IsPlaying(int id, int channel) const
{
    const Sound* sound = Find(id, channel);
    // initialised_ is tested before GetMixer, which has no output to use when there is no device.
    return initialised_ && sound && GetMixer().IsPlaying(sound->voice);
}

} // namespace sound
