// The first screen of a new game as the program draws it: the program itself on a headless EGL
// context, a new game of the sample scenario on the sample city, its frame written to the build
// tree and compared, with a tolerance, with the reference frame kept beside this test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/app/GameApp.h"
#include "framework/app/Korv.h"
#include "framework/graphic/Engine.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/Input.h"
#include "platform/gfx/MessageQueue.h"
#include "platform/gfx/Picture.h"
#include "screens/GameScreenFactory.h"
#include "screens/game/CityMap.h"
#include "screens/game/GameUIManager.h"
#include "support/TempDir.h"
#include "world/NewGameSettings.h"

namespace {

const std::filesystem::path kBuild = KORV_TEST_BINARY_DIR;
const std::filesystem::path kGameData = kBuild / "gamedata";
const std::filesystem::path kReference =
    std::filesystem::path(KORV_TEST_SOURCE_DIR) / "tests" / "screens" / "main" / "first-screen.png";

// Pixels whose channels differ by more than this count as different; software GL may round a
// little differently from one Mesa to the next.
constexpr int kChannelTolerance = 24;
// At most this share of the pixels may differ.
constexpr double kDifferentShare = 0.01;

double DifferentShare(const platform::gfx::Picture& a, const platform::gfx::Picture& b)
{
    std::size_t different = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8) {
            const int ca = int((a.pixels[i] >> shift) & 0xFF), cb = int((b.pixels[i] >> shift) & 0xFF);
            if (std::abs(ca - cb) > kChannelTolerance) {
                ++different;
                break;
            }
        }
    return double(different) / double(a.pixels.size());
}

TEST(FirstScreenTest, NewGameOpensOnTheCityUnderTheFrame)
{
    if (!std::filesystem::exists(kGameData / "GameData/Cities/Korv1/Korv1.dms") ||
        !std::filesystem::exists(kGameData / "eng.lang"))
        GTEST_SKIP() << "the sample data is not built (target gamedata)";
    std::string why;
    if (!platform::gfx::CreateHeadlessDevice(&why))
        GTEST_SKIP() << "no headless OpenGL 3.3 context (EGL surfaceless): " << why;

    TempDir folder;
    setenv("KORV_CONFIG_DIR", folder.Path().c_str(), 1);
    setenv("KORV_SAVE_DIR", folder.Path().c_str(), 1);
    platform::SetDataRoot(kGameData);
    // Frames of 20 ms, so that the slides and fades take the same frames every run.
    std::uint32_t ticks = 1000;
    platform::SetTickSource([&ticks] { return ticks; });
    platform::gfx::SetCursorPosition(512, 384);

    const auto out = kBuild / "first-screen.png";
    {
        GameScreenFactory parts;
        Korv app(KorvOptions::OnHeadlessDevice(parts, true));
        GameApp::SetMode(kModeMenu);
        ASSERT_TRUE(app.Init());
        app.OnKeyDown(platform::gfx::kVkSpace); // past the intro
        NewGameSettings settings;
        settings.playerName = u"Ada";
        app.StartGame(settings);
        ASSERT_EQ(GameApp::GetMode(), kModeGame);
        const CityMap* map = GameUIManager::Instance()->GetCityMap();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->IsLoaded()) << "the city loads with the new game";
        for (int frame = 0; frame < 40; ++frame) {
            ticks += 20;
            app.Update();
            app.Render();
        }
        ASSERT_TRUE(app.Engine()->SaveScreenshot(out.string()));
    }
    platform::SetTickSource({});
    GameApp::SetMode(kModeNone);
    unsetenv("KORV_CONFIG_DIR");
    unsetenv("KORV_SAVE_DIR");

    const auto frame = platform::gfx::LoadPicture(out, 1024, 768);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->pixelWidth, 1024);
    ASSERT_EQ(frame->pixelHeight, 768);
    const auto reference = platform::gfx::LoadPicture(kReference, 1024, 768);
    ASSERT_TRUE(reference) << "no reference frame at " << kReference << "; the frame is at " << out;
    ASSERT_EQ(reference->pixels.size(), frame->pixels.size());
    EXPECT_LE(DifferentShare(*frame, *reference), kDifferentShare)
        << "the first screen differs from " << kReference << "; see " << out;
}

} // namespace
