// libFuzzer entry: any byte string as a scenario's ".act" file starts a new game or fails with an
// Exception, never crashes, hangs or allocates beyond what the file can hold.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/ScenarioGame.h"

namespace {

std::unique_ptr<fuzz::ScenarioGame> g_game;

void Setup()
{
    g_game = std::make_unique<fuzz::ScenarioGame>();
}

int PlayOne(const std::uint8_t* data, std::size_t size)
{
    g_game->Play(data, size, ".act");
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(act, Setup, PlayOne);
