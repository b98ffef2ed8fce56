// The application object: start-up, the main loop with its modes, keys, new games and shut-down.
#include "framework/app/Korv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "core/Resources.h"
#include "framework/app/AppScreens.h"
#include "framework/app/Console.h"
#include "framework/app/GameSettings.h"
#include "framework/graphic/Engine.h"
#include "framework/media/AmbientSounds.h"
#include "framework/media/Jukebox.h"
#include "framework/media/SoundManager.h"
#include "framework/media/TrackPlayer.h"
#include "framework/ui/MsgBox.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UISound.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/MessageQueue.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/Window.h"
#include "script/Streams.h"
#include "world/EventEngine.h"
#include "world/NewGameSettings.h"

namespace gfx = platform::gfx;

namespace {

// Window texts hold at most this many characters, as the resource buffers did.
constexpr std::size_t kWindowTextCapacity = 100;
constexpr int kVkM = 'M';
constexpr int kStartOfGamePhase = 10;
constexpr int kAmbientFirstTrackState = 2;
constexpr std::uint32_t kIntroHoldMs = 2500;
// Added or taken once per drawn frame. From 0, 63 steps give 252 and the 64th is cut to 255, so a
// fade takes 64 frames, a little over a second at 60 frames a second.
constexpr int kIntroAlphaStep = 4;
// The shortest frame of the main loop. A swap with interval one normally waits for the display;
// where a driver accepts the interval but does not wait (software renderers, virtual displays),
// the loop would otherwise draw as fast as it can and take a whole processor.
constexpr std::chrono::microseconds kShortestFrame{1000000 / 60};

// The interface controls' sounds, played by the sound manager.
class SoundManagerUISound : public ui::UISound
{
public:
    // Only a reference is kept, which is why Shutdown drops this object before the sound manager.
    explicit SoundManagerUISound(sound::SoundManager& manager) : manager_(manager) {}
    void PlaySound(int soundId, int channel, bool loop) override { manager_.Play(soundId, channel, loop); }

private:
    sound::SoundManager& manager_;
};

std::u16string WindowText(int resource)
{
    std::u16string text(LoadResourceString(resource));
    // At most 99 characters remain, one fewer than the capacity.
    if (text.size() > kWindowTextCapacity - 1)
        text.resize(kWindowTextCapacity - 1);
    return text;
}

} // namespace

// Setting makeDevice is what makes Init skip the window and the splash. Only the address of parts
// is kept, so the factory must outlive the application object.
KorvOptions KorvOptions::OnHeadlessDevice(AppScreenFactory& parts, bool postEffects)
{
    KorvOptions options;
    options.parts = &parts;
    options.postEffects = postEffects;
    options.makeDevice = [] {
        std::string ignored;
        return gfx::CreateHeadlessDevice(&ignored);
    };
    return options;
}

Korv::Korv(KorvOptions options) : options_(std::move(options))
{
    parts_ = options_.parts;
    // Init and StartGame call the factory without testing it, so a null one is refused here.
    if (!parts_)
        throw std::invalid_argument("Korv: no factory of the screens it drives");
    frameTimer_.SetInterval(0);
}

Korv::~Korv()
{
    // Shutdown copes with empty pointers, so this call is harmless after Main has already shut
    // down and also cleans up after an Init that failed halfway.
    Shutdown();
}

int Korv::Main(std::string_view)
{
    title_ = WindowText(kResWindowTitle);
    className_ = WindowText(kResWindowClass);
    // This must precede Init: CreateMainMenu builds the menu only in menu mode, and Init changes
    // to the intro after that.
    SetMode(kModeMenu);
    vesk::ResetStreams();
    if (!Init())
        return 1;
    splash_ = 0;
    Run();
    Shutdown();
    return 0;
}

void Korv::LoadSplash()
{
    // The splash is only a greeting: without its picture the window starts black.
    if (auto picture = gfx::LoadPicture(platform::ResolvePath(kSplashPicture), kSplashWidth, kSplashHeight)) {
        splashWidth_ = picture->pixelWidth;
        splashHeight_ = picture->pixelHeight;
        splashPixels_ = std::move(picture->pixels);
    }
}

bool Korv::Init()
{
    // With a device maker there is no window: window_ stays null, and the sound manager is given
    // that null pointer.
    const bool onWindow = !options_.makeDevice;
    if (onWindow) {
        LoadSplash();
        std::string error;
        window_ = gfx::Window::CreateSplash(platform::Utf16ToUtf8(title_), &error);
        if (!window_) {
            std::fprintf(stderr, "korvane: cannot open the game window: %s\n", error.c_str());
            return false;
        }
        if (!splashPixels_.empty())
            window_->ShowSplash(splashPixels_, splashWidth_, splashHeight_);
    }

    settings_ = std::make_unique<GameSettings>();
    // The settings come before the fonts and the effect chain, which depend on the language and
    // postProcessing. The result is not needed, since the fields hold usable values even if the
    // defaults could not be written.
    settings_->Load();

    const auto languageFile = platform::ResolvePath(kLanguageFile);
    StringTable::Instance().Load(languageFile);
    charSet_.Load(languageFile);

    // The engine has to exist before the console, whose Init asks for the running instance, and
    // before the fonts and the menu picture are loaded through it.
    engine_ = std::make_unique<graphic::Engine>();
    if (onWindow)
        engine_->CreateDevice(window_.get(), options_.fullScreen);
    else
        engine_->UseDevice(options_.makeDevice(), options_.postEffects);
    engine_->LoadCursors(kCursorFile);
    engine_->ShowCursor(true);

    particles_ = parts_->CreateParticles();

    soundManager_ = std::make_unique<sound::SoundManager>(window_.get());
    uiSound_ = std::make_unique<SoundManagerUISound>(*soundManager_);
    // The controls reach the sound through this shared pointer, so Shutdown sets it to null before
    // the object goes.
    ui::SetUISound(uiSound_.get());
    trackPlayer_ = std::make_unique<::TrackPlayer>();
    // The jukebox is given the track player and the ambient sounds are given the jukebox, so they
    // are made in this order and destroyed in the reverse one.
    jukebox_ = std::make_unique<::Jukebox>(trackPlayer_.get());
    jukebox_->LoadFolder(u"music");
    jukebox_->SetMode(static_cast<int>(JukeboxState::Off));
    ambient_ = std::make_unique<::AmbientSounds>(jukebox_.get());
    ambient_->LoadFolder(u"sound");

    console_ = std::make_unique<::Console>();
    console_->Init(kConsolePicture, kConsoleHeight);

    uiManager_ = std::make_unique<UIManager>();
    // Modal panels run this application's loop, so frames go on being drawn inside them.
    uiManager_->SetMessageLoop([this] { return Run(); });

    LoadFonts();

    loadingScreen_ = parts_->CreateLoadingScreen();
    loadingScreen_->Build();

    CreateMainMenu();

    // The intro runs muted until EndIntro turns the sound back on.
    soundManager_->Mute(true);
    SetMode(kModeIntro);

    postEffects_ = parts_->CreatePostEffects();
    // The factory may supply no chain; the console then gets null, and its POSTFILTER commands do
    // nothing.
    if (postEffects_) {
        for (int effect : kStartEffects)
            postEffects_->AppendEffect(effect);
        postEffects_->SetEnabled(settings_->postProcessing);
    }
    console_->SetPostEffects(postEffects_.get());
    return true;
}

void Korv::LoadFonts()
{
    for (const FontFile& font : kFonts)
        engine_->LoadFont(FontPath(font.name, settings_->language), font.size, 1);
}

std::u16string Korv::FontPath(std::string_view font, std::u16string_view language)
{
    // The first three characters of the language file's name choose the font file: with
    // "eng.lang", a font called "Main" is read from "Font\Main_eng.font".
    const std::string code = platform::Utf16ToUtf8(language.substr(0, 3));
    return platform::Utf8ToUtf16(std::string("Font\\") + std::string(font) + "_" + code + ".font");
}

void Korv::CreateMainMenu()
{
    mainMenu_ = parts_->CreateMainMenu();
    if (GetMode() == kModeMenu)
        mainMenu_->Build();
    // The menu's pages lie over one full-screen picture, also shown when the game returns to it.
    menuBackground_ = engine_->LoadImage(kMenuBackground, false);
    uiManager_->SetBackground(menuBackground_, 0);
}

// Waiting messages are handled first, and a frame is made only when none is left. Modal panels
// call this function again from inside itself, so the message is local, while the frame pacing in
// frameStart_ is shared by all levels.
bool Korv::Run()
{
    gfx::Message message;
    for (;;) {
        if (!gfx::PeekMessage(message)) {
            Update();
            Render();
            PaceFrame();
            continue;
        }
        if (message.message == gfx::kWmQuit)
            return false;
        if (message.message == gfx::kWmEndNestedLoop)
            return true;
        WindowProc(message.message, message.wParam, message.lParam);
    }
}

void Korv::PaceFrame()
{
    // The steady clock is used because it does not jump when the system time is changed.
    const auto now = std::chrono::steady_clock::now();
    if (now - frameStart_ < kShortestFrame)
        std::this_thread::sleep_until(frameStart_ + kShortestFrame);
    // The next frame is timed from the planned start or from now, whichever is later. With a frame
    // of 16666 microseconds begun at 0, arriving at 5000 sleeps and sets 16666; arriving at 40000
    // does not sleep and sets 40000, so a slow frame is not followed by a burst of fast ones.
    frameStart_ = std::max(now, frameStart_ + kShortestFrame);
}

void Korv::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The UI sees each message first, but its answer is not used, so a key it handled still
    // reaches the application and the console.
    if (uiManager_)
        uiManager_->HandleMessage(message, wParam, lParam);
    switch (message) {
    case gfx::kWmKeyDown:
        OnKeyDown(static_cast<int>(wParam));
        if (console_)
            console_->OnKey(static_cast<int>(wParam));
        break;
    case gfx::kWmChar:
        if (console_)
            console_->OnChar(static_cast<int>(wParam));
        break;
    default:
        break;
    }
}

void Korv::Update()
{
    // Leaving early here, or for a lost device below, halts only the logic; Run still goes on to
    // Render.
    if (!frameTimer_.Tick())
        return;
    if (!engine_ || engine_->IsDeviceLost())
        return;
    // The mode is read once, so a change made by the UI during this update does not switch the
    // pages served until the next one.
    const int mode = GetMode();
    if (mode != kModeIntro) {
        if (particles_)
            particles_->UpdateAll();
        uiManager_->Update();
    }
    if (mode == kModeMenu && mainMenu_)
        mainMenu_->Update();
    else if (mode == kModeGame && gamePages_)
        gamePages_->Update();
    // Music and ambient sounds are served in every mode, the intro included.
    jukebox_->Update();
    ambient_->Update();
}

void Korv::Render()
{
    if (!engine_)
        return;
    const bool drawn = engine_->BeginFrame();
    if (drawn) {
        if (GetMode() != kModeIntro) {
            // The order is the layering: the console covers the UI, and the cursor lies on top of
            // both.
            uiManager_->Draw();
            console_->Draw();
            engine_->DrawCursor();
        } else {
            RenderIntro();
        }
    }
    // The frame is ended even when BeginFrame refused it.
    engine_->EndFrame();
    // A refused frame costs almost no time, so the loop rests for a second instead of spinning;
    // messages wait that long too.
    if (!drawn)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Advances the slideshow by one step per drawn frame: step 0 loads the next picture, 1 fades it
// in, 2 holds it for 2.5 seconds, and 3 fades it out and returns to 0 with the next index. The
// picture names are consecutive texts of the string table, and the first empty one ends the show.
void Korv::RenderIntro()
{
    Intro& intro = intro_;
    switch (intro.step) {
    case 0: {
        const std::u16string& name = StringTable::Instance().Get(kIntroFirstText + intro.index);
        if (name.empty()) {
            EndIntro();
            return;
        }
        intro.picture = engine_->LoadImage(name, true);
        intro.step = 1;
        break;
    }
    case 1:
        intro.alpha += kIntroAlphaStep;
        if (intro.alpha >= 255) {
            // Steps of 4 overshoot to 256, so the value is cut to 255 before it is used for
            // drawing.
            intro.alpha = 255;
            intro.timer.Start(kIntroHoldMs);
            intro.step = 2;
        }
        break;
    case 2:
        if (intro.timer.Tick())
            intro.step = 3;
        break;
    case 3:
        intro.alpha -= kIntroAlphaStep;
        if (intro.alpha <= 0) {
            intro.alpha = 0;
            ++intro.index;
            intro.step = 0;
        }
        break;
    default:
        break;
    }
    // With a negative picture index nothing is drawn, but the steps keep their timing.
    if (intro.picture >= 0)
        engine_->DrawImageRect(intro.picture, Rect{0, 0, gfx::kBackBufferWidth, gfx::kBackBufferHeight},
                               intro.alpha);
}

// Reached both from the end of the slideshow and from a key press during it; it undoes the mute
// that Init set.
void Korv::EndIntro()
{
    SetMode(kModeMenu);
    soundManager_->Mute(false);
    trackPlayer_->Play(kMenuMusic);
}

void Korv::OnKeyDown(int virtualKey)
{
    const int key = virtualKey & 0xFF;
    const int mode = GetMode();
    if (mode == kModeIntro) {
        EndIntro();
        // The key that ends the intro has no other effect: without this return, F1 would also open
        // the console.
        return;
    }
    if (key == gfx::kVkF2) {
        // F2 switches between the menu and the running game; EnterGame ignores the key when no
        // game was started.
        if (mode == kModeMenu)
            EnterGame();
        else if (mode == kModeGame)
            EnterMenu();
    } else if (key == gfx::kVkEscape) {
        if (mode == kModeMenu)
            EnterGame();
        else if (mode == kModeGame) {
            // Escape closes busy pages first and leaves for the menu only when none is busy.
            if (gamePages_ && gamePages_->IsBusy())
                gamePages_->CloseAllPages(true);
            else
                EnterMenu();
        }
    } else if ((key == kVkM || key == gfx::kVkSubtract) && !uiManager_->TextBoxFocused()) {
        // Typing an 'M' or a '-' into a name does not skip the music.
        jukebox_->SetMode(static_cast<int>(JukeboxState::TrackEnded));
    } else if (key == gfx::kVkF1) {
        // The switch happens before the test below, so the F1 that opens the console is kept from
        // the game pages, while the one that closes it during a game is passed on to them.
        console_->SetShown(!console_->IsShown());
    }
    // The mode is read again: the keys above may have changed it.
    if (!console_->IsShown() && GetMode() == kModeGame && gamePages_)
        gamePages_->OnKey(virtualKey);
}

void Korv::OnConsoleCommand(std::u16string_view line)
{
    if (line == u"GINFO ON") {
        engine_->SetStatisticsOverlay(true);
    } else if (line == u"GINFO OFF") {
        // Lines other than these two reach the pages only during a game; elsewhere they are
        // dropped.
        engine_->SetStatisticsOverlay(false);
    } else if (GetMode() == kModeGame && gamePages_) {
        gamePages_->ExecCommand(line);
    }
}

void Korv::StartGame(const NewGameSettings& settings)
{
    trackPlayer_->Stop();
    jukebox_->SetMode(static_cast<int>(JukeboxState::Off));
    ambient_->SetEnabled(false);

    // The old engine is destroyed first, because a plain assignment further down would build the
    // new one while the old one still lives.
    eventEngine_.reset();

    // EnterGame, called near the end, returns at once unless this is already set.
    gameRunning_ = true;
    SetMode(kModeLoading);
    engine_->ShowCursor(false);

    loadingScreen_->Open();
    SetLoadingProgress(0);

    // The page manager is the engine's host, so it exists before the first engine.
    if (!gamePages_)
        gamePages_ = parts_->CreateGamePages();
    eventEngine_ = std::make_unique<::EventEngine>(*gamePages_);
    eventEngine_->NewGame(kNewGameScenario, settings);

    // The pages follow NewGame, so they are created or refreshed with the new game in place.
    CreateGameUI();
    SetLoadingProgress(25);
    gamePages_->SetCity(kFirstCity);
    gamePages_->ShowTutorial(settings.tutorial);

    loadingScreen_->Show(false);
    // EnterGame sets this mode as well, but not when an open modal panel makes it return early.
    SetMode(kModeGame);
    EnterGame();
    engine_->ShowCursor(true);

    trackPlayer_->Stop();
    jukebox_->SetMode(kAmbientFirstTrackState);
    ambient_->SetEnabled(true);
}

void Korv::CreateGameUI()
{
    // Pages are created once and reused by later games, which only refresh what is shown; both
    // paths then set the starting phase.
    if (!gamePagesBuilt_) {
        gamePages_->CreatePages();
        gamePagesBuilt_ = true;
    } else {
        gamePages_->RefreshShown();
    }
    gamePages_->SetPhase(kStartOfGamePhase);
}

void Korv::EnterGame()
{
    // While a modal panel waits for its answer, or without a running game, the call changes
    // nothing.
    if (!gameRunning_ || !uiManager_ || uiManager_->Modal())
        return;
    // The index -1 takes the place of the menu picture; EnterMenu sets menuBackground_ again.
    uiManager_->SetBackground(-1, 0);
    if (mainMenu_)
        mainMenu_->Show(false);
    if (gamePages_)
        gamePages_->SetGameUIVisible(true);
    SetMode(kModeGame);
    ambient_->SetEnabled(true);
}

void Korv::EnterMenu()
{
    // During a busy end of turn the call is refused before anything has changed, so the game stays
    // on screen.
    if (!uiManager_ || (gamePages_ && gamePages_->IsEndOfTurnBusy()))
        return;
    // An open question is answered "cancel": leaving must never buy or confirm anything.
    uiManager_->EndModal(MsgBox::kCancel);
    if (gamePages_)
        gamePages_->SetGameUIVisible(false);
    if (mainMenu_)
        mainMenu_->Show(true);
    uiManager_->SetBackground(menuBackground_, 0);
    // gameRunning_ is left set, which lets EnterGame return to the same game later.
    SetMode(kModeMenu);
    ambient_->SetEnabled(false);
}

void Korv::SetLoadingProgress(int percent)
{
    if (loadingScreen_)
        loadingScreen_->SetProgress(percent);
}

void Korv::Shutdown()
{
    // Users go before what they use: the event engine before its host (the page manager), the
    // pages before the UI manager that owns their panels, everything that draws before the
    // graphics engine, and the window last.
    settings_.reset();
    eventEngine_.reset();
    gamePages_.reset();
    // The flag belongs to the page manager just destroyed: a new one has to create its own pages.
    gamePagesBuilt_ = false;
    mainMenu_.reset();
    loadingScreen_.reset();
    uiManager_.reset();
    // The console outlives the effect chain by a few steps, so its pointer is cleared before the
    // chain is destroyed.
    if (console_)
        console_->SetPostEffects(nullptr);
    postEffects_.reset();
    ambient_.reset();
    jukebox_.reset();
    trackPlayer_.reset();
    if (uiSound_) {
        ui::SetUISound(nullptr);
        uiSound_.reset();
    }
    soundManager_.reset();
    particles_.reset();
    console_.reset();
    engine_.reset();
    window_.reset();
}
