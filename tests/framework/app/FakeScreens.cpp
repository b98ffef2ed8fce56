// The fakes' few actions that reach the application.
#include "framework/app/FakeScreens.h"

#include "framework/app/Console.h"
#include "framework/app/GameApp.h"

namespace apptest {

// Passes the fakes' actions on to the application or the console, looked up at each call and
// skipped when there is none, or notes them in the shared log.
void FakeLoadingScreen::SetProgress(int percent)
{
    progress = percent;
    if (GameApp* app = GameApp::Instance()) {
        app->Update();
        app->Render();
    }
}

void FakeGamePages::CreatePages()
{
    Log().push_back("pages.CreatePages");
}

void FakeGamePages::RefreshShown()
{
    Log().push_back("pages.RefreshShown");
}

void FakeGamePages::SetLoadingProgress(int percent)
{
    if (GameApp* app = GameApp::Instance())
        app->SetLoadingProgress(percent);
}

void FakeGamePages::ConsoleLine(std::string_view text)
{
    if (Console* console = Console::Instance())
        console->Print(text);
}

void FakeGamePages::LeaveGame()
{
    if (GameApp* app = GameApp::Instance()) {
        // The running flag drops before the menu opens, so the menu comes up with the game already
        // over.
        app->SetGameRunning(false);
        app->EnterMenu();
    }
}

} // namespace apptest
