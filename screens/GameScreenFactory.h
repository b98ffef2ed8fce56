// The screens the application drives: the main-menu front end, the loading screen, the in-game
// page manager and the 2D particles.
#pragma once

#include "framework/app/AppScreens.h"

class GameScreenFactory : public AppScreenFactory
{
public:
    std::unique_ptr<ParticleSystems> CreateParticles() override;
    std::unique_ptr<LoadingDisplay> CreateLoadingScreen() override;
    std::unique_ptr<MainMenuFrontEnd> CreateMainMenu() override;
    std::unique_ptr<GamePageManager> CreateGamePages() override;
};
