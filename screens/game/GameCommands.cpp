// The typed commands of a running game: the camera first, then the commands of the pages (the
// blackjack peek, the tutorial) and those that change the game.
#include "platform/Text.h"
#include "screens/cards/CardTable.h"
#include "screens/game/CityMap.h"
#include "screens/game/GameToolbar.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/TalkScreen.h"
#include "screens/game/WorldAccess.h"

void GameUIManager::ExecCommand(std::u16string_view line)
{
    if (CityMap* map = GetCityMap(); map && map->IsVisible() && IsPageShown(kMapPage))
        map->SetCameraMode(line);

    const std::string text = platform::Utf16ToUtf8(line);
    if (platform::EqualsNoCase(text, "MOONWALKERTWIST")) {
        if (CardGamePanel* table = CardGame())
            table->Table()->Model().SetPeek(true);
        ConsoleLine("cheat success!!");
        return;
    }
    if (platform::EqualsNoCase(text, "TUTORIAL ON")) {
        ShowTutorial(true);
        return;
    }
    TalkScreen* talk = Talk();
    const std::int32_t partner = talk ? talk->CurrentCitizen() : 0;
    switch (gameworld::RunWorldCommand(line, partner)) {
    case gameworld::CommandEffect::RefreshToolbar:
        if (GameToolbar* toolbar = Toolbar())
            toolbar->Refresh();
        break;
    case gameworld::CommandEffect::ShowPartnerAgain:
        talk->SetCitizen(partner);
        break;
    case gameworld::CommandEffect::RefreshShown:
        RefreshShown();
        break;
    default:
        break;
    }
}
