// Frames of the sample city "Korv1" at 1024 x 768 on the headless GL device, as the city map draws
// it after loading (centred on the player's home, six soft-shadow passes), with shadows on and off,
// against an empty frame (clear, an empty queue rendered, read nothing back) in the same run.
// The three kinds of frame are measured interleaved, so that a slow patch of the machine costs all
// of them alike; the cost of the parts of a frame is worked out at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameTiming.h"
#include "engine3d/DMS.h"
#include "engine3d/DeviceWrapper.h"
#include "engine3d/Renderer.h"
#include "platform/Paths.h"
#include "platform/gfx/GlDevice.h"

namespace gfx = platform::gfx;

namespace {

struct City
{
    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<CDeviceWrapper> wrapper;
    std::unique_ptr<CRenderer> renderer;
    std::unique_ptr<CDMS> scene;
};

City* city = nullptr;

void Load(City& c)
{
    c.wrapper = std::make_unique<CDeviceWrapper>();
    c.wrapper->Attach(c.device.get(), D3DPRESENT_PARAMETERS());
    c.renderer = std::make_unique<CRenderer>();
    c.renderer->Init(nullptr, c.wrapper.get());
    c.scene = std::make_unique<CDMS>();
    CGFXFilesStruct files;
    for (int slot : {1, 2, 3})
        files.SetFolder(u"Res", slot);
    files.SetFolder(u"Terrain\\Tex", 6);
    files.SetFolder(u"Terrain", 16);
    files.SetRoot(u"GameData\\Cities\\Korv1");
    c.scene->Load(u"GameData\\Cities\\Korv1\\Korv1.dms", files);
    CRenderer& r = *c.renderer;
    r.SetOptions(0x284);
    r.SetFogBorderEnabled(true);
    r.SetShadowLightOffset(D3DXVECTOR3(0.4f, 3.5f, 0.7f));
    r.SetShadowAlpha(0.3f);
    r.SetShadowPasses(6);
    c.scene->Reset();
    // The camera as the map centres it on the home.
    CCamera& camera = r.GetCamera();
    camera.Zoom(2.0f);
    camera.Pan(22.0f);
    camera.Move(25.6f + 1.0f);
}

void BeginFrame()
{
    city->device->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF000000, 1.0f, 0);
    city->device->BeginScene();
}

void EndFrame()
{
    city->device->EndScene();
    city->device->WaitIdle();
}

void EmptyFrame()
{
    BeginFrame();
    city->renderer->Render();
    EndFrame();
}

void CityFrame(bool shadows)
{
    city->renderer->SetShadows(shadows);
    BeginFrame();
    city->scene->Animate();
    city->scene->Draw(*city->renderer);
    city->renderer->Render();
    EndFrame();
}

void CityWithShadows()
{
    CityFrame(true);
}
void CityWithOneShadowPass()
{
    city->renderer->SetShadowPasses(1);
    CityFrame(true);
    city->renderer->SetShadowPasses(6);
}
void CityWithoutShadows()
{
    CityFrame(false);
}

// Queueing alone: the scene's walk of the tree and the renderer's buckets, no drawing.
void QueueOnly()
{
    city->scene->Draw(*city->renderer);
    city->renderer->GetQueue().Build();
    city->renderer->GetQueue().Clear();
}

void BM_EmptyFrame(benchmark::State& state)
{
    bench::RunFrames<EmptyFrame>(state);
}
void BM_CityShadowsOn(benchmark::State& state)
{
    bench::RunFrames<CityWithShadows>(state);
}
void BM_CityShadowsOff(benchmark::State& state)
{
    bench::RunFrames<CityWithoutShadows>(state);
}
void BM_QueueOnly(benchmark::State& state)
{
    bench::RunFrames<QueueOnly>(state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityShadowsOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityShadowsOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string why;
    City c;
    c.device = gfx::CreateHeadlessDevice(&why);
    if (!c.device) {
        std::fprintf(stderr, "bench_city: no headless OpenGL context: %s\n", why.c_str());
        return 1;
    }
    platform::SetDataRoot(KORV_GAMEDATA_DIR);
    Load(c);
    city = &c;

    benchmark::RunSpecifiedBenchmarks();

    // Interleaved rounds: empty, shadows on, shadows off, again and again.
    constexpr int kRounds = 40;
    std::vector<double> empty, on, one, off;
    for (void (*frame)() : {EmptyFrame, CityWithShadows, CityWithOneShadowPass, CityWithoutShadows})
        frame(); // warm caches and the driver's programs
    for (int i = 0; i < kRounds; ++i) {
        empty.push_back(bench::MillisecondsPerFrame(EmptyFrame, 1));
        on.push_back(bench::MillisecondsPerFrame(CityWithShadows, 1));
        one.push_back(bench::MillisecondsPerFrame(CityWithOneShadowPass, 1));
        off.push_back(bench::MillisecondsPerFrame(CityWithoutShadows, 1));
    }
    const double e = bench::Median(empty), s = bench::Median(on), s1 = bench::Median(one),
                 n = bench::Median(off);
    std::printf("\nmedian of %d interleaved frames at 1024 x 768, %zu commands a frame:\n", kRounds,
                c.renderer->GetLastCommandCount());
    std::printf("empty frame         %8.3f ms\n", e);
    std::printf("city, shadows off   %8.3f ms  %7.1f fps  (the city's own cost %6.3f ms)\n", n, 1000.0 / n,
                n - e);
    std::printf("city, shadows on    %8.3f ms  %7.1f fps  (6 shadow passes %6.3f ms, %6.3f ms each)\n", s,
                1000.0 / s, s - n, (s - n) / 6.0);
    std::printf("city, one shadow pass %6.3f ms  %7.1f fps\n", s1, 1000.0 / s1);
    std::printf("goal                  16.700 ms with shadows on: %s\n", s < 16.7 ? "met" : "missed");
    c.scene.reset();
    c.renderer.reset();
    c.wrapper.reset();
    c.device.reset();
    benchmark::Shutdown();
    return 0;
}
