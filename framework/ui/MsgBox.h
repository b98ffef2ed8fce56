// MsgBox: the toolkit's one general page, a modal message with OK and cancel buttons. A page keeps
// one box, builds it once and asks all its questions with it.
#pragma once

#include <string_view>

#include "framework/ui/Control.h"
#include "framework/ui/UIFactory.h"

class MsgBox : public UIFactory
{
public:
    // The results with which the buttons end the modal loop. Whoever closes an open box from
    // outside (leaving for the main menu) ends it with kCancel.
    static constexpr int kOk = 0;
    static constexpr int kCancel = 1;
    // The box's background and its OK and cancel buttons.
    static constexpr std::u16string_view kPictures[] = {
        u"menu\\DialogBoxBk.pic", u"GameData\\TaskIcons\\ok.pic", u"GameData\\TaskIcons\\close.pic"};

    // Makes the panel and its controls; building again changes nothing.
    void Build() override;
    void SetText(std::u16string_view text);
    // OK and cancel side by side.
    void LayoutOkClose();
    // OK alone, cancel hidden.
    void LayoutOk();
    // True exactly when OK ended the loop; false for cancel, for a quit, and at once while another
    // modal panel is shown.
    bool ShowModal();

    static void OnOk(std::u16string_view controlName, const EventArgs& args);
    static void OnClose(std::u16string_view controlName, const EventArgs& args);

    Label* TextLabel() const { return text_; }
    Button* OkButton() const { return ok_; }
    Button* CancelButton() const { return cancel_; }

private:
    Label* text_ = nullptr;
    Button* ok_ = nullptr;
    Button* cancel_ = nullptr;
};
