// Opening the blackjack page on the running game. Kept apart from the page's controls: the game
// world's picture record and the interface's picture control share a name.
#include "screens/cards/CardGamePanel.h"
#include "world/EventEngine.h"
#include "world/Player.h"

void CardGamePanel::Open(EventEngine& engine)
{
    if (Player* human = engine.Human())
        OpenWithMoney(human->moneyScore);
}
