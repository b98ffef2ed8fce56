// The jukebox: the music files of a folder, and the frame-by-frame choice of the next track.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Timer.h"

class TrackPlayer;

// A file of the music folder.
struct JukeboxTrack
{
    std::u16string path;    // "folder\file"
    bool isDefault = false; // the name begins with "default"
    int number = 0;         // after the first '_': how rarely the track is chosen
};

// What the jukebox does at its next update.
enum class JukeboxState
{
    Off = 0,          // music off
    Playing = 1,      // waiting for the track to end
    TrackEnded = 2,   // choose: the same default track again, or another after a pause
    Pause = 3,        // one quiet update
    Next = 4,         // start the next track
    DefaultsOnly = 5, // keep a default track playing
};

class Jukebox
{
public:
    // Drives the player; becomes the instance.
    explicit Jukebox(TrackPlayer* player);
    ~Jukebox();
    Jukebox(const Jukebox&) = delete;
    Jukebox& operator=(const Jukebox&) = delete;

    static Jukebox* Instance();

    // Appends every "mmm", "mp3", "wma" or "wav" file of the folder, in listing order.
    void LoadFolder(std::u16string_view folder);
    // Callers set 0 (music off) and 2 (move on to another track).
    void SetMode(int state) { state_ = state; }
    int Mode() const { return state_; }
    // Every frame.
    void Update();
    void PlayNext();
    void PlayRandomDefault();

    const std::vector<std::unique_ptr<JukeboxTrack>>& Tracks() const { return tracks_; }
    const std::deque<int>& History() const { return history_; }
    int Current() const { return current_; }

    // The track record a file name gives (path made from folder and name).
    static JukeboxTrack MakeTrack(std::u16string_view folder, std::string_view fileName);
    // The first track the weighted draw takes, or -1.
    int WeightedPick();

private:
    void Start(int index);
    void Remember(int index);
    bool InHistory(int index) const;

    TrackPlayer* player_;
    Timer pollTimer_;
    std::vector<std::unique_ptr<JukeboxTrack>> tracks_;
    std::deque<int> history_; // newest first, at most three
    int current_ = -1;
    int state_ = static_cast<int>(JukeboxState::DefaultsOnly);
};
