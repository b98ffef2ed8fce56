// The in-game frame at 1024 x 768 on the headless GL device: a new game of the sample scenario on
// the sample city, drawn as the program draws it (the city map under the toolbar and the frame's
// pages, the console and the cursor, shadows on), against the city map alone in the same frame.
// The two are measured in turns, round after round, so that both meet the same load of the
// machine; the medians of the rounds are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameTiming.h"
#include "bench/RunFolder.h"
#include "framework/app/EntryPoint.h"
#include "framework/app/GameApp.h"
#include "framework/app/GameSettings.h"
#include "framework/app/Korv.h"
#include "framework/graphic/Engine.h"
#include "platform/Paths.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/MessageQueue.h"
#include "screens/GameScreenFactory.h"
#include "screens/game/CityMap.h"
#include "screens/game/GameUIManager.h"
#include "world/NewGameSettings.h"

namespace {

constexpr int kRounds = 9;
constexpr int kFramesPerRound = 40;

Korv* app = nullptr;

graphic::Engine& Engine()
{
    return *graphic::Engine::Instance();
}

// What the program does once per frame in game mode.
void WholeFrame()
{
    app->Update();
    app->Render();
    Engine().GetDevice()->WaitIdle();
}

// The city map's part of it: the scene animated, drawn through the capture, the balloon.
void CityAlone()
{
    CityMap& map = *GameUIManager::Instance()->GetCityMap();
    Engine().BeginFrame();
    map.Update();
    map.Draw(0, 0, 0);
    Engine().EndFrame();
    Engine().GetDevice()->WaitIdle();
}

void BM_WholeInGameFrame(benchmark::State& state)
{
    bench::RunFrames<WholeFrame>(state);
}
void BM_CityMapAlone(benchmark::State& state)
{
    bench::RunFrames<CityAlone>(state);
}
BENCHMARK(BM_WholeInGameFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityMapAlone)->Unit(benchmark::kMillisecond);

} // namespace

int RunBench()
{
    const bench::RunFolder folder("map");
    platform::SetDataRoot(KORV_GAMEDATA_DIR);

    std::string why;
    if (!platform::gfx::CreateHeadlessDevice(&why)) {
        std::fprintf(stderr, "bench_map: no headless OpenGL context: %s\n", why.c_str());
        return 1;
    }
    GameScreenFactory parts;
    auto game = std::make_unique<Korv>(KorvOptions::OnHeadlessDevice(parts, true));
    app = game.get();
    GameApp::SetMode(kModeMenu);
    if (!game->Init()) {
        std::fprintf(stderr, "bench_map: the program did not start\n");
        return 1;
    }
    // Past the intro, then a new game without the tutorial, with the shadows on.
    game->OnKeyDown(platform::gfx::kVkSpace);
    GameSettings::Instance()->shadowDetail = 1;
    NewGameSettings settings;
    settings.playerName = u"Bench";
    game->StartGame(settings);
    // The start-of-game sequence and the first slides settle.
    for (int i = 0; i < 30; ++i)
        WholeFrame();

    benchmark::RunSpecifiedBenchmarks();

    std::vector<double> whole, city;
    for (int round = 0; round < kRounds; ++round) {
        whole.push_back(bench::MillisecondsPerFrame(WholeFrame, kFramesPerRound));
        city.push_back(bench::MillisecondsPerFrame(CityAlone, kFramesPerRound));
    }
    const double w = bench::Median(whole), c = bench::Median(city);
    std::printf("\nmedian of %d interleaved rounds of %d frames, 1024 x 768, shadows on\n", kRounds,
                kFramesPerRound);
    std::printf("whole in-game frame  %8.3f ms  %7.1f fps\n", w, 1000.0 / w);
    std::printf("city map alone       %8.3f ms  %7.1f fps\n", c, 1000.0 / c);
    std::printf("the frame's pages    %8.3f ms\n", w - c);
    game.reset();
    GameApp::SetMode(kModeNone);
    return 0;
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // A failure of the program is reported as the program reports it.
    const int result = RunGuarded(RunBench);
    benchmark::Shutdown();
    return result;
}
