// The in-game pages whose own screens are not drawn yet: each keeps its panel and the state that
// the page manager, the toolbar and the typed commands read and change, so that the manager's
// rules hold while the real pages are built. The city map control is the same kind of stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"


// The city map control of the map page: the fields the page manager writes directly.
class CityMap : public Control
{
public:
    explicit CityMap(std::u16string_view name) : Control(name) {}

    void SetInputLocked(bool locked) { inputLocked = locked; }
    bool InputLocked() const { return inputLocked; }
    void CentreOnHome() { ++centredOnHome; }
    // Takes the three "CHASECAM" lines; every other line is ignored.
    void SetCameraMode(std::u16string_view line);

    bool balloonsShown = true;
    bool scrollingEnabled = true;
    std::uintptr_t hoveredObject = 0; // none
    bool inputLocked = false;
    int centredOnHome = 0;
    std::u16string cameraMode;
};

// A page that shows nothing of its own yet: a panel of a fixed size under the page's name.
class StandInPage : public GameUI
{
public:
    StandInPage(std::u16string_view panelName, int width, int height);
    void Build() override;
    int refreshes = 0;
    void Refresh() override { ++refreshes; }

private:
    std::u16string panelName_;
    int width_, height_;
};

// The map page's avatar popup.
class AvatarPopup : public StandInPage
{
public:
    AvatarPopup() : StandInPage(u"AvatarPopup", 200, 120) {}
};

class MapPage : public StandInPage
{
public:
    MapPage();
    void Build() override;
    CityMap* GetCityMap() const { return map_; }
    AvatarPopup& Popup() { return popup_; }
    // Centres the map on the next business of the player's.
    void NextOwnBusiness() { ++ownBusinessSteps; }
    int ownBusinessSteps = 0;

private:
    CityMap* map_ = nullptr;
    AvatarPopup popup_;
};

class TalkScreen : public StandInPage
{
public:
    TalkScreen() : StandInPage(u"TalkScreen", 660, 600) {}
    // The citizen the screen talks to, by identifier; 0 for none.
    std::int32_t CurrentCitizen() const { return partnerId_; }
    void SetCitizen(std::int32_t citizenId);
    void ForgetPartner() { partnerId_ = 0; }
    int citizenShows = 0;

private:
    std::int32_t partnerId_ = 0;
};

class ActivityPanel : public StandInPage
{
public:
    ActivityPanel() : StandInPage(u"ActivityPanel", 300, 500) {}
    void UpdateFrame() { ++frameUpdates; }
    void ShowRootTab() { ++rootTabs; }
    int frameUpdates = 0;
    int rootTabs = 0;
};

class TransTablePage : public StandInPage
{
public:
    TransTablePage() : StandInPage(u"TransTable", 280, 400) {}
};


class BusinessDetail : public StandInPage
{
public:
    BusinessDetail() : StandInPage(u"BusinessDetail", 678, 600) {}
};

class CitizenDetail : public StandInPage
{
public:
    CitizenDetail() : StandInPage(u"CitizenDetail", 678, 600) {}
};
