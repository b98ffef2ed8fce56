// Frames of the 2D engine on the headless GL device: 10,000 pictures, 1,000 lines of marked-up
// text, and a page as the game draws one (the citizen directory over the game frame), each in the
// device's ways of drawing (one draw per picture, batched draws, batched draws with tailored
// programs), timed interleaved so that machine drift cannot skew the ratios, and checked to give
// the same picture every way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphic/Engine.h"
#include "platform/Paths.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlDevice.h"

namespace {

constexpr int kPictures = 10000;
constexpr int kTextLines = 1000;
constexpr int kPageRows = 16;
const char16_t* const kLine =
    u"Day 12: ~c255x200x64xRico~c pays ~s1.2x$1,250~s to the ~tpolice~t. ~g0x'menu\\icon_money.pic' ok";

struct Scene
{
    std::unique_ptr<graphic::Engine> engine;
    int pictures[3] = {-1, -1, -1};
    // The page: game frame, directory background, row backgrounds, row icons, buttons.
    int toolbar = -1, statusbar = -1, directory = -1, row = -1, hot = -1, scroll = -1, close = -1;
    int icons[4] = {-1, -1, -1, -1};
    int views[6] = {-1, -1, -1, -1, -1, -1};
};

Scene* scene = nullptr;

void EmptyFrame()
{
    scene->engine->BeginFrame();
    scene->engine->EndFrame();
    scene->engine->GetDevice()->WaitIdle();
}

void PictureFrame()
{
    graphic::Engine& e = *scene->engine;
    e.BeginFrame();
    for (int i = 0; i < kPictures; ++i)
        e.DrawImageAt(scene->pictures[i % 3], Point{float((i * 37) % 1000), float((i * 53) % 740)}, 255);
    e.EndFrame();
    e.GetDevice()->WaitIdle();
}

void TextFrame()
{
    graphic::Engine& e = *scene->engine;
    e.BeginFrame();
    for (int i = 0; i < kTextLines; ++i)
        e.DrawText(1 + i % 8, kLine, Point{float((i * 7) % 200), float((i * 13) % 740)}, 0xFFFFFFFF, 0);
    e.EndFrame();
    e.GetDevice()->WaitIdle();
}

// The citizen directory as the game lays it out: the frame's tool and status bars with their
// buttons, the directory's background, sixteen rows of a picture and four columns of text, one
// row hot-tracked, the scroll bar and the close button.
void PageFrame()
{
    graphic::Engine& e = *scene->engine;
    const Scene& s = *scene;
    e.BeginFrame();
    e.DrawImageAt(s.toolbar, Point{0, 0}, 255);
    for (int i = 0; i < 6; ++i)
        e.DrawImageAt(s.views[i], Point{float(300 + i * 60), 4}, 255);
    e.DrawImageAt(s.directory, Point{112, 90}, 255);
    e.DrawText(7, u"Citizens", Point{140, 100}, 0xFFFFFFFF, 0);
    for (int r = 0; r < kPageRows; ++r) {
        const float y = 140.0f + r * 34.0f;
        e.DrawImageAt(r == 5 ? s.hot : s.row, Point{130, y}, 255);
        e.DrawImageAt(s.icons[r % 4], Point{136, y + 4}, 255);
        e.DrawText(2, u"Rico Valdez", Point{170, y + 8}, 0xFFFFFFFF, 0);
        e.DrawText(3, u"Dockworker", Point{360, y + 8}, 0xFFE0E0E0, 0);
        e.DrawText(3, u"~c255x200x64x$1,250~c", Point{520, y + 8}, 0xFFFFFFFF, 0);
        e.DrawText(3, u"Harbour Row 12", Point{640, y + 8}, 0xFFE0E0E0, 0);
    }
    e.DrawImageAt(s.scroll, Point{880, 140}, 255);
    e.DrawImageAt(s.close, Point{880, 96}, 255);
    e.DrawImageAt(s.statusbar, Point{0, 740}, 255);
    e.DrawText(2, u"Day 12   Cash $12,500   Heat 3", Point{20, 746}, 0xFFFFFFFF, 0);
    e.EndFrame();
    e.GetDevice()->WaitIdle();
}

template <void (*Frame)()> void Run(benchmark::State& state)
{
    for (auto _ : state)
        Frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyFrame(benchmark::State& state)
{
    Run<EmptyFrame>(state);
}
void BM_10000Pictures(benchmark::State& state)
{
    Run<PictureFrame>(state);
}
void BM_1000TextLines(benchmark::State& state)
{
    Run<TextFrame>(state);
}
void BM_DirectoryPage(benchmark::State& state)
{
    Run<PageFrame>(state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_10000Pictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000TextLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectoryPage)->Unit(benchmark::kMillisecond);

double MillisecondsPerFrame(void (*frame)(), int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           frames;
}

// FNV-1a over the back buffer: depends on every pixel, so on every draw of the frame.
std::uint64_t PictureHash()
{
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint32_t pixel : scene->engine->GetDevice()->ReadBackBuffer()) {
        hash ^= pixel;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The device's ways of drawing a frame, oldest first: one draw per picture with the general
// program, batched draws with the general program, batched draws with tailored programs.
struct Mode
{
    const char* name;
    bool batching, fastPaths;
};
constexpr Mode kModes[] = {{"single", false, false}, {"batched", true, false}, {"fast paths", true, true}};
constexpr int kModeCount = 3;

void UseMode(const Mode& mode)
{
    platform::gfx::Device& device = *scene->engine->GetDevice();
    device.SetDrawBatching(mode.batching);
    device.SetFastPaths(mode.fastPaths);
}

std::uint64_t HashOfFrame(void (*frame)(), const Mode& mode)
{
    UseMode(mode);
    frame();
    return PictureHash();
}

struct Figures
{
    double min = 0, median = 0;
};

Figures Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// Rounds of every mode in turn, each a few frames; prints min and median of each, the speed-up of
// the newest over the others, and whether all give the same picture. False when they do not.
bool Compare(const char* name, void (*frame)(), int frames, int rounds)
{
    std::vector<double> times[kModeCount];
    for (int r = 0; r < rounds; ++r)
        for (int m = 0; m < kModeCount; ++m) {
            UseMode(kModes[m]);
            frame(); // warm
            times[m].push_back(MillisecondsPerFrame(frame, frames));
        }
    Figures figures[kModeCount];
    std::uint64_t hashes[kModeCount];
    bool same = true;
    for (int m = 0; m < kModeCount; ++m) {
        figures[m] = Summarise(times[m]);
        hashes[m] = HashOfFrame(frame, kModes[m]);
        same = same && hashes[m] == hashes[0];
    }
    std::printf("%-16s", name);
    for (int m = 0; m < kModeCount; ++m)
        std::printf(" | %s min %7.3f median %7.3f ms", kModes[m].name, figures[m].min, figures[m].median);
    const double newest = figures[kModeCount - 1].median;
    std::printf(" | %.2fx over single, %.2fx over batched (medians) | picture %016llx %s\n",
                figures[0].median / newest, figures[1].median / newest,
                static_cast<unsigned long long>(hashes[0]), same ? "same" : "DIFFERENT");
    return same;
}

int Load(const char16_t* path)
{
    return scene->engine->LoadImage(path, true);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string why;
    auto device = platform::gfx::CreateHeadlessDevice(&why);
    if (!device) {
        std::fprintf(stderr, "bench_graphic: no headless OpenGL context: %s\n", why.c_str());
        return 1;
    }
    platform::SetDataRoot(KORV_GAMEDATA_DIR);
    Scene s;
    scene = &s;
    s.engine = std::make_unique<graphic::Engine>();
    s.engine->UseDevice(std::move(device));
    for (const char16_t* font : {u"Font\\hard_eng.font", u"Font\\hard_eng.font", u"Font\\normal_eng.font",
                                 u"Font\\Writing_eng.font", u"Font\\Clock_eng.font", u"Font\\stroke_eng.font",
                                 u"Font\\NPHeading_eng.font", u"Font\\NPColumnHeading_eng.font"})
        s.engine->LoadFont(font, 10, 1);
    s.pictures[0] = Load(u"menu\\icon_money.pic");
    s.pictures[1] = Load(u"cursors\\arrow.pic");
    s.pictures[2] = Load(u"cursors\\hand.pic");
    s.toolbar = Load(u"menu\\Toolbar.pic");
    s.statusbar = Load(u"menu\\statusbar3.pic");
    s.directory = Load(u"menu\\DirectoryBk.pic");
    s.row = Load(u"menu\\DirItemBk.pic");
    s.hot = Load(u"menu\\DirItemHotTrack.pic");
    s.scroll = Load(u"menu\\scroll.pic");
    s.close = Load(u"menu\\CloseNP.pic");
    const char16_t* icons[] = {u"menu\\cit_icon.pic", u"menu\\pol_icon.pic", u"menu\\hgang_icon.pic",
                               u"menu\\kv_icon.pic"};
    for (int i = 0; i < 4; ++i)
        s.icons[i] = Load(icons[i]);
    const char16_t* views[] = {u"menu\\ViewDirectory.pic", u"menu\\ViewContactList.pic",
                               u"menu\\ViewInventory.pic", u"menu\\ViewTaskList.pic",
                               u"menu\\ViewNewspaper.pic", u"menu\\ViewPlayer.pic"};
    for (int i = 0; i < 6; ++i)
        s.views[i] = Load(views[i]);

    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nempty frame      %8.3f ms\n", Summarise({MillisecondsPerFrame(EmptyFrame, 30)}).min);
    bool same = Compare("10000 pictures", PictureFrame, 5, 7);
    same = Compare("1000 text lines", TextFrame, 5, 7) && same;
    same = Compare("directory page", PageFrame, 20, 7) && same;
    s.engine.reset();
    benchmark::Shutdown();
    if (!same) {
        std::fprintf(stderr, "bench_graphic: the ways of drawing gave different pictures\n");
        return 1;
    }
    return 0;
}
