// A throw-away data root with small pictures, fonts and cursor files, and an engine on a
// recording device over it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/graphic/Engine.h"
#include "framework/graphic/Font.h"
#include "platform/Paths.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/RecordingDevice.h"

namespace testdata {

// The test font: glyph g is 4 + g % 3 pixels wide, the picture 16 pixels high.
constexpr int kFontHeight = 16;
inline int GlyphWidth(int g)
{
    return 4 + g % 3;
}
// Sums the widths of the glyphs before g, so GlyphLeft(3) is 4 + 5 + 6 = 15. Passing the glyph
// count gives the width of the whole picture, which is how WriteFont sizes it.
inline int GlyphLeft(int g)
{
    int x = 0;
    for (int i = 0; i < g; ++i)
        x += GlyphWidth(i);
    return x;
}
// Glyph 0 stands for '!' (33), so c must be '!' or a later character. 'A' is 65, glyph 32, and 32
// % 3 = 2 makes it 6 pixels wide; 'B' is 4 and 'C' is 5.
inline int CharWidth(char c)
{
    return GlyphWidth(c - 33);
}

inline std::filesystem::path MakeRoot(const std::string& name)
{
    const auto root =
        std::filesystem::temp_directory_path() / ("korv-gfx-" + std::to_string(::getpid()) + "-" + name);
    // The process id in the name keeps test processes running side by side apart. What an earlier
    // run left under the same name is removed, so each test starts with empty folders.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Font");
    std::filesystem::create_directories(root / "menu");
    return root;
}

inline void WritePicture(const std::filesystem::path& path, int width, int height, std::uint32_t argb)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * height, argb);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(platform::gfx::WritePng(path, width, height, pixels)) << path;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stores the value low byte first whatever the host's byte order: 12345 (0x3039) becomes 39 30 00
// 00. The four bytes from at on must already exist, as the vector is not grown.
inline void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(std::uint32_t(value) >> (8 * i));
}

// A ".font" file whose glyph picture is white glyph cells on transparent.
inline void WriteFont(const std::filesystem::path& root, const std::string& fontName,
                      const std::string& pictureName)
{
    // The zero fill ends the picture name, which starts at offset 0 and must stay shorter than 256
    // bytes, where the table of left edges begins.
    std::vector<std::uint8_t> bytes(graphic::kFontFileSize, 0);
    std::copy(pictureName.begin(), pictureName.end(), bytes.begin());
    // The table has one entry more than there are glyphs; the last one is the right edge of the
    // last glyph.
    for (int g = 0; g <= graphic::kGlyphCount; ++g)
        PutInt32(bytes, 256 + 4 * std::size_t(g), GlyphLeft(g));
    WriteBytes(root / "Font" / fontName, bytes);
    const int width = GlyphLeft(graphic::kGlyphCount);
    std::vector<std::uint32_t> pixels(std::size_t(width) * kFontHeight, 0x00FFFFFF);
    for (int g = 0; g < graphic::kGlyphCount; ++g)
        for (int y = 2; y < kFontHeight - 2; ++y)
            for (int x = GlyphLeft(g); x < GlyphLeft(g) + GlyphWidth(g) - 1; ++x)
                pixels[std::size_t(y) * width + x] = 0xFFFFFFFF;
    ASSERT_TRUE(platform::gfx::WritePng(root / "Font" / pictureName, width, kFontHeight, pixels));
}

inline std::vector<std::uint8_t> CursorRecord(const std::string& path, int hotX, int hotY)
{
    std::vector<std::uint8_t> record(280, 0);
    std::copy(path.begin(), path.end(), record.begin());
    PutInt32(record, 260, hotX);
    PutInt32(record, 264, hotY);
    PutInt32(record, 268, 12345);
    return record;
}

// A data root with the default font, and an engine on a recording device over it.
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeRoot(::testing::UnitTest::GetInstance()->current_test_info()->name());
        platform::SetDataRoot(root);
        WriteFont(root, "normal_eng.font", "normal_eng.png");
        // The data root and the default font are in place before the engine exists.
        engine = std::make_unique<graphic::Engine>();
        auto recording = std::make_unique<platform::gfx::RecordingDevice>();
        // The raw pointer is taken before ownership moves to the engine, so that tests can still
        // change and inspect the device.
        device = recording.get();
        ConfigureDevice(*device);
        engine->UseDevice(std::move(recording));
        // Forgets the calls made while the engine took the device, so that a test counts only its
        // own.
        device->calls.clear();
    }

    void TearDown() override
    {
        // Destroys the engine before its files go; device must not be used after this.
        engine.reset();
        std::filesystem::remove_all(root);
    }

    // Runs before the engine receives the device, so a derived fixture can change what the engine
    // will find there.
    virtual void ConfigureDevice(platform::gfx::RecordingDevice&) {}

    std::vector<const platform::gfx::RecordedCall*> Draws() const
    {
        return device->CallsOf(platform::gfx::RecordedCall::Kind::Draw);
    }

    std::filesystem::path root;
    std::unique_ptr<graphic::Engine> engine;
    platform::gfx::RecordingDevice* device = nullptr;
};

// A screen rectangle drawn as two triangles (top-left, top-right, bottom-left), (top-right,
// bottom-right, bottom-left): each corner's (x, y, u, v), at depth 0 with one colour.
inline void ExpectQuad(const platform::gfx::RecordedCall& draw, const float (&expected)[6][4],
                       std::uint32_t diffuse)
{
    EXPECT_EQ(draw.primitive, platform::gfx::PrimitiveType::TriangleList);
    EXPECT_EQ(draw.primitiveCount, 2);
    // Must stop here on a mismatch, since the loop below indexes six vertices.
    ASSERT_EQ(draw.vertices.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const auto& v = draw.vertices[std::size_t(i)];
        EXPECT_FLOAT_EQ(v.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v.y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v.u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v.v, expected[i][3]) << i;
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.diffuse, diffuse);
    }
}

} // namespace testdata
