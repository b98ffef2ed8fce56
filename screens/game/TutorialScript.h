// The tutorial's text: numbered steps grouped under titles, read from the UTF-16 tag stream of
// "tutorial_<language>.txt", and the cursor with which the tutorial window pages through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One step of the tutorial: where the window and the step's picture stand, its text, and what the
// pointer aims at and the player action that moves the tutorial on.
struct TutorialStep
{
    // Field sizes of the file format, terminator not counted.
    static constexpr std::size_t kSkipIdLength = 59;
    static constexpr std::size_t kPointCtrlLength = 60;

    std::int32_t posX = -1, posY = -1; // the window's screen position; -1 when not given
    std::int32_t imgX = -1, imgY = -1; // the picture's screen position; -1 when not given
    std::u16string img;                // picture path; empty for none
    std::u16string text;
    int number = 0; // 1-based place in its group
    const std::u16string* groupName = nullptr;
    float pointX = 0.0f, pointY = 0.0f;
    bool hasPoint = false;
    std::u16string skipId;    // the trigger that moves on from this step; empty never triggers
    std::u16string pointCtrl; // the control the pointer is attached to; empty for none
};

struct TutorialGroup
{
    std::u16string name;
    std::vector<std::unique_ptr<TutorialStep>> steps;
};

class TutorialScript
{
public:
    // Files larger than this are refused rather than read: a tutorial is a few pages of text.
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

    // Reads a tutorial file by its game path (relative to the data root), replacing what was read
    // before. A file that cannot be opened, or one too large to be a tutorial, throws Exception.
    void Load(std::u16string_view gamePath);
    // Parses the 16-bit text of a tutorial file; every input gives some (maybe empty) script.
    void LoadText(std::u16string_view text);

    // The step cursor goes to the start of that group; the next NextStep gives its first step
    // (or the first step of the next group that has one).
    void SetCursor(int group);
    // The step after the one given out last, across groups; nullptr past the end. Groups without
    // steps are passed over.
    const TutorialStep* NextStep();
    // The step before the one given out last; nullptr before the start.
    const TutorialStep* PrevStep();

    int GroupCount() const { return static_cast<int>(groups_.size()); }
    // The group's name; empty when i is out of range.
    std::u16string_view GroupName(int i) const;
    const TutorialGroup& Group(int i) const { return *groups_.at(static_cast<std::size_t>(i)); }
    void Clear();

    int GroupCursor() const { return groupCursor_; }
    int StepCursor() const { return stepCursor_; }

private:
    int StepCount(int group) const;
    const TutorialStep* StepAt(int group, int step) const;

    int stepCursor_ = 0;
    int groupCursor_ = 0;
    std::vector<std::unique_ptr<TutorialGroup>> groups_;
};
