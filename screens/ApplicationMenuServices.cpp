// The menu's services on the application object: its event engine and its effect chain.
#include "screens/ApplicationMenuServices.h"

#include "core/Exception.h"
#include "framework/app/AppScreens.h"
#include "framework/app/Korv.h"
#include "screens/game/CityMap.h"
#include "screens/game/GameUIManager.h"
#include "world/EventEngine.h"

namespace {

class ApplicationMenuServices : public MenuServices
{
public:
    void SaveGame(std::u16string_view name) override { Engine().SaveGame(name); }
    void LoadGame(std::u16string_view name) override { Engine().LoadGame(name); }

    void ApplyCityDetail(bool shadows, float shadowStrength, int shadowPasses, float detailThreshold,
                         bool postProcessing) override
    {
        // The renderer's shadows and the scene's detail threshold belong to the city map; the
        // effect chain is the application's.
        if (GameUIManager* pages = GameUIManager::Instance())
            if (CityMap* map = pages->GetCityMap())
                map->ApplyDetail(shadows, shadowStrength, shadowPasses, detailThreshold);
        if (Korv* app = dynamic_cast<Korv*>(GameApp::Instance()); app && app->PostEffects())
            app->PostEffects()->SetEnabled(postProcessing);
    }

private:
    static EventEngine& Engine()
    {
        Korv* app = dynamic_cast<Korv*>(GameApp::Instance());
        if (!app || !app->GetEventEngine())
            KORV_THROW(u"No game is running", u"MainMenuManager", std::nullopt);
        return *app->GetEventEngine();
    }
};

} // namespace

std::unique_ptr<MenuServices> MakeApplicationMenuServices()
{
    return std::make_unique<ApplicationMenuServices>();
}
