// libFuzzer entry: any text (the input's bytes as UTF-16 code units, little end first) measures and
// draws in the bitmap font with its markup, never crashing or looping; drawn plain it loads nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Exception.h"
#include "framework/graphic/Font.h"
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/GameDataEngine.h"

namespace {

std::unique_ptr<graphic::Engine> g_engine;

void Setup()
{
    fuzz::UseGameData();
    fuzz::QuietConsole();
    // The game draws with the sample language's character set.
    fuzz::TheCharSet().Load(platform::ResolvePath("eng.lang"));
    g_engine = fuzz::MakeEngine();
}

int DrawOne(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    auto* font = dynamic_cast<graphic::FontGraphInfo*>(g_engine->GetFont(0));
    if (!font)
        fuzz::Fail("markup", "the sample data's font 0 is not a bitmap font");
    try {
        Size measured{};
        font->DrawEx(text, Point{0, 0}, 0xFFFFFFFF, 1.0f, true, &measured);
        font->DrawEx(text, Point{3, 4}, 0xFF808080, 1.5f, false, nullptr);
        font->DrawEx(graphic::PlainText(text), Point{0, 0}, 0xFFFFFFFF, 1.0f, false, nullptr);
    } catch (const Exception&) {
        // A picture of the data root that cannot be read is a data error.
    }
    // The recording device keeps every call; one engine serves every input.
    if (auto* device = dynamic_cast<platform::gfx::RecordingDevice*>(g_engine->GetDevice()))
        device->calls.clear();
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(markup, Setup, DrawOne);
