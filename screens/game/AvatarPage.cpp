// The avatar popup: its row, its placing inside the screen and the talk it opens.
#include "screens/game/AvatarPage.h"

#include <algorithm>

#include "framework/graphic/Engine.h"
#include "framework/ui/Panel.h"
#include "platform/gfx/Input.h"
#include "screens/game/AvatarPanel.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/TalkScreen.h"

namespace {

// Shows a row of small avatars as a popup near a chosen point and turns a pick into a talk. Build
// creates the row hidden and registers OnPick with the page's own address as the parameter; OpenAt
// fills, sizes and places it. The row reports a picked index, which OnPick turns back into a
// citizen before it opens the talk pages and hides the popup.
int LoadNow(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

} // namespace

void AvatarPage::Build()
{
    CreatePanel(u"AvatarPage", -1, 0, 0);
    auto row = std::make_unique<AvatarPanel>(u"ap");
    row->SetImage(LoadNow(kBackground));
    row->hoverPicture = LoadNow(kHoverPicture);
    row->capWidth = 10;
    row->SetHandler(kEventPick, &AvatarPage::OnPick, reinterpret_cast<std::uintptr_t>(this));
    row->Show(false);
    // The panel takes ownership of the row; row_ is a plain pointer to it.
    row_ = GetPanel()->Add(std::move(row));
}

void AvatarPage::OpenAt(std::u16string_view categoryKey, int x, int y)
{
    // The row must be filled before its width and height are read, since filling it sets its size.
    row_->SetCitizenType(categoryKey);
    row_->Show(true);
    const int width = row_->Width(), height = row_->Height();
    x = std::max(x, kMinX);
    // With a width of 150, x 900 would end at 1050, past 974, so it becomes 824.
    if (x + width > kMaxRight)
        x = kMaxRight - width;
    int top = std::max(y - height, kMinY);
    if (top + height > kMaxBottom)
        top = kMaxBottom - height;
    GetPanel()->SetPos(x, top);
    GetPanel()->SetSize(width, height);
}

bool AvatarPage::ContainsCursor() const
{
    // The test uses the row's full size, even while it is still opening.
    if (!IsShown() || !row_ || !row_->IsVisible())
        return false;
    const platform::gfx::MousePosition cursor = platform::gfx::CursorPosition();
    const int left = GetPanel()->Left() + row_->Left(), top = GetPanel()->Top() + row_->Top();
    return left < cursor.x && cursor.x < left + row_->Width() && top < cursor.y &&
           cursor.y < top + row_->Height();
}

void AvatarPage::OnPick(std::u16string_view, const EventArgs& args)
{
    auto* page = reinterpret_cast<AvatarPage*>(args.param);
    GameUIManager* manager = GameUIManager::Instance();
    if (!page || !manager)
        return;
    const std::int32_t citizen = page->row_->NthCitizen(args.value);
    // Select mode ends and the citizen is set before the talk page opens.
    manager->SetSelectMode(false);
    if (TalkScreen* talk = manager->Talk())
        talk->SetCitizen(citizen);
    manager->OpenPage(kTalkScreen, kOverlaySlot, false);
    manager->OpenPage(kActivityPanel, kOverlaySlot, false);
    page->Show(false);
}
