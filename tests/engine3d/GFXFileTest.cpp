// Tagged binary files: round trips, and the errors of truncated, mistyped and absurd files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "MathTestData.h"
#include "engine3d/Excep.h"
#include "engine3d/GFXFile.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace {

// Builds tagged binary files with CGFXFileWriter, partly from raw bytes, and checks what
// CGFXFileLoader reads back or which error it reports. A file is the three letters GFX, a
// five-byte tag and then fields, each led by a four-byte type code. The reader has to ask for the
// fields in the order they were written, because a field is known only by its place and its code.
// Open writes the bytes into the temporary folder and opens them with the fixture's one loader,
// which the test then reads from.
class GFXFileTest : public ::testing::Test
{
protected:
    // Writes the writer's bytes (cut to `keep` bytes when asked) and opens them with the tag.
    void Open(const CGFXFileWriter& writer, std::string_view tag, std::size_t keep = SIZE_MAX)
    {
        const auto& bytes = writer.Bytes();
        const std::string data(bytes.begin(),
                               bytes.begin() + static_cast<std::ptrdiff_t>(std::min(keep, bytes.size())));
        loader.OpenRead(dir.Write("file.bin", data), tag);
    }

    // Gives the value low byte first, as the file stores it: Word(10) is 10, 0, 0, 0.
    static std::vector<std::uint8_t> Word(std::uint32_t value)
    {
        return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    }

    // The description of the CFileExcep that f throws (fails when it throws none).
    template <class F> std::u16string FileError(F f)
    {
        try {
            f();
        } catch (const CExcep& e) {
            EXPECT_EQ(e.GetCode(), 2);
            EXPECT_EQ(e.GetSource(), u"File Exception");
            return e.GetDescription();
        }
        // Marks the test as failed but lets it go on; the empty text then fails the caller's
        // comparison too.
        ADD_FAILURE() << "no file error";
        return {};
    }

    TempDir dir;
    CGFXFileLoader loader;
};

TEST_F(GFXFileTest, EveryFieldTypeRoundTrips)
{
    CGFXFileWriter writer("MAPF");
    D3DXMATRIX m;
    // Each cell gets its own value, cell [1][2] being 6.5, so a transposed matrix would show.
    // Halves are exact in a float, which allows the plain equality check later.
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = static_cast<float>(i) + 0.5f;
    // A zero in the middle shows that a block goes by its length and does not end at a zero as
    // text does.
    const std::vector<std::uint8_t> block = {1, 2, 3, 0, 255};
    writer.WriteInt(-7);
    writer.WriteFloat(2.25f);
    writer.WriteVector({1, -2, 3.5f});
    writer.WriteMatrix(m);
    // Letters outside ASCII show that the text survives the conversion to bytes and back.
    writer.WriteText(u"Caf\u00e9 K\u00f6rv");
    writer.WriteFileName(u"Terrain\\map.mpf");
    writer.WriteText(u"");
    writer.WriteBytes(block);

    // Header, tag, then 8 + 8 + 16 + 68 bytes of fixed fields.
    const auto& bytes = writer.Bytes();
    ASSERT_GE(bytes.size(), 8u + 100u);
    // The length 5 is given because the tag is padded with a zero, at which a plain literal would
    // end.
    EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 8), std::string("MAPF\0", 5));
    // An int field is its code 'n' in four bytes and then the value; -7 is 0xFFFFFFF9, low byte
    // first.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 8, bytes.begin() + 16),
              (std::vector<std::uint8_t>{'n', 0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF}));

    Open(writer, "MAPF");
    EXPECT_EQ(loader.FileTag(), "MAPF");
    EXPECT_EQ(loader.ReadInt(), -7);
    EXPECT_EQ(loader.ReadFloat(), 2.25f);
    D3DXVECTOR3 v;
    loader.ReadVector(v);
    EXPECT_EQ(v, D3DXVECTOR3(1, -2, 3.5f));
    D3DXMATRIX read;
    loader.ReadMatrix(read);
    EXPECT_EQ(read, m);
    EXPECT_EQ(loader.ReadText(), u"Caf\u00e9 K\u00f6rv");
    EXPECT_EQ(loader.ReadFileName(), u"Terrain\\map.mpf");
    EXPECT_EQ(loader.ReadText(), u"");
    // The length is read on its own so the caller can size its buffer before fetching the bytes.
    ASSERT_EQ(loader.ReadByteCount(), block.size());
    std::vector<std::uint8_t> got(block.size());
    loader.ReadBytes(got.data(), got.size());
    EXPECT_EQ(got, block);
    // Nothing left over means each read took exactly what its write had put down.
    EXPECT_EQ(loader.Remaining(), 0u);
}

TEST_F(GFXFileTest, OneFieldPastTheEndIsAFieldTypeError)
{
    CGFXFileWriter writer("LIGT");
    writer.WriteInt(3);
    Open(writer, "LIGT");
    EXPECT_EQ(loader.ReadInt(), 3);
    // At the end of the file there is no type code to read, and this counts as a wrong type, not
    // as a failed read.
    EXPECT_EQ(FileError([&] { loader.ReadInt(); }),
              u"Field type read from disk is different from field type requested");
    // The file stays open for its owner to close.
    EXPECT_TRUE(loader.IsOpen());
    loader.Close();
    EXPECT_FALSE(loader.IsOpen());
}

TEST_F(GFXFileTest, WrongFieldTypeFailsBehindTheTypeCode)
{
    CGFXFileWriter writer("PARMF");
    writer.WriteInt(5);
    Open(writer, "PARMF");
    EXPECT_EQ(FileError([&] { loader.ReadFloat(); }),
              u"Field type read from disk is different from field type requested");
    // The code has already been consumed and only the value's four bytes remain, so the field
    // cannot be asked for again with the right type.
    EXPECT_EQ(loader.Remaining(), 4u);
}

TEST_F(GFXFileTest, TextEndsAtItsFirstZeroByte)
{
    CGFXFileWriter writer("DMSXX");
    const std::vector<std::uint8_t> text = {'a', 'b', 0, 'c'};
    // Written piece by piece to get a zero inside the text: the code, a length of 4, then the four
    // bytes.
    writer.WriteRaw(Word(gfxfile::kText));
    writer.WriteRaw(Word(4));
    writer.WriteRaw(text);
    writer.WriteInt(9);
    Open(writer, "DMSXX");
    EXPECT_EQ(loader.ReadText(), u"ab");
    // Works only because ReadText consumed all four bytes, though it returned just two letters.
    EXPECT_EQ(loader.ReadInt(), 9);
}

TEST_F(GFXFileTest, TruncatedAndAbsurdFieldsAreRefused)
{
    CGFXFileWriter full("MAPF");
    full.WriteInt(1);
    full.WriteMatrix(Identity());
    // Eight bytes of header and tag, then eight for the int field: the fields before the damage
    // end at byte 16.
    const std::size_t intEnd = 8 + 8;

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> tail; // bytes after a complete 'n' field
        std::function<void(CGFXFileLoader&)> read;
        std::u16string error;
    };
    auto cat = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // What is missing decides the message. A broken type code is a wrong type, and a missing value
    // is a failed read. A text or file name longer than the rest of the file is refused as a
    // buffer that cannot be allocated, be it 0xFFFFFFF0 bytes or 10 with two left. A block of 100
    // with four bytes behind it reports a failed read instead.
    const std::vector<Case> cases = {
        {"matrix cut short", cat(Word('M'), {0, 0, 0x80, 0x3F}),
         [](CGFXFileLoader& l) {
             D3DXMATRIX m;
             l.ReadMatrix(m);
         },
         u"File read operation fails"},
        {"int value missing", Word('n'), [](CGFXFileLoader& l) { l.ReadInt(); },
         u"File read operation fails"},
        {"huge text length", cat(Word('s'), Word(0xFFFFFFF0u)), [](CGFXFileLoader& l) { l.ReadText(); },
         u"Cannot allocate a string buffer to read text from file"},
        {"file name longer than the file", cat(cat(Word('l'), Word(10)), {'a', 'b'}),
         [](CGFXFileLoader& l) { l.ReadFileName(); },
         u"Cannot allocate a string buffer to read file name from file"},
        {"block bytes missing", cat(cat(Word('b'), Word(100)), Word('b')),
         [](CGFXFileLoader& l) {
             std::vector<std::uint8_t> b(l.ReadByteCount());
             l.ReadBytes(b.data(), b.size());
         },
         u"File read operation fails"},
        {"partial type code",
         {'n', 0},
         [](CGFXFileLoader& l) { l.ReadInt(); },
         u"Field type read from disk is different from field type requested"},
        {"negative count",
         {},
         [](CGFXFileLoader& l) { l.CheckCount(-1, 4); },
         u"Field type read from disk is different from field type requested"},
        {"count beyond the file", cat(Word('n'), Word(1)), [](CGFXFileLoader& l) { l.CheckCount(2, 8); },
         u"Field type read from disk is different from field type requested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGFXFileWriter writer("MAPF");
        // Each file starts with the same intact int field, so the read that succeeds first shows
        // that only the tail is at fault.
        writer.WriteRaw(std::vector<std::uint8_t>(full.Bytes().begin() + 8, full.Bytes().begin() + intEnd));
        writer.WriteRaw(c.tail);
        Open(writer, "MAPF");
        EXPECT_EQ(loader.ReadInt(), 1);
        EXPECT_EQ(FileError([&] { c.read(loader); }), c.error);
    }
    CGFXFileWriter writer("MAPF");
    writer.WriteInt(1);
    Open(writer, "MAPF");
    // One element of 8 bytes exactly fills the 8 that remain, and a count of zero fits whatever
    // the element size.
    EXPECT_NO_THROW(loader.CheckCount(1, 8));
    EXPECT_NO_THROW(loader.CheckCount(0, 1000));
}

TEST_F(GFXFileTest, HeaderDecidesTheFileType)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string_view expected;
        bool accepted;
    };
    // The lengths are explicit to keep the closing zero of a four-letter tag. The scene tag
    // accepts its whole family, so DMS01 opens as DMSXX, while other tags have to match. A header
    // cut short or missing is a wrong type, not a failed read.
    const Case cases[] = {
        {"terrain", std::string("GFXMAPF\0", 8), "MAPF", true},
        {"light file as terrain", std::string("GFXLIGT\0", 8), "MAPF", false},
        {"scene family", std::string("GFXDMS01", 8), "DMSXX", true},
        {"scene tag itself", std::string("GFXDMSXX", 8), "DMSXX", true},
        {"particles as scene", std::string("GFXPARMF", 8), "DMSXX", false},
        {"header only in part", std::string("GFXMA", 5), "MAPF", false},
        {"empty file", std::string(), "MAPF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.Write("header.bin", c.bytes);
        if (c.accepted)
            EXPECT_NO_THROW(loader.OpenRead(path, c.expected));
        else
            EXPECT_EQ(FileError([&] { loader.OpenRead(path, c.expected); }),
                      u"Current opened file is not the required file type");
    }
}

TEST_F(GFXFileTest, MissingFileAndClosedReads)
{
    EXPECT_EQ(FileError([&] { loader.OpenRead(dir / "none.dms", gfxfile::kSceneTag); }),
              u"Cannot open a specific file");
    // A folder is no file to read and gives the same error as a missing one.
    EXPECT_EQ(FileError([&] { loader.OpenRead(dir.Path(), gfxfile::kSceneTag); }),
              u"Cannot open a specific file");
    char byte;
    // Neither failed open left a file behind, so reading reports a loader that is not open.
    EXPECT_EQ(FileError([&] { loader.Read(&byte, 1); }),
              u"File is not opened yet to perform write operation");

    // Game paths are found without regard to case under their folder.
    CGFXFileWriter writer("LIGT");
    writer.WriteInt(4);
    ASSERT_TRUE(writer.Save(dir / "Lights.LGT"));
    const std::u16string gamePath = platform::Utf8ToUtf16((dir.Path() / "lights.lgt").string());
    // The saved name is Lights.LGT and the one asked for lights.lgt, so the lookup has to bridge
    // the difference in case.
    loader.OpenRead(std::u16string_view(gamePath), gfxfile::kLightTag);
    EXPECT_EQ(loader.ReadInt(), 4);
}

} // namespace
