// UIFactory: the base of every page. A page owns one panel of the UI manager, builds its controls
// once in Build, and is shown or hidden as a whole; the creation helpers make controls with the
// page's default font, colours and margins and add them to its panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class Button;
class CheckBox;
class CmdButton;
class Control;
class Label;
class ListBox;
class Panel;
class Picture;
class RadioButton;
class RadioGroup;
class ScrollBar;
class Spinner;
class StatusBar;
class TextBox;

class UIFactory
{
public:
    UIFactory();
    // The panel and its controls stay with the UI manager.
    virtual ~UIFactory();
    UIFactory(const UIFactory&) = delete;
    UIFactory& operator=(const UIFactory&) = delete;

    // Puts the panel on top of the shown panels, or takes it out; the same value again does
    // nothing (a shown page is not moved to the top).
    virtual void Show(bool show);
    // Every page builds its own controls, once.
    virtual void Build() {}

    bool IsShown() const { return shown_; }
    Panel* GetPanel() const { return panel_; }

    // The page's panel, made only when it has none: placed at (x, y), the background drawn
    // unscaled, the panel as large as the picture.
    Panel* CreatePanel(std::u16string_view name, int background, int x, int y);

    // The helpers below add the control to the page's panel (positions relative to it) and return
    // it. Sound arguments are sound identifiers; negative = silent.
    Button* CreateButton(std::u16string_view name, int image, int x, int y, int pressSound, int hoverSound);
    CmdButton* CreateCmdButton(std::u16string_view name, int image, std::u16string_view caption, int x, int y,
                               int pressSound, int hoverSound);
    Picture* CreatePicture(std::u16string_view name, int image, int x, int y);
    CheckBox* CreateCheckBox(std::u16string_view name, int image, int x, int y, std::u16string_view caption,
                             int pressSound);
    Label* CreateLabel(std::u16string_view name, int x, int y, int width, std::u16string_view text,
                       bool wrap);
    // text null: the box starts empty.
    TextBox* CreateTextBox(std::u16string_view name, int image, int x, int y, const char16_t* text,
                           int typingSound);
    StatusBar* CreateStatusBar(std::u16string_view name, int image, int x, int y, int max);
    Spinner* CreateSpinner(std::u16string_view name, int image, int x, int y, int min, int max, int sign,
                           bool horizontal, int pressSound);
    ScrollBar* CreateScrollBar(std::u16string_view name, int track, int thumb, int arrows, int x, int y,
                               int min, int max, int step, bool vertical);
    // Joins the current group unless a new group is asked for or there is none; the first button
    // of a new group owns it and starts checked.
    RadioButton* CreateRadioButton(std::u16string_view name, int image, int x, int y,
                                   std::u16string_view caption, bool newGroup, int pressSound);
    ListBox* CreateListBox(std::u16string_view name, int image, int x, int y, ScrollBar* scrollBar,
                           int selectSound);

    // The page's defaults for the controls it creates; subclasses change them in their constructors.
    std::uint32_t textColour = 0xFFFFFFFF;
    std::uint32_t hoverColour = 0xFF8C1919;
    std::uint32_t thirdColour = 0xFF000000;
    int font = 1;
    std::uint32_t style = 0;
    int textBoxMarginX = 8, textBoxMarginY = 2;
    int listPaddingX = 10, listPaddingY = 8;

protected:
    // The panel that the helpers fill; a helper used before CreatePanel is an error of the page.
    Panel& PanelForControls() const;
    template <class T> T* Add(std::unique_ptr<T> control);

    bool shown_ = false;
    Panel* panel_ = nullptr;
    // The group that the next radio button joins; it lives as long as its first button.
    std::weak_ptr<RadioGroup> radioGroup_;
};
