// The tutorial window: its controls, the step view and the contents, paging and triggers.
#include "screens/game/TutorialPage.h"

#include <filesystem>
#include <memory>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "framework/app/GameSettings.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "screens/game/GameCtrl.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/LabelList.h"

namespace {

// Pages through a tutorial script in a small window, showing either one step or a clickable
// contents list. The buttons, a contents pick and a matching trigger in Advance all move the
// script's cursor and hand the resulting step to ShowStep, which refreshes the controls from it.
// The event handlers are static and get their page back from the event parameter registered in
// Build. The page owns one step picture at a time, released when another step is shown or the page
// is destroyed.
constexpr std::uint32_t kTextColour = 0xFF000000;
constexpr std::uint32_t kHoverColour = 0xFF8C1919;
constexpr int kFont = 3;
constexpr int kTitleStyle = 2;

const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

// Only valid for handlers registered with the page's address as their parameter, as Build does
// through self.
TutorialPage& PageOf(const EventArgs& args)
{
    return *reinterpret_cast<TutorialPage*>(args.param);
}

// The tutorial's points are screen positions, while a control stands in its panel: after placing
// itself beside its target, the pointer shifts by the window's position, so that it keeps pointing
// at the same place on the screen wherever the window stands. It never takes a click meant for the
// control it points at.
class TutorialPointer : public PointerCtrl
{
public:
    explicit TutorialPointer(std::u16string_view name) : PointerCtrl(name) { mouseTransparent_ = true; }
    void Update() override
    {
        // The base call must come first, since the shift applies to the screen place it works out:
        // 300 on the screen with the panel at 120 becomes 180 within the panel.
        PointerCtrl::Update();
        SetPos(Left() - GetPanelX(), Top() - GetPanelY());
    }
};

// The file's language: the first three characters of the Language setting.
std::u16string TutorialFileName()
{
    const GameSettings* settings = GameSettings::Instance();
    // A shorter setting is used whole; without settings the name becomes "tutorial_eng.txt".
    const std::u16string language = settings ? settings->language.substr(0, 3) : u"eng";
    return u"tutorial_" + language + u".txt";
}

void Report(const std::string& line)
{
    if (GameUIManager* pages = GameUIManager::Instance())
        pages->ConsoleLine(line);
}

// A step's picture, loaded at once; a missing or unreadable one is skipped (the file is the
// player's data), with a console line.
int LoadStepPicture(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    // A step without a picture is normal, so this leaves without a console line.
    if (!engine || path.empty())
        return -1;
    const std::string name = platform::Utf16ToUtf8(path);
    // With an error code the file check answers false on failure instead of throwing. The
    // confinement test stands first, so a path that fails it is never looked up on disk.
    std::error_code error;
    if (!platform::IsConfinedPath(name) ||
        !std::filesystem::is_regular_file(platform::ResolvePath(path), error)) {
        Report("Tutorial: the step picture " + name + " is missing; the step is shown without it.");
        return -1;
    }
    try {
        return engine->LoadImage(path, true);
    } catch (const Exception& failure) {
        Report("Tutorial: the step picture " + name + " cannot be read: " + failure.Summary());
        return -1;
    }
}

} // namespace

TutorialPage::TutorialPage()
{
    textColour = kTextColour;
    hoverColour = kHoverColour;
    font = kFont;
}

TutorialPage::~TutorialPage()
{
    if (graphic::Engine* engine = graphic::Engine::Instance(); engine && stepPicture_ >= 0)
        engine->DeleteImage(stepPicture_);
}

void TutorialPage::Build()
{
    // Loading comes before any control is created, so a file that cannot be read throws while the
    // window is still empty.
    script_.Load(TutorialFileName());
    script_.SetCursor(0);
    const TutorialStep* first = script_.NextStep();

    const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(this);
    CreatePanel(u"tutorial", LoadPagePicture(u"menu\\TutorialBk.pic"), 0, 0);
    next_ = CreateButton(u"next", LoadPagePicture(u"menu\\NextTut.pic"), 230, 310, -1, -1);
    next_->SetHandler(kEventClick, &TutorialPage::OnNext, self);
    prev_ = CreateButton(u"prev", LoadPagePicture(u"menu\\PrevTut.pic"), 160, 310, -1, -1);
    prev_->SetHandler(kEventClick, &TutorialPage::OnPrev, self);
    rewind_ = CreateButton(u"rewind", LoadPagePicture(u"menu\\RewindTut.pic"), 40, 310, -1, -1);
    rewind_->SetHandler(kEventClick, &TutorialPage::OnRewind, self);
    text_ = CreateLabel(u"tut", 40, 50, 260, u"", true);
    picture_ = CreatePicture(u"img", -1, 0, 0);
    title_ = CreateLabel(u"title", 40, 15, 300, u"", false);
    index_ = CreateLabel(u"tut_index", 8, 50, 20, u"0", false);

    auto contents = std::make_unique<LabelList>(u"tut_title");
    contents->SetPos(15, 50);
    contents->SetSize(290, 250);
    contents->SetFont(kFont, kTitleStyle);
    contents->SetColor(kTextColour);
    contents->SetRowGap(5);
    contents->SetBullet(Text(kBulletText));
    contents->SetHoverColor(true, kHoverColour);
    contents->SetHandler(kEventClick, &TutorialPage::OnTitlePick, self);
    // The panel takes ownership; the member is a plain pointer for later calls.
    contents_ = GetPanel()->Add(std::move(contents));
    // Rows follow the group order and carry the group's index, which lets OnTitlePick pass the
    // event's value straight to SetCursor. A group without steps gets a row too.
    for (int i = 0; i < script_.GroupCount(); ++i)
        contents_->AddRow(script_.GroupName(i), static_cast<std::uintptr_t>(i), -1);
    contentsTitle_ = CreateLabel(u"lbl", 30, 15, 200, Text(kContentsText), false);

    auto pointer = std::make_unique<TutorialPointer>(u"tut_title");
    pointer->SetImage(LoadPagePicture(u"menu\\pointer.pic"));
    pointer->SetTarget(100.0f, 100.0f);
    pointer_ = GetPanel()->Add(std::move(pointer));

    close_ = CreateButton(u"close", LoadPagePicture(u"menu\\CloseNP.pic"), 270, 8, -1, -1);
    close_->SetHandler(kEventClick, &TutorialPage::OnClose, self);

    // shown_ is still null on the first build, so this turns the pointer on, and ShowStep then
    // hides it if the first step has no point.
    ShowContents(false);
    ShowStep(first);
}

void TutorialPage::ShowContents(bool contents)
{
    // ShowStep reads this flag, so a trigger that advances the tutorial while the contents are
    // open does not bring the pointer up over them. The close button belongs to neither view and
    // stays visible in both.
    contentsShown_ = contents;
    for (Control* control :
         std::initializer_list<Control*>{text_, picture_, index_, title_, next_, prev_, rewind_, pointer_})
        control->Show(!contents);
    // Back in the step view the pointer shows only for a step that points somewhere.
    if (!contents && shown_ && !shown_->hasPoint)
        pointer_->Show(false);
    contents_->Show(contents);
    contentsTitle_->Show(contents);
}

void TutorialPage::ShowStep(const TutorialStep* step)
{
    // text_ is null until Build has created the controls.
    if (!step || !text_)
        return;
    // Borrowed from script_, which owns the steps; loading or clearing the script ends its life.
    shown_ = step;
    text_->SetText(step->text);
    Panel* panel = GetPanel();
    // Both coordinates are needed, otherwise the window stays where it is. The move must come
    // before the picture is placed, because that uses the panel's new position.
    if (step->posX >= 0 && step->posY >= 0)
        panel->SetPos(step->posX, step->posY);

    graphic::Engine* engine = graphic::Engine::Instance();
    if (engine && stepPicture_ >= 0)
        engine->DeleteImage(stepPicture_);
    stepPicture_ = LoadStepPicture(step->img);
    picture_->SetImage(stepPicture_);
    if (stepPicture_ >= 0) {
        const Size size = ui::ImageSize(stepPicture_);
        // The file gives screen positions: imgX 400 with the panel at 250 puts the picture at 150
        // within the panel.
        picture_->SetPos(step->imgX - panel->Left(), step->imgY - panel->Top());
        picture_->SetSize(size.width, size.height);
    }

    index_->SetText(platform::FillFormat(Text(kIndexText), {step->number}));
    title_->SetText(step->groupName ? std::u16string_view(*step->groupName) : std::u16string_view());

    if (step->hasPoint) {
        pointer_->Show(!contentsShown_);
        pointer_->SetTarget(step->pointX, step->pointY);
        pointer_->attachedName = step->pointCtrl;
    } else {
        pointer_->Show(false);
        pointer_->SetTarget(0.0f, 0.0f);
    }
    // A copy, because Advance clears it while the step keeps its own identifier; paging back to
    // the step makes it wait again.
    awaitedTrigger = step->skipId;
}

bool TutorialPage::Advance(std::u16string_view trigger)
{
    // The empty test is needed because an empty trigger would otherwise match a step that waits
    // for nothing.
    if (awaitedTrigger.empty() ||
        !platform::EqualsNoCase(platform::Utf16ToUtf8(awaitedTrigger), platform::Utf16ToUtf8(trigger)))
        return false;
    // The trigger is spent: a last step waits for nothing more.
    awaitedTrigger.clear();
    // Must follow the clearing, since ShowStep sets the next step's trigger. After the last step
    // it gets nullptr and changes nothing, yet the trigger still counts as matched.
    ShowStep(script_.NextStep());
    return true;
}

void TutorialPage::OnNext(std::u16string_view, const EventArgs& args)
{
    TutorialPage& page = PageOf(args);
    // On the last step this gives nullptr and the step stays on screen. If that was the third of
    // three, OnPrev then shows the second.
    page.ShowStep(page.script_.NextStep());
}

void TutorialPage::OnPrev(std::u16string_view, const EventArgs& args)
{
    TutorialPage& page = PageOf(args);
    // On the very first step this gives nullptr and the step stays; the step cursor is kept, so
    // OnNext goes on to the second step.
    page.ShowStep(page.script_.PrevStep());
}

void TutorialPage::OnRewind(std::u16string_view, const EventArgs& args)
{
    // The script's cursor does not move here; only picking a title changes it.
    PageOf(args).ShowContents(true);
}

void TutorialPage::OnTitlePick(std::u16string_view, const EventArgs& args)
{
    TutorialPage& page = PageOf(args);
    // The step view must be back before ShowStep runs, which keeps the pointer hidden while the
    // contents are shown.
    page.ShowContents(false);
    page.script_.SetCursor(args.value);
    // Gives the picked group's first step, or that of the next group that has one; if none
    // follows, the step shown before remains.
    page.ShowStep(page.script_.NextStep());
}

void TutorialPage::OnClose(std::u16string_view, const EventArgs& args)
{
    TutorialPage& page = PageOf(args);
    page.confirm_.Build();
    page.confirm_.SetText(Text(kCloseText));
    page.confirm_.LayoutOkClose();
    // Unless the player confirms, the page stays open on the same step.
    if (!page.confirm_.ShowModal())
        return;
    // Deletes this page: nothing of it may be touched after this line.
    if (GameUIManager* pages = GameUIManager::Instance())
        pages->ShowTutorial(false);
}
