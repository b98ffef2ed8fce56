// Random environment sounds at random intervals.
#include "framework/media/AmbientSounds.h"

#include "core/Timer.h"
#include "framework/media/SoundManager.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {
// Plays randomly chosen loaded sounds whenever a timer runs out. LoadFolder collects the
// identifiers, and Update, called every frame, restarts the timer and picks from them.
AmbientSounds* gInstance = nullptr;
// Fewer sounds than this would repeat too plainly: then none plays.
constexpr std::size_t kMinAmbientSounds = 3;
} // namespace

AmbientSounds::AmbientSounds(Jukebox* jukebox) : manager_(sound::SoundManager::Instance()), jukebox_(jukebox)
{
    timer_.Start(10000);
    gInstance = this;
}

AmbientSounds::~AmbientSounds()
{
    if (gInstance == this)
        gInstance = nullptr;
}

AmbientSounds* AmbientSounds::Instance()
{
    return gInstance;
}

void AmbientSounds::LoadFolder(std::u16string_view folder)
{
    if (!manager_)
        return;
    // Identifiers are appended, so loading another folder adds to the choice.
    for (const std::string& name : platform::ListFolder(platform::Utf16ToUtf8(folder), "env_*.wav"))
        ids_.push_back(
            manager_->Load(std::u16string(folder) + u"\\" + platform::Utf8ToUtf16(name), kAmbientChannel));
}

// Enabling starts no sound itself; the next one waits for the timer.
void AmbientSounds::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled && manager_)
        for (int id : ids_)
            manager_->Stop(id, kAmbientChannel);
}

void AmbientSounds::Update()
{
    if (!timer_.Tick())
        return;
    // Restarted before the checks below, so the intervals keep running while sounds are disabled
    // or too few.
    timer_.Start(static_cast<std::uint32_t>(RandomRange(5000, 50000)));
    if (!enabled_ || !manager_ || ids_.size() < kMinAmbientSounds)
        return;
    const int count = RandomRange(1, 3);
    for (int i = 0; i < count; ++i) {
        // Each draw is independent, so the same sound can be chosen twice in one round.
        const int k = RandomRange(0, static_cast<int>(ids_.size()));
        manager_->Play(ids_[std::size_t(k)], kAmbientChannel, false);
    }
}
