// Stand-ins for the screens that the application drives, for tests and for a program without its
// screens: the menu shows only its background picture, the loading screen only draws its frames,
// the game shows no pages, and the effect chain (a test's) keeps its list and switch without
// drawing anything.
#pragma once

#include <string>
#include <vector>

#include "framework/app/AppScreens.h"

class PlaceholderMainMenu : public MainMenuFrontEnd
{
public:
    void Build() override {}
    void Show(bool show) override { shown = show; }
    void Update() override {}

    bool shown = true;
};

class PlaceholderLoadingScreen : public LoadingDisplay
{
public:
    void Build() override {}
    void Open() override { shown = true; }
    void Show(bool show) override { shown = show; }
    // Draws one frame, as the real screen does, so each step of a new game is seen.
    void SetProgress(int percent) override;

    bool shown = false;
    int progress = 0;
};

// The running game without pages: script console lines go to the console, the loading steps to
// the loading screen, and the end of the game back to the menu.
class PlaceholderGamePages : public GamePageManager
{
public:
    void CreatePages() override {}
    void Update() override {}
    void OnKey(int) override {}
    bool IsBusy() const override { return false; }
    void CloseAllPages(bool) override {}
    void SetGameUIVisible(bool visible) override { this->visible = visible; }
    void ExecCommand(std::u16string_view) override {}
    bool IsEndOfTurnBusy() const override { return false; }
    void SetPhase(int phase) override { this->phase = phase; }
    void SetCity(std::u16string_view cityName) override { city = cityName; }

    void SetLoadingProgress(int percent) override;
    void ConsoleLine(std::string_view text) override;
    void LeaveGame() override;

    bool visible = false;
    int phase = 0;
    std::u16string city;
};

class PlaceholderPostEffects : public PostEffectChain
{
public:
    void AppendEffect(int effect) override { effects.push_back(effect); }
    void SetEnabled(bool enabled) override { this->enabled = enabled; }
    bool IsEnabled() const override { return enabled; }

    std::vector<int> effects;
    bool enabled = false;
};
