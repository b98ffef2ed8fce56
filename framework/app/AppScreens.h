// What the application drives but does not build itself: the front end, the loading screen, the
// in-game page manager, the 2D particles and the post-processing chain, and the factory that makes
// them. The game screens implement these (screens/GameScreenFactory.h); the application's tests
// have fakes of them.
#pragma once

#include <memory>
#include <string_view>

#include "world/GameHost.h"

// The main-menu front end (mode 1): its pages slide in and out over the menu background.
class MainMenuFrontEnd
{
public:
    virtual ~MainMenuFrontEnd() = default;
    // Makes the pages once, at start-up.
    virtual void Build() = 0;
    virtual void Show(bool show) = 0;
    // Every frame of mode 1, after the UI manager.
    virtual void Update() = 0;
};

// The screen shown while a new game loads (mode 2).
class LoadingDisplay
{
public:
    virtual ~LoadingDisplay() = default;
    virtual void Build() = 0;
    // Shows it with an empty bar at the start of a new game.
    virtual void Open() = 0;
    virtual void Show(bool show) = 0;
    // Sets the bar, then draws exactly one frame (the application's Update and Render): no window
    // messages are taken while a game loads.
    virtual void SetProgress(int percent) = 0;
};

// The in-game page manager (mode 3). It is also the event engine's host, so it exists before the
// first game's engine is made; its pages are made once, at the first game.
class GamePageManager : public GameHost
{
public:
    // Makes the pages; called once, at the first game.
    virtual void CreatePages() = 0;
    // Every frame of mode 3, after the UI manager.
    virtual void Update() = 0;
    // The in-game shortcuts, for key-downs while the console is hidden.
    virtual void OnKey(int virtualKey) = 0;
    // A page other than the map page and the toolbar (or the card-game page) is shown, or a modal
    // page request is up: Esc then closes pages instead of leaving for the menu.
    virtual bool IsBusy() const = 0;
    virtual void CloseAllPages(bool animate) = 0;
    virtual void SetGameUIVisible(bool visible) = 0;
    // A typed console line that neither the console nor the application took.
    virtual void ExecCommand(std::u16string_view line) = 0;
    // True while the end-of-turn sequence runs: the menu cannot be entered then.
    virtual bool IsEndOfTurnBusy() const = 0;
    // The phase of the page manager's sequences; 10 starts the start-of-game sequence.
    virtual void SetPhase(int phase) = 0;
    // Loads the city scene on the map page (page 0); the map reports its own loading progress.
    virtual void SetCity(std::u16string_view cityName) = 0;
};

// The 2D particle systems, updated once per frame outside the intro.
class ParticleSystems
{
public:
    virtual ~ParticleSystems() = default;
    virtual void UpdateAll() = 0;
};

// The graphics engine's chain of post-processing effects.
class PostEffectChain
{
public:
    virtual ~PostEffectChain() = default;
    // Appends an effect by its number (an effect may appear more than once).
    virtual void AppendEffect(int effect) = 0;
    // The chain's switch: off, frames are presented without the effects.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
};

// Makes the parts above, each at its moment of the start-up (or, for the page manager, of the
// first game).
class AppScreenFactory
{
public:
    virtual ~AppScreenFactory() = default;
    // Null: the frame has no 2D particles to update.
    virtual std::unique_ptr<ParticleSystems> CreateParticles() = 0;
    virtual std::unique_ptr<LoadingDisplay> CreateLoadingScreen() = 0;
    virtual std::unique_ptr<MainMenuFrontEnd> CreateMainMenu() = 0;
    virtual std::unique_ptr<GamePageManager> CreateGamePages() = 0;
    // The switch of the effect chain, made after the engine's device; the application keeps it
    // until shut-down.
    virtual std::unique_ptr<PostEffectChain> CreatePostEffects() = 0;
};
