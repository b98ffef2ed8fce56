// The game's one window on SDL2: first the 640 x 480 splash, then the game screen that shows the
// 1024 x 768 back buffer scaled and letterboxed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gfx/Device.h"

namespace platform::gfx {

// Where the back buffer lands inside a window's drawable area: as large as fits, aspect kept,
// centred, black bars on the remaining sides.
struct ScreenPlacement
{
    int x = 0, y = 0, width = kBackBufferWidth, height = kBackBufferHeight;
};
ScreenPlacement PlaceBackBuffer(int drawableWidth, int drawableHeight);

// Maps a point of the window (in the same units as the window size) back onto the logical screen,
// clamped to it.
void MapToLogicalScreen(int windowWidth, int windowHeight, int windowX, int windowY, int& x, int& y);

class Window
{
public:
    // Starts SDL's video and opens the borderless splash window in the middle of the desktop's
    // usable area. Null (with the reason in error) when there is no video at all.
    static std::unique_ptr<Window> CreateSplash(const std::string& title, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Paints a picture (32-bit ARGB, top row first) into the splash window.
    void ShowSplash(std::span<const std::uint32_t> pixels, int width, int height);

    // Replaces the splash with the game screen: full-screen desktop, or a window of 1024 x 768.
    // The game screen has a GL 3.3 core context of the given colour depth (8 or 5 bits per colour
    // channel, with or without alpha). False when no such context can be made.
    bool BecomeGameScreen(bool fullScreen, int colourBits, bool alpha, std::string* error);

    void WindowSize(int& width, int& height) const;
    void DrawableSize(int& width, int& height) const;
    void SwapBuffers();
    // Whether the driver accepted a swap interval of one; without it presenting paces itself.
    bool HasVSync() const { return vsync_; }
    std::uint32_t WindowId() const;

    // The window that the message queue maps mouse positions for; null without one.
    static Window* Current();

private:
    Window() = default;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool vsync_ = false;
};

enum class DeviceError
{
    None,
    NoGraphics, // no OpenGL at all
    NoFormat,   // no context in any of the colour depths
};

// Makes the game screen and its GL device, trying 32-bit colour with and without alpha, then
// 16-bit.
std::unique_ptr<Device> CreateWindowDevice(Window& window, bool fullScreen, DeviceError* error,
                                           std::string* detail);

} // namespace platform::gfx
