// Makes the game screens for the application.
#include "screens/ScreenParts.h"

#include "framework/graphic/Particles2D.h"
#include "screens/frontend/LoadingScreen.h"
#include "screens/frontend/MainMenu.h"
#include "screens/game/CityMap.h"
#include "screens/game/EngineCityScene.h"
#include "screens/game/GameUIManager.h"

namespace {

// The 2D particle manager as the application updates it; it lives as long as the application
// keeps this.
class ParticleManagerParts : public ParticleSystems
{
public:
    ~ParticleManagerParts() override { manager_.Clear(); }
    void UpdateAll() override { manager_.UpdateAll(); }

private:
    graphic::Particles2DManager manager_;
};

} // namespace

std::unique_ptr<ParticleSystems> ScreenParts::CreateParticles()
{
    return std::make_unique<ParticleManagerParts>();
}

std::unique_ptr<LoadingDisplay> ScreenParts::CreateLoadingScreen()
{
    return std::make_unique<LoadingScreen>();
}

std::unique_ptr<MainMenuFrontEnd> ScreenParts::CreateMainMenu()
{
    return std::make_unique<MainMenuManager>();
}

std::unique_ptr<GamePageManager> ScreenParts::CreateGamePages()
{
    // The city map draws the city through the 3D engine.
    CityMap::SetSceneFactory(MakeEngineCityScene);
    return MakeGamePageManager();
}
