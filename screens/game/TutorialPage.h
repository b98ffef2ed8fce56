// TutorialPage: the small window over the game that pages through the tutorial's steps, points at
// the control a step talks about, and moves on when the player does what the step asks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/ui/MsgBox.h"
#include "screens/game/GameUI.h"
#include "screens/game/TutorialScript.h"

class Button;
class Label;
class LabelList;
class Picture;
class PointerCtrl;

class TutorialPage : public GameUI
{
public:
    // The pictures the window loads when it is built (step pictures come from the file).
    static constexpr std::array<std::u16string_view, 6> kPictures{
        u"menu\\TutorialBk.pic", u"menu\\NextTut.pic", u"menu\\PrevTut.pic",
        u"menu\\RewindTut.pic",  u"menu\\pointer.pic", u"menu\\CloseNP.pic"};
    // Screen texts: the step number, the contents' bullet and title, the question before closing.
    static constexpr int kIndexText = 166;
    static constexpr int kBulletText = 289;
    static constexpr int kContentsText = 290;
    static constexpr int kCloseText = 291;

    TutorialPage();
    ~TutorialPage() override;

    // Reads "tutorial_<language>.txt" (a missing file throws) and shows its first step.
    void Build() override;
    // Shows a step: text, window place, picture, number, title, pointer and awaited trigger.
    // nullptr (no step in that direction) changes nothing.
    void ShowStep(const TutorialStep* step);
    const TutorialStep* NextStep() { return script_.NextStep(); }
    // A trigger a page sends when the player acts; the awaited one (ignoring case) moves on to the
    // next step. True when it matched.
    bool Advance(std::u16string_view trigger);

    static void OnNext(std::u16string_view, const EventArgs& args);
    static void OnPrev(std::u16string_view, const EventArgs& args);
    static void OnRewind(std::u16string_view, const EventArgs& args);
    static void OnTitlePick(std::u16string_view, const EventArgs& args);
    // Asks first; on OK the page manager hides and deletes this page.
    static void OnClose(std::u16string_view, const EventArgs& args);

    const TutorialScript& Script() const { return script_; }
    const TutorialStep* Shown() const { return shown_; }
    bool ContentsShown() const { return contentsShown_; }
    int StepPicture() const { return stepPicture_; }

    // The shown step's skip identifier; empty never matches.
    std::u16string awaitedTrigger;

private:
    // The step view and the contents take turns in the window.
    void ShowContents(bool contents);

    TutorialScript script_;
    Button* next_ = nullptr;
    Button* prev_ = nullptr;
    Button* rewind_ = nullptr;
    Label* text_ = nullptr;
    Picture* picture_ = nullptr;
    Label* title_ = nullptr;
    Label* index_ = nullptr;
    PointerCtrl* pointer_ = nullptr;
    LabelList* contents_ = nullptr;
    Label* contentsTitle_ = nullptr;
    Button* close_ = nullptr;
    int stepPicture_ = -1;
    const TutorialStep* shown_ = nullptr;
    bool contentsShown_ = false;
    MsgBox confirm_;
};
