// The citizen detail page.
#include "screens/game/CitizenDetail.h"

#include "core/StringTable.h"
#include "framework/app/GameSettings.h"
#include "framework/graphic/Engine.h"
#include "framework/media/VideoTexture.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "screens/game/DropPicture.h"
#include "screens/game/GameCtrl.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/TalkScreen.h"

namespace {

// Fills the page about the talk screen's current partner from a snapshot that
// gameworld::ReadCitizen returns. Build creates each control once, hands it to the panel and keeps
// a plain pointer, so Build has to run before Refresh, ShowStats or PlayVideo, which use those
// pointers unchecked. Refresh looks up the partner, lets ShowStats fill the face, attributes and
// items, then sets the name, the mood rows and the member-only rows. PlayVideo stands apart from
// this and depends only on the clip name and the video setting.
constexpr std::uint32_t kLightText = 0xFFFFFFFA;
// Opaque ARGB colours for the two ends of a mood bar: red when empty, green when full.
constexpr std::uint32_t kMoodEmpty = 0xFFFF0000;
constexpr std::uint32_t kMoodFull = 0xFF00FF00;
constexpr int kVideoWidth = 220;
constexpr int kVideoHeight = 165;
// A value and money format ("%d") and the citizen's value caption.
constexpr int kNumberFormat = 127;
constexpr int kValueCaption = 138;
constexpr int kNoArmText = 75;

const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

// Gives -1 when there is no engine, the same value ShowStats uses for a slot without a picture.
int LoadPictureNow(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

// The mood of -1..1 as 0..100.
int MoodPercent(float mood)
{
    // -1 gives 0, 0 gives 50 and 0.5 gives 75; fractions are cut, so -0.33 gives 33. Nothing is
    // clamped here, so a mood outside -1..1 gives a value outside 0..100.
    return static_cast<int>((mood + 1.0f) * 50.0f);
}

// Gives 0 when the page manager or the talk screen does not exist; Refresh passes that on and
// stops when ReadCitizen reports failure.
std::int32_t Partner()
{
    GameUIManager* pages = GameUIManager::Instance();
    const TalkScreen* talk = pages ? pages->Talk() : nullptr;
    return talk ? talk->CurrentCitizen() : 0;
}

} // namespace

void CitizenDetail::Build()
{
    CreatePanel(u"CitDetail", LoadPictureNow(kPictures[0]), 65, 10);
    // The lower part is itself a drop target. It shares its handler with the item slots, so a gift
    // takes the same path wherever it lands.
    auto lower = std::make_unique<DropPicture>(u"bk");
    lower->SetPos(0, 170);
    lower->SetSize(220, 430);
    lower->SetHandler(kEventDrop, &TalkScreen::OnGiveItem, 0);
    GetPanel()->Add(std::move(lower));

    name_ = CreateLabel(u"NameLbl", 25, 190, 200, Text(69), false);
    name_->SetFont(2, 2);
    // A name may come from a script (a recruit renamed) or from the player.
    name_->SetPlainText(true);
    textColour = kLightText;

    // Built happy first; the faces are kept by mood band, angry first.
    for (int k = 0; k < 4; ++k) {
        // For k = 0 the happy picture (index 1) goes to faces_[3]; for k = 3 the angry one (index
        // 4) goes to faces_[0]. The reversal lets ShowStats index the array directly with the mood
        // band. All four faces share one position, so only one may be visible at a time.
        auto face = std::make_unique<DropPicture>(u"mood");
        face->SetImage(LoadPagePicture(kPictures[static_cast<std::size_t>(1 + k)]));
        face->SetPos(165, 180);
        face->SetTooltip(Text(130 + k));
        faces_[static_cast<std::size_t>(3 - k)] = GetPanel()->Add(std::move(face));
    }
    // These labels lie far outside the page at negative coordinates, yet ShowStats still writes to
    // the age, gender and mood word labels, so they have to exist.
    CreateLabel(u"agelbl", -1150, -2650, 100, Text(134), false);
    age_ = CreateLabel(u"age", -1085, -2650, 200, u"25", false);
    CreateLabel(u"genderlbl", -1150, -2635, 100, Text(135), false);
    gender_ = CreateLabel(u"gender", -1085, -2635, 200, Text(136), false);
    moodWord_ = CreateLabel(u"gender", -1085, -2635, 200, Text(136), false);

    // The row order must match the value array in ShowStats, because bars and values are paired by
    // index. Experience has to stay last: the loop recognises it by its position.
    const struct
    {
        std::u16string_view label, bar;
        int y, barX, barY, text, tooltip, max;
    } attributes[kAttributes] = {
        {u"strengthlbl", u"strength", 380, 100, 380, 139, 140, 5},
        {u"speedlbl", u"speed", 400, 100, 400, 141, 142, 5},
        {u"intellectlbl", u"intellect", 420, 100, 420, 143, 144, 5},
        {u"skilllbl", u"skill", 440, 100, 440, 145, 146, 5},
        {u"explbl", u"exp", 465, 75, 460, 147, 148, 10},
    };
    const int levelBar = LoadPagePicture(kPictures[5]);
    const int moodBar = LoadPagePicture(kPictures[6]);
    for (int i = 0; i < kAttributes; ++i) {
        const auto& a = attributes[i];
        barLabels_[static_cast<std::size_t>(i)] = CreateLabel(a.label, 15, a.y, 100, Text(a.text), false);
        // The experience row gets the mood bar picture and the same colour at both ends, so its
        // colour does not vary with the value as in the mood rows.
        const bool experience = i == kAttributes - 1;
        StatusBar* bar = CreateStatusBar(a.bar, experience ? moodBar : levelBar, a.barX, a.barY, a.max);
        bar->SetTooltip(Text(a.tooltip));
        if (experience)
            bar->SetColors(kMoodFull, kMoodFull, true);
        bars_[static_cast<std::size_t>(i)] = bar;
    }

    // Slot i shows view.items[i], so reordering these places moves the items on the page.
    const int slotPlaces[kSlots][2] = {{25, 494}, {88, 494},  {151, 494}, {31, 548},
                                       {94, 548}, {157, 548}, {220, 548}};
    for (int i = 0; i < kSlots; ++i) {
        auto slot = std::make_unique<DropPicture>(u"slot");
        slot->SetPos(slotPlaces[i][0], slotPlaces[i][1]);
        slot->SetHandler(kEventDrop, &TalkScreen::OnGiveItem, 0);
        slots_[static_cast<std::size_t>(i)] = GetPanel()->Add(std::move(slot));
    }
    video_ = GetPanel()->Add(std::make_unique<VideoCtrl>(u"scene", true, false));
    // Hidden until PlayVideo opens a clip.
    video_->Show(false);

    // Builds one label and bar pair and stores both through the reference parameters. The maximum
    // of 100 matches the range of MoodPercent, and the label sits 5 pixels below the bar's top.
    const auto moodRow = [&](std::u16string_view label, std::u16string_view bar, int y, int text,
                             Label*& labelOut, StatusBar*& barOut) {
        labelOut = CreateLabel(label, 15, y + 5, 60, Text(text), false);
        barOut = CreateStatusBar(bar, moodBar, 75, y, 100);
        barOut->SetColors(kMoodEmpty, kMoodFull, true);
    };
    moodRow(u"TrustLbl", u"TrustBar", 230, 70, trustLabel_, trustBar_);
    moodRow(u"SynergyLbl", u"SynergyBar", 250, 71, synergyLabel_, synergyBar_);
    moodRow(u"SenseLbl", u"SenseBar", 270, 72, senseLabel_, senseBar_);

    armLabel_ = CreateLabel(u"ArmLbl", 15, -850, 60, Text(73), false);
    // Starts with the same text that Refresh puts back when a member has no arm.
    arm_ = CreateLabel(u"Arm", 75, -850, 100, Text(kNoArmText), false);
    arm_->SetTooltip(Text(74));
    skillLabel_ = CreateLabel(u"SkillLbl", 15, 310, 60, Text(76), false);
    skill_ = CreateLabel(u"Skill", 75, 310, 100, Text(kNoArmText), false);
    skill_->SetTooltip(Text(77));
    levelLabel_ = CreateLabel(u"ExpLbl", 15, 330, 60, Text(78), false);
    level_ = CreateLabel(u"Exp", 75, 330, 100, u"1", false);
    level_->SetTooltip(Text(79));
    valueCaption_ = CreateLabel(u"sense", 15, 350, 100, Text(kValueCaption), false);
    value_ = CreateLabel(u"sense", 75, 350, 200, u"", false);
}

// The base class changes visibility first; the clip then follows it. Before Build there is no
// video control, and the call ends after the base class's part.
void CitizenDetail::Show(bool show)
{
    GameUI::Show(show);
    if (!video_)
        return;
    if (show)
        video_->Texture().Play();
    else
        video_->Texture().Stop();
}

void CitizenDetail::ShowStats(std::int32_t citizen)
{
    // Everything is read before any control is touched, so a failed read leaves the page as it
    // was.
    gameworld::CitizenView view;
    if (!gameworld::ReadCitizen(citizen, view))
        return;
    for (Picture* face : faces_)
        face->Show(false);
    // A band outside 0..3 falls to the nearest face: 7 shows happy, -1 shows angry. Without the
    // clamp it would index past the array.
    faces_[static_cast<std::size_t>(std::clamp(view.moodBand, 0, 3))]->Show(true);
    age_->SetText(platform::FillFormat(u"%d", {view.age}));
    gender_->SetText(view.gender);
    moodWord_->SetText(view.moodWord);

    // Experience is scaled by ten to suit its bar's maximum of 10: 0.65 becomes 6.5 and is shown
    // as 6. The other values go in unscaled and also lose their fraction, so 3.8 shows as 3.
    const float attributes[kAttributes] = {view.strength, view.speed, view.intellect, view.skillPoint,
                                           view.expPoint * 10.0f};
    for (int i = 0; i < kAttributes; ++i) {
        bars_[static_cast<std::size_t>(i)]->SetValue(static_cast<int>(attributes[i]));
        bars_[static_cast<std::size_t>(i)]->Show(view.gangMember);
        barLabels_[static_cast<std::size_t>(i)]->Show(view.gangMember);
    }
    for (int i = 0; i < kSlots; ++i) {
        DropPicture& slot = *slots_[static_cast<std::size_t>(i)];
        const gameworld::ItemSlotView& item = view.items[static_cast<std::size_t>(i)];
        // Items are shown only for gang members. Any other slot loses its picture, size, tooltip
        // and mouse input together, so nothing of the previous citizen's item remains.
        const bool shown = view.gangMember && item.present;
        slot.SetImage(shown ? item.picture : -1);
        if (!shown)
            slot.SetSize(0, 0);
        // Both branches are made views so that the description is not copied; it lives in the
        // local snapshot, which outlasts the call.
        slot.SetTooltip(shown ? std::u16string_view(item.description) : std::u16string_view());
        slot.SetAcceptsMouse(shown);
    }
}

void CitizenDetail::Refresh()
{
    const std::int32_t partner = Partner();
    gameworld::CitizenView view;
    if (!gameworld::ReadCitizen(partner, view))
        return;
    // ShowStats takes an identifier and reads the citizen again for itself, so it can also be
    // called without Refresh.
    ShowStats(partner);
    name_->SetText(view.name);

    // The three mood rows are shown for everyone, but their captions and tooltips differ: the
    // trust caption is text 70 for a member and 88 for anyone else.
    const bool member = view.gangMember;
    trustLabel_->SetText(Text(member ? 70 : 88));
    trustLabel_->SetTooltip(Text(member ? 82 : 89));
    trustBar_->SetTooltip(Text(member ? 83 : 90));
    synergyLabel_->SetText(Text(member ? 71 : 91));
    synergyLabel_->SetTooltip(Text(member ? 84 : 92));
    synergyBar_->SetTooltip(Text(member ? 85 : 93));
    senseLabel_->SetText(Text(member ? 72 : 94));
    senseLabel_->SetTooltip(Text(member ? 86 : 95));
    senseBar_->SetTooltip(Text(member ? 87 : 96));
    for (Label* label : {arm_, armLabel_, skill_, skillLabel_, level_, levelLabel_, valueCaption_, value_})
        label->Show(member);

    synergyBar_->SetValue(MoodPercent(view.synergy));
    trustBar_->SetValue(MoodPercent(view.trust));
    senseBar_->SetValue(MoodPercent(view.sense));
    // For non-members these labels were just hidden, so their old texts may stay until a member is
    // shown again.
    if (member) {
        skill_->SetText(view.ability);
        level_->SetText(view.levelTitle);
        arm_->SetText(view.hasArm ? view.armName : Text(kNoArmText));
        value_->SetText(platform::FillFormat(Text(kNumberFormat), {view.valueSlot2}));
    }
}

void CitizenDetail::PlayVideo(std::u16string_view clip)
{
    // A clip name longer than the page keeps is cut, never in the middle of a character.
    clip = platform::BoundText(clip, kMaxClipName);
    // The name is cut before this comparison because currentClip_ holds the cut form. Compared
    // uncut, an overlong name would never match and its clip would restart on each call.
    if (clip.empty() || clip == currentClip_)
        return;
    // Stored before the setting is looked at, so a repeated name returns early whether videos are
    // on or off.
    currentClip_ = clip;
    const GameSettings* settings = GameSettings::Instance();
    if (settings && settings->videos) {
        video_->Open(currentClip_);
        // The picture area is fixed at 220 by 165, whatever size the clip has.
        video_->SetSize(kVideoWidth, kVideoHeight);
        video_->SetPos(0, 0);
        video_->Texture().Seek(0.0);
        video_->Show(true);
    } else {
        // With videos off, the previous clip's texture is let go as well as hidden.
        video_->Texture().Release();
        video_->Show(false);
    }
}
