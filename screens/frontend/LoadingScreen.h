// The screen that the application shows while a new game loads: a picture and a progress bar.
#pragma once

#include "framework/app/AppScreens.h"
#include "framework/ui/UIFactory.h"

class StatusBar;

// Not a menu page: the application makes and builds it at start-up and keeps it to shut-down.
class LoadingScreen : public UIFactory, public LoadingDisplay
{
public:
    static constexpr int kMaxProgress = 100;

    void Build() override;
    // Clears the UI manager's background at once, then shows the screen.
    void Open() override;
    // Hiding also unloads the loading picture, so it takes no texture memory during play.
    void Show(bool show) override;
    // The bar, then exactly one frame of the application (no window messages meanwhile).
    void SetProgress(int percent) override;

    StatusBar* ProgressBar() const { return bar_; }

private:
    StatusBar* bar_ = nullptr;
};
