// The placeholders' few actions, and the factory's defaults that make them.
#include "framework/app/PlaceholderScreens.h"

#include "framework/app/Console.h"
#include "framework/app/EngineEffectChain.h"
#include "framework/app/GameApp.h"
#include "framework/graphic/Engine.h"

// Passes the placeholders' events on to the running GameApp and the Console, and supplies the
// default objects of AppScreenFactory. Application and console are looked up at each call, and
// where one is absent nothing is sent on. A progress report runs a whole Update and Render before
// it returns, so the caller's loading step must be ready for a nested frame.
void PlaceholderLoadingScreen::SetProgress(int percent)
{
    progress = percent;
    if (GameApp* app = GameApp::Instance()) {
        app->Update();
        app->Render();
    }
}

void PlaceholderGamePages::SetLoadingProgress(int percent)
{
    if (GameApp* app = GameApp::Instance())
        app->SetLoadingProgress(percent);
}

void PlaceholderGamePages::ConsoleLine(std::string_view text)
{
    if (Console* console = Console::Instance())
        console->Print(text);
}

void PlaceholderGamePages::LeaveGame()
{
    if (GameApp* app = GameApp::Instance()) {
        // The game stops counting as running before the menu is entered, so EnterMenu works with
        // the flag already down.
        app->SetGameRunning(false);
        app->EnterMenu();
    }
}

// No 2D particles exist yet: the frame skips them.
std::unique_ptr<ParticleSystems> AppScreenFactory::CreateParticles()
{
    return nullptr;
}
std::unique_ptr<LoadingDisplay> AppScreenFactory::CreateLoadingScreen()
{
    return std::make_unique<PlaceholderLoadingScreen>();
}
std::unique_ptr<MainMenuFrontEnd> AppScreenFactory::CreateMainMenu()
{
    return std::make_unique<PlaceholderMainMenu>();
}
std::unique_ptr<GamePageManager> AppScreenFactory::CreateGamePages()
{
    return std::make_unique<PlaceholderGamePages>();
}
// The engine's own chain, made after the engine's device.
std::unique_ptr<PostEffectChain> AppScreenFactory::CreatePostEffects()
{
    graphic::Engine* engine = graphic::Engine::Instance();
    // Without an engine there is no chain, so the caller must accept null.
    return engine ? std::make_unique<EngineEffectChain>(*engine) : nullptr;
}
