// Stand-ins for the screens that the application drives, for the application's own tests: the
// menu does nothing, the loading screen only draws its frames, the game shows no pages (it keeps
// what the application asked of it), and the effect chain keeps its list and switch without
// drawing anything.
#pragma once

#include <string>
#include <vector>

#include "framework/app/AppScreens.h"

namespace apptest {

// What the fakes saw, in order, with a word on the state of the start-up at that moment.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class FakeMainMenu : public MainMenuFrontEnd
{
public:
    void Build() override {}
    void Show(bool show) override { shown = show; }
    void Update() override {}

    bool shown = true;
};

class FakeLoadingScreen : public LoadingDisplay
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
// the loading screen, and the end of the game back to the menu. It records the keys, commands and
// page closes it gets, and answers IsBusy and IsEndOfTurnBusy as a test sets them.
class FakeGamePages : public GamePageManager
{
public:
    void CreatePages() override;
    void Update() override {}
    void OnKey(int key) override { keys.push_back(key); }
    bool IsBusy() const override { return busy; }
    void CloseAllPages(bool) override
    {
        ++closes;
        busy = false;
    }
    void SetGameUIVisible(bool visible) override { this->visible = visible; }
    void ExecCommand(std::u16string_view line) override { commands.emplace_back(line); }
    bool IsEndOfTurnBusy() const override { return endOfTurnBusy; }
    void SetPhase(int phase) override { this->phase = phase; }
    void SetCity(std::u16string_view cityName) override { city = cityName; }

    void SetLoadingProgress(int percent) override;
    void ConsoleLine(std::string_view text) override;
    void LeaveGame() override;
    void RefreshShown() override;

    bool visible = false;
    int phase = 0;
    std::u16string city;
    bool busy = false;
    bool endOfTurnBusy = false;
    int closes = 0;
    std::vector<int> keys;
    std::vector<std::u16string> commands;
};

class FakePostEffects : public PostEffectChain
{
public:
    void AppendEffect(int effect) override { effects.push_back(effect); }
    void SetEnabled(bool enabled) override { this->enabled = enabled; }
    bool IsEnabled() const override { return enabled; }

    std::vector<int> effects;
    bool enabled = false;
};

} // namespace apptest
