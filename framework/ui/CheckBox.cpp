// CheckBox, RadioButton and RadioGroup.
#include "framework/ui/CheckBox.h"

#include <algorithm>

#include "framework/ui/UIGraphics.h"

namespace {
// Adds a checked state to the button's strip drawing, and groups in which checking one radio
// button clears the others. A click goes through the virtual SetChecked, so radio buttons reuse
// the check box's mouse handling and change only what checking means. A group holds plain pointers
// to its members, while its owner keeps it alive through a shared pointer, so the destructor has
// to unlink both sides.
constexpr int kCheckBoxFrames = 5;
}

void CheckBox::SetImage(int imageId)
{
    UseStrip(imageId, kCheckBoxFrames);
    ShowFrame(checked_ ? kFrameChecked : kFrameUnchecked);
}

void CheckBox::Draw(int panelX, int panelY, int fade)
{
    Button::Draw(panelX, panelY, fade);
    if (!text_)
        return;
    const int x = right_ + panelX + 5;
    // Centres the caption on the box: a box 20 high and a caption 14 high put the text 10 - 7 = 3
    // pixels below the top.
    const int y = top_ + panelY + (bottom_ - top_) / 2 - captionHeight_ / 2;
    ui::DrawText(font_, *text_, static_cast<float>(x), static_cast<float>(y), colour_,
                 static_cast<int>(style_));
}

void CheckBox::Enable(bool enable)
{
    enabled_ = enable;
    ShowFrame(enable ? (checked_ ? kFrameChecked : kFrameUnchecked) : kFrameDisabled);
}

void CheckBox::SetFont(int fontId, std::uint32_t style)
{
    Control::SetFont(fontId, style);
    // A fixed sample with a descender and a capital keeps the height independent of the caption's
    // own letters.
    captionHeight_ = ui::MeasureText(fontId, u"gH", static_cast<int>(style)).height;
}

void CheckBox::OnMouseDown(int, int, int)
{
    // On a checked radio button this asks for false, which its override ignores; the event below
    // then still reports 1.
    SetChecked(!checked_);
    EventArgs args;
    args.value = checked_ ? 1 : 0;
    FireEvent(kEventValueChanged, args);
    // SetChecked showed the frame without hover, and the handler may have changed the state, so
    // the frame is chosen again here.
    ShowFrame(checked_ ? kFrameHoverChecked : kFrameHoverUnchecked);
    PlaySound(kSoundPress);
}

void CheckBox::OnMouseEnter()
{
    ShowFrame(checked_ ? kFrameHoverChecked : kFrameHoverUnchecked);
    PlaySound(kSoundEnter);
    FireEvent(kEventMouseEnter, EventArgs{});
}

void CheckBox::OnMouseLeave()
{
    ShowFrame(checked_ ? kFrameChecked : kFrameUnchecked);
    PlaySound(kSoundLeave);
    FireEvent(kEventMouseLeave, EventArgs{});
}

void CheckBox::SetChecked(bool checked)
{
    checked_ = checked;
    ShowFrame(checked ? kFrameChecked : kFrameUnchecked);
}

// ---- RadioButton

RadioButton::~RadioButton()
{
    if (!group_)
        return;
    if (ownedGroup_) {
        // With a null group_ the remaining members' destructors return at once instead of reaching
        // into a freed group.
        for (RadioButton* member : group_->members_)
            if (member != this)
                member->group_ = nullptr;
        group_->members_.clear();
        group_->owner_ = nullptr;
        return; // ownedGroup_ frees the group unless someone else still holds it
    }
    auto& members = group_->members_;
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
}

void RadioButton::SetChecked(bool checked)
{
    if (!checked)
        return;
    if (group_)
        for (RadioButton* member : group_->members_)
            if (member != this) {
                // Written directly because a radio button's SetChecked ignores false. No event is
                // fired for the members cleared here.
                member->checked_ = false;
                member->ShowFrame(kFrameUnchecked);
            }
    CheckBox::SetChecked(true);
}

void RadioButton::JoinGroup(const std::shared_ptr<RadioGroup>& group)
{
    // A button joins one group at most; a null group or a second join is ignored.
    if (!group || group_)
        return;
    group_ = group.get();
    group->members_.push_back(this);
    if (!group->owner_) {
        group->owner_ = this;
        ownedGroup_ = group;
        SetChecked(true);
    }
}
