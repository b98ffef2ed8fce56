// The application object's instance pointer and mode, and the base behaviour of its operations.
#include "framework/app/GameApp.h"

#include "core/Trace.h"

namespace {
GameApp* instance = nullptr;
int mode = kModeNone;
} // namespace

GameApp::GameApp()
{
    instance = this;
}

GameApp::~GameApp()
{
    if (instance == this)
        instance = nullptr;
}

GameApp* GameApp::Instance()
{
    return instance;
}
int GameApp::GetMode()
{
    return mode;
}
void GameApp::SetMode(int newMode)
{
    if (newMode != mode)
        core::Trace("mode", newMode);
    mode = newMode;
}

void GameApp::StartGame(const NewGameSettings&) {}
void GameApp::EnterGame() {}
void GameApp::EnterMenu() {}
void GameApp::SetLoadingProgress(int) {}
