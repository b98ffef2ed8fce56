// Reading and writing the player's settings.
#include "framework/app/GameSettings.h"

#include <cstdio>
#include <variant>
#include <vector>

#include "core/StringTable.h"
#include "platform/SettingsStore.h"

namespace {

// Moves the player's settings between the fields of one object and a key in the settings store.
// StoredFields pairs each stored name with a pointer to its field, and both Load and WriteAll walk
// that list, so a new setting is added in one place. Load falls back to ResetAndCreate when the
// key is missing or damaged, and Save and ResetAndCreate both end in WriteAll. mapScrollSpeed and
// scriptTrace are not in the list, so this code does not store them.
GameSettings* gInstance = nullptr;

// One stored value: its name in the store and the field it fills.
struct StoredField
{
    const char* name;
    // The pointer's type decides the stored form: numbers and flags become dwords, text a string.
    // The pointers lead into the GameSettings given to StoredFields, which must outlive the list.
    std::variant<std::int32_t*, bool*, std::u16string*> field;
};

// The stored values in the order the store is written.
std::vector<StoredField> StoredFields(GameSettings& s)
{
    return {
        {"MusicVolumn", &s.musicVolume},
        {"SoundVolumn", &s.soundVolume},
        {"MusicOn", &s.musicOn},
        {"SoundOn", &s.soundOn},
        {"Autosaved", &s.autosave},
        {"FirstRun", &s.firstRun},
        {"TextureDetail", &s.textureDetail},
        {"WorldDetail", &s.worldDetail},
        {"ShadowDetail", &s.shadowDetail},
        {"PlayerName", &s.playerName},
        {"VSynch", &s.postProcessing},
        {"Video", &s.videos},
        {"Language", &s.language},
        {"FourC1", &s.storedNumbers[0]},
        {"FourC2", &s.storedNumbers[1]},
        {"FourC3", &s.storedNumbers[2]},
        {"FourC4", &s.storedNumbers[3]},
    };
}

// A value that is missing or of another kind leaves its field as it is.
void ReadField(const platform::SettingsKey& key, const StoredField& stored)
{
    if (auto* number = std::get_if<std::int32_t*>(&stored.field)) {
        // The store's numbers are unsigned, so a negative value travels as its bit pattern: -1 is
        // written as 4294967295 and comes back as -1.
        if (auto value = key.GetDword(stored.name))
            **number = static_cast<std::int32_t>(*value);
    } else if (auto* flag = std::get_if<bool*>(&stored.field)) {
        if (auto value = key.GetDword(stored.name))
            **flag = *value != 0;
    } else if (auto value = key.GetString(stored.name)) {
        *std::get<std::u16string*>(stored.field) = value->substr(0, GameSettings::kTextCapacity);
    }
}

void WriteField(platform::SettingsKey& key, const StoredField& stored)
{
    if (auto* number = std::get_if<std::int32_t*>(&stored.field))
        key.SetDword(stored.name, static_cast<std::uint32_t>(**number));
    else if (auto* flag = std::get_if<bool*>(&stored.field))
        key.SetDword(stored.name, **flag ? 1 : 0);
    else
        key.SetString(stored.name,
                      std::get<std::u16string*>(stored.field)->substr(0, GameSettings::kTextCapacity));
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
    for (const StoredField& stored : StoredFields(*this))
        ReadField(*key, stored);
    // True even if single values were absent; only the reset paths above can report a failed
    // write.
    return true;
}

bool GameSettings::Save()
{
    return WriteAll();
}

bool GameSettings::ResetAndCreate()
{
    // playerName and firstRun are not reset here, so WriteAll stores whatever they hold at this
    // point.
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
    for (const StoredField& stored : StoredFields(*this))
        WriteField(*key, stored);
    // Success is judged by the flush alone, after all values have been set.
    return key->Flush();
}
