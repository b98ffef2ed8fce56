// The options page: volumes and switches of music and sound, post-processing and videos, and the
// texture, world and shadow detail of the 3D city.
#pragma once

#include <array>

#include "screens/frontend/MainMenu.h"

class CheckBox;
class GameSettings;
class RadioButton;
class StatusBar;

// What the stored detail settings mean for the running city.
struct CityDetail
{
    bool shadows = false;
    float shadowStrength = 0.0f;
    int shadowPasses = 0;
    float detailThreshold = 0.0f;
    bool postProcessing = false;

    static CityDetail From(const GameSettings& settings);
};

class GameOption : public MainMenuPage
{
public:
    // The shadow detail of each shadow radio button: none, one pass, soft.
    static constexpr std::array<int, 3> kShadowDetails{0, 1, 6};

    using MainMenuPage::MainMenuPage;

    void Build() override;
    // Shown and hidden alike, the controls are reloaded from the settings and the settings applied,
    // so changes that were not applied are dropped.
    void Show(bool show) override;
    // false: the settings into the controls; true: the controls into the settings, then saved.
    void SyncSettings(bool save);
    // The settings to the sound at once and, while a game runs, to the city and the effect chain.
    void ApplyGameSettings();

    static void OnApply(std::u16string_view, const EventArgs& args);
    static void OnDefault(std::u16string_view, const EventArgs& args);
    static void OnMusicVolume(std::u16string_view, const EventArgs& args);
    static void OnSoundVolume(std::u16string_view, const EventArgs& args);
    static void OnMusicCheck(std::u16string_view, const EventArgs& args);
    static void OnSoundCheck(std::u16string_view, const EventArgs& args);

    StatusBar* MusicBar() const { return musicBar_; }
    StatusBar* SoundBar() const { return soundBar_; }

private:
    void ApplyMusicVolume(bool on);
    void ApplySoundVolume(bool on);

    StatusBar* musicBar_ = nullptr;
    StatusBar* soundBar_ = nullptr;
    CheckBox* music_ = nullptr;
    CheckBox* sound_ = nullptr;
    CheckBox* postProcessing_ = nullptr;
    CheckBox* videos_ = nullptr;
    std::array<RadioButton*, 4> texture_{};
    std::array<RadioButton*, 3> world_{};
    std::array<RadioButton*, 3> shadow_{};
};
