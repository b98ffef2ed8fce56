// The path resolver, folder listings, confined paths, atomic files and the private folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the path, folder and file helpers against real files in temporary folders. The path tests
// share this fixture, which fills a folder and makes it the data root, so the game paths they pass
// are relative to it; the other tests make their own folder or need none. Several tests walk a
// table of cases and put the case's input in the failure message. The user-folder test steers its
// subject through environment variables of the whole process and unsets them at its end.
class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mixed case here is what the lookups must cope with: on a case-sensitive file system
        // the spellings used below would not open these files directly.
        dir_.Write("GameData/Cities/Tutorial.act", "a");
        dir_.Write("menu/DialogBoxBk.pic", "b");
        dir_.Write("music/default_1.mp3", "c");
        dir_.Write("music/Alpha_3.MP3", "d");
        dir_.Write("music/beta.wav", "e");
        dir_.Write("music/notes.txt", "f");
        // A folder whose name matches *.mp3. The listings below do not expect it, so it shows that
        // only files are listed.
        fs::create_directory(dir_ / "music/sub.mp3");
        platform::SetDataRoot(dir_.Path());
    }
    // The root is set outside the fixture and outlasts it, so it goes back to the current folder
    // before dir_ is destroyed.
    void TearDown() override { platform::SetDataRoot("."); }

    TempDir dir_;
};

TEST_F(PathsTest, FindsEachPartWithoutRegardToCase)
{
    struct Case
    {
        const char* gamePath;
        const char* expected;
    };
    // Both kinds of slash separate parts. Parts that exist take their spelling on disk; from the
    // first missing part on, the given spelling stays, so a path for a new file can be resolved
    // too.
    const Case cases[] = {
        {"GameData\\Cities\\Tutorial.act", "GameData/Cities/Tutorial.act"},
        {"gamedata\\CITIES\\tutorial.ACT", "GameData/Cities/Tutorial.act"},
        {"MENU/dialogboxbk.pic", "menu/DialogBoxBk.pic"},
        {"menu\\New\\file.pic", "menu/New/file.pic"},
        {"Missing\\Dir\\X", "Missing/Dir/X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ResolvePath(std::string_view(c.gamePath)), dir_ / c.expected) << c.gamePath;
    EXPECT_EQ(platform::ResolvePath(std::u16string_view(u"Menu\\DialogBoxBk.PIC")),
              dir_ / "menu/DialogBoxBk.pic");
}

TEST_F(PathsTest, ListsMatchingFilesSortedWithoutRegardToCase)
{
    // Case is ignored in the folder's name and in the pattern: MUSIC finds music, and *.mp3 finds
    // Alpha_3.MP3.
    EXPECT_EQ(platform::ListFolder("MUSIC", "*.mp3"),
              (std::vector<std::string>{"Alpha_3.MP3", "default_1.mp3"}));
    EXPECT_EQ(platform::ListFolder("music", "*"),
              (std::vector<std::string>{"Alpha_3.MP3", "beta.wav", "default_1.mp3", "notes.txt"}));
    EXPECT_TRUE(platform::ListFolder("nowhere", "*").empty());
}

TEST(Wildcard, Matches)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A pattern must cover the whole name, so *.mp3 does not match a.mp3.txt. "*a*b" needs
    // backtracking: the second star first stops at the b at index 5, finds more text after it, and
    // must stretch to the b at index 7.
    const Case cases[] = {
        {"env_*.wav", "env_rain.WAV", true},
        {"env_*.wav", "envrain.wav", false},
        {"*", "", true},
        {"?.x", "a.x", true},
        {"?.x", "ab.x", false},
        {"*a*b", "xxaxxbxb", true},
        {"*.mp3", "a.mp3.txt", false},
        {"", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(ConfinedPath, RefusesWhatLeavesTheRoot)
{
    struct Case
    {
        const char* path;
        bool confined;
    };
    // Backslashes separate parts here as well. "a/../../b" steps back to the root and then above
    // it, while the dots in "a..b" are just part of a name.
    const Case cases[] = {
        {"GameData\\Avatar\\a.pic", true},
        {"..\\secret", false},
        {"a/../../b", false},
        {"/etc/passwd", false},
        {"\\x", false},
        {"C:\\x", false},
        {"", false},
        {"a..b", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsConfinedPath(c.path), c.confined) << c.path;
}

TEST(AtomicFile, ReplacesTheTargetOnlyOnCommit)
{
    TempDir dir;
    const fs::path target = dir.Write("save.sav", "old");
    {
        // This scope ends without a commit, so the destructor has to drop the new bytes and leave
        // the old save in place.
        platform::AtomicFile file;
        ASSERT_TRUE(file.Open(target));
        file.Write("new!", 4);
        EXPECT_EQ(TempDir::Read(target), "old");
    }
    EXPECT_EQ(TempDir::Read(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1) << "the temporary file is gone";

    const std::uint8_t bytes[] = {'n', 'e', 'w'};
    ASSERT_TRUE(platform::WriteWholeFileAtomically(target, bytes));
    EXPECT_EQ(TempDir::Read(target), "new");
    // Missing parent folders are not created; the write reports failure instead.
    EXPECT_FALSE(platform::WriteWholeFileAtomically(dir / "no/such/folder/x", bytes));
    EXPECT_EQ(platform::ReadWholeFile(target).value(), std::vector<std::uint8_t>({'n', 'e', 'w'}));
    EXPECT_FALSE(platform::ReadWholeFile(dir / "missing").has_value());
}

TEST(UserFolders, ArePrivateAndRedirectable)
{
    TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // An inherited KORV_SAVE_DIR would win over the XDG folder, as the override below shows, and
    // spoil the first expectations.
    unsetenv("KORV_SAVE_DIR");
    unsetenv("KORV_CONFIG_DIR");
    const fs::path saves = platform::SaveFolder("Korvane");
    const fs::path config = platform::ConfigFolder();
    EXPECT_EQ(saves, dir / "data/Omrilo/Korvane");
    EXPECT_EQ(config, dir / "config/korvane");
    // The parent of the save folder is checked too, since each level created on the way must be
    // private. The mask drops the file-type bits and leaves the permissions, where 0700 means
    // owner only.
    for (const fs::path& folder : {saves, saves.parent_path(), config}) {
        struct stat info
        {
        };
        ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    setenv("KORV_SAVE_DIR", (dir / "override").c_str(), 1);
    // The override is used as it stands, with no game name appended.
    EXPECT_EQ(platform::SaveFolder("Korvane"), dir / "override");
    unsetenv("KORV_SAVE_DIR");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace

// A FIFO or a device where a file belongs is refused at once: opening one for reading would wait
// for a writer for ever.
TEST(OpenForReading, RefusesEverythingButARegularFile)
{
    TempDir dir;
    dir.Write("plain.txt", "text");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    struct Case
    {
        std::filesystem::path path;
        bool opens;
    };
    // /dev/zero opens without waiting but would never reach an end if read whole.
    const Case cases[] = {
        {dir / "plain.txt", true}, {dir / "pipe", false},    {dir / "folder", false},
        {"/dev/zero", false},      {dir / "missing", false},
    };
    for (const Case& c : cases) {
        std::FILE* file = platform::OpenForReading(c.path);
        EXPECT_EQ(file != nullptr, c.opens) << c.path;
        if (file)
            std::fclose(file);
        EXPECT_EQ(platform::ReadWholeFile(c.path).has_value(), c.opens) << c.path;
    }
}
