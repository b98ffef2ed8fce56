// The screens the application drives: the main-menu front end, the loading screen, the in-game
// page manager, the 2D particles and the engine's effect chain.
#pragma once

#include "framework/app/AppScreens.h"

class GameScreenFactory : public AppScreenFactory
{
public:
    std::unique_ptr<ParticleSystems> CreateParticles() override;
    std::unique_ptr<LoadingDisplay> CreateLoadingScreen() override;
    std::unique_ptr<MainMenuFrontEnd> CreateMainMenu() override;
    std::unique_ptr<GamePageManager> CreateGamePages() override;
    std::unique_ptr<PostEffectChain> CreatePostEffects() override;
};
