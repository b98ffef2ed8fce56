// The jukebox's track list and its choice of the next track.
#include "framework/media/Jukebox.h"

#include <algorithm>
#include <cctype>

#include "framework/media/TrackPlayer.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

// Turns the file names of a folder into a track list and runs a small state machine that decides
// what the player gets next. LoadFolder filters and parses the names; Update then leads from an
// ended track, through an optional pause, to PlayNext, whose weighted draw falls back on a random
// default track. Start makes a choice current and puts it in the history, which raises that
// track's weight in later draws. Tracks are known by their index in tracks_, which only grows
// here, so current_ and history_ keep pointing at the same tracks.
Jukebox* gInstance = nullptr;
constexpr std::size_t kHistorySize = 3;
constexpr std::size_t kMaxDefaults = 10;
// Numbers in file names are capped so that adding the history's weight cannot overflow.
constexpr int kMaxTrackNumber = 1000000;

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a holds.
    // The casts are needed because std::tolower is undefined for a negative char, which a UTF-8
    // byte can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsMusicFile(std::string_view name)
{
    if (name.size() < 4)
        return false;
    // The last dot counts, so "a.b.mp3" gives "mp3". A name ending in a dot gives an empty
    // extension, which matches nothing.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view ext = name.substr(dot + 1);
    for (std::string_view known : {"mmm", "mp3", "wma", "wav"})
        if (EqualNoCase(ext, known))
            return true;
    return false;
}

} // namespace

Jukebox::Jukebox(TrackPlayer* player) : player_(player)
{
    pollTimer_.Start(1000);
    gInstance = this;
}

Jukebox::~Jukebox()
{
    // A later jukebox may have taken the pointer over; then it must stay.
    if (gInstance == this)
        gInstance = nullptr;
}

Jukebox* Jukebox::Instance()
{
    return gInstance;
}

JukeboxTrack Jukebox::MakeTrack(std::u16string_view folder, std::string_view fileName)
{
    JukeboxTrack track;
    track.path = std::u16string(folder) + u"\\" + platform::Utf8ToUtf16(fileName);
    track.isDefault = fileName.size() >= 7 && EqualNoCase(fileName.substr(0, 7), "default");
    // The digits directly after the first underscore count: "default_12b.mp3" gives 12, while a
    // name with no underscore, or with no digit right after it, gives 0.
    const std::size_t underscore = fileName.find('_');
    if (underscore != std::string_view::npos) {
        std::string_view rest = fileName.substr(underscore + 1);
        rest = rest.substr(0, rest.find('.'));
        long long value = 0;
        for (char c : rest) {
            if (c < '0' || c > '9')
                break;
            value = std::min<long long>(value * 10 + (c - '0'), kMaxTrackNumber);
        }
        track.number = static_cast<int>(value);
    }
    return track;
}

void Jukebox::LoadFolder(std::u16string_view folder)
{
    for (const std::string& name : platform::ListFolder(platform::Utf16ToUtf8(folder), "*.*"))
        if (IsMusicFile(name))
            tracks_.push_back(std::make_unique<JukeboxTrack>(MakeTrack(folder, name)));
}

void Jukebox::Update()
{
    // On the poll timer's frames the player is not asked, so a track that has just started
    // counts as playing.
    const bool playing = pollTimer_.Tick() || (player_ && player_->IsPlaying());
    switch (static_cast<JukeboxState>(state_)) {
    case JukeboxState::Off:
        break;
    case JukeboxState::Playing:
        if (!playing)
            state_ = static_cast<int>(JukeboxState::TrackEnded);
        break;
    case JukeboxState::TrackEnded: {
        const bool again = RandomRange(0, 2) == 0;
        // current_ is -1 until a track has started, so it is tested before it serves as an index.
        // The replay calls the player directly instead of Start, which leaves the history
        // unchanged.
        if (again && current_ >= 0 && tracks_[std::size_t(current_)]->isDefault) {
            if (player_)
                player_->Play(tracks_[std::size_t(current_)]->path);
            state_ = static_cast<int>(JukeboxState::Playing);
        } else {
            state_ = static_cast<int>(RandomRange(0, 3) != 0 ? JukeboxState::Next : JukeboxState::Pause);
        }
        break;
    }
    case JukeboxState::Pause:
        state_ = static_cast<int>(JukeboxState::Next);
        break;
    // Playing follows even when PlayNext found nothing to start. A later update that finds the
    // player silent then goes to TrackEnded, and the choice is made anew.
    case JukeboxState::Next:
        PlayNext();
        state_ = static_cast<int>(JukeboxState::Playing);
        break;
    case JukeboxState::DefaultsOnly:
        if (!playing)
            PlayRandomDefault();
        break;
    }
}

bool Jukebox::InHistory(int index) const
{
    return std::find(history_.begin(), history_.end(), index) != history_.end();
}

// Gives each track one draw in list order and takes the first hit, so earlier tracks get the first
// chance. A track numbered 4 hits when a draw from 0..3 gives 2; while it is in the history its
// weight is 14, and a draw from 0..13 must give 7.
int Jukebox::WeightedPick()
{
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const int index = static_cast<int>(i);
        const int weight = tracks_[i]->number + (InHistory(index) ? 10 : 0);
        RandomRange(30000, 30001); // forgets the last result, so that the next draw may repeat it
        if (RandomRange(0, weight) == weight / 2)
            return index;
    }
    return -1;
}

void Jukebox::PlayNext()
{
    const int pick = WeightedPick();
    if (pick < 0) {
        PlayRandomDefault();
        return;
    }
    Start(pick);
}

void Jukebox::PlayRandomDefault()
{
    // Only the first ten default tracks of the list can be drawn. With none at all the method
    // returns before drawing from an empty range, and the current track stays as it was.
    std::vector<int> defaults;
    for (std::size_t i = 0; i < tracks_.size() && defaults.size() < kMaxDefaults; ++i)
        if (tracks_[i]->isDefault)
            defaults.push_back(static_cast<int>(i));
    if (defaults.empty())
        return;
    Start(defaults[std::size_t(RandomRange(0, static_cast<int>(defaults.size())))]);
}

void Jukebox::Start(int index)
{
    current_ = index;
    if (player_)
        player_->Play(tracks_[std::size_t(index)]->path);
    Remember(index);
}

void Jukebox::Remember(int index)
{
    // Dropping the oldest entry before the insert keeps the length at three or less. The same
    // track can stand in the history more than once.
    if (history_.size() >= kHistorySize)
        history_.pop_back();
    history_.push_front(index);
}
