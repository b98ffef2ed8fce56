// The avatar row: layout, opening, drawing and picking.
#include "screens/game/AvatarPanel.h"

#include <algorithm>

#include "framework/ui/UIGraphics.h"
#include "platform/gfx/Input.h"

// ---- AvatarPanel ----

AvatarPanel::AvatarPanel(std::u16string_view name) : Control(name) {}

AvatarPanel::~AvatarPanel() = default;

void AvatarPanel::SetCitizenType(std::u16string_view key)
{
    // Goes through SetAvatars, so the row is laid out again and its opening restarts.
    SetAvatars(gameworld::CategoryAvatars(key));
}

void AvatarPanel::SetAvatars(std::vector<gameworld::CategoryAvatar> avatars)
{
    avatars_ = std::move(avatars);
    Relayout();
}

void AvatarPanel::Relayout()
{
    // This size stays when the category is empty.
    SetSize(150, 70);
    long long total = 0;
    for (const gameworld::CategoryAvatar& avatar : avatars_) {
        const Size size = ui::ImageSize(avatar.smallAvatar);
        // One avatar size is kept for the row, that of the last avatar measured, and AvatarBox
        // spaces the boxes by it.
        avatarWidth_ = size.width;
        avatarHeight_ = size.height;
        total += gap_ + avatarWidth_;
    }
    // Three avatars 40 wide and 40 high give 3 * 45 + 20 = 155 by 50. The sum is kept in 64 bits
    // and capped before the cast, so a very long row cannot overflow int.
    if (!avatars_.empty())
        SetSize(static_cast<int>(std::min<long long>(total + 2 * leftMargin_, 1 << 24)),
                avatarHeight_ + 2 * topMargin_);
    // An empty area at the bottom-left corner: HitTest finds nothing until Draw has begun to open
    // the row. It follows SetSize because it reads the edges.
    drawn_ = Rect{left_, bottom_, left_, bottom_};
}

std::int32_t AvatarPanel::NthCitizen(int n) const
{
    if (n < 0 || n >= AvatarCount())
        return 0;
    return avatars_[static_cast<std::size_t>(n)].citizen;
}

Rect AvatarPanel::AvatarBox(int i) const
{
    // With the default margin and gap, avatars 40 wide start 10, 55 and 100 from the row's left
    // edge.
    const int x = left_ + leftMargin_ + i * (avatarWidth_ + gap_);
    const int y = top_ + topMargin_;
    return Rect{x, y, x + avatarWidth_, y + avatarHeight_};
}

int AvatarPanel::HitTest(int x, int y) const
{
    // The point is in screen coordinates while drawn_ and the boxes are relative to the panel, so
    // the panel's position is added. The opened area is tested first, which keeps avatars still
    // hidden by the opening from being picked. Edges do not count as hits.
    const int px = GetPanelX(), py = GetPanelY();
    if (!(drawn_.left + px < x && x < drawn_.right + px && drawn_.top + py < y && y < drawn_.bottom + py))
        return -1;
    for (int i = 0; i < AvatarCount(); ++i) {
        const Rect box = AvatarBox(i);
        if (box.left + px < x && x < box.right + px && box.top + py < y && y < box.bottom + py)
            return i;
    }
    return -1;
}

void AvatarPanel::Draw(int panelX, int panelY, int fade)
{
    // The row opens a quarter of its size a frame, from the bottom-left corner.
    if (drawn_.right - drawn_.left < Width()) {
        // The minimum of 1 keeps a very small row growing when a quarter rounds to 0, and the
        // limit stops it at the edge: a width of 155 grows by 38 a frame to 152, then to 155 on
        // the fifth.
        drawn_.right = std::min(drawn_.right + std::max(Width() / 4, 1), right_);
        drawn_.top = std::max(drawn_.top - std::max(Height() / 4, 1), top_);
    }
    const Rect clip{drawn_.left + panelX, drawn_.top + panelY, drawn_.right + panelX, drawn_.bottom + panelY};
    // Everything below is drawn at its final place and cut to the opened part.
    ui::SetViewport(&clip);
    const Rect all{left_ + panelX, top_ + panelY, right_ + panelX, bottom_ + panelY};
    if (image_ >= 0) {
        const Size image = ui::ImageSize(image_);
        // The ends keep their source width and the middle stretches. Limiting the cap to half the
        // image keeps the two ends from overlapping in the source.
        const int cap = std::clamp(capWidth, 0, image.width / 2);
        const int alpha = 255 - fade;
        ui::DrawImageRegion(image_, Rect{all.left, all.top, all.left + cap, all.bottom},
                            Rect{0, 0, cap, image.height}, alpha);
        ui::DrawImageRegion(image_, Rect{all.left + cap, all.top, all.right - cap, all.bottom},
                            Rect{cap, 0, image.width - cap, image.height}, alpha);
        ui::DrawImageRegion(image_, Rect{all.right - cap, all.top, all.right, all.bottom},
                            Rect{image.width - cap, 0, image.width, image.height}, alpha);
    }
    const platform::gfx::MousePosition cursor = platform::gfx::CursorPosition();
    const int hovered = hoverPicture >= 0 ? HitTest(cursor.x, cursor.y) : -1;
    for (int i = 0; i < AvatarCount(); ++i) {
        const Rect box = AvatarBox(i);
        const float x = static_cast<float>(box.left + panelX), y = static_cast<float>(box.top + panelY);
        // Drawn before the avatar, so the highlight lies beneath it.
        if (i == hovered)
            ui::DrawImageAt(hoverPicture, x, y, 255 - fade);
        ui::DrawImageAt(avatars_[static_cast<std::size_t>(i)].smallAvatar, x, y, 255 - fade);
    }
    ui::SetViewport(nullptr);
}

void AvatarPanel::OnMouseUp(int button, int x, int y)
{
    const int index = HitTest(x, y);
    if (index < 0)
        return;
    EventArgs args;
    // The index is the one NthCitizen accepts.
    args.value = index;
    args.button = button;
    FireEvent(kEventPick, args);
}
