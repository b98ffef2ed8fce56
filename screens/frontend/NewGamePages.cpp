// NewGame1, NewGame2 and NewGame3.
#include "screens/frontend/NewGamePages.h"

#include "framework/app/GameApp.h"
#include "framework/app/GameSettings.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/TextBox.h"
#include "framework/ui/UISound.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "world/NewGameSettings.h"

namespace {

using ui::kPressSound;
// Both folder strings end in a separator because a bare file name is appended to them. The same
// avatar file name is looked up in either folder, so a large picture and its small counterpart
// must share that name.
constexpr std::u16string_view kAvatarFolder = u"GameData\\Avatar\\";
constexpr std::u16string_view kSmallAvatarFolder = u"GameData\\AvatarSmall\\";

// The page colours of the command buttons on the three pages.
void CommandButtonColours(UIFactory& page)
{
    // These colours stay set on the page afterwards, and controls created later pick them up. Call
    // this after the headings are built, since they borrow hoverColour for their text and would
    // otherwise take this white.
    page.textColour = 0xFF000000;
    page.hoverColour = 0xFFFFFFFF;
}

void StopSmoke()
{
    // The smoke is looked up at each call instead of being kept, because a page that builds its
    // own replaces the current one. Without any smoke this does nothing.
    if (SmokeCtrl* smoke = CurrentSmoke())
        smoke->Stop();
}

} // namespace

// --- NewGame1 ----------------------------------------------------------------------------------

void NewGame1::ListAvatars()
{
    // Each file adds one entry to both vectors, so index i names the same avatar in each and
    // current_ can index either. The pictures are only registered here, not loaded, which keeps a
    // long list cheap.
    for (const std::string& file : platform::ListFolder("GameData\\Avatar", "player*.pic")) {
        std::u16string name = platform::Utf8ToUtf16(file);
        avatarPictures_.push_back(frontend::LoadPicture(std::u16string(kAvatarFolder) + name, false));
        avatarNames_.push_back(std::move(name));
    }
}

int NewGame1::CurrentPicture() const
{
    // With no avatar files the list is empty, so the initial index 0 already fails this test and
    // -1 comes back as the "no picture" value.
    if (current_ < 0 || current_ >= static_cast<int>(avatarPictures_.size()))
        return -1;
    return avatarPictures_[static_cast<std::size_t>(current_)];
}

void NewGame1::Build()
{
    // A second call must stop here, otherwise the avatar list would be appended twice and every
    // control created again.
    if (panel_)
        return;
    // The list has to be filled before picAvatar is created below, because CurrentPicture() reads
    // from it.
    ListAvatars();
    GameSettings* settings = GameSettings::Instance();
    // Loading comes first, since the player name and the firstRun flag read further down decide
    // what the controls start with.
    if (settings)
        settings->Load();
    const int click = frontend::LoadSound(kPressSound);

    CreateSubPagePanel(u"NewGame1", 275);
    CreateLabel(u"lblPlayerName", 30, 280, 100, frontend::Text(2), false);
    textBoxMarginX = 10;
    textBoxMarginY = 8;
    // A named string gives c_str() a buffer that lives until Build returns. It is empty when there
    // are no settings.
    const std::u16string playerName = settings ? settings->playerName : std::u16string();
    name_ = CreateTextBox(u"txtPlayerName", Manager().TextBoxImage(), 160, 277, playerName.c_str(), -1);
    name_->SetColor(0xFF000000);
    name_->SetMaxLength(kMaxName);
    CreateLabel(u"lblAvatar", 165, 70, 100, frontend::Text(3), false);
    avatar_ = CreatePicture(u"picAvatar", CurrentPicture(), 210, 105);
    // Self() travels with each handler as args.param, and PageOf turns it back with a plain
    // reinterpret_cast that adjusts no offset. MainMenuPage must therefore stay at the start of
    // each page object.
    CreateButton(u"Avatarl", Manager().LeftArrow(), 155, 157, click, -1)
        ->SetHandler(kEventClick, &NewGame1::OnAvatarPrev, Self());
    CreateButton(u"Avatarr", Manager().RightArrow(), 355, 157, click, -1)
        ->SetHandler(kEventClick, &NewGame1::OnAvatarNext, Self());
    // One picture serves the tutorial box and the three difficulty buttons.
    const int check = frontend::LoadPicture(u"menu\\check.pic");
    tutorial_ = CreateCheckBox(u"tut", check, 375, 400, frontend::Text(4), click);
    tutorial_->SetChecked(settings && settings->firstRun);
    tutorial_->SetHandler(kEventValueChanged, &NewGame1::OnTutorialCheck, Self());
    CreateLabel(u"difficulty", 655, 70, 100, frontend::Text(5), false);
    easy_ = CreateRadioButton(u"easy", check, 505, 130, frontend::Text(6), true, click);
    normal_ = CreateRadioButton(u"normal", check, 655, 130, frontend::Text(7), false, click);
    hard_ = CreateRadioButton(u"hard", check, 805, 130, frontend::Text(8), false, click);
    // Normal is the preset difficulty, which MakeSettings reports as 0.
    normal_->SetChecked(true);

    CommandButtonColours(*this);
    const int button = Manager().ButtonImage();
    CreateCmdButton(u"cmdBack", button, frontend::Text(12), 190, 550, click, -1)
        ->SetHandler(kEventClick, &MainMenuPage::OnBack, Self());
    CreateCmdButton(u"cmdNext", button, frontend::Text(9), 490, 550, click, -1)
        ->SetHandler(kEventClick, &NewGame1::OnNext, Self());
    CreateCmdButton(u"cmdWC", button, frontend::Text(10), 340, 550, click, -1)
        ->SetHandler(kEventClick, &NewGame1::OnWinConditions, Self());
    CreateLabel(u"lbl", 510, 220, 400, frontend::Text(317), true);
    customise_ = CreateCmdButton(u"cmdCuz", button, frontend::Text(11), 630, 280, click, -1);
    customise_->SetHandler(kEventClick, &NewGame1::OnCustomize, Self());
    // Customising is closed while the tutorial box is ticked. Both controls take their start from
    // firstRun here, and OnTutorialCheck and Show keep them opposite later.
    customise_->Enable(!(settings && settings->firstRun));
}

void NewGame1::Show(bool show)
{
    // The base call comes first, then both controls are set again from firstRun, whether the page
    // is being shown or hidden. Once OnNext has cleared the flag, the box is unticked and the
    // customise button enabled.
    MainMenuPage::Show(show);
    const GameSettings* settings = GameSettings::Instance();
    const bool firstRun = settings && settings->firstRun;
    // The control pointers are null until Build has run, so Show can be called before it.
    if (tutorial_)
        tutorial_->SetChecked(firstRun);
    if (customise_)
        customise_->Enable(!firstRun);
}

void NewGame1::StepAvatar(int by)
{
    const int next = current_ + by;
    // Stepping stops at either end instead of wrapping round. With three avatars, going forward
    // from index 2 gives 3 and is refused, as is going back from 0 to -1. An empty list refuses
    // both directions.
    if (next < 0 || next >= static_cast<int>(avatarPictures_.size()))
        return;
    // The old picture must be released before SetImage replaces its number in the control. Its
    // number stays in avatarPictures_, so stepping back shows the same entry again.
    frontend::UnloadPicture(avatar_->Image());
    current_ = next;
    avatar_->SetImage(CurrentPicture());
}

void NewGame1::OnAvatarPrev(std::u16string_view, const EventArgs& args)
{
    frontend::PageOf<NewGame1>(args)->StepAvatar(-1);
}
void NewGame1::OnAvatarNext(std::u16string_view, const EventArgs& args)
{
    frontend::PageOf<NewGame1>(args)->StepAvatar(1);
}

void NewGame1::OnTutorialCheck(std::u16string_view, const EventArgs& args)
{
    NewGame1* page = frontend::PageOf<NewGame1>(args);
    // Ticking the tutorial closes the customise page, and unticking opens it again.
    page->customise_->Enable(!page->tutorial_->IsChecked());
    // Any change of the box also discards what was set on the third page. ResetValues copes with
    // that page not being built yet.
    if (auto* third = page->Manager().PageAs<NewGame3>(MainMenuManager::kNewGame3))
        third->ResetValues();
}

void NewGame1::OnWinConditions(std::u16string_view, const EventArgs& args)
{
    NewGame1* page = frontend::PageOf<NewGame1>(args);
    // The sub-pages of the new game swap directly with Show, without the manager's slide, so its
    // entering and leaving pages are not touched here.
    page->Show(false);
    page->Manager().Page(MainMenuManager::kNewGame2)->Show(true);
    StopSmoke();
}

void NewGame1::OnCustomize(std::u16string_view, const EventArgs& args)
{
    NewGame1* page = frontend::PageOf<NewGame1>(args);
    auto* third = page->Manager().PageAs<NewGame3>(MainMenuManager::kNewGame3);
    if (!third)
        return;
    // The third page holds no avatar of its own. It is given the current one at each visit, so a
    // change made on the first page is picked up.
    third->ShowAvatar(page->CurrentPicture());
    page->Show(false);
    third->Show(true);
    StopSmoke();
}

void NewGame1::OnSubPageBack(std::u16string_view, const EventArgs& args)
{
    // The second and third pages register this handler with their own Self(), so the argument is
    // read as the common base. Treating it as a NewGame1 would be wrong despite the class this
    // function belongs to.
    MainMenuPage* holder = frontend::PageOf<MainMenuPage>(args);
    holder->Show(false);
    holder->Manager().Page(MainMenuManager::kNewGame1)->Show(true);
    StopSmoke();
}

NewGameSettings NewGame1::MakeSettings()
{
    NewGameSettings record;
    record.tutorial = tutorial_->IsChecked();
    // The name is cut to what the record can hold, whatever length the text box allowed.
    record.playerName = name_->Text().substr(0, NewGameSettings::kNameCapacity);
    record.avatarPicture = CurrentPicture();
    // The difficulty runs from -1 for easy over 0 for normal to 1 for hard. Hard is what remains
    // when neither of the other buttons is checked.
    record.difficulty = easy_->IsChecked() ? -1 : normal_->IsChecked() ? 0 : 1;
    // The index is checked again because the avatar list can be empty, in which case the record
    // keeps its default small picture. Unlike the large pictures, this one is loaded at once.
    if (current_ >= 0 && current_ < static_cast<int>(avatarNames_.size()))
        record.smallAvatarPicture = frontend::LoadPicture(std::u16string(kSmallAvatarFolder) +
                                                          avatarNames_[static_cast<std::size_t>(current_)]);
    // The attributes and skills come from the third page's fields, not its controls, so they are
    // valid even if the player never opened it. Without that page the record keeps its own
    // defaults.
    if (const auto* third = Manager().PageAs<NewGame3>(MainMenuManager::kNewGame3)) {
        record.style = third->StyleValue();
        record.intellect = third->IntellectValue();
        record.skill = third->SkillValue();
        record.ChooseSkills(third->FirstSkill(), third->SecondSkill());
    }
    return record;
}

void NewGame1::OnNext(std::u16string_view, const EventArgs& args)
{
    NewGame1* page = frontend::PageOf<NewGame1>(args);
    // An empty name shows a message with OK alone and leaves the page as it is. Nothing has been
    // saved or started at this point.
    if (page->name_->Text().empty()) {
        page->Ask(1, false);
        return;
    }
    if (GameSettings* settings = GameSettings::Instance()) {
        settings->playerName = page->name_->Text();
        // Clearing the flag makes later visits start with the tutorial unticked. The game started
        // now is unaffected, because MakeSettings reads the check box and not this flag.
        settings->firstRun = false;
        settings->Save();
    }
    // The record must be taken before the reset below, or the player's attributes and skills would
    // be replaced by the defaults.
    const NewGameSettings record = page->MakeSettings();
    if (auto* third = page->Manager().PageAs<NewGame3>(MainMenuManager::kNewGame3))
        third->ResetValues();
    if (GameApp* app = GameApp::Instance())
        app->StartGame(record);
}

// --- NewGame2 ----------------------------------------------------------------------------------

void NewGame2::Build()
{
    if (panel_)
        return;
    const int click = frontend::LoadSound(kPressSound);
    CreateSubPagePanel(u"NewGame2", 276);

    auto heading = [this](std::u16string_view name, int text, int y) {
        // CreateLabel takes its font, style and colour from the page's fields. They are changed
        // for one heading and put back, so that the labels after it keep the normal look.
        const int keptFont = font;
        const std::uint32_t keptStyle = style, keptColour = textColour;
        font = 8;
        style = 2;
        textColour = hoverColour;
        Label* label = CreateLabel(name, 70, y, 500, frontend::Text(text), false);
        font = keptFont;
        style = keptStyle;
        textColour = keptColour;
        return label;
    };
    struct Condition
    {
        const char16_t* title;
        const char16_t* description;
        int titleText, descriptionText;
    };
    // Places a title and its description; returns where the next title stands.
    auto condition = [this](const Condition& c, int y, int width) {
        CreateLabel(c.title, 70, y, 500, frontend::Text(c.titleText), false);
        Label* description =
            CreateLabel(c.description, 85, y + 22, width, frontend::Text(c.descriptionText), true);
        // The description wraps, so its height depends on the text and the next position is
        // measured from its bottom edge. If that edge is at 122, the next title stands at 147.
        return description->Bottom() + 25;
    };

    heading(u"wc", 13, 35);
    int y = 60;
    static constexpr Condition kWinning[] = {
        {u"wt1", u"wtd1", 14, 15}, {u"wt2", u"wtd2", 16, 17}, {u"wt3", u"wtd3", 18, 19}};
    for (const Condition& c : kWinning)
        y = condition(c, y, 750);
    Label* losing = heading(u"lc", 20, y);
    // The first losing title sits 25 below its heading, the same distance as between the winning
    // heading at 35 and its first title at 60.
    y = losing->Top() + 25;
    // Both losing conditions carry the same names.
    static constexpr Condition kLosing[] = {{u"wt4", u"wtd4", 21, 22}, {u"wt4", u"wtd4", 23, 24}};
    for (const Condition& c : kLosing)
        y = condition(c, y, 500);

    CommandButtonColours(*this);
    CreateCmdButton(u"cmdBack", Manager().ButtonImage(), frontend::Text(12), 410, 610, click, -1)
        ->SetHandler(kEventClick, &NewGame1::OnSubPageBack, Self());
}

// --- NewGame3 ----------------------------------------------------------------------------------

const std::array<std::u16string_view, 9> NewGame3::kSkillIcons = {
    u"GameData\\AvatarSmall\\Haggle.pic",      u"GameData\\AvatarSmall\\Lock_picking.pic",
    u"GameData\\AvatarSmall\\Driving.pic",     u"GameData\\AvatarSmall\\Hacking.pic",
    u"GameData\\AvatarSmall\\Pick_Pocket.pic", u"GameData\\AvatarSmall\\Body_Building.pic",
    u"GameData\\AvatarSmall\\Sniping.pic",     u"GameData\\AvatarSmall\\Assasin.pic",
    u"GameData\\AvatarSmall\\Spy.pic",
};

void NewGame3::Build()
{
    if (panel_)
        return;
    const int click = frontend::LoadSound(kPressSound);
    CreateSubPagePanel(u"NewGame3", 277);
    // The picture starts empty. OnCustomize fills it through ShowAvatar before the page is shown.
    avatar_ = CreatePicture(u"pavt", -1, 700, 70);

    // Labels in the given font, optionally in the page's hover colour.
    auto label = [this](std::u16string_view name, int x, int y, int width, std::u16string_view text,
                        bool wrap, int labelFont, bool highlighted) {
        // The page's font and colour are borrowed for one label and restored, as the following
        // controls would otherwise inherit them.
        const int keptFont = font;
        const std::uint32_t keptColour = textColour;
        font = labelFont;
        if (highlighted)
            textColour = hoverColour;
        Label* made = CreateLabel(name, x, y, width, text, wrap);
        font = keptFont;
        textColour = keptColour;
        return made;
    };
    const int bar = frontend::LoadPicture(u"menu\\LevelBarLong.pic");
    const int spinner = frontend::LoadPicture(u"menu\\hspinner.pic");
    auto attribute = [&](std::u16string_view name, int y, int value, StatusBar*& barOut, Spinner*& spinOut) {
        // The spinner's name is what OnAttributeSpin receives and compares to choose the
        // attribute, so the names passed here and the ones tested there must agree.
        spinOut = CreateSpinner(name, spinner, 260, y, 0, kMaxAttribute, 1, true, -1);
        spinOut->SetGap(185);
        spinOut->SetHandler(kEventClick, &NewGame3::OnAttributeSpin, Self());
        barOut = CreateStatusBar(name, bar, 300, y + 10, kMaxAttribute);
        barOut->SetValue(value);
    };

    label(u"attlbl", 60, 65, 200, frontend::Text(25), false, 8, true);
    // The text "0" matches the initial pool_. The label shares its name with the heading, so
    // ShowPoints reaches it through the pointer.
    points_ = label(u"attlbl", 420, 35, 200, u"0", false, 8, true);

    label(u"stylelbl", 110, 96, 200, frontend::Text(26), false, 8, false);
    attribute(u"StyleAtt", 90, styleValue_, styleBar_, styleSpin_);
    Label* styleDesc = label(u"styledesc", 110, 130, 500, frontend::Text(27), true, 3, false);

    // Each block starts where the wrapped description above it ends. With a description 40 high,
    // y1 is 170, the intellect label stands at 176 and its own description at 210.
    const int y1 = 130 + styleDesc->Height();
    label(u"intellectlbl", 110, y1 + 6, 200, frontend::Text(28), false, 8, false);
    attribute(u"IntellectAtt", y1, intellectValue_, intellectBar_, intellectSpin_);
    Label* intDesc = label(u"intdesc", 110, y1 + 40, 500, frontend::Text(29), true, 3, false);

    const int y2 = y1 + 40 + intDesc->Height();
    label(u"skilllbl", 110, y2 + 6, 200, frontend::Text(30), false, 8, false);
    attribute(u"SkillAtt", y2, skillValue_, skillBar_, skillSpin_);
    label(u"skilldesc", 110, y2 + 40, 500, frontend::Text(31), true, 3, false);

    label(u"skilllbl", 60, 340, 500, frontend::Text(32), false, 8, true);
    label(u"skilldesc", 60, 360, 500, frontend::Text(33), true, 3, false);
    firstSpin_ = CreateSpinner(u"ski1spin", spinner, 110, 440, 0, kLastSkillRow, 1, true, -1);
    secondSpin_ = CreateSpinner(u"ski2spin", spinner, 360, 440, 0, kLastSkillRow, 1, true, -1);
    for (Spinner* spin : {firstSpin_, secondSpin_}) {
        spin->SetGap(85);
        spin->SetHandler(kEventClick, &NewGame3::OnSkillSpin, Self());
    }
    // The icons come from the current fields, so values reset before the page was built are shown
    // correctly.
    firstIcon_ = CreatePicture(u"sk1", frontend::LoadPicture(kSkillIcons[firstSkill_]), 155, 430);
    secondIcon_ = CreatePicture(u"sk2", frontend::LoadPicture(kSkillIcons[secondSkill_]), 405, 430);
    label(u"warning", 60, 550, 500, frontend::Text(34), true, 3, false);

    CommandButtonColours(*this);
    back_ = CreateCmdButton(u"cmdBack", Manager().ButtonImage(), frontend::Text(12), 410, 610, click, -1);
    back_->SetHandler(kEventClick, &NewGame1::OnSubPageBack, Self());
    default_ = CreateCmdButton(u"cmdDefault", frontend::LoadPicture(u"menu\\button.pic"), frontend::Text(35),
                               70, 610, click, -1);
    default_->SetHandler(kEventClick, &NewGame3::OnDefault, Self());
}

void NewGame3::ShowPoints(int points)
{
    // The label exists only after Build, and earlier calls are ignored.
    if (points_)
        points_->SetText(platform::Utf8ToUtf16(std::to_string(points)));
}

void NewGame3::ShowAvatar(int image)
{
    if (avatar_)
        avatar_->SetImage(image);
}

void NewGame3::ShowSkillIcon(Picture* icon, int row)
{
    if (!icon)
        return;
    // The old icon's number has to be read and released before SetImage overwrites it. The row is
    // not checked here, so callers must pass 0 to kLastSkillRow, the valid indices of the nine
    // icons.
    frontend::UnloadPicture(icon->Image());
    icon->SetImage(frontend::LoadPicture(kSkillIcons[static_cast<std::size_t>(row)]));
}

void NewGame3::ResetValues()
{
    // The fields are reset even when the page has no controls yet, because MakeSettings reads them
    // and Build takes its starting values from them.
    pool_ = 0;
    styleValue_ = kDefaultStyle;
    skillValue_ = kDefaultSkill;
    intellectValue_ = kDefaultIntellect;
    firstSkill_ = kDefaultFirstSkill;
    secondSkill_ = kDefaultSecondSkill;
    // The controls follow every reset, so that a bar never shows another value than the
    // attribute it steps.
    if (!panel_)
        return;
    styleBar_->SetValue(styleValue_);
    intellectBar_->SetValue(intellectValue_);
    skillBar_->SetValue(skillValue_);
    ShowPoints(pool_);
    ShowSkillIcon(firstIcon_, firstSkill_);
    ShowSkillIcon(secondIcon_, secondSkill_);
}

void NewGame3::OnAttributeSpin(std::u16string_view name, const EventArgs& args)
{
    NewGame3* page = frontend::PageOf<NewGame3>(args);
    // The event's value is the change to apply, not the new attribute value.
    const int d = args.value;
    if (d == 0)
        return;
    // Skill is the fallback, so any spinner name other than the two tested below changes it.
    StatusBar* bar = page->skillBar_;
    int* attribute = &page->skillValue_;
    if (name == u"StyleAtt") {
        bar = page->styleBar_;
        attribute = &page->styleValue_;
    } else if (name == u"IntellectAtt") {
        bar = page->intellectBar_;
        attribute = &page->intellectValue_;
    }
    int v = bar->GetValue();
    // A raise is paid from the pool and a cut pays back into it, so the three attributes and the
    // pool always add up to 6. At the defaults of 1, 2 and 3 the pool is 0 and a raise is refused.
    // Lowering intellect to 2 frees one point, which can then take style from 1 to 2.
    if ((v >= kMaxAttribute && d > 0) || (v <= 0 && d < 0) || page->pool_ - d < 0)
        return;
    *attribute += d;
    v += d;
    page->pool_ -= d;
    page->ShowPoints(page->pool_);
    // The bar supplies the value that the limits are tested against, so it must move together with
    // the field.
    bar->SetValue(v);
}

void NewGame3::OnSkillSpin(std::u16string_view name, const EventArgs& args)
{
    NewGame3* page = frontend::PageOf<NewGame3>(args);
    const int d = args.value;
    const bool first = name == u"ski1spin";
    int& skill = first ? page->firstSkill_ : page->secondSkill_;
    // The test looks at the current row, not the resulting one, so it keeps the range 0 to 8 for
    // steps of one. At row 8 a step up is refused, and at row 0 a step down.
    if (d == 0 || (skill >= kLastSkillRow && d > 0) || (skill <= 0 && d < 0))
        return;
    // The reference writes straight into the chosen slot's field, which MakeSettings later passes
    // on.
    skill += d;
    page->ShowSkillIcon(first ? page->firstIcon_ : page->secondIcon_, skill);
}

void NewGame3::OnDefault(std::u16string_view, const EventArgs& args)
{
    frontend::PageOf<NewGame3>(args)->ResetValues();
}
