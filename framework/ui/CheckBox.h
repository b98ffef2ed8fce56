// Check boxes and radio buttons: a five-frame picture strip with an optional caption at its right.
#pragma once

#include <memory>
#include <vector>

#include "framework/ui/Button.h"

class CheckBox : public Button
{
public:
    static constexpr int kFrameUnchecked = 0;
    static constexpr int kFrameChecked = 1;
    static constexpr int kFrameHoverUnchecked = 2;
    static constexpr int kFrameHoverChecked = 3;
    static constexpr int kFrameDisabled = 4;

    using Button::Button;

    void SetImage(int imageId) override;
    void SetSize(int width, int height) override {}
    void Draw(int panelX, int panelY, int fade) override;
    void Enable(bool enable) override;
    // Also measures the caption's height.
    void SetFont(int fontId, std::uint32_t style) override;
    // A check box toggles whatever its enabled byte says.
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override {}
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    virtual void SetChecked(bool checked);

    bool IsChecked() const { return checked_; }
    int CaptionHeight() const { return captionHeight_; }

protected:
    int captionHeight_ = 0;
    bool checked_ = false;
};

class RadioButton;

// The radio buttons of which at most one is checked. The first member to join owns the group;
// the group lives as long as its owner.
class RadioGroup
{
public:
    const std::vector<RadioButton*>& Members() const { return members_; }
    RadioButton* Owner() const { return owner_; }

private:
    friend class RadioButton;
    std::vector<RadioButton*> members_;
    RadioButton* owner_ = nullptr;
};

class RadioButton : public CheckBox
{
public:
    using CheckBox::CheckBox;
    // A member leaves its group; the owner frees the group after releasing every other member, so
    // the members may be destroyed in any order.
    ~RadioButton() override;

    // Checking unchecks every other member; unchecking does nothing, so a checked radio button
    // stays checked when clicked.
    void SetChecked(bool checked) override;
    // The first button to join a group owns it and starts checked.
    void JoinGroup(const std::shared_ptr<RadioGroup>& group);
    RadioGroup* Group() const { return group_; }

private:
    RadioGroup* group_ = nullptr;
    std::shared_ptr<RadioGroup> ownedGroup_;
};
