// The main menu at 1024 x 768 on the headless GL device, as the program shows it when it starts:
// the background, the main page with its buttons and both smoke controls, the cursor. Frames of
// 16 ms of game time each, so that the smoke is as thick as at 60 frames a second. Each frame is
// timed on the clock and on the processor (every thread of the process, so the software
// renderer's too), drawn the old way (the device's fast paths off, the screen's
// background and the background page's smoke drawn under the main page's picture) and the new way
// in turns, round after round; at the end the minimum and median of the rounds, the cores a paced
// 60 Hz menu would take, and whether both ways give the same picture.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/RunFolder.h"
#include "framework/app/EntryPoint.h"
#include "framework/app/GameApp.h"
#include "framework/app/Korv.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIManager.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/Input.h"
#include "platform/gfx/MessageQueue.h"
#include "screens/GameScreenFactory.h"
#include "screens/frontend/MainMenu.h"

namespace {

constexpr int kRounds = 9;
constexpr int kFramesPerRound = 30;
constexpr int kSettleFrames = 600; // ten seconds of smoke: the emitters are full
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

Korv* app = nullptr;
std::uint32_t ticks = 1000;
bool drawNewWay = true;

platform::gfx::Device& Device()
{
    return *graphic::Engine::Instance()->GetDevice();
}

void MenuFrame()
{
    ticks += 16;
    app->Update();
    if (!drawNewWay) // the screen's background drawn under the main page, as before
        UIManager::Instance()->SetBackground(app->MenuBackground(), 0);
    app->Render();
    Device().WaitIdle();
}

double ProcessorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

struct Sample
{
    double wallMs = 0, processorMs = 0;
};

Sample MeasureFrames(int frames)
{
    const double processor = ProcessorMs();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        MenuFrame();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {wall / frames, (ProcessorMs() - processor) / frames};
}

std::uint64_t PictureHash()
{
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint32_t pixel : Device().ReadBackBuffer()) {
        hash ^= pixel;
        hash *= 1099511628211ull;
    }
    return hash;
}

SmokeCtrl* BackgroundSmoke()
{
    const MainMenuPage* page = MainMenuManager::Instance()->Page(MainMenuManager::kBackground);
    return dynamic_cast<SmokeCtrl*>(page->GetPanel()->FindControl(u"smoke1"));
}

void DrawTheNewWay(bool on)
{
    drawNewWay = on;
    if (!on)
        UIManager::Instance()->SetBackground(app->MenuBackground(), 0);
    Device().SetFastPaths(on);
    if (on)
        BackgroundSmoke()->SetHiddenWhen(
            [] { return MainMenuManager::Instance()->MainPageHidesBackground(); });
    else
        BackgroundSmoke()->SetHiddenWhen(nullptr);
}

void Print(const char* name, std::vector<Sample> samples)
{
    std::vector<double> wall, processor;
    for (const Sample& s : samples) {
        wall.push_back(s.wallMs);
        processor.push_back(s.processorMs);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(processor.begin(), processor.end());
    const double medianWall = wall[wall.size() / 2], medianProcessor = processor[processor.size() / 2];
    // Paced to 60 Hz the program sleeps out the rest of each frame; slower, it draws back to back.
    const double cores = medianProcessor / std::max(medianWall, kFrameBudgetMs);
    std::printf("%-12s frame min %7.3f median %7.3f ms (%5.1f fps unpaced) | processor min %7.3f median "
                "%7.3f ms a frame | %.2f cores at %s\n",
                name, wall.front(), medianWall, 1000.0 / medianWall, processor.front(), medianProcessor,
                cores, medianWall <= kFrameBudgetMs ? "60 fps" : "its own rate");
}

int RunBench()
{
    const bench::RunFolder folder("menu");
    platform::SetDataRoot(KORV_GAMEDATA_DIR);
    std::string why;
    if (!platform::gfx::CreateHeadlessDevice(&why)) {
        std::fprintf(stderr, "bench_menu: no headless OpenGL context: %s\n", why.c_str());
        return 1;
    }
    platform::SetTickSource([] { return ticks; });
    platform::gfx::SetCursorPosition(512, 384);
    GameScreenFactory parts;
    KorvOptions options;
    options.parts = &parts;
    options.postEffects = true;
    options.makeDevice = [] {
        std::string error;
        return platform::gfx::CreateHeadlessDevice(&error);
    };
    auto game = std::make_unique<Korv>(std::move(options));
    app = game.get();
    GameApp::SetMode(kModeMenu);
    if (!game->Init()) {
        std::fprintf(stderr, "bench_menu: the program did not start\n");
        return 1;
    }
    game->OnKeyDown(platform::gfx::kVkSpace); // past the intro
    for (int i = 0; i < kSettleFrames; ++i)
        MenuFrame();

    std::vector<Sample> oldWay, newWay;
    for (int round = 0; round < kRounds; ++round) {
        DrawTheNewWay(false);
        oldWay.push_back(MeasureFrames(kFramesPerRound));
        DrawTheNewWay(true);
        newWay.push_back(MeasureFrames(kFramesPerRound));
    }
    std::printf("main menu, 1024 x 768, %d interleaved rounds of %d frames\n", kRounds, kFramesPerRound);
    Print("old way", oldWay);
    Print("new way", newWay);
    // A frame the new way, then the same state drawn again the old way (drawing changes nothing but
    // the picture and the faded particles, which both ways remove alike).
    DrawTheNewWay(true);
    MenuFrame();
    const std::uint64_t b = PictureHash();
    DrawTheNewWay(false);
    app->Render();
    const std::uint64_t a = PictureHash();
    std::printf("picture %016llx %s\n", static_cast<unsigned long long>(b), a == b ? "same" : "DIFFERENT");
    game.reset();
    GameApp::SetMode(kModeNone);
    platform::SetTickSource({});
    return a == b ? 0 : 1;
}

} // namespace

int main()
{
    return RunGuarded(RunBench);
}
