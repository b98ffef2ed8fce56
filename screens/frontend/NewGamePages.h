// The three pages that start a new game: the player (name, avatar, tutorial, difficulty), the
// winning and losing conditions, and the boss's attributes with the starting gang's two skills.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "screens/frontend/MainMenu.h"

class CheckBox;
class RadioButton;
class StatusBar;
class Spinner;
class TextBox;
struct NewGameSettings;

class NewGame1 : public MainMenuPage
{
public:
    // The name box takes at most this many characters.
    static constexpr int kMaxName = 30;

    using MainMenuPage::MainMenuPage;

    void Build() override;
    void Show(bool show) override;
    // The avatar files "GameData\Avatar\player*.pic", each registered as a picture.
    void ListAvatars();
    // The record that "next" hands to the application, from the three pages' controls.
    NewGameSettings MakeSettings();

    static void OnAvatarPrev(std::u16string_view, const EventArgs& args);
    static void OnAvatarNext(std::u16string_view, const EventArgs& args);
    static void OnTutorialCheck(std::u16string_view, const EventArgs& args);
    static void OnWinConditions(std::u16string_view, const EventArgs& args);
    static void OnCustomize(std::u16string_view, const EventArgs& args);
    static void OnSubPageBack(std::u16string_view, const EventArgs& args);
    static void OnNext(std::u16string_view, const EventArgs& args);

    const std::vector<std::u16string>& AvatarNames() const { return avatarNames_; }
    const std::vector<int>& AvatarPictures() const { return avatarPictures_; }
    int CurrentAvatar() const { return current_; }
    // The current avatar's picture; -1 when no avatar file exists.
    int CurrentPicture() const;

private:
    void StepAvatar(int by);

    CheckBox* tutorial_ = nullptr;
    TextBox* name_ = nullptr;
    Picture* avatar_ = nullptr;
    std::vector<std::u16string> avatarNames_;
    std::vector<int> avatarPictures_;
    int current_ = 0;
    RadioButton* easy_ = nullptr;
    RadioButton* normal_ = nullptr;
    RadioButton* hard_ = nullptr;
    CmdButton* customise_ = nullptr;
};

class NewGame2 : public MainMenuPage
{
public:
    using MainMenuPage::MainMenuPage;
    void Build() override;
};

class NewGame3 : public MainMenuPage
{
public:
    static constexpr int kMaxAttribute = 10;
    static constexpr int kLastSkillRow = 8;
    // The values at building, after "default", a switch of the tutorial box and a started game.
    static constexpr int kDefaultStyle = 1, kDefaultSkill = 2, kDefaultIntellect = 3;
    static constexpr int kDefaultFirstSkill = 5, kDefaultSecondSkill = 1;

    // The icon of each row of the new-game skill table.
    static const std::array<std::u16string_view, 9> kSkillIcons;

    using MainMenuPage::MainMenuPage;

    void Build() override;
    // The values back to the defaults, and the bars, points and icons with them.
    void ResetValues();
    void ShowPoints(int points);
    // Shows a picture (the chosen avatar) in "pavt".
    void ShowAvatar(int image);

    static void OnAttributeSpin(std::u16string_view name, const EventArgs& args);
    static void OnSkillSpin(std::u16string_view name, const EventArgs& args);
    static void OnDefault(std::u16string_view, const EventArgs& args);

    int Pool() const { return pool_; }
    int StyleValue() const { return styleValue_; }
    int SkillValue() const { return skillValue_; }
    int IntellectValue() const { return intellectValue_; }
    int FirstSkill() const { return firstSkill_; }
    int SecondSkill() const { return secondSkill_; }

private:
    void ShowSkillIcon(Picture* icon, int row);

    CmdButton* back_ = nullptr;
    CmdButton* default_ = nullptr;
    Picture* avatar_ = nullptr;
    Label* points_ = nullptr;
    StatusBar* styleBar_ = nullptr;
    Spinner* styleSpin_ = nullptr;
    StatusBar* skillBar_ = nullptr;
    Spinner* skillSpin_ = nullptr;
    StatusBar* intellectBar_ = nullptr;
    Spinner* intellectSpin_ = nullptr;
    Picture* firstIcon_ = nullptr;
    Picture* secondIcon_ = nullptr;
    Spinner* firstSpin_ = nullptr;
    Spinner* secondSpin_ = nullptr;
    int pool_ = 0;
    int styleValue_ = kDefaultStyle;
    int skillValue_ = kDefaultSkill;
    int intellectValue_ = kDefaultIntellect;
    int firstSkill_ = kDefaultFirstSkill;
    int secondSkill_ = kDefaultSecondSkill;
};
