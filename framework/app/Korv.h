// The game's application object: start-up of every service in its fixed order, the main loop and
// its modes, the keys that move between menu and game, the start of a new game, and shut-down.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/StringTable.h"
#include "core/Timer.h"
#include "framework/app/GameApp.h"

namespace platform::gfx {
class Device;
class Window;
} // namespace platform::gfx
namespace graphic {
class Engine;
}
namespace sound {
class SoundManager;
}
namespace ui {
class UISound;
}
class TrackPlayer;
class Jukebox;
class AmbientSounds;
class UIManager;
class Console;
class EventEngine;
class GameSettings;
class AppScreenFactory;
class ParticleSystems;
class LoadingDisplay;
class MainMenuFrontEnd;
class GamePageManager;
class PostEffectChain;

// How the program runs the application: on a window (full screen or windowed), or, for tests and
// off-screen checks, on a device made elsewhere without any window.
struct KorvOptions
{
    bool fullScreen = true;
    // Set: no window and no splash; the graphics engine draws on this device.
    std::function<std::unique_ptr<platform::gfx::Device>()> makeDevice;
    // With makeDevice: the engine loads its post-processing effects on that device too.
    bool postEffects = false;
    // Makes the screens and effects the application drives (required).
    AppScreenFactory* parts = nullptr;

    // The application off-screen, on the headless EGL device (for checks and benchmarks of the
    // program's own frames).
    static KorvOptions OnHeadlessDevice(AppScreenFactory& parts, bool postEffects);
};

class Korv : public GameApp
{
public:
    static constexpr int kSplashWidth = 640;
    static constexpr int kSplashHeight = 480;
    static constexpr int kConsoleHeight = 250;
    // The language file is fixed; the Language setting chooses only the font files.
    static constexpr std::u16string_view kLanguageFile = u"eng.lang";
    static constexpr std::u16string_view kSplashPicture = u"splash.pic";
    static constexpr std::u16string_view kConsolePicture = u"console.pic";
    static constexpr std::u16string_view kCursorFile = u"Cursors.cif";
    static constexpr std::u16string_view kMenuBackground = u"menu\\Back.pic";
    static constexpr std::u16string_view kMenuMusic = u"Music\\main.mp3";
    // A new game plays this scenario (its ".act" and ".city" files) on this city.
    static constexpr std::u16string_view kNewGameScenario = u"GameData\\Cities\\Tutorial";
    static constexpr std::u16string_view kFirstCity = u"Korv1";
    // The fonts of the engine's font numbers 1 upward (the first kind twice), at their pixel sizes.
    struct FontFile
    {
        std::string_view name;
        int size;
    };
    static constexpr FontFile kFonts[] = {
        {"hard", 12},  {"hard", 12},   {"normal", 10},    {"Writing", 10},
        {"Clock", 10}, {"stroke", 12}, {"NPHeading", 14}, {"NPColumnHeading", 12},
    };
    // "Font\<font>_<first three letters of the language>.font".
    static std::u16string FontPath(std::string_view font, std::u16string_view language);
    // The intro's picture names are the language file's texts from this number upward.
    static constexpr int kIntroFirstText = 480;
    // The post-processing effects appended at start-up, in this order.
    static constexpr int kStartEffects[5] = {9, 9, 0, 10, 14};

    explicit Korv(KorvOptions options);
    ~Korv() override;

    // Start-up, the main loop, shut-down. 0 after a normal end; 1 when no window could be opened.
    int Main(std::string_view commandLine) override;
    bool Run() override;
    void OnKeyDown(int virtualKey) override;
    void OnConsoleCommand(std::u16string_view line) override;
    void Update() override;
    void Render() override;
    void StartGame(const NewGameSettings& settings) override;
    void EnterGame() override;
    void EnterMenu() override;
    void SetLoadingProgress(int percent) override;

    // Every service in its order; false when no window could be opened (the reason on stderr).
    bool Init();
    // The window procedure: every message of the loop comes here.
    void WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // Deletes the services in their fixed order.
    void Shutdown();

    // What the start-up made, for the screens and for tests; null before Init and after Shutdown.
    graphic::Engine* Engine() const { return engine_.get(); }
    UIManager* GetUIManager() const { return uiManager_.get(); }
    ::Console* GetConsole() const { return console_.get(); }
    GamePageManager* GamePages() const { return gamePages_.get(); }
    MainMenuFrontEnd* MainMenu() const { return mainMenu_.get(); }
    LoadingDisplay* LoadingScreen() const { return loadingScreen_.get(); }
    PostEffectChain* PostEffects() const { return postEffects_.get(); }
    ::EventEngine* GetEventEngine() const { return eventEngine_.get(); }
    ::Jukebox* GetJukebox() const { return jukebox_.get(); }
    ::AmbientSounds* GetAmbientSounds() const { return ambient_.get(); }
    ::TrackPlayer* GetTrackPlayer() const { return trackPlayer_.get(); }
    sound::SoundManager* GetSoundManager() const { return soundManager_.get(); }
    GameSettings* Settings() const { return settings_.get(); }
    int MenuBackground() const { return menuBackground_; }
    bool SplashShown() const { return splash_ != 0; }
    const std::u16string& Title() const { return title_; }

private:
    void LoadSplash();
    void LoadFonts();
    void CreateMainMenu();
    void CreateGameUI();
    void RenderIntro();
    void EndIntro();
    // Waits out the rest of the shortest frame after a frame the swap did not hold back.
    void PaceFrame();

    KorvOptions options_;
    AppScreenFactory* parts_ = nullptr;

    std::unique_ptr<platform::gfx::Window> window_;
    std::unique_ptr<GameSettings> settings_;
    std::unique_ptr<graphic::Engine> engine_;
    std::unique_ptr<ParticleSystems> particles_;
    std::unique_ptr<sound::SoundManager> soundManager_;
    std::unique_ptr<ui::UISound> uiSound_;
    std::unique_ptr<::TrackPlayer> trackPlayer_;
    std::unique_ptr<::Jukebox> jukebox_;
    std::unique_ptr<::AmbientSounds> ambient_;
    std::unique_ptr<UIManager> uiManager_;
    std::unique_ptr<MainMenuFrontEnd> mainMenu_;
    std::unique_ptr<GamePageManager> gamePages_;
    bool gamePagesBuilt_ = false;
    std::unique_ptr<::Console> console_;
    std::unique_ptr<::EventEngine> eventEngine_;
    std::unique_ptr<LoadingDisplay> loadingScreen_;
    std::unique_ptr<PostEffectChain> postEffects_;

    std::u16string title_;
    std::u16string className_;
    Timer frameTimer_;
    std::chrono::steady_clock::time_point frameStart_;
    int splash_ = 1;
    std::vector<std::uint32_t> splashPixels_;
    int splashWidth_ = 0, splashHeight_ = 0;
    CharSet charSet_;
    // The main menu's background picture; -1 until the menu is made.
    int menuBackground_ = -1;

    // The intro's state, kept across its frames.
    struct Intro
    {
        int step = 0;
        int index = 0;
        int alpha = 0;
        int picture = -1;
        Timer timer;
    } intro_;
};
