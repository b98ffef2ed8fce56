// The player's settings in the settings store: first start, partial keys, and saves that fail.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/app/GameSettings.h"
#include "platform/SettingsStore.h"
#include "support/TempDir.h"

namespace {

// Checks how settings travel between a GameSettings object and the store, which lies in a
// temporary folder named by KORV_CONFIG_DIR. The variable has to be set before the first Load and
// is removed after each test. Tests either write the store's text file by hand and load it, or
// save from one object and read the result through a second object or the store's own key, so that
// values left in memory cannot pass for stored ones.
class GameSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { setenv("KORV_CONFIG_DIR", dir_.Path().c_str(), 1); }
    void TearDown() override { unsetenv("KORV_CONFIG_DIR"); }

    TempDir dir_;
};

TEST_F(GameSettingsTest, FirstStartWritesTheDefaults)
{
    GameSettings settings;
    EXPECT_EQ(GameSettings::Instance(), &settings);
    // Creating the object reads nothing: the volume is 0 until Load finds no key, takes the
    // defaults and writes them.
    EXPECT_EQ(settings.musicVolume, 0) << "before Load, the constructor's values";
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.musicVolume, 100);
    EXPECT_EQ(settings.soundVolume, 65);
    EXPECT_EQ(settings.shadowDetail, 1);
    EXPECT_EQ(settings.language, u"eng.lang");

    const auto key = platform::SettingsKey::Open(GameSettings::kKeyName);
    ASSERT_TRUE(key.has_value());
    // The names are compared exactly as spelt here, "Volumn" included. Respelling one would leave
    // the values that players have already stored under it unread.
    for (const char* name :
         {"MusicVolumn", "SoundVolumn", "MusicOn", "SoundOn", "Autosaved", "FirstRun", "TextureDetail",
          "WorldDetail", "ShadowDetail", "VSynch", "Video", "FourC1", "FourC2", "FourC3", "FourC4"})
        EXPECT_TRUE(key->GetDword(name).has_value()) << name;
    EXPECT_EQ(key->GetString("PlayerName"), u"");
    EXPECT_EQ(key->GetString("Language"), u"eng.lang");
}

TEST_F(GameSettingsTest, RoundTripsEveryStoredField)
{
    {
        // The inner scope destroys the first object before the second is made, so the values
        // checked below can only come from the store.
        GameSettings settings;
        settings.Load();
        settings.musicVolume = 33;
        settings.soundOn = false;
        settings.firstRun = false;
        // The store is a text file with one value per line, so a line break inside a name must not
        // split its entry. The accented letter checks text beyond ASCII.
        settings.playerName = u"Don Caf\u00E9\nline";
        settings.worldDetail = 2;
        // Numbers are stored as dwords, so the -2 checks that the sign survives the way there and
        // back.
        settings.storedNumbers = {1, -2, 3, 4};
        settings.scriptTrace = true;
        ASSERT_TRUE(settings.Save());
    }
    GameSettings settings;
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.musicVolume, 33);
    EXPECT_FALSE(settings.soundOn);
    EXPECT_FALSE(settings.firstRun);
    EXPECT_EQ(settings.playerName, u"Don Caf\u00E9\nline");
    EXPECT_EQ(settings.worldDetail, 2);
    EXPECT_EQ(settings.storedNumbers, (std::array<std::int32_t, 4>{1, -2, 3, 4}));
    EXPECT_FALSE(settings.scriptTrace) << "the trace switch is never stored";
}

TEST_F(GameSettingsTest, MissingValuesLeaveTheirFields)
{
    // Three values only. Fields without a value keep what the constructor gave them, not the
    // first-start defaults: the sound volume stays 0 rather than 65, and the language stays empty.
    dir_.Write("Korvane.settings", "dword MusicVolumn 40\nsz PlayerName \ndword SoundOn 7\n");
    GameSettings settings;
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.musicVolume, 40);
    EXPECT_EQ(settings.playerName, u"");
    EXPECT_TRUE(settings.soundOn) << "any value but 0 is on";
    EXPECT_TRUE(settings.videos) << "a key without Video leaves videos on";
    EXPECT_EQ(settings.soundVolume, 0);
    EXPECT_EQ(settings.language, u"");
}

TEST_F(GameSettingsTest, DamagedFileIsReplacedByTheDefaults)
{
    // A good line followed by junk, a value that is no number, an unknown type, and raw bytes. The
    // last needs its explicit length of 6, which takes in the literal's closing zero, because its
    // leading zero byte would otherwise end the string at once.
    const std::string damaged[] = {"dword MusicVolumn 40\ngarbage\n", "dword WorldDetail notanumber\n",
                                   "qword MusicVolumn 1\n", std::string("\x00\xFF\x01 x", 6)};
    for (const std::string& content : damaged) {
        dir_.Write("Korvane.settings", content);
        GameSettings settings;
        ASSERT_TRUE(settings.Load());
        // One bad line discards the whole file: the readable 40 of the first case gives way to the
        // default 100.
        EXPECT_EQ(settings.musicVolume, 100) << content;
        // Opened anew, to show that the file itself was rewritten and not just the fields in
        // memory.
        EXPECT_FALSE(platform::SettingsKey::Open(GameSettings::kKeyName)->Damaged());
    }
}

TEST_F(GameSettingsTest, LongNamesAreKeptToTheirCapacity)
{
    {
        GameSettings settings;
        settings.Load();
        // 255 accented letters take 510 bytes in UTF-8 and still come back whole, so the capacity
        // counts UTF-16 units, not bytes. The language, at 300, is cut to 255.
        settings.playerName = std::u16string(255, u'\u00E9');
        settings.language = std::u16string(300, u'x');
        ASSERT_TRUE(settings.Save());
    }
    GameSettings settings;
    settings.Load();
    EXPECT_EQ(settings.playerName, std::u16string(255, u'\u00E9'));
    EXPECT_EQ(settings.language, std::u16string(255, u'x'));
}

TEST_F(GameSettingsTest, SavingWithADeletedKeyKeepsThePlayersOptions)
{
    GameSettings settings;
    settings.Load();
    settings.musicVolume = 12;
    // The key disappears while the settings are in memory. Save has to make it again from the
    // current fields; falling back to the defaults would turn the 12 into 100.
    ASSERT_TRUE(platform::SettingsKey::Delete(GameSettings::kKeyName));
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(settings.musicVolume, 12);
    EXPECT_EQ(platform::SettingsKey::Open(GameSettings::kKeyName)->GetDword("MusicVolumn"), 12u);
}

TEST_F(GameSettingsTest, SaveReportsAStoreThatCannotBeWritten)
{
    GameSettings settings;
    settings.Load();
    settings.musicVolume = 12;
    // A config folder below a plain file can never be made, whoever runs the test.
    const auto blocker = dir_.Write("blocker", "x");
    setenv("KORV_CONFIG_DIR", (blocker / "korvane").c_str(), 1);
    EXPECT_FALSE(settings.Save());
    // A failed save leaves the player's value in memory untouched.
    EXPECT_EQ(settings.musicVolume, 12);
    EXPECT_FALSE(settings.Load()) << "Load falls back to ResetAndCreate, which fails too";
}

} // namespace
