// UIFactory: showing pages and the creation helpers.
#include "framework/ui/UIFactory.h"

#include "core/Exception.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Label.h"
#include "framework/ui/ListBox.h"
#include "framework/ui/Panel.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/TextBox.h"
#include "framework/ui/UIManager.h"
#include "platform/Text.h"

namespace {
// Builds a page's controls with shared defaults and hands them to the page's single panel.
// CreatePanel has to come first, because each creation helper asks PanelForControls for the panel
// before it makes anything. A helper then sets up the control, moves its ownership into the panel
// and returns a plain pointer for the page to use. The radio group is the one thing remembered
// from one helper call to the next.
constexpr char16_t kSourceClass[] = u"UIFactory";
}

UIFactory::UIFactory() = default;
UIFactory::~UIFactory() = default;

void UIFactory::Show(bool show)
{
    if (show == shown_)
        return;
    // The flag changes even when there is no manager or panel to act on; that case is not an
    // error.
    shown_ = show;
    UIManager* manager = UIManager::Instance();
    if (!manager || !panel_)
        return;
    if (show)
        manager->ShowPanel(panel_);
    else
        manager->HidePanel(panel_);
}

Panel* UIFactory::CreatePanel(std::u16string_view name, int background, int x, int y)
{
    // A second call returns the existing panel and ignores its arguments, so name, background and
    // position count only the first time.
    if (panel_)
        return panel_;
    UIManager* manager = UIManager::Instance();
    if (!manager)
        KORV_THROW(u"A page cannot create its panel before the UI manager exists", kSourceClass,
                   FormatParams("Panel: \"%s\"", platform::Utf16ToUtf8(name).c_str()));
    // The page keeps a plain pointer and never deletes the panel, so it must not be used after the
    // manager has destroyed it.
    panel_ = manager->CreatePanel(name, x, y, 0, 0);
    panel_->SetBackground(background, false);
    return panel_;
}

// Throws instead of returning null, so the helpers can use the reference without a check.
Panel& UIFactory::PanelForControls() const
{
    if (!panel_)
        KORV_THROW(u"A page created a control before its panel", kSourceClass, std::nullopt);
    return *panel_;
}

template <class T> T* UIFactory::Add(std::unique_ptr<T> control)
{
    return PanelForControls().Add(std::move(control));
}

Button* UIFactory::CreateButton(std::u16string_view name, int image, int x, int y, int pressSound,
                                int hoverSound)
{
    // Fetched before the button is made, so a page without a panel fails before any work is done;
    // the other helpers do the same.
    Panel& panel = PanelForControls();
    auto button = std::make_unique<Button>(name);
    button->SetImage(image);
    button->SetPos(x, y);
    button->SetSound(kSoundPress, pressSound);
    button->SetSound(kSoundEnter, hoverSound);
    return panel.Add(std::move(button));
}

CmdButton* UIFactory::CreateCmdButton(std::u16string_view name, int image, std::u16string_view caption, int x,
                                      int y, int pressSound, int hoverSound)
{
    Panel& panel = PanelForControls();
    auto button = std::make_unique<CmdButton>(name);
    button->SetImage(image);
    // The caption is measured with the control's own default font, before the page's is set.
    button->SetText(caption);
    // Style 0 is fixed here; the page's style is not applied to these buttons.
    button->SetFont(font, 0);
    button->SetColors(textColour, hoverColour);
    button->SetPos(x, y);
    button->SetSound(kSoundPress, pressSound);
    button->SetSound(kSoundEnter, hoverSound);
    return panel.Add(std::move(button));
}

Picture* UIFactory::CreatePicture(std::u16string_view name, int image, int x, int y)
{
    Panel& panel = PanelForControls();
    auto picture = std::make_unique<Picture>(name);
    picture->SetImage(image);
    picture->SetPos(x, y);
    return panel.Add(std::move(picture));
}

CheckBox* UIFactory::CreateCheckBox(std::u16string_view name, int image, int x, int y,
                                    std::u16string_view caption, int pressSound)
{
    Panel& panel = PanelForControls();
    auto box = std::make_unique<CheckBox>(name);
    box->SetImage(image);
    box->SetPos(x, y);
    // Font and style are in place before the caption is set, the reverse of the order in
    // CreateCmdButton.
    box->SetFont(font, style);
    box->SetColor(textColour);
    box->SetText(caption);
    box->SetSound(kSoundPress, pressSound);
    return panel.Add(std::move(box));
}

// The caller chooses only the width; the height is set to a fixed 100. Layout runs after size,
// font and wrapping are known but before the text is given.
Label* UIFactory::CreateLabel(std::u16string_view name, int x, int y, int width, std::u16string_view text,
                              bool wrap)
{
    Panel& panel = PanelForControls();
    auto label = std::make_unique<Label>(name);
    label->SetPos(x, y);
    label->SetSize(width, 100);
    label->SetFont(font, style);
    label->SetWrap(wrap);
    label->Layout();
    label->SetColor(textColour);
    label->SetText(text);
    return panel.Add(std::move(label));
}

TextBox* UIFactory::CreateTextBox(std::u16string_view name, int image, int x, int y, const char16_t* text,
                                  int typingSound)
{
    Panel& panel = PanelForControls();
    auto box = std::make_unique<TextBox>(name);
    box->SetImage(image);
    box->SetMargins(textBoxMarginX, textBoxMarginY);
    box->SetPos(x, y);
    box->SetFont(font, style);
    box->SetColor(textColour);
    // A string_view must not be built from a null pointer, so null skips the call and the box
    // keeps the empty string from its constructor. Other text is cut to the default limit of 250
    // characters.
    if (text)
        box->SetText(text);
    // TextBox plays this sound for each accepted character and for Backspace, but not for a paste
    // that replaces the text.
    box->SetSound(kSoundCharacter, typingSound);
    return panel.Add(std::move(box));
}

// The bar starts with value 0, so only its background shows until a value is set, and with a
// maximum of 0 it draws nothing at all. Its tint colours stay white, as the page's colours are not
// applied.
StatusBar* UIFactory::CreateStatusBar(std::u16string_view name, int image, int x, int y, int max)
{
    Panel& panel = PanelForControls();
    auto bar = std::make_unique<StatusBar>(name);
    bar->SetImage(image);
    bar->SetPos(x, y);
    bar->SetMax(max);
    return panel.Add(std::move(bar));
}

Spinner* UIFactory::CreateSpinner(std::u16string_view name, int image, int x, int y, int min, int max,
                                  int sign, bool horizontal, int pressSound)
{
    Panel& panel = PanelForControls();
    // The class is chosen before the picture is set, because HorizSpinner overrides SetImage to
    // lay its arrows out side by side.
    std::unique_ptr<Spinner> spinner =
        horizontal ? std::make_unique<HorizSpinner>(name) : std::make_unique<Spinner>(name);
    spinner->SetImage(image);
    spinner->SetPos(x, y);
    // SetRange takes the maximum first, the reverse of this helper's own parameters. The spinner
    // is still unbound, so its arrows change nothing until the page calls Bind or attaches it to a
    // status bar.
    spinner->SetRange(max, min, sign);
    spinner->SetSound(kSoundPress, pressSound);
    return panel.Add(std::move(spinner));
}

ScrollBar* UIFactory::CreateScrollBar(std::u16string_view name, int track, int thumb, int arrows, int x,
                                      int y, int min, int max, int step, bool vertical)
{
    Panel& panel = PanelForControls();
    std::unique_ptr<ScrollBar> made =
        vertical ? std::make_unique<ScrollBar>(name) : std::make_unique<HorizScrollBar>(name);
    // Added first, so that the arrows know the panel they are hit-tested in.
    ScrollBar* bar = panel.Add(std::move(made));
    bar->SetPos(x, y);
    bar->SetImage(track);
    bar->SetThumbImage(thumb);
    bar->SetArrowImage(arrows);
    // Here the minimum comes first, unlike in Spinner::SetRange.
    bar->SetRange(min, max, step);
    return bar;
}

RadioButton* UIFactory::CreateRadioButton(std::u16string_view name, int image, int x, int y,
                                          std::u16string_view caption, bool newGroup, int pressSound)
{
    Panel& panel = PanelForControls();
    auto button = std::make_unique<RadioButton>(name);
    button->SetImage(image);
    button->SetPos(x, y);
    button->SetFont(font, style);
    button->SetColor(textColour);
    button->SetText(caption);
    button->SetSound(kSoundPress, pressSound);
    // lock gives null when there has been no group yet or the last one is gone, so both cases
    // start a new group just as newGroup does. Three calls with newGroup true, false, true put the
    // first two buttons in one group and the third in another.
    std::shared_ptr<RadioGroup> group = newGroup ? nullptr : radioGroup_.lock();
    if (!group) {
        group = std::make_shared<RadioGroup>();
        // Only a weak reference is kept, so the local pointer must hold the new group alive until
        // the button has joined it.
        radioGroup_ = group;
    }
    button->JoinGroup(group);
    return panel.Add(std::move(button));
}

ListBox* UIFactory::CreateListBox(std::u16string_view name, int image, int x, int y, ScrollBar* scrollBar,
                                  int selectSound)
{
    Panel& panel = PanelForControls();
    auto list = std::make_unique<ListBox>(name);
    list->SetImage(image);
    list->SetPos(x, y);
    list->SetFont(font, style);
    list->SetColor(textColour);
    // The page's hover colour doubles as the highlight colour of the list.
    list->SetHighlightColor(hoverColour);
    list->SetPadding(listPaddingX, listPaddingY);
    list->SetSound(kSoundSelect, selectSound);
    ListBox* added = panel.Add(std::move(list));
    // Attached through the returned pointer, once the list already belongs to the panel.
    added->AttachScrollBar(scrollBar);
    return added;
}
