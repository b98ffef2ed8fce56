// The application tests' fixture: a throw-away data root with the shell's fonts, cursors and
// pictures, a settings store in a temporary folder, and a factory of fake screens that records
// what the application asks of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppScreens.h"
#include "framework/app/EngineEffectChain.h"
#include "framework/app/FakeScreens.h"
#include "framework/app/Korv.h"
#include "framework/graphic/Engine.h"
#include "framework/graphic/GraphicTestData.h"
#include "framework/ui/UIManager.h"
#include "platform/Paths.h"
#include "platform/gfx/MessageQueue.h"
#include "platform/gfx/RecordingDevice.h"
#include "support/TempDir.h"

namespace apptest {

namespace gfx = platform::gfx;

class FakeScreenFactory : public AppScreenFactory
{
public:
    std::unique_ptr<ParticleSystems> CreateParticles() override
    {
        Log().push_back(std::string("particles engine=") + (graphic::Engine::Instance() ? "yes" : "no"));
        return nullptr;
    }
    std::unique_ptr<LoadingDisplay> CreateLoadingScreen() override
    {
        Log().push_back("loading fonts=" + std::to_string(graphic::Engine::Instance()->FontCount()) +
                        " ui=" + (UIManager::Instance() ? "yes" : "no"));
        return std::make_unique<FakeLoadingScreen>();
    }
    std::unique_ptr<MainMenuFrontEnd> CreateMainMenu() override
    {
        Log().push_back("menu");
        auto menu = std::make_unique<FakeMainMenu>();
        menu_ = menu.get();
        return menu;
    }
    std::unique_ptr<GamePageManager> CreateGamePages() override
    {
        Log().push_back("pages");
        auto pages = std::make_unique<FakeGamePages>();
        pages_ = pages.get();
        return pages;
    }
    std::unique_ptr<PostEffectChain> CreatePostEffects() override
    {
        if (engineEffects)
            return EngineEffectChain::OfRunningEngine();
        auto effects = std::make_unique<FakePostEffects>();
        effects_ = effects.get();
        return effects;
    }

    // Set: the application gets the engine's own effect chain, as the program does.
    bool engineEffects = false;
    FakeMainMenu* menu_ = nullptr;
    FakeGamePages* pages_ = nullptr;
    FakePostEffects* effects_ = nullptr;
};

// Writes what the shell loads at start-up under root.
inline void WriteShellData(const std::filesystem::path& root)
{
    std::filesystem::create_directories(root / "Font");
    std::filesystem::create_directories(root / "menu");
    std::filesystem::create_directories(root / "cursors");
    for (const char* font : {"normal", "hard", "Writing", "Clock", "stroke", "NPHeading", "NPColumnHeading"})
        testdata::WriteFont(root, std::string(font) + "_eng.font", std::string(font) + "_eng.png");
    testdata::WritePicture(root / "console.pic", 64, 25, 0xC0101020);
    testdata::WritePicture(root / "menu" / "Back.pic", 64, 48, 0xFF202040);
    testdata::WritePicture(root / "cursors" / "arrow.pic", 8, 8, 0xFFFFFFFF);
    testdata::WriteBytes(root / "Cursors.cif", testdata::CursorRecord("cursors\\arrow.pic", 1, 1));
}

// An application started over the shell data on a recording device, in the intro mode.
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("KORV_CONFIG_DIR", config.Path().c_str(), 1);
        Log().clear();
        gfx::ClearMessages();
        UseDataRoot();
        if (IsSkipped())
            return;
        KorvOptions options;
        options.parts = &parts;
        options.postEffects = parts.engineEffects;
        options.makeDevice = [this] {
            auto recording = std::make_unique<gfx::RecordingDevice>();
            device = recording.get();
            return std::unique_ptr<gfx::Device>(std::move(recording));
        };
        app = std::make_unique<Korv>(std::move(options));
        GameApp::SetMode(kModeMenu);
        ASSERT_TRUE(app->Init());
    }

    void TearDown() override
    {
        app.reset();
        gfx::ClearMessages();
        GameApp::SetMode(kModeNone);
        unsetenv("KORV_CONFIG_DIR");
    }

    virtual void UseDataRoot()
    {
        WriteShellData(data.Path());
        platform::SetDataRoot(data.Path());
    }

    // Queues the messages, then the end of a nested loop, and runs the loop until it takes it.
    void Deliver(const std::vector<gfx::Message>& messages)
    {
        for (const gfx::Message& m : messages)
            gfx::PostMessage(m.message, m.wParam, m.lParam);
        gfx::PostMessage(gfx::kWmEndNestedLoop);
        ASSERT_TRUE(app->Run());
    }
    void PressKey(int vk) { Deliver({{gfx::kWmKeyDown, static_cast<std::uintptr_t>(vk), 0}}); }
    // Types characters and keys as the queue delivers them: a key-down, then its character.
    void Type(std::string_view text)
    {
        std::vector<gfx::Message> messages;
        for (char c : text)
            messages.push_back({gfx::kWmChar, static_cast<unsigned char>(c), 0});
        Deliver(messages);
    }
    // Ends the intro (any key does) and clears what that left behind.
    void LeaveIntro() { PressKey(gfx::kVkSpace); }

    TempDir config;
    TempDir data;
    FakeScreenFactory parts;
    std::unique_ptr<Korv> app;
    gfx::RecordingDevice* device = nullptr;
};

} // namespace apptest
