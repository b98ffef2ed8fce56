// The header at the start of a saved game, which the load page shows without loading the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kfile {
class FileWriter;
class FileLoader;
} // namespace kfile

class EventEngine;

// The local date and time record of the system, in its field order.
struct SystemTime
{
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;

    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

class SaveHeader
{
public:
    // Texts are kept to this many characters when read.
    static constexpr std::size_t kMaxText = 254;
    // The identifier of a saved game's record file, and its file name pattern.
    static constexpr const char* kIdentifier = "SAVE";

    // The player's name, the boss's large avatar picture path, the day and the local time now.
    void Fill(EventEngine& engine);
    void Write(kfile::FileWriter& file) const;
    void Read(kfile::FileLoader& file);
    // Reads only the header of the saved game of that file name in the data folder; the running
    // game is not touched. Throws Exception when the file is missing or not a saved game.
    void Peek(std::u16string_view fileName);

    // The clock that Fill reads; tests install a fixed one (an empty function restores the real
    // clock).
    static void SetClock(std::function<SystemTime()> clock);
    static SystemTime Now();

    std::u16string playerName;
    std::u16string avatarPicture;
    std::int32_t day = 0;
    SystemTime time;
};

// The file name of a save in the data folder ("%s.sav"). A name that is empty, holds '/' or '\\',
// or is "." or "..", is refused with the save page's "empty name" error.
std::u16string SaveFileName(std::u16string_view name);
// True when a typed save name may be used: not empty, no separators, not "." or "..", and short
// enough to be a file name.
bool IsValidSaveName(std::u16string_view name);
