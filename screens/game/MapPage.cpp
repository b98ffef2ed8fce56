// The map page: its map and popup, map clicks, and the walk through the player's businesses.
#include "screens/game/MapPage.h"

#include <array>

#include "core/Timer.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "platform/gfx/Input.h"
#include "screens/game/AvatarPage.h"
#include "screens/game/CityMap.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/MapWorld.h"
#include "screens/game/TalkScreen.h"

// Shows the city map and answers clicks on it: a group of citizens opens the popup, a single
// citizen opens the talk screen, and empty ground closes what is open. Build creates the map and
// passes it this page as the handler parameter, through which OnPick and OnMapMoved find their way
// back. The panel owns the map and map_ only points to it, so Build comes before the other calls
// that use it. The map's balloons are hidden when a group is picked and return when the popup is
// dismissed by a map move or a click elsewhere.
MapPage::MapPage() : popup_(std::make_unique<AvatarPage>()) {}

MapPage::~MapPage() = default;

void MapPage::Build()
{
    doorSound_ = LoadPageSound(kDoorSound);
    CreatePanel(u"map_page", -1, 0, 0)->SetSize(ui::kScreenWidth, ui::kScreenHeight);
    auto map = std::make_unique<CityMap>();
    map->SetFont(3, 0);
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    map->SetHandler(kEventPick, &MapPage::OnPick, self);
    map->SetHandler(kEventValueChanged, &MapPage::OnMapMoved, self);
    map_ = GetPanel()->Add(std::move(map));
    popup_->Build();
}

void MapPage::Show(bool show)
{
    GameUI::Show(show);
    if (!show)
        popup_->Show(false);
}

void MapPage::SetCity(std::u16string_view city)
{
    map_->Show(true);
    map_->LoadCity(city);
}

void MapPage::OnMapMoved(std::u16string_view, const EventArgs& args)
{
    auto* page = reinterpret_cast<MapPage*>(args.param);
    page->map_->balloonsShown = true;
    page->popup_->Show(false);
}

void MapPage::OnPick(std::u16string_view, const EventArgs& args)
{
    reinterpret_cast<MapPage*>(args.param)->Pick(reinterpret_cast<CDataObject*>(args.object));
}

void MapPage::Pick(CDataObject* object)
{
    GameUIManager* manager = GameUIManager::Instance();
    if (!object) {
        if (!popup_->ContainsCursor()) {
            map_->balloonsShown = true;
            popup_->Show(false);
        }
        // This runs even when the click fell on the popup; an open talk screen keeps the pages
        // from being closed.
        if (manager && !manager->IsPageShown(kTalkScreen))
            manager->CloseAllPages(true);
        return;
    }
    // One door sound for now; the choice among them stays for when there are more.
    const std::array<int, 1> doors{doorSound_};
    PlayPageSound(doors[static_cast<std::size_t>(RandomRange(0, static_cast<int>(doors.size())))]);

    CCustomData& data = object->GetCustomData();
    // The group is looked up first, so an object with both properties opens the popup. A click
    // inside the popup leaves its present group in place.
    if (const std::optional<std::u16string> group = data.Get(u"CitizenGroup")) {
        if (!popup_->ContainsCursor()) {
            const platform::gfx::MousePosition cursor = platform::gfx::CursorPosition();
            popup_->OpenAt(*group, cursor.x, cursor.y);
            popup_->Show(true);
        }
        map_->balloonsShown = false;
        return;
    }
    const std::optional<std::u16string> name = data.Get(u"Citizen");
    // 0 stands for no citizen, whether the object has no name or the name is not found.
    const std::int32_t citizen = name ? gameworld::FindCitizenId(*name) : 0;
    if (citizen == 0 || !manager)
        return;
    if (TalkScreen* talk = manager->Talk())
        talk->SetCitizen(citizen);
    manager->OpenPage(kTalkScreen, kOverlaySlot, false);
    manager->OpenPage(kActivityPanel, kOverlaySlot, false);
}

// businessCounter_ is the number, from 1, of the business to centre on, and each call counts again
// from the scene's first object. With two businesses, calls one and two show them, the third finds
// no match, goes home and resets the counter, and the fourth shows the first again.
void MapPage::NextOwnBusiness()
{
    ++businessCounter_;
    int count = 0;
    if (CityScene* scene = map_->Scene()) {
        scene->ResetObjects();
        for (CDataObject* object = nullptr; scene->NextObject(object);) {
            const std::optional<std::u16string> name = object->GetCustomData().Get(u"Citizen");
            if (!name || !gameworld::IsCitizenOfCategory(*name, kOwnBusinessCategory))
                continue;
            if (++count == businessCounter_) {
                map_->CentreOnObject(object);
                return;
            }
        }
    }
    map_->CentreOnHome();
    businessCounter_ = 0;
}
