// The list pages' and the gang-war pages' fixed pictures.
#include "screens/game/PagePictures.h"

// Holds two fixed tables of picture paths and no logic; each array's size is repeated in the
// header and must change with its entries, since a missing one leaves an empty path at the end.
const std::array<std::u16string_view, 8> kDirectoryPictures{
    u"menu\\DirItemBk.pic", u"menu\\DirItemHotTrack.pic", u"menu\\DirectoryBk.pic",
    u"menu\\LeftArrow.pic", u"menu\\RightArrow.pic",      u"menu\\scrollbkh.pic",
    u"menu\\scrollh.pic",   u"menu\\ScrollArrowh.pic",
};

// Not every path lies under menu, so each entry spells out its folder.
const std::array<std::u16string_view, 19> kGangWarPictures{
    u"menu\\GangWarBk.pic",
    u"menu\\Attackers.pic",
    u"menu\\Unit2.pic",
    u"menu\\Crosshair.pic",
    u"menu\\CrosshairL.pic",
    u"menu\\spinner.pic",
    u"menu\\GWSwitchInfoBk.pic",
    u"menu\\AttInfoBk.pic",
    u"menu\\GWHBar_Large.pic",
    u"GameData\\AvatarSmall\\gun_AK47.pic",
    u"menu\\GWHBar_Small.pic",
    u"menu\\GangQueueBk.pic",
    u"menu\\gw_scrollbk .pic",
    u"menu\\scroll.pic",
    u"menu\\ScrollArrow.pic",
    u"menu\\GWActPanelBk.pic",
    u"menu\\DialogBoxBk.pic",
    u"GameData\\TaskIcons\\ok.pic",
    u"GameData\\TaskIcons\\close.pic",
};
