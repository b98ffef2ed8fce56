// The application shell: start-up order, the intro, the keys of the menu and the game, console
// commands through the message queue, new games on the sample scenario, and the fatal-error path.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "framework/app/Console.h"
#include "framework/app/EntryPoint.h"
#include "framework/app/GameSettings.h"
#include "framework/graphic/PostProcess.h"
#include "framework/media/AmbientSounds.h"
#include "framework/media/Jukebox.h"
#include "framework/media/SoundManager.h"
#include "framework/media/TrackPlayer.h"
#include "framework/ui/MsgBox.h"
#include "framework/ui/Panel.h"
#include "framework/ui/TextBox.h"
#include "tests/framework/app/AppTestData.h"
#include "world/EventEngine.h"
#include "world/NewGameSettings.h"

namespace apptest {
namespace {

using StartUpTest = AppFixture;

TEST_F(StartUpTest, ServicesComeUpInOrderAndTheIntroFollows)
{
    // The factory logs each request with the state at that moment: the engine exists before the
    // particles, and the fonts and the UI before the loading screen. There is no "pages" entry,
    // since the page manager is not made until a game starts.
    const std::vector<std::string> expected = {"particles engine=yes", "loading fonts=9 ui=yes", "menu"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(GameApp::GetMode(), kModeIntro);
    EXPECT_EQ(GameApp::Instance(), app.get());
    EXPECT_EQ(app->Engine()->FontCount(), 9) << "font 0 and the eight of the shell";
    EXPECT_EQ(app->Engine()->Cursors().size(), 1u);
    EXPECT_EQ(app->GetJukebox()->Mode(), static_cast<int>(JukeboxState::Off));
    EXPECT_EQ(app->GetSoundManager()->Volume(2), 0) << "muted through the intro";
    ASSERT_NE(parts.effects_, nullptr);
    // The order matters as well as the content, and effect 9 is meant to appear twice. The
    // engine's own chain is held to the same list further down.
    EXPECT_EQ(parts.effects_->effects, (std::vector<int>{9, 9, 0, 10, 14}));
    EXPECT_EQ(parts.effects_->enabled, app->Settings()->postProcessing);
    EXPECT_FALSE(app->GetConsole()->IsShown());
    EXPECT_EQ(app->GetConsole()->Height(), Korv::kConsoleHeight);
    EXPECT_EQ(app->GetConsole()->LineHeight(), testdata::kFontHeight);
    EXPECT_GE(app->MenuBackground(), 0);
    EXPECT_EQ(app->GetUIManager()->Background(), app->MenuBackground());
}

// The program's effect chain is the engine's: made with the device, filled at start-up, switched
// by the setting and by the console, and it changes what a captured picture looks like.
class EngineEffectsTest : public AppFixture
{
protected:
    // SetUp calls this before it fills in the options, which makes it the last place where the
    // factory's switch and the files in the data root can still affect the start-up.
    void UseDataRoot() override
    {
        AppFixture::UseDataRoot();
        const std::filesystem::path effects =
            std::filesystem::path(KORV_TEST_SOURCE_DIR) / "data" / "effects";
        std::filesystem::create_directories(data.Path() / "system");
        for (const char* name : graphic::kPostEffectFiles)
            std::filesystem::copy_file(effects / name, data.Path() / "system" / name);
        parts.engineEffects = true;
    }

    // Runs one frame with an empty capture and counts the effect passes the device recorded. The
    // old calls are cleared first, so start-up and earlier frames do not count; the capture has to
    // open and close inside the frame.
    std::size_t PassesOfOneCapturedFrame()
    {
        device->calls.clear();
        app->Engine()->BeginFrame();
        app->Engine()->BeginPostCapture();
        app->Engine()->EndPostCapture();
        app->Engine()->EndFrame();
        return device->Count(gfx::RecordedCall::Kind::PostPass);
    }
};

TEST_F(EngineEffectsTest, TheEngineChainIsInstalledAndSwitched)
{
    graphic::PostProcess* post = app->Engine()->Post();
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->LoadedEffects(), graphic::kPostEffectCount);
    std::vector<int> chain;
    for (const auto& entry : post->Chain())
        chain.push_back(entry.effectId);
    EXPECT_EQ(chain, (std::vector<int>{9, 9, 0, 10, 14}));
    EXPECT_EQ(app->Engine()->PostChainOn(), app->Settings()->postProcessing);
    EXPECT_EQ(app->PostEffects()->IsEnabled(), app->Settings()->postProcessing);

    LeaveIntro();
    // Execute skips the typing. The chain is switched on explicitly because the start value
    // follows the setting, and a chain already off would make the later zero prove nothing.
    app->GetConsole()->Execute(u"POSTFILTER ON");
    EXPECT_GT(PassesOfOneCapturedFrame(), 0u) << "the chain runs over the captured picture";
    app->GetConsole()->Execute(u"POSTFILTER OFF");
    EXPECT_FALSE(app->Engine()->PostChainOn());
    EXPECT_EQ(PassesOfOneCapturedFrame(), 0u) << "the picture is drawn as it is";
}

TEST_F(StartUpTest, ShutdownDeletesEveryService)
{
    // TearDown still destroys the application afterwards, so the destructor has to cope with
    // services that are already gone.
    app->Shutdown();
    EXPECT_EQ(graphic::Engine::Instance(), nullptr);
    EXPECT_EQ(UIManager::Instance(), nullptr);
    EXPECT_EQ(Console::Instance(), nullptr);
    EXPECT_EQ(sound::SoundManager::Instance(), nullptr);
    EXPECT_EQ(Jukebox::Instance(), nullptr);
    EXPECT_EQ(GameSettings::Instance(), nullptr);
}

using IntroTest = AppFixture;

TEST_F(IntroTest, AnEmptyFirstPictureNameGoesStraightToTheMenu)
{
    // No text 480 is loaded here, so the first picture has no name and a single frame is enough to
    // reach the menu.
    app->Update();
    app->Render();
    EXPECT_EQ(GameApp::GetMode(), kModeMenu);
    EXPECT_EQ(app->GetTrackPlayer()->LastPath(), u"Music\\main.mp3");
    EXPECT_EQ(app->GetSoundManager()->Volume(2), 100) << "unmuted";
}

TEST_F(IntroTest, AKeyEndsTheIntroAndDoesNothingElse)
{
    PressKey(gfx::kVkF1);
    EXPECT_EQ(GameApp::GetMode(), kModeMenu);
    // The key that ends the intro is used up by it. The second F1 below is the first one the
    // console gets to see.
    EXPECT_FALSE(app->GetConsole()->IsShown()) << "F1 only ended the intro";
    EXPECT_EQ(app->GetTrackPlayer()->LastPath(), u"Music\\main.mp3");
    PressKey(gfx::kVkF1);
    EXPECT_TRUE(app->GetConsole()->IsShown());
}

TEST_F(IntroTest, PicturesFadeInOneStepPerFrame)
{
    // The picture is written after the start-up, which works because the intro loads it at its
    // first frame. Text 480 gives its name.
    testdata::WritePicture(data.Path() / "intro.pic", 32, 24, 0xFFFFFFFF);
    StringTable::Instance().LoadText(u"480 \"intro.pic\"");
    const int imagesBefore = app->Engine()->ImageCount();
    // The first frame loads the picture at alpha 0 and the second raises it by one step. The
    // recorded calls are cleared in between, so the draw examined belongs to the second.
    app->Render();
    EXPECT_EQ(app->Engine()->ImageCount(), imagesBefore + 1) << "the first picture is loaded";
    device->calls.clear();
    app->Render();
    const auto draws = device->CallsOf(gfx::RecordedCall::Kind::Draw);
    ASSERT_FALSE(draws.empty());
    // The top byte of the colour is its alpha.
    EXPECT_EQ(draws.front()->vertices.front().diffuse >> 24, 4u) << "alpha 0 when loaded, one step of 4 now";
    EXPECT_EQ(GameApp::GetMode(), kModeIntro);
    // The string table is shared by the whole test program. Left filled, it would give later intro
    // tests a first picture and keep them from going straight to the menu.
    StringTable::Instance().Clear();
}

class KeysTest : public AppFixture
{
protected:
    // The intro swallows the first key it gets, so it is ended here; otherwise the first key of
    // each test would be lost.
    void SetUp() override
    {
        AppFixture::SetUp();
        LeaveIntro();
    }
};

TEST_F(KeysTest, MenuKeysChangeNothingBeforeAGameStarted)
{
    for (int key : {gfx::kVkF2, gfx::kVkEscape}) {
        PressKey(key);
        EXPECT_EQ(GameApp::GetMode(), kModeMenu) << key;
    }
}

TEST_F(KeysTest, F1TogglesTheConsoleAndMPassesTheTrack)
{
    PressKey(gfx::kVkF1);
    EXPECT_TRUE(app->GetConsole()->IsShown());
    // The added bit lies above the low byte, so the key still counts as F1 and hides the console
    // again.
    PressKey(gfx::kVkF1 | 0x100);
    EXPECT_FALSE(app->GetConsole()->IsShown()) << "only the low byte of the key counts";
    // The conversion to int gives both list elements one type, which the loop needs. Both keys
    // must end the track.
    for (int key : {int('M'), gfx::kVkSubtract}) {
        // Set again for each key, so that the second is not judged by the state the first one
        // left.
        app->GetJukebox()->SetMode(1);
        PressKey(key);
        EXPECT_EQ(app->GetJukebox()->Mode(), static_cast<int>(JukeboxState::TrackEnded)) << key;
    }
}

TEST_F(KeysTest, MIsALetterWhileATextBoxHasTheFocus)
{
    Panel* panel = app->GetUIManager()->CreatePanel(u"name", 0, 0, 200, 40);
    // The panel takes ownership of the box and hands back a plain pointer, which is good for as
    // long as the panel keeps the box.
    TextBox* box = panel->Add(std::make_unique<TextBox>(u"txtPlayerName"));
    app->GetUIManager()->ShowPanel(panel);
    // No mouse click is simulated, so the test does both halves of focusing itself: the panel is
    // told which box has the focus, and the box is told that it has it.
    panel->SetFocused(box);
    box->OnFocus();
    app->GetJukebox()->SetMode(1);
    PressKey('M');
    EXPECT_EQ(app->GetJukebox()->Mode(), 1) << "the track plays on while a name is typed";
    // Telling the box alone is enough to make M a shortcut again.
    box->OnFocusLost();
    PressKey('M');
    EXPECT_EQ(app->GetJukebox()->Mode(), static_cast<int>(JukeboxState::TrackEnded));
}

TEST_F(KeysTest, ConsoleLineIsTypedAndRunThroughTheQueue)
{
    PressKey(gfx::kVkF1);
    // The dot and the slash are dropped on this route too, so the line that runs is exactly "GINFO
    // ON".
    Type("ginfo on./");
    EXPECT_EQ(app->GetConsole()->Input(), u"> GINFO ON");
    bool exited = false;
    // The handler is replaced so that "exit" raises a flag, and only for code 0.
    app->GetConsole()->SetExitHandler([&](int code) { exited = code == 0; });
    PressKey(gfx::kVkReturn);
    EXPECT_EQ(app->GetConsole()->Input(), u"> ");
    ASSERT_FALSE(app->GetConsole()->History().empty());
    EXPECT_EQ(app->GetConsole()->History().front(), u"GINFO ON");
    Type("exit");
    PressKey(gfx::kVkReturn);
    EXPECT_TRUE(exited);
}

TEST_F(KeysTest, ConsoleCommandsOutsideTheGameAreIgnored)
{
    app->GetConsole()->SetShown(true);
    Type("TRACE ON");
    PressKey(gfx::kVkReturn);
    EXPECT_EQ(parts.pages_, nullptr) << "no game, no page manager to hand it to";
    // The line is kept although nothing carried it out, because the console stores a line before
    // running it.
    EXPECT_EQ(app->GetConsole()->History(), (std::deque<std::u16string>{u"TRACE ON"}));
}

TEST_F(KeysTest, QuitEndsTheLoopAndEndOfNestedLoopReturnsTrue)
{
    // Run returns false for a quit and true for the end of a nested loop. Deliver relies on the
    // second to get control back after its messages, and the application can run again after a
    // quit.
    gfx::PostMessage(gfx::kWmQuit);
    EXPECT_FALSE(app->Run());
    gfx::PostMessage(gfx::kWmEndNestedLoop);
    EXPECT_TRUE(app->Run());
}

// Games of the sample scenario, from the game data that the build makes.
class GameTest : public AppFixture
{
protected:
    // Replaces the throw-away data root altogether. The environment variable wins over the path
    // compiled in, so the tests can be pointed at another build folder.
    void UseDataRoot() override
    {
        const char* binary = std::getenv("KORV_TEST_BINARY_DIR");
        const std::filesystem::path root =
            std::filesystem::path(binary ? binary : KORV_TEST_BINARY_DIR) / "gamedata";
        // One city file and one font stand for the whole set. The skip leaves only this function,
        // so each SetUp above it has to ask IsSkipped before going on.
        if (!std::filesystem::exists(root / "GameData" / "Cities" / "Tutorial.act") ||
            !std::filesystem::exists(root / "Font" / "hard_eng.font"))
            GTEST_SKIP() << "the sample game data is not built";
        platform::SetDataRoot(root);
    }

    void SetUp() override
    {
        AppFixture::SetUp();
        // After a skip there is no application, and LeaveIntro would use a null pointer.
        if (IsSkipped())
            return;
        LeaveIntro();
        NewGameSettings settings;
        settings.tutorial = true;
        app->StartGame(settings);
        // The factory makes the page manager during StartGame, so the pointer is not there to be
        // taken any earlier.
        ASSERT_NE(parts.pages_, nullptr);
        pages = parts.pages_;
    }

    FakeGamePages* pages = nullptr;
};

TEST_F(GameTest, StartGameEndsInTheGameWithTheCityLoaded)
{
    EXPECT_EQ(GameApp::GetMode(), kModeGame);
    EXPECT_TRUE(app->IsGameRunning());
    ASSERT_NE(app->GetEventEngine(), nullptr);
    EXPECT_EQ(EventEngine::Instance(), app->GetEventEngine());
    EXPECT_EQ(pages->city, u"Korv1");
    EXPECT_EQ(pages->phase, 10);
    EXPECT_TRUE(pages->visible);
    // -1 means no background: the menu's picture is taken away while the game is shown.
    EXPECT_EQ(app->GetUIManager()->Background(), -1);
    EXPECT_EQ(app->GetJukebox()->Mode(), 2);
    EXPECT_TRUE(app->GetAmbientSounds()->Enabled());
    // The cast holds because the test factory makes no other kind of loading screen.
    auto* loading = static_cast<FakeLoadingScreen*>(app->LoadingScreen());
    EXPECT_FALSE(loading->shown);
    EXPECT_EQ(loading->progress, 25) << "the last step the shell reports";
}

TEST_F(GameTest, ASecondGameKeepsThePagesAndReplacesTheEngine)
{
    // With the first game's entries gone, the single one expected below proves that the pages were
    // refreshed and neither created nor built a second time.
    Log().clear();
    app->StartGame(NewGameSettings{});
    EXPECT_EQ(parts.pages_, pages) << "the page manager is kept";
    EXPECT_EQ(Log(), (std::vector<std::string>{"pages.RefreshShown"}));
    // The old engine's end must not clear the instance that the new one has taken over.
    EXPECT_EQ(EventEngine::Instance(), app->GetEventEngine());
}

TEST_F(GameTest, F2AndEscapeMoveBetweenGameAndMenu)
{
    PressKey(gfx::kVkF2);
    EXPECT_EQ(GameApp::GetMode(), kModeMenu);
    EXPECT_FALSE(pages->visible);
    EXPECT_TRUE(parts.menu_->shown);
    EXPECT_EQ(app->GetUIManager()->Background(), app->MenuBackground());
    EXPECT_FALSE(app->GetAmbientSounds()->Enabled());
    // Escape works both ways: from the menu it returns to the running game, and from the game it
    // goes to the menu unless pages are open.
    PressKey(gfx::kVkEscape);
    EXPECT_EQ(GameApp::GetMode(), kModeGame);
    EXPECT_FALSE(parts.menu_->shown);

    // CloseAllPages resets this flag in the fake, which is why the second Escape finds nothing to
    // close and gets through to the menu.
    pages->busy = true;
    PressKey(gfx::kVkEscape);
    EXPECT_EQ(GameApp::GetMode(), kModeGame) << "the first Esc closes the open pages";
    EXPECT_EQ(pages->closes, 1);
    PressKey(gfx::kVkEscape);
    EXPECT_EQ(GameApp::GetMode(), kModeMenu) << "the second goes to the menu";
}

TEST_F(GameTest, F2WhileAQuestionIsOpenAnswersItCancel)
{
    MsgBox box;
    box.Build();
    box.SetText(u"Buy it?");
    // Queued beforehand, because ShowModal does not return until the question is answered and its
    // loop has to find the key waiting.
    gfx::PostMessage(gfx::kWmKeyDown, gfx::kVkF2, 0);
    EXPECT_FALSE(box.ShowModal()) << "leaving for the menu is no yes";
    EXPECT_EQ(GameApp::GetMode(), kModeMenu);
    // A box still registered as modal would go on holding the input after the menu has opened.
    EXPECT_EQ(app->GetUIManager()->Modal(), nullptr);
}

TEST_F(GameTest, NoMenuWhileTheTurnEnds)
{
    // While the end of a turn is being worked out, F2 is dropped and the game stays in front.
    pages->endOfTurnBusy = true;
    PressKey(gfx::kVkF2);
    EXPECT_EQ(GameApp::GetMode(), kModeGame);
}

TEST_F(GameTest, ShortcutsReachThePagesOnlyWhileTheConsoleIsHidden)
{
    // One T before the console opens and one after. Only the first is expected, so neither the
    // second T nor F1 itself reaches the pages.
    pages->keys.clear();
    PressKey('T');
    PressKey(gfx::kVkF1);
    PressKey('T');
    EXPECT_EQ(pages->keys, (std::vector<int>{'T'}));
}

TEST_F(GameTest, UnknownConsoleLinesGoToTheGameCommands)
{
    app->GetConsole()->SetShown(true);
    Type("trace on");
    PressKey(gfx::kVkReturn);
    Type("GINFO ON");
    PressKey(gfx::kVkReturn);
    // Only the trace line arrives, in upper case as the console typed it. "GINFO ON" is handled by
    // the application itself and goes no further.
    EXPECT_EQ(pages->commands, (std::vector<std::u16string>{u"TRACE ON"}));
}

TEST_F(GameTest, TheEndOfTheGameReturnsToTheMenu)
{
    // Called directly on the fake, in the way a game reports its own end: the running flag drops
    // and the menu opens, after which F2 has no game to go back to.
    pages->LeaveGame();
    EXPECT_FALSE(app->IsGameRunning());
    EXPECT_EQ(GameApp::GetMode(), kModeMenu);
    PressKey(gfx::kVkF2);
    EXPECT_EQ(GameApp::GetMode(), kModeMenu) << "no game to return to";
}

// The entry point's guard: the error log goes to the user's data folder, the one stderr line
// says where, and the current folder stays untouched.
TEST(EntryPointTest, AFatalErrorWritesTheLogAndEndsWithOne)
{
    // One folder for the log and another as the current folder, so that a log written to the wrong
    // place would show up in the second.
    TempDir dir, current;
    setenv("KORV_SAVE_DIR", dir.Path().c_str(), 1);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(current.Path());
    testing::internal::CaptureStderr();
    // The lambda only throws, so its return type has to be spelt out; it would otherwise be void.
    const int code =
        RunGuarded([]() -> int { KORV_THROW(u"Font file does not exist.", u"Engine", std::nullopt); });
    const std::string err = testing::internal::GetCapturedStderr();
    // Put back before the checks, so that a failing one cannot leave later tests inside a
    // temporary folder that is about to be deleted.
    std::filesystem::current_path(before);
    unsetenv("KORV_SAVE_DIR");
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("Font file does not exist."), std::string::npos) << err;
    const std::string logPath = (std::filesystem::path(dir.Path()) / "ErrorLog.html").string();
    EXPECT_NE(err.find(logPath), std::string::npos) << "the line names the log: " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(std::filesystem::is_empty(current.Path()));
    std::ifstream log(logPath);
    ASSERT_TRUE(log.good());
    // The extra brackets keep this from being read as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::string needle; // the log is UTF-16LE
    // For plain ASCII, UTF-16LE is each character followed by a zero byte: "Fo" becomes F, 0, o,
    // 0.
    for (char c : std::string_view("Font file does not exist.")) {
        needle += c;
        needle += '\0';
    }
    EXPECT_NE(bytes.find(needle), std::string::npos);
    // Without an error the guard passes the function's own result through.
    EXPECT_EQ(RunGuarded([] { return 0; }), 0);
}

// A missing font during the start-up reaches the guard as an error record.
TEST(EntryPointTest, AStartUpWithoutItsFontsIsFatal)
{
    TempDir config, data;
    setenv("KORV_CONFIG_DIR", config.Path().c_str(), 1);
    WriteShellData(data.Path());
    // All the data is written and one font then removed, so the missing font is the only reason
    // for the start-up to fail.
    std::filesystem::remove(std::filesystem::path(data.Path()) / "Font" / "stroke_eng.font");
    platform::SetDataRoot(data.Path());
    TempDir logDir;
    setenv("KORV_SAVE_DIR", logDir.Path().c_str(), 1);
    testing::internal::CaptureStderr();
    // Declared outside the guarded function because the application keeps a pointer to it and has
    // to be gone first.
    FakeScreenFactory parts;
    const int code = RunGuarded([&parts] {
        KorvOptions options;
        options.parts = &parts;
        options.makeDevice = [] {
            return std::unique_ptr<gfx::Device>(std::make_unique<gfx::RecordingDevice>());
        };
        // The application lives inside the guarded function, so the error destroys it on its way
        // out to the guard. That is what the last check, for no remaining engine, depends on.
        Korv app(std::move(options));
        return app.Main({});
    });
    // The text is thrown away; capturing it just keeps the expected error out of the test output.
    testing::internal::GetCapturedStderr();
    unsetenv("KORV_SAVE_DIR");
    unsetenv("KORV_CONFIG_DIR");
    // The mode is static and outlives the application, so it is reset by hand for the tests that
    // follow.
    GameApp::SetMode(kModeNone);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(logDir.Path()) / "ErrorLog.html"));
    EXPECT_EQ(graphic::Engine::Instance(), nullptr) << "the application's services went with it";
}

} // namespace
} // namespace apptest
