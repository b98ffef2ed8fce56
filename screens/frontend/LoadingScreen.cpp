// LoadingScreen.
#include "screens/frontend/LoadingScreen.h"

#include "framework/app/GameApp.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/UIManager.h"
#include "screens/frontend/MainMenu.h"

void LoadingScreen::Build()
{
    // The panel marks the screen as built, so a second call adds nothing.
    if (panel_)
        return;
    // The picture is only registered: it is read when the screen is first drawn.
    CreatePanel(u"loading", frontend::LoadPicture(u"menu\\loading1.pic", false), 0, 0);
    bar_ =
        CreateStatusBar(u"status", frontend::LoadPicture(u"menu\\load_status.pic"), 400, 260, kMaxProgress);
}

void LoadingScreen::Open()
{
    if (UIManager* manager = UIManager::Instance())
        manager->SetBackground(-1, 0);
    Show(true);
}

void LoadingScreen::Show(bool show)
{
    UIFactory::Show(show);
    // The screen is hidden first, so that it no longer needs the picture when it is unloaded. The
    // panel is null until Build has run.
    if (!show && panel_)
        frontend::UnloadPicture(panel_->Background());
}

void LoadingScreen::SetProgress(int percent)
{
    // The value is set before the frame below, so that frame already shows it. Without an
    // application only the bar changes.
    if (bar_)
        bar_->SetValue(percent);
    if (GameApp* app = GameApp::Instance()) {
        app->Update();
        app->Render();
    }
}
