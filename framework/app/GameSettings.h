// The player's settings, kept in the settings store under the key "Korvane".
#pragma once

#include <array>
#include <cstdint>
#include <string>

// One instance, made by the application at start-up; read once, written when the options are
// applied or a new game starts.
class GameSettings
{
public:
    GameSettings();
    ~GameSettings();
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    // The instance made last; nullptr before the first.
    static GameSettings* Instance();

    // Reads every stored value into its field; a missing or damaged key is replaced by the defaults.
    bool Load();
    // Writes every value. A key that cannot be opened is created with the current values; false
    // (and the options kept) when the store cannot be written at all.
    bool Save();
    // Sets the defaults and writes them to a newly created key.
    bool ResetAndCreate();

    static constexpr std::size_t kTextCapacity = 255;
    static constexpr const char* kKeyName = "Korvane";

    std::int32_t musicVolume = 0;
    std::int32_t soundVolume = 0;
    bool musicOn = true;
    bool soundOn = true;
    bool autosave = true;
    float mapScrollSpeed = 0.1f;
    std::u16string playerName;
    std::u16string language;
    bool firstRun = true;
    std::int32_t textureDetail = 0;
    std::int32_t worldDetail = 0;
    std::int32_t shadowDetail = 0;
    bool postProcessing = true;
    bool scriptTrace = false;
    bool videos = true;
    std::array<std::int32_t, 4> storedNumbers{};

private:
    bool WriteAll();
};
