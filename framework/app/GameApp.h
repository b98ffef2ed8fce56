// The application object's face: what every other subsystem may ask of the running program, and
// the application mode that decides what each frame serves.
#pragma once

#include <string_view>

struct NewGameSettings;

// The four application modes.
enum AppMode : int
{
    kModeNone = 0,    // before Main runs
    kModeMenu = 1,    // main menu
    kModeLoading = 2, // a new game is loading
    kModeGame = 3,    // in game
    kModeIntro = 4,   // the intro slideshow
};

// One instance (the program's application object); its constructor makes it the instance.
class GameApp
{
public:
    GameApp();
    virtual ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // The application object made last; null before it and after it is gone.
    static GameApp* Instance();
    static int GetMode();
    static void SetMode(int mode);

    // The message loop: false when the quit message arrived, true when WM_USER+10 did (the end of
    // a nested loop). The main loop and every nested loop (modal panels, the gang war) run it.
    virtual bool Run() = 0;
    // Every key-down, whatever the UI did with it; the console sees it afterwards.
    virtual void OnKeyDown(int virtualKey) = 0;
    // A typed console line that the console does not handle itself.
    virtual void OnConsoleCommand(std::u16string_view line) = 0;
    // One frame's logic and drawing; called whenever no message waits.
    virtual void Update() = 0;
    virtual void Render() = 0;
    // Starts a new game from the new-game pages' record (mode 2, then mode 3).
    virtual void StartGame(const NewGameSettings& settings);
    // From the menu into the running game; nothing when no game was started.
    virtual void EnterGame();
    // From the game back to the main menu.
    virtual void EnterMenu();
    // A loading step: shows one frame of the loading screen with the bar at percent.
    virtual void SetLoadingProgress(int percent);
    // Start-up, the main loop and the shut-down; the program's result.
    virtual int Main(std::string_view commandLine) = 0;

    // Set by StartGame; cleared when a game has ended (before the return to the menu).
    bool IsGameRunning() const { return gameRunning_; }
    void SetGameRunning(bool running) { gameRunning_ = running; }

protected:
    bool gameRunning_ = false;
};
