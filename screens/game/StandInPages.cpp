// The stand-in pages.
#include "screens/game/StandInPages.h"

#include "framework/ui/Panel.h"
#include "framework/ui/UIManager.h"
#include "platform/Text.h"
#include "screens/game/GameUIManager.h"

// Keeps the panel name and size until Build creates the page's panel from them at position 0, 0.
StandInPage::StandInPage(std::u16string_view panelName, int width, int height)
    : panelName_(panelName), width_(width), height_(height)
{
}

void StandInPage::Build()
{
    CreatePanel(panelName_, -1, 0, 0)->SetSize(width_, height_);
}

