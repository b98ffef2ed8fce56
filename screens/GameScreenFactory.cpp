// Makes the game screens for the application.
#include "screens/GameScreenFactory.h"

#include "framework/app/EngineEffectChain.h"
#include "framework/graphic/Particles2D.h"
#include "screens/ApplicationMenuServices.h"
#include "screens/frontend/LoadingScreen.h"
#include "screens/frontend/MainMenu.h"
#include "screens/game/CityMap.h"
#include "screens/game/EngineCityScene.h"
#include "screens/game/GameUIManager.h"

namespace {

// The 2D particle manager as the application updates it; it lives as long as the application
// keeps this.
class Particles2DSystems : public ParticleSystems
{
public:
    ~Particles2DSystems() override { manager_.Clear(); }
    void UpdateAll() override { manager_.UpdateAll(); }

private:
    graphic::Particles2DManager manager_;
};

} // namespace

std::unique_ptr<ParticleSystems> GameScreenFactory::CreateParticles()
{
    return std::make_unique<Particles2DSystems>();
}

std::unique_ptr<LoadingDisplay> GameScreenFactory::CreateLoadingScreen()
{
    return std::make_unique<LoadingScreen>();
}

std::unique_ptr<MainMenuFrontEnd> GameScreenFactory::CreateMainMenu()
{
    return std::make_unique<MainMenuManager>(MakeApplicationMenuServices());
}

std::unique_ptr<GamePageManager> GameScreenFactory::CreateGamePages()
{
    // The city map draws the city through the 3D engine.
    CityMap::SetSceneFactory(MakeEngineCityScene);
    return MakeGamePageManager();
}

std::unique_ptr<PostEffectChain> GameScreenFactory::CreatePostEffects()
{
    return EngineEffectChain::OfRunningEngine();
}
