// The map page's avatar popup: a framed row of one citizen category's small avatars.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/graphic/Geometry.h"
#include "framework/ui/Control.h"
#include "screens/game/WorldAccess.h"

// A framed row of the small avatars of one citizen category that opens from its bottom-left
// corner, with a hover highlight and a pick.
class AvatarPanel : public Control
{
public:
    explicit AvatarPanel(std::u16string_view name);
    ~AvatarPanel() override;

    void Draw(int panelX, int panelY, int fade) override;
    void OnMouseUp(int button, int x, int y) override;

    // The category of the citizen type of that key, from the running game.
    void SetCitizenType(std::u16string_view key);
    // The category's citizens as given, in order (what SetCitizenType reads from the game).
    void SetAvatars(std::vector<gameworld::CategoryAvatar> avatars);
    // Sizes the panel to its avatars and closes the drawn area.
    void Relayout();
    // The n-th citizen's identifier; 0 past the end.
    std::int32_t NthCitizen(int n) const;
    // The avatar under a screen point, or -1.
    int HitTest(int x, int y) const;
    Rect DrawnArea() const { return drawn_; }
    int AvatarCount() const { return static_cast<int>(avatars_.size()); }

    // Set by the owner page.
    int capWidth = 0;
    int hoverPicture = -1;

private:
    // Panel-relative box of avatar i.
    Rect AvatarBox(int i) const;

    int topMargin_ = 5;
    int leftMargin_ = 10;
    int gap_ = 5;
    int avatarWidth_ = 0, avatarHeight_ = 0;
    Rect drawn_;
    std::vector<gameworld::CategoryAvatar> avatars_;
};
