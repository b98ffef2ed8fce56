// Frames of 10,000 pictures and 1,000 lines of marked-up text on the headless GL device, against
// an empty frame (clear and present), with the cost of one draw call worked out at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/graphic/Engine.h"
#include "platform/Paths.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlDevice.h"

namespace {

constexpr int kPictures = 10000;
constexpr int kTextLines = 1000;
const char16_t* const kLine = u"Day 12: ~c255x200x64xRico~c pays ~s1.2x$1,250~s to the ~tpolice~t. ~g0x'menu\\icon_money.pic' ok";

struct Scene
{
    std::unique_ptr<graphic::Engine> engine;
    int pictures[3] = {-1, -1, -1};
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

template <void (*Frame)()> void Run(benchmark::State& state)
{
    for (auto _ : state)
        Frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyFrame(benchmark::State& state) { Run<EmptyFrame>(state); }
void BM_10000Pictures(benchmark::State& state) { Run<PictureFrame>(state); }
void BM_1000TextLines(benchmark::State& state) { Run<TextFrame>(state); }
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_10000Pictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000TextLines)->Unit(benchmark::kMillisecond);

double MillisecondsPerFrame(void (*frame)(), int frames)
{
    frame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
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
    s.pictures[0] = s.engine->LoadImage(u"menu\\icon_money.pic", true);
    s.pictures[1] = s.engine->LoadImage(u"cursors\\arrow.pic", true);
    s.pictures[2] = s.engine->LoadImage(u"cursors\\hand.pic", true);

    benchmark::RunSpecifiedBenchmarks();

    const double empty = MillisecondsPerFrame(EmptyFrame, 30);
    const double pictures = MillisecondsPerFrame(PictureFrame, 10);
    const double text = MillisecondsPerFrame(TextFrame, 10);
    std::printf("\nempty frame      %8.3f ms  %7.1f fps\n", empty, 1000.0 / empty);
    std::printf("10000 pictures   %8.3f ms  %7.1f fps  %6.3f us per draw call\n", pictures, 1000.0 / pictures,
                (pictures - empty) * 1000.0 / kPictures);
    // Each line is 35 draw calls: 34 glyphs and one picture.
    std::printf("1000 text lines  %8.3f ms  %7.1f fps  %6.3f us per line, %6.3f us per draw call\n", text,
                1000.0 / text, (text - empty) * 1000.0 / kTextLines, (text - empty) * 1000.0 / (kTextLines * 35.0));
    s.engine.reset();
    benchmark::Shutdown();
    return 0;
}
