// Record files: exact bytes written, round trips, malformed files and saves that fail half-way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "core/BackgroundCommit.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "support/TempDir.h"

namespace {

// Checks the record format from both sides: what FileWriter produces is compared with literal
// bytes, and FileLoader is fed hand-made files built with the same helper. A file is an eight-byte
// header naming its kind, then fields made of a four-byte tag and a payload, and the writer cases,
// the round trip and the damaged files all rest on that layout. Later tests cover when the target
// changes: Close or a waited-for background commit replaces it, while an abandoned or interrupted
// write keeps the previous file. The last test checks where saved games are placed.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// What opening a file as "SAVE" writes before any field; the "nothing" case below checks it alone.
const std::string kSaveHeader = Bytes({0x46, 0x49, 0x4F, 0x53, 0x41, 0x56, 0x45, 0x00});

TEST(RecordFileWriter, FieldsHaveTheirExactBytes)
{
    struct Case
    {
        const char* name;
        // A plain function pointer works because the lambdas capture nothing; a case that needs a
        // capture would not convert.
        void (*write)(kfile::FileWriter&);
        std::string bytes;
    };
    // Numbers are stored low byte first: -2 is FE FF FF FF, and 1.0f, whose bits are 0x3F800000,
    // is 00 00 80 3F. Text is stored with a byte count and one byte per character, so the euro
    // sign becomes 0x80 and a character outside the code page becomes '?'.
    const Case cases[] = {
        {"nothing", [](kfile::FileWriter&) {}, ""},
        {"int 1", [](kfile::FileWriter& w) { w.WriteInt(1); }, Bytes({0x6E, 0, 0, 0, 1, 0, 0, 0})},
        {"int -2", [](kfile::FileWriter& w) { w.WriteInt(-2); },
         Bytes({0x6E, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
        {"float 1.0", [](kfile::FileWriter& w) { w.WriteFloat(1.0f); },
         Bytes({0x66, 0, 0, 0, 0, 0, 0x80, 0x3F})},
        {"text ab", [](kfile::FileWriter& w) { w.WriteString(u"ab"); },
         Bytes({0x73, 0, 0, 0, 2, 0, 0, 0, 0x61, 0x62})},
        {"empty text", [](kfile::FileWriter& w) { w.WriteString(u""); }, Bytes({0x73, 0, 0, 0, 0, 0, 0, 0})},
        {"code page text", [](kfile::FileWriter& w) { w.WriteString(u"\u00E9\u20AC\u4E00"); },
         Bytes({0x73, 0, 0, 0, 3, 0, 0, 0, 0xE9, 0x80, '?'})},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The same path serves each case, so a longer file must leave no tail behind: "text ab"
        // gives 18 bytes and the "empty text" after it only 16.
        const auto path = dir / "out.sav";
        kfile::FileWriter writer;
        writer.Open(path, "SAVE");
        c.write(writer);
        writer.Close();
        EXPECT_EQ(TempDir::Read(path), kSaveHeader + c.bytes) << c.name;
    }
}

TEST(RecordFileWriter, ShortIdentifierIsZeroPadded)
{
    TempDir dir;
    kfile::FileWriter writer;
    writer.Open(dir / "a", "AB");
    writer.Close();
    // Three bytes of FIO, two of identifier and three zeros keep the header at eight bytes, so
    // fields start at the same offset whatever the identifier's length.
    EXPECT_EQ(TempDir::Read(dir / "a"), Bytes({'F', 'I', 'O', 'A', 'B', 0, 0, 0}));
}

TEST(RecordFileLoader, RoundTripsEveryFieldKind)
{
    TempDir dir;
    const auto path = dir / "round.act";
    {
        kfile::FileWriter writer;
        writer.Open(path, "ACTF");
        // The lowest int is spelled as a subtraction because 2147483648 does not fit an int
        // literal before the minus is applied.
        writer.WriteInt(-2147483647 - 1);
        writer.WriteFloat(-0.25f);
        // These characters exist in the one-byte code page, so they survive the trip; one outside
        // it would come back as '?'.
        writer.WriteString(u"Caf\u00E9 \u201Cquoted\u201D");
        // An empty text still has its tag and length, and the 7 after it shows that reading it
        // leaves the loader at the next field.
        writer.WriteString(u"");
        writer.WriteInt(7);
        writer.Close();
    }
    kfile::FileLoader loader;
    loader.Open(path, "ACTF");
    EXPECT_EQ(loader.ReadInt(), -2147483647 - 1);
    EXPECT_EQ(loader.ReadFloat(), -0.25f);
    EXPECT_EQ(loader.ReadString(), u"Caf\u00E9 \u201Cquoted\u201D");
    EXPECT_EQ(loader.ReadString(), u"");
    EXPECT_EQ(loader.ReadInt(), 7);
    EXPECT_EQ(loader.Remaining(), 0u);
}

// Turns a thrown Exception into one comparable text: the description, then " | " and the
// parameters if there are any. An action that does not throw gives "(no error)", so a missing
// failure shows up as an ordinary mismatch. Exceptions of other types pass through.
std::u16string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.Description() + (error.Parameters() ? u" | " + *error.Parameters() : u"");
    }
    return u"(no error)";
}

TEST(RecordFileLoader, MalformedFilesGiveTheirErrors)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        void (*read)(kfile::FileLoader&);
        std::u16string error;
    };
    const std::u16string kFieldType = u"Field type read from disk is different from field type requested";
    // A tag that is missing or incomplete counts as the wrong field type. Once the tag matches, a
    // short number or length gives the read error: with six bytes after the header, the tag takes
    // four and leaves 2 of the 4 wanted. A text length is compared with the bytes left before a
    // buffer is made, so 2147483647 is refused with 1 byte left.
    const Case cases[] = {
        {"text where an int is", kSaveHeader + Bytes({0x73, 0, 0, 0, 0, 0, 0, 0}),
         [](kfile::FileLoader& l) { l.ReadInt(); }, kFieldType},
        {"past the end", kSaveHeader, [](kfile::FileLoader& l) { l.ReadInt(); }, kFieldType},
        {"tag cut short", kSaveHeader + Bytes({0x6E, 0}), [](kfile::FileLoader& l) { l.ReadInt(); },
         kFieldType},
        {"huge text length", kSaveHeader + Bytes({0x73, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
         [](kfile::FileLoader& l) { l.ReadString(); },
         u"Cannot allocate a string buffer to read text from file | Text Length: 2147483647<br>Bytes Left: "
         u"1"},
        {"text cut short", kSaveHeader + Bytes({0x73, 0, 0, 0, 5, 0, 0, 0, 'a', 'b'}),
         [](kfile::FileLoader& l) { l.ReadString(); },
         u"Cannot allocate a string buffer to read text from file | Text Length: 5<br>Bytes Left: 2"},
        // A value that the end of the file cuts short is a damaged file, not a value padded with zeros.
        {"int cut short", kSaveHeader + Bytes({0x6E, 0, 0, 0, 0x05, 0x01}),
         [](kfile::FileLoader& l) { l.ReadInt(); },
         u"File read operation fails | Bytes Wanted: 4<br>Bytes Left: 2"},
        {"float cut short", kSaveHeader + Bytes({0x66, 0, 0, 0, 0, 0, 0x80}),
         [](kfile::FileLoader& l) { l.ReadFloat(); },
         u"File read operation fails | Bytes Wanted: 4<br>Bytes Left: 3"},
        {"text length cut short", kSaveHeader + Bytes({0x73, 0, 0, 0, 2}),
         [](kfile::FileLoader& l) { l.ReadString(); },
         u"File read operation fails | Bytes Wanted: 4<br>Bytes Left: 1"},
        {"last field of a save cut short", kSaveHeader + Bytes({0x6E, 0, 0, 0, 7, 0, 0, 0, 0x6E, 0, 0, 0, 9}),
         [](kfile::FileLoader& l) {
             // This field is whole and must read without error, so the reported failure comes from
             // the second one, which has a tag and a single payload byte.
             l.ReadInt();
             l.ReadInt();
         },
         u"File read operation fails | Bytes Wanted: 4<br>Bytes Left: 1"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir.Write("bad.sav", c.bytes);
        kfile::FileLoader loader;
        // Stays outside ErrorOf because the headers here are valid; a failure to open must not
        // pass for the expected read error.
        loader.Open(path, "SAVE");
        EXPECT_EQ(ErrorOf([&] { c.read(loader); }), c.error) << c.name;
    }
}

TEST(RecordFileLoader, TextStopsAtItsFirstZeroByte)
{
    TempDir dir;
    // The text declares four bytes with a zero in second place. The result is cut to "a", yet all
    // four bytes must be consumed, or the int that follows would not be read as 9.
    const auto path = dir.Write("z.sav", kSaveHeader + Bytes({0x73, 0, 0, 0, 4, 0, 0, 0, 'a', 0, 'b', 'c'}) +
                                             Bytes({0x6E, 0, 0, 0, 9, 0, 0, 0}));
    kfile::FileLoader loader;
    loader.Open(path, "SAVE");
    EXPECT_EQ(loader.ReadString(), u"a");
    EXPECT_EQ(loader.ReadInt(), 9);
}

TEST(RecordFileLoader, RefusesFilesOfAnotherKindOrMissing)
{
    TempDir dir;
    const auto save = dir.Write("game.sav", kSaveHeader);
    // Two bytes are fewer than a header, and this must be reported as the wrong kind of file, not
    // as a failed read.
    const auto tiny = dir.Write("tiny", "FI");
    // One loader goes through all the refused opens, so each failure must leave it closed and
    // ready for the next attempt.
    kfile::FileLoader loader;
    EXPECT_EQ(ErrorOf([&] { loader.Open(save, "ACTF"); }),
              u"Current opened file is not the required file type | Required File Identifier: ACTF");
    EXPECT_FALSE(loader.IsOpen());
    EXPECT_EQ(ErrorOf([&] { loader.Open(tiny, "SAVE"); }),
              u"Current opened file is not the required file type | Required File Identifier: SAVE");
    EXPECT_EQ(ErrorOf([&] { loader.Open(dir / "missing.sav", "SAVE"); }),
              u"Cannot create a specific file. Access Denied");
    // A folder can be opened for reading on POSIX systems, so the loader has to turn it down
    // itself.
    EXPECT_EQ(ErrorOf([&] { loader.Open(dir.Path(), "SAVE"); }),
              u"Cannot create a specific file. Access Denied");
    // A FIFO named as a save is refused at once instead of waiting for a writer.
    ASSERT_EQ(mkfifo((dir / "pipe.sav").c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { loader.Open(dir / "pipe.sav", "SAVE"); }),
              u"Cannot create a specific file. Access Denied");
    // Looking only at the identifier must not wait on the pipe either; it gives an empty result
    // instead of an exception.
    EXPECT_FALSE(kfile::FileLoader::ReadIdentifier(dir / "pipe.sav"));
    // After the refusals no file is open, so a read has to fail; which error it gives is left
    // free.
    EXPECT_NE(ErrorOf([&] { loader.ReadInt(); }), u"(no error)");
}

TEST(RecordFileWriter, WriteBeforeOpenIsRefused)
{
    kfile::FileWriter writer;
    EXPECT_EQ(ErrorOf([&] { writer.WriteInt(1); }), u"File is not create yet to perform write operation");
}

TEST(RecordFileWriter, UnfinishedOrFailedWriteLeavesThePreviousFile)
{
    TempDir dir;
    const auto path = dir / "slot.sav";
    {
        kfile::FileWriter writer;
        writer.Open(path, "SAVE");
        writer.WriteInt(1);
        writer.Close();
    }
    // The finished file with the value 1 is the reference that both broken-off saves below must
    // leave untouched.
    const std::string good = TempDir::Read(path);
    try {
        kfile::FileWriter writer;
        writer.Open(path, "SAVE");
        writer.WriteInt(2);
        // Unwinding destroys the writer without Close, and the destructor must drop the unfinished
        // data, not commit it.
        throw std::runtime_error("the game failed half-way through its save");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(TempDir::Read(path), good);

    {
        kfile::FileWriter writer;
        writer.Open(path, "SAVE");
        writer.WriteInt(3);
        // Giving up explicitly must have the same effect as the exception above: the value 3 never
        // reaches slot.sav.
        writer.Abandon();
    }
    EXPECT_EQ(TempDir::Read(path), good);
    // No temporary file is left beside the save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // Made only after the entry count above, which would otherwise find two entries.
    const auto folder = dir / "locked";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root ignores the missing write permission and could create the file, so the check runs only
    // for ordinary users.
    if (geteuid() != 0) {
        kfile::FileWriter writer;
        EXPECT_EQ(ErrorOf([&] { writer.Open(folder / "x.sav", "SAVE"); }),
                  u"Cannot create a specific file. Access Denied");
    }
}

// A commit finished on another thread gives the bytes that Close gives, also for files larger
// than the writer's buffer, and the writer opens the next file as before.
TEST(RecordFileWriter, ACommitInTheBackgroundWritesWhatCloseWrites)
{
    TempDir dir;
    const auto write = [](kfile::FileWriter& writer, const std::filesystem::path& path) {
        writer.Open(path, "SAVE");
        // Each round writes 16 bytes, and every seventh adds the 7 characters of the name, which
        // comes to about 5.1 MB.
        for (int i = 0; i < 300'000; ++i) {
            writer.WriteInt(i);
            writer.WriteString(i % 7 == 0 ? u"CitName" : u"");
        }
    };
    kfile::FileWriter closed;
    write(closed, dir / "closed.sav");
    closed.Close();

    // The same writer is used for both files, so the second round shows that it can open again
    // after handing off the first.
    kfile::FileWriter writer;
    for (const char* name : {"first.sav", "second.sav"}) {
        SCOPED_TRACE(name);
        write(writer, dir / name);
        kfile::BackgroundCommit commit = writer.CloseInBackground();
        // Must hold however quickly the other thread finishes, so a commit counts as pending until
        // it has been waited for.
        EXPECT_TRUE(commit.Pending());
        commit.Wait();
        EXPECT_FALSE(commit.Pending());
        EXPECT_EQ(TempDir::Read(dir / name), TempDir::Read(dir / "closed.sav"));
    }
    // The three finished saves and nothing else, so the commits leave no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(DataPath, SavedGamesGoToThePrivateFolder)
{
    TempDir dir;
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    // KORV_SAVE_DIR also chooses the user data folder, so it is cleared to let XDG_DATA_HOME
    // decide the path.
    unsetenv("KORV_SAVE_DIR");
    const auto path = GetDataPath(u"slot1.sav");
    EXPECT_EQ(path, dir / "Omrilo" / "Korvane" / "slot1.sav");
    // The test creates neither folder itself, so GetDataPath must have made them by now.
    const auto perms = std::filesystem::status(dir / "Omrilo" / "Korvane").permissions();
    // The mask keeps the nine ordinary permission bits and drops set-id and sticky bits; what
    // remains must be 0700, with no access for group or others.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    unsetenv("XDG_DATA_HOME");
}

} // namespace
