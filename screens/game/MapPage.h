// The map page: page 0 of the page manager, the full-screen page behind every other one. It holds
// the city map and the avatar popup, turns map clicks into talks and the popup, and steps the
// camera through the player's businesses.
#pragma once

#include <memory>
#include <string_view>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"

class AvatarPage;
class CityMap;
class CDataObject;

class MapPage : public GameUI
{
public:
    static constexpr std::u16string_view kDoorSound = u"sound\\door0.wav";
    // The category of the player's own businesses.
    static constexpr std::u16string_view kOwnBusinessCategory = u"obuzz";

    MapPage();
    ~MapPage() override;

    void Build() override;
    // Hiding the page hides the popup too.
    void Show(bool show) override;

    // Shows the map and loads the city; a city already loaded stays.
    void SetCity(std::u16string_view city);
    // Centres the camera on the next of the player's businesses, after the last on the home place.
    void NextOwnBusiness();

    CityMap* GetCityMap() const { return map_; }
    AvatarPage& Popup() const { return *popup_; }
    int BusinessCounter() const { return businessCounter_; }

    // Event 3 of the map: the picked object, or none.
    static void OnPick(std::u16string_view control, const EventArgs& args);
    // Event 1 of the map: the camera moved.
    static void OnMapMoved(std::u16string_view control, const EventArgs& args);

private:
    void Pick(CDataObject* object);

    std::unique_ptr<AvatarPage> popup_;
    CityMap* map_ = nullptr;
    int doorSound_ = -1;
    int businessCounter_ = 0;
};
