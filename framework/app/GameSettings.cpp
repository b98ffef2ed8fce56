// Reading and writing the player's settings.
#include "framework/app/GameSettings.h"

#include <cstdio>

#include "core/StringTable.h"
#include "platform/SettingsStore.h"

namespace {

GameSettings* gInstance = nullptr;

const char* const kStoredNumberNames[4] = {"FourC1", "FourC2", "FourC3", "FourC4"};

void ReadNumber(const platform::SettingsKey& key, const char* name, std::int32_t& field)
{
    if (auto value = key.GetDword(name))
        field = static_cast<std::int32_t>(*value);
}

void ReadSwitch(const platform::SettingsKey& key, const char* name, bool& field)
{
    if (auto value = key.GetDword(name))
        field = *value != 0;
}

void ReadText(const platform::SettingsKey& key, const char* name, std::u16string& field)
{
    if (auto value = key.GetString(name))
        field = value->substr(0, GameSettings::kTextCapacity);
}

} // namespace

GameSettings::GameSettings() : playerName(StringTable::Instance().Get(2))
{
    gInstance = this;
}

GameSettings::~GameSettings()
{
    if (gInstance == this)
        gInstance = nullptr;
}

GameSettings* GameSettings::Instance()
{
    return gInstance;
}

bool GameSettings::Load()
{
    const auto key = platform::SettingsKey::Open(kKeyName);
    if (!key)
        return ResetAndCreate();
    if (key->Damaged()) {
        // Settings start before the console exists, so the word goes to standard error.
        std::fprintf(stderr, "korvane: the settings file %s is damaged; the defaults replace it\n",
                     platform::SettingsKey::PathOf(kKeyName).c_str());
        return ResetAndCreate();
    }
    ReadNumber(*key, "MusicVolumn", musicVolume);
    ReadNumber(*key, "SoundVolumn", soundVolume);
    ReadSwitch(*key, "MusicOn", musicOn);
    ReadSwitch(*key, "SoundOn", soundOn);
    ReadSwitch(*key, "Autosaved", autosave);
    ReadSwitch(*key, "FirstRun", firstRun);
    ReadNumber(*key, "TextureDetail", textureDetail);
    ReadNumber(*key, "WorldDetail", worldDetail);
    ReadNumber(*key, "ShadowDetail", shadowDetail);
    ReadText(*key, "PlayerName", playerName);
    ReadSwitch(*key, "VSynch", postProcessing);
    ReadSwitch(*key, "Video", videos);
    ReadText(*key, "Language", language);
    for (int i = 0; i < 4; ++i)
        ReadNumber(*key, kStoredNumberNames[i], storedNumbers[i]);
    return true;
}

bool GameSettings::Save()
{
    return WriteAll();
}

bool GameSettings::ResetAndCreate()
{
    musicVolume = 100;
    soundVolume = 65;
    musicOn = soundOn = autosave = true;
    textureDetail = 0;
    worldDetail = 0;
    shadowDetail = 1;
    postProcessing = true;
    videos = true;
    storedNumbers = {};
    language = u"eng.lang";
    return WriteAll();
}

bool GameSettings::WriteAll()
{
    auto key = platform::SettingsKey::Create(kKeyName);
    if (!key)
        return false;
    key->SetDword("MusicVolumn", static_cast<std::uint32_t>(musicVolume));
    key->SetDword("SoundVolumn", static_cast<std::uint32_t>(soundVolume));
    key->SetDword("MusicOn", musicOn);
    key->SetDword("SoundOn", soundOn);
    key->SetDword("Autosaved", autosave);
    key->SetDword("FirstRun", firstRun);
    key->SetDword("TextureDetail", static_cast<std::uint32_t>(textureDetail));
    key->SetDword("WorldDetail", static_cast<std::uint32_t>(worldDetail));
    key->SetDword("ShadowDetail", static_cast<std::uint32_t>(shadowDetail));
    key->SetString("PlayerName", playerName.substr(0, kTextCapacity));
    key->SetDword("VSynch", postProcessing);
    key->SetDword("Video", videos);
    key->SetString("Language", language.substr(0, kTextCapacity));
    for (int i = 0; i < 4; ++i)
        key->SetDword(kStoredNumberNames[i], static_cast<std::uint32_t>(storedNumbers[i]));
    return key->Flush();
}
