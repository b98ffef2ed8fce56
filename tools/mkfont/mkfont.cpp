// mkfont: renders one row of 100 glyphs of a typeface, white on transparent, into a PNG and writes
// the 660-byte ".font" file that names it and gives every glyph's right edge.
//
//   mkfont --face FILE.ttf --pixels N --out DIR --name BASE [--chars FILE]
//
// Without --chars glyph g is the character of code g + 33 (the order the English fonts are read
// in); with it, the file's characters in order (UTF-16LE with a byte-order mark, or UTF-8).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gfx/GlyphRasterizer.h"
#include "platform/gfx/Picture.h"

namespace {

constexpr int kGlyphs = 100;
constexpr std::size_t kNameSize = 256;

int Usage()
{
    std::fprintf(stderr, "usage: mkfont --face FILE.ttf --pixels N --out DIR --name BASE [--chars FILE]\n");
    return 2;
}

// An empty file and an unreadable one both give an empty string; ok tells them apart.
std::u16string ReadCharacters(const std::filesystem::path& path, bool& ok)
{
    const auto bytes = platform::ReadWholeFile(path);
    ok = bytes.has_value();
    if (!bytes)
        return {};
    if (bytes->size() >= 2 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xFE) {
        std::u16string text;
        // Low byte first: 0x41 0x00 gives U+0041. An odd last byte has no partner and is dropped.
        for (std::size_t i = 2; i + 1 < bytes->size(); i += 2)
            text.push_back(static_cast<char16_t>((*bytes)[i] | (*bytes)[i + 1] << 8));
        return text;
    }
    return platform::Utf8ToUtf16(std::string(bytes->begin(), bytes->end()));
}

} // namespace

int main(int argc, char** argv)
{
    std::string face, out, name, chars;
    int pixels = 0;
    // Options come as key and value. The loop stops before a lone last argument, and the parity
    // test below catches it: with the program name counted, complete pairs make argc odd.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--face")
            face = argv[i + 1];
        else if (key == "--pixels")
            pixels = std::atoi(argv[i + 1]);
        else if (key == "--out")
            out = argv[i + 1];
        else if (key == "--name")
            name = argv[i + 1];
        else if (key == "--chars")
            chars = argv[i + 1];
        else
            return Usage();
    }
    // atoi gives 0 for text that is not a number, so a bad --pixels also ends here.
    if (face.empty() || out.empty() || name.empty() || pixels <= 0 || argc % 2 == 0)
        return Usage();

    std::u16string order;
    if (!chars.empty()) {
        bool ok = false;
        order = ReadCharacters(chars, ok);
        if (!ok) {
            std::fprintf(stderr, "mkfont: cannot read %s\n", chars.c_str());
            return 1;
        }
    } else {
        for (int g = 0; g < kGlyphs; ++g)
            order.push_back(static_cast<char16_t>(g + 33));
    }
    // Later loops index exactly 100 entries. A longer list is cut, and a shorter one is filled
    // with NUL, which counts as invisible and gets a cell of width 0.
    order.resize(kGlyphs, u'\0');

    const auto rasterizer = platform::gfx::GlyphRasterizer::Open(face, pixels);
    if (!rasterizer) {
        std::fprintf(stderr, "mkfont: cannot open the typeface %s\n", face.c_str());
        return 1;
    }
    // Characters without a shape (controls, blanks) get an empty span.
    std::vector<platform::gfx::GlyphBitmap> glyphs;
    std::vector<int> cells;
    int width = 0;
    for (char16_t c : order) {
        const bool visible = c > 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0xA0);
        glyphs.push_back(visible ? rasterizer->Render(c) : platform::gfx::GlyphBitmap{});
        const auto& g = glyphs.back();
        // The cell takes the larger of the advance and the ink's right edge, so an overhanging
        // glyph does not reach into its neighbour: advance 7, left 1 and width 8 give 9. A visible
        // character gets at least one pixel.
        const int cell = visible ? std::max({1, g.advance, g.left + g.width}) : 0;
        cells.push_back(cell);
        width += cell;
    }
    const int height = rasterizer->LineHeight();
    // The width is 0 when none of the characters is visible; the upper bound also limits the size
    // of the picture allocated below.
    if (width <= 0 || height <= 0 || width > 16384) {
        std::fprintf(stderr, "mkfont: the glyph row would be %d x %d pixels\n", width, height);
        return 1;
    }

    // White with alpha 0. Drawing changes the alpha alone, so the colour under soft edges stays
    // white.
    std::vector<std::uint32_t> picture(std::size_t(width) * height, 0x00FFFFFF);
    std::vector<std::uint8_t> file(660, 0);
    const std::string pictureName = name + ".png";
    // The name must leave at least one zero byte in its 256-byte field. The 101 four-byte edges
    // after it fill the file: 256 + 404 = 660.
    if (pictureName.size() >= kNameSize)
        return Usage();
    std::memcpy(file.data(), pictureName.data(), pictureName.size());
    // Stores edge g as four bytes, lowest first, whatever the byte order of the machine.
    auto putX = [&](int g, int x) {
        for (int b = 0; b < 4; ++b)
            file[kNameSize + 4 * std::size_t(g) + b] = static_cast<std::uint8_t>(std::uint32_t(x) >> (8 * b));
    };
    // Edge 0 is the row's left end and edge g + 1 the right end of glyph g, so glyph g spans edges
    // g to g + 1.
    int x = 0;
    putX(0, 0);
    for (int g = 0; g < kGlyphs; ++g) {
        const auto& glyph = glyphs[std::size_t(g)];
        // A negative left bearing would start the glyph in the previous cell; it starts at its own
        // cell's edge instead.
        const int left = x + std::max(0, glyph.left);
        for (int gy = 0; gy < glyph.height; ++gy) {
            // Puts all glyphs on one baseline: with an ascent of 12 and a top of 9, the first
            // bitmap row lands on row 3. Rows outside the picture are skipped.
            const int py = rasterizer->Ascent() - glyph.top + gy;
            if (py < 0 || py >= height)
                continue;
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int px = left + gx;
                if (px >= x + cells[std::size_t(g)])
                    break;
                const std::uint32_t a = glyph.coverage[std::size_t(gy) * glyph.width + gx];
                picture[std::size_t(py) * width + px] = a << 24 | 0xFFFFFF;
            }
        }
        x += cells[std::size_t(g)];
        putX(g + 1, x);
    }

    const std::filesystem::path dir(out);
    std::filesystem::create_directories(dir);
    // The picture goes first: if it fails, the .font file that names it is not written.
    if (!platform::gfx::WritePng(dir / pictureName, width, height, picture) ||
        !platform::WriteWholeFileAtomically(dir / (name + ".font"), file)) {
        std::fprintf(stderr, "mkfont: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
