// GameOption.
#include "screens/frontend/OptionsPage.h"

#include "framework/app/GameApp.h"
#include "framework/app/GameSettings.h"
#include "framework/media/SoundManager.h"
#include "framework/media/TrackPlayer.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Label.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/UISound.h"

namespace {

// Sound effects play on channels 0 to 2; the options set them together.
constexpr int kSoundChannels = 3;
constexpr float kShadowStrength = 0.3f;

// Without an app object the answer is false, so callers need no null check of their own.
bool GameRunning()
{
    const GameApp* app = GameApp::Instance();
    return app && app->IsGameRunning();
}

// The index of the first checked button; -1 when none is.
template <std::size_t N> int CheckedIndex(const std::array<RadioButton*, N>& buttons)
{
    // Slots that have not been filled yet count as unchecked, so asking before Build has made the
    // buttons gives -1.
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i] && buttons[i]->IsChecked())
            return static_cast<int>(i);
    return -1;
}

// Checks the button of that index; an index outside the group checks none.
template <std::size_t N> void CheckIndex(const std::array<RadioButton*, N>& buttons, int index)
{
    // Each button gets its state set outright, so the result does not depend on which one was
    // checked before. For index 2 of a group of three, buttons 0 and 1 are cleared and the last
    // one is checked.
    for (std::size_t i = 0; i < N; ++i) {
        if (!buttons[i])
            continue;
        // Compared as int, so that -1 matches no button; compared as std::size_t it would turn
        // into a huge number.
        if (static_cast<int>(i) == index)
            buttons[i]->SetChecked(true);
        else
            buttons[i]->CheckBox::SetChecked(false); // a radio button alone never unchecks
    }
}

} // namespace

// Works on the settings alone, without touching any control. With shadowDetail 6 and worldDetail 1
// the result has shadows on, strength 0.3, 6 passes and a threshold of 2.0; with shadowDetail 0
// both strength and passes are 0.
CityDetail CityDetail::From(const GameSettings& settings)
{
    CityDetail detail;
    detail.shadows = settings.shadowDetail != 0;
    detail.shadowStrength = detail.shadows ? kShadowStrength : 0.0f;
    detail.shadowPasses = detail.shadows ? settings.shadowDetail : 0;
    // The value is the index of the checked world button: 0 gives 0.0, 1 gives 2.0 and 2 gives
    // 5.0. A stored value outside that range is treated like 0.
    switch (settings.worldDetail) {
    case 1:
        detail.detailThreshold = 2.0f;
        break;
    case 2:
        detail.detailThreshold = 5.0f;
        break;
    default:
        detail.detailThreshold = 0.0f;
        break;
    }
    detail.postProcessing = settings.postProcessing;
    return detail;
}

void GameOption::Build()
{
    // A second call must not create the controls again: the member pointers would move to the new
    // ones while the first set stayed on the panel.
    if (panel_)
        return;
    const int click = frontend::LoadSound(ui::kPressSound);
    const int check = frontend::LoadPicture(u"menu\\check.pic");
    const int spinner = frontend::LoadPicture(u"menu\\hspinner.pic");
    const int bar = frontend::LoadPicture(u"menu\\status_bar.pic");
    CreateSubPagePanel(u"GameOption", 278);

    // Makes one volume row: the check box and the spinner side by side at y, the bar 40 pixels
    // lower, so y 70 puts the bar at 110. The last two parameters are references to members;
    // SyncSettings and the handlers reach the controls through them.
    auto volume = [&](std::u16string_view checkName, int y, int text, std::u16string_view spinName,
                      std::u16string_view barName, EventHandler onCheck, EventHandler onSpin, CheckBox*& box,
                      StatusBar*& barOut) {
        box = CreateCheckBox(checkName, check, 170, y, frontend::Text(text), click);
        // The handlers are static functions, so the page travels along as the parameter and PageOf
        // gets it back from the event.
        box->SetHandler(kEventValueChanged, onCheck, Self());
        Spinner* spin = CreateSpinner(spinName, spinner, 260, y, 0, 100, 1, true, -1);
        spin->SetGap(5);
        spin->SetHandler(kEventClick, onSpin, Self());
        barOut = CreateStatusBar(barName, bar, 170, y + 40, 100);
        // The spinner's click handler reads the level from the bar and not from the spinner, so
        // the two have to be linked.
        barOut->AttachSpinner(spin);
    };
    CreateLabel(u"lblSound", 140, 40, 100, frontend::Text(36), false);
    volume(u"ckbMusic", 70, 37, u"sp1", u"stbMusic", &GameOption::OnMusicCheck, &GameOption::OnMusicVolume,
           music_, musicBar_);
    volume(u"ckbSound", 150, 38, u"sp2", u"stbSound", &GameOption::OnSoundCheck, &GameOption::OnSoundVolume,
           sound_, soundBar_);
    CreateLabel(u"lblGame", 140, 240, 100, frontend::Text(39), false);
    postProcessing_ = CreateCheckBox(u"chkVSynch", check, 210, 270, frontend::Text(40), click);
    // The second box of that name switches the in-game videos, not the post-processing.
    videos_ = CreateCheckBox(u"chkVSynch", check, 450, 270, frontend::Text(281), click);

    struct Choice
    {
        const char16_t* name;
        int x, text;
    };
    // The loop runs over the button array and the table comes in as a bare pointer, so each table
    // needs at least as many entries as its array has buttons.
    auto group = [&](auto& buttons, const Choice* choices, int y) {
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i] = CreateRadioButton(choices[i].name, check, choices[i].x, y,
                                           frontend::Text(choices[i].text), i == 0, click);
    };
    CreateLabel(u"texture", 140, 320, 100, frontend::Text(41), false);
    // The position in this table is the number stored as textureDetail: tdh is 0 and tdvl is 3.
    // Reordering the entries would change the meaning of settings already saved. The same holds
    // for the world table and worldDetail.
    static constexpr Choice kTexture[] = {
        {u"tdh", 170, 44}, {u"tdm", 280, 43}, {u"tdl", 390, 42}, {u"tdvl", 500, 45}};
    group(texture_, kTexture, 350);
    CreateLabel(u"world", 140, 400, 100, frontend::Text(46), false);
    static constexpr Choice kWorld[] = {{u"wdh", 170, 44}, {u"wdm", 330, 42}, {u"wdl", 500, 45}};
    group(world_, kWorld, 430);
    // Here the position is not stored itself; kShadowDetails translates it, so both have to keep
    // the same order.
    static constexpr Choice kShadow[] = {{u"nsdw", 170, 47}, {u"ssdw", 330, 48}, {u"dsdw", 500, 49}};
    group(shadow_, kShadow, 475);

    textColour = 0xFF000000;
    hoverColour = 0xFFFFFFFF;
    const int button = Manager().ButtonImage();
    // Cancel goes to the base page's handler, and nothing on this path copies the controls into
    // the settings.
    CreateCmdButton(u"cmdCancel", button, frontend::Text(50), 325, 610, click, -1)
        ->SetHandler(kEventClick, &MainMenuPage::OnBack, Self());
    CreateCmdButton(u"cmdApply", button, frontend::Text(51), 460, 610, click, -1)
        ->SetHandler(kEventClick, &GameOption::OnApply, Self());
    CreateCmdButton(u"cmdDefault", frontend::LoadPicture(u"menu\\button.pic"), frontend::Text(35), 70, 610,
                    click, -1)
        ->SetHandler(kEventClick, &GameOption::OnDefault, Self());

    // The stored settings reach the controls and the sound at start-up.
    SyncSettings(false);
    ApplyGameSettings();
}

void GameOption::Show(bool show)
{
    MainMenuPage::Show(show);
    SyncSettings(false);
    // The volume controls change the sound as soon as they are used, without touching the
    // settings. Applying the stored values again undoes such a trial when the page is left without
    // Apply.
    ApplyGameSettings();
}

void GameOption::SyncSettings(bool save)
{
    GameSettings* settings = GameSettings::Instance();
    // Before Build the control pointers are null, so there is nothing to copy in either direction.
    if (!settings || !panel_)
        return;
    if (!save) {
        musicBar_->SetValue(settings->musicVolume);
        soundBar_->SetValue(settings->soundVolume);
        music_->SetChecked(settings->musicOn);
        sound_->SetChecked(settings->soundOn);
        postProcessing_->SetChecked(settings->postProcessing);
        videos_->SetChecked(settings->videos);
        CheckIndex(texture_, settings->textureDetail);
        CheckIndex(world_, settings->worldDetail);
        // Turns the stored number back into a button index. Everything above 1 checks the third
        // button, so a stored 4 shows there just like 6, and the next save writes 6.
        CheckIndex(shadow_, settings->shadowDetail < 0    ? -1
                            : settings->shadowDetail == 0 ? 0
                            : settings->shadowDetail == 1 ? 1
                                                          : 2);
        return;
    }
    Box().LayoutOk();
    settings->musicVolume = musicBar_->GetValue();
    settings->soundVolume = soundBar_->GetValue();
    settings->musicOn = music_->IsChecked();
    settings->soundOn = sound_->IsChecked();
    settings->postProcessing = postProcessing_->IsChecked();
    settings->videos = videos_->IsChecked();
    bool textureChanged = false;
    // With no button checked the stored value stays as it is; the same goes for the world and
    // shadow groups.
    if (const int texture = CheckedIndex(texture_); texture >= 0) {
        // The city reads the texture detail when it loads, so a running game shows it only later.
        textureChanged = texture != settings->textureDetail && GameRunning();
        // Overwritten only after the comparison above, which needs the old value.
        settings->textureDetail = texture;
    }
    if (const int world = CheckedIndex(world_); world >= 0)
        settings->worldDetail = world;
    // The third button has index 2 and is stored as 6.
    if (const int shadow = CheckedIndex(shadow_); shadow >= 0)
        settings->shadowDetail = kShadowDetails[static_cast<std::size_t>(shadow)];
    // The notice waits until all controls have been read into the settings.
    if (textureChanged)
        Ask(260, false);
    // A failed save does not roll anything back: the settings in memory keep the new values, and
    // OnApply still puts them into effect.
    if (!settings->Save())
        Ask(261, false);
}

// Reads the settings object and never the controls, so changes made on the page count here only
// after SyncSettings(true).
void GameOption::ApplyGameSettings()
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings)
        return;
    // Switched off means volume 0. The stored level is kept apart from the switch, so switching on
    // again brings it back.
    if (TrackPlayer* player = TrackPlayer::Instance())
        player->SetVolume(settings->musicOn ? settings->musicVolume : 0);
    if (sound::SoundManager* manager = sound::SoundManager::Instance())
        for (int channel = 0; channel < kSoundChannels; ++channel)
            manager->SetVolume(settings->soundOn ? settings->soundVolume : 0, channel);
    if (GameRunning()) {
        const CityDetail detail = CityDetail::From(*settings);
        Manager().Services().ApplyCityDetail(detail.shadows, detail.shadowStrength, detail.shadowPasses,
                                             detail.detailThreshold, detail.postProcessing);
    }
}

// Lets the player hear the bar's current level at once. The settings stay unchanged until OnApply.
void GameOption::ApplyMusicVolume(bool on)
{
    if (TrackPlayer* player = TrackPlayer::Instance())
        player->SetVolume(on ? musicBar_->GetValue() : 0);
}

void GameOption::ApplySoundVolume(bool on)
{
    if (sound::SoundManager* manager = sound::SoundManager::Instance())
        for (int channel = 0; channel < kSoundChannels; ++channel)
            manager->SetVolume(on ? soundBar_->GetValue() : 0, channel);
}

// While the box is unchecked a new level stays silent. It is heard once the box is checked,
// because OnMusicCheck reads the bar again.
void GameOption::OnMusicVolume(std::u16string_view, const EventArgs& args)
{
    GameOption* page = frontend::PageOf<GameOption>(args);
    if (page->music_->IsChecked())
        page->ApplyMusicVolume(true);
}

void GameOption::OnSoundVolume(std::u16string_view, const EventArgs& args)
{
    GameOption* page = frontend::PageOf<GameOption>(args);
    if (page->sound_->IsChecked())
        page->ApplySoundVolume(true);
}

void GameOption::OnMusicCheck(std::u16string_view, const EventArgs& args)
{
    GameOption* page = frontend::PageOf<GameOption>(args);
    page->ApplyMusicVolume(page->music_->IsChecked());
}

void GameOption::OnSoundCheck(std::u16string_view, const EventArgs& args)
{
    GameOption* page = frontend::PageOf<GameOption>(args);
    page->ApplySoundVolume(page->sound_->IsChecked());
}

void GameOption::OnApply(std::u16string_view, const EventArgs& args)
{
    GameOption* page = frontend::PageOf<GameOption>(args);
    // The settings have to be written first: ApplyGameSettings reads them, and Show reloads the
    // controls from them when the page is hidden.
    page->SyncSettings(true);
    page->ApplyGameSettings();
    page->Manager().SlideBack();
}

void GameOption::OnDefault(std::u16string_view, const EventArgs& args)
{
    GameOption* page = frontend::PageOf<GameOption>(args);
    // A refusal leaves both settings and controls as they were.
    if (!page->Ask(259, true))
        return;
    if (GameSettings* settings = GameSettings::Instance())
        settings->ResetAndCreate();
    // The reset changes only the settings object, so the controls are reloaded from it. The page
    // stays open.
    page->SyncSettings(false);
    page->ApplyGameSettings();
}
