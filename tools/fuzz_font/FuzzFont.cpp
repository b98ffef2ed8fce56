// libFuzzer entry: any byte string as a bitmap font file (".font") and as a cursor file (".cif")
// loads or fails with an Exception, and what loads draws. Each input gets an engine of its own, so
// that nothing one input loaded is seen by the next.
#include <cstddef>
#include <cstdint>

#include "core/Exception.h"
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/GameDataEngine.h"

namespace {

void Setup()
{
    fuzz::UseGameData();
    fuzz::QuietConsole();
}

int LoadOne(const std::uint8_t* data, std::size_t size)
{
    const auto font = fuzz::WriteScratch("fuzz.font", data, size);
    const auto cursors = fuzz::WriteScratch("fuzz.cif", data, size);
    auto engine = fuzz::MakeEngine();
    try {
        const int id = engine->LoadFont(font.u16string(), 12, 0);
        engine->DrawText(id, u"Abc ~~ \u00e9", Point{1, 2}, 0xFFFFFFFF, 0);
    } catch (const Exception&) {
    }
    try {
        engine->LoadCursors(cursors.u16string());
        engine->SetCursor(1);
        engine->DrawCursor();
    } catch (const Exception&) {
    }
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(font, Setup, LoadOne);
