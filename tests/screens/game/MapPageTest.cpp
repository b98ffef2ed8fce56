// The map page with a running game: what a click on a citizen, a group or empty ground opens or
// closes, where the avatar popup opens, the walk through the player's businesses, and what the
// map shows of the citizens.
#include "PagesFixture.h"

#include "framework/ui/Panel.h"
#include "screens/game/AvatarPanel.h"
#include "screens/game/MapWorld.h"

namespace screentest {
namespace {

// Drives the map page of a running game by simulated clicks and key presses on a city filled by
// each test. A test adds scene objects whose text names a citizen, a group or a visual, and
// ClickMap decides which of them lies under the cursor. The results are read from the talk, the
// popup, the camera and the map's balloon flag. Pages slide and may lock the map, so some tests
// settle the slides or lift the lock between two clicks.
class MapPageTest : public PagesFixture
{
protected:
    bool WithGame() const override { return true; }

    // A left click on the map at a screen point, with this object under it.
    void ClickMap(CDataObject* object, int x = 400, int y = 300)
    {
        // The object is given, not found from x and y, and must be in place before the mouse event
        // looks for it.
        city.underCursor = object;
        // The platform's cursor goes to the same point as the event, so both tell of one place.
        platform::gfx::SetCursorPosition(x, y);
        Map().OnMouseUp(kMouseLeft, x, y);
    }
    AvatarPage& Popup() const { return MapPageOf().Popup(); }
    TalkScreen& Talk() const { return PageAs<TalkScreen>(kTalkScreen); }
};

TEST_F(MapPageTest, TheMapPageHoldsTheMapAndThePopup)
{
    EXPECT_EQ(MapPageOf().GetPanel()->Name(), u"map_page");
    EXPECT_EQ(Map().Name(), u"map");
    EXPECT_EQ(Map().Font(), 3);
    EXPECT_EQ(Popup().GetPanel()->Name(), u"AvatarPage");
    EXPECT_EQ(Popup().Row()->Name(), u"ap");
    EXPECT_FALSE(Popup().Row()->IsVisible());
    EXPECT_TRUE(Map().IsLoaded());
    // Hiding the map page must not leave the popup on the screen.
    MapPageOf().Show(false);
    EXPECT_FALSE(Popup().IsShown());
}

TEST_F(MapPageTest, ClickOnACitizenOpensTheTalkWithTheActivities)
{
    CDataObject& kim = city.Add(u"Citizen=Kim");
    ClickMap(&kim);
    // The object carries only the name; the talk holds the identifier of the citizen with that
    // name.
    EXPECT_EQ(Talk().CurrentCitizen(), game->CitizenId(u"Kim"));
    EXPECT_TRUE(Shown(kTalkScreen));
    EXPECT_TRUE(Shown(kActivityPanel));
    EXPECT_TRUE(Map().InputLocked()) << "the talk covers the map";
}

TEST_F(MapPageTest, ClickOnEmptyGroundClosesPagesUnlessATalkIsOpen)
{
    CDataObject& kim = city.Add(u"Citizen=Kim");
    pages->OpenPage(kTaskList, kLeftSlot, false);
    // Pages slide in and out, so the movement is finished before the click and again before the
    // result is read.
    SettleSlides();
    // The lock is lifted so that the click gets through to the map.
    Map().SetInputLocked(false);
    ClickMap(nullptr);
    SettleSlides();
    EXPECT_FALSE(Shown(kTaskList));

    ClickMap(&kim);
    // The talk has locked the map. Lifting the lock by hand shows that the open talk itself, and
    // not the lock, keeps the pages.
    Map().SetInputLocked(false);
    ClickMap(nullptr);
    EXPECT_TRUE(Shown(kTalkScreen)) << "a click beside the talk keeps it";
    EXPECT_TRUE(Map().balloonsShown);
}

TEST_F(MapPageTest, GroupClickOpensThePopupInsideTheScreen)
{
    CDataObject& gang = city.Add(u"CitizenGroup=*hgang\tVisual=Gang");
    ClickMap(&gang, 500, 400);
    ASSERT_TRUE(Popup().IsShown());
    // The size depends on the row of avatars, so it is read from the open popup and the expected
    // places are worked out from it.
    const int w = Popup().Row()->Width(), h = Popup().Row()->Height();
    EXPECT_EQ(Popup().Row()->AvatarCount(), 3);
    EXPECT_FALSE(Map().balloonsShown);
    struct Case
    {
        int x, y, left, top;
    };
    // The popup stands with its lower left corner at the click, as in the first case. Near the
    // right and lower edge it is pushed back to end at 974 and 618, so a popup 200 wide would
    // start at 774. Near the upper left corner it starts at 50, 50.
    for (const Case& c :
         {Case{500, 400, 500, 400 - h}, Case{1000, 700, 974 - w, 618 - h}, Case{5, 5, 50, 50}}) {
        // Hidden first, so that each click places it anew.
        Popup().Show(false);
        ClickMap(&gang, c.x, c.y);
        EXPECT_EQ(Popup().GetPanel()->Left(), c.left) << c.x << "," << c.y;
        EXPECT_EQ(Popup().GetPanel()->Top(), c.top) << c.x << "," << c.y;
        EXPECT_EQ(Popup().GetPanel()->Width(), w);
    }
    // A second group click with the cursor inside the open popup leaves it where it is.
    ClickMap(&gang, 60, 50 + h / 2);
    // The left edge is the telling one: placed anew, the popup would start at the click's 60.
    EXPECT_EQ(Popup().GetPanel()->Left(), 50);
    EXPECT_EQ(Popup().GetPanel()->Top(), 50);
}

TEST_F(MapPageTest, PickInThePopupTalksToThatCitizenAndClosesThePopup)
{
    CDataObject& gang = city.Add(u"CitizenGroup=*hgang\tVisual=Gang");
    ClickMap(&gang, 500, 400);
    // Switched on only to see that the pick ends it.
    pages->SetSelectMode(true);
    EventArgs args;
    // The event carries the popup's address as a number, and the value counts avatars from 0, so 1
    // is the second.
    args.param = reinterpret_cast<std::uintptr_t>(&Popup());
    args.value = 1;
    AvatarPage::OnPick(u"ap", args);
    EXPECT_EQ(Talk().CurrentCitizen(), game->CitizenId(u"Hal")) << "the second of the gang";
    EXPECT_TRUE(Shown(kTalkScreen));
    EXPECT_TRUE(Shown(kActivityPanel));
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_FALSE(pages->SelectMode());
}

TEST_F(MapPageTest, MovingTheCameraHidesThePopupAndShowsBalloons)
{
    CDataObject& gang = city.Add(u"CitizenGroup=*hgang\tVisual=Gang");
    ClickMap(&gang, 500, 400);
    ASSERT_TRUE(Popup().IsShown());
    // Even a small step is enough. The group click had switched the balloons off, so their return
    // is due to the camera.
    Map().MoveCamera(0.1f, 0.0f);
    EXPECT_FALSE(Popup().IsShown());
    EXPECT_TRUE(Map().balloonsShown);
}

TEST_F(MapPageTest, BusinessKeyWalksThePlayersBusinessesAndWrapsToHome)
{
    // Makes the citizens of this type count as the player's businesses; the next test leaves it
    // out and finds none.
    game->SetTypeKey(u"kv", u"obuzz");
    city.Add(u"Citizen=Otto", {5, 0, 10});
    city.Add(u"Citizen=Kim", {12, 0, 14});
    city.Add(u"Citizen=Nobody", {30, 0, 30});
    city.Add(u"Citizen=kim", {20, 0, 22}); // names no citizen: names are exact
    city.Add(u"Citizen=Kim", {25, 0, 26});
    // Taken before the first key press, while the camera still stands at home.
    const D3DXVECTOR3 home = LookAt();
    // The camera looks at the object's x and one further in z: Kim at 12, 14 gives 12, 15 and Kim
    // at 25, 26 gives 25, 27. Otto, Nobody and the lower-case kim are passed over. After the last
    // business comes home, then the first again.
    const float expected[][2] = {{12, 15}, {25, 27}, {home.x, home.z}, {12, 15}};
    for (const auto& at : expected) {
        pages->HandleKey(0x09);
        EXPECT_FLOAT_EQ(LookAt().x, at[0]);
        EXPECT_FLOAT_EQ(LookAt().z, at[1]);
    }
}

TEST_F(MapPageTest, WithoutBusinessesEveryPressCentresOnHome)
{
    city.Add(u"Citizen=Kim", {12, 0, 14});
    const D3DXVECTOR3 home = LookAt();
    for (int press = 0; press < 3; ++press) {
        // Moves the camera away first, so the press really has to bring it back.
        Map().MoveCamera(1.0f, 1.0f);
        MapPageOf().NextOwnBusiness();
        EXPECT_EQ(LookAt(), home);
        // The counter must not run on while there is nothing to walk through.
        EXPECT_EQ(MapPageOf().BusinessCounter(), 0);
    }
}

TEST_F(MapPageTest, CitizensOfHiddenGroupsCannotBePickedNorShowBalloons)
{
    const auto kim = MakeSceneObject(u"Citizen=Kim", {});
    const auto stranger = MakeSceneObject(u"Citizen=Nobody", {});
    const auto bar = MakeSceneObject(u"Visual=Bar", {});
    const auto scenery = MakeSceneObject(u"Text=Tree", {});
    EXPECT_TRUE(CityMap::IsPickable(kim.get()));
    EXPECT_FALSE(CityMap::IsPickable(stranger.get()));
    // A visual can be picked as well, but plain text and a name that belongs to no citizen cannot.
    EXPECT_TRUE(CityMap::IsPickable(bar.get()));
    EXPECT_FALSE(CityMap::IsPickable(scenery.get()));
    EXPECT_FALSE(CityMap::IsPickable(nullptr));
    const gameworld::BalloonContent shown = gameworld::CitizenBalloon(u"Kim");
    EXPECT_TRUE(shown.present);
    EXPECT_EQ(shown.text, u"Kim");
    EXPECT_FALSE(gameworld::CitizenBalloon(u"Nobody").present);
    EXPECT_FALSE(gameworld::VisualBalloon(u"No such business", u"Text").present);

    // The same object was pickable above, so the change comes from hiding its type alone.
    game->SetTypeHidden(u"kv", true);
    EXPECT_FALSE(CityMap::IsPickable(kim.get()));
    EXPECT_FALSE(gameworld::CitizenBalloon(u"Kim").present);
}

} // namespace
} // namespace screentest
