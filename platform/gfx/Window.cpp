// The SDL window: splash, game screen with its GL context, letterboxing, and the window device.
#include "platform/gfx/Window.h"

#include <algorithm>

#include <SDL.h>

#include "platform/gfx/GlDevice.h"

namespace platform::gfx {

namespace {
// Opens the splash window, later swaps it for a window with a GL context, and offers that window
// to a GL device as the surface it presents to. Window owns its SDL handles through Impl, so
// replacing the Impl replaces window and context together. CreateWindowDevice drives the change:
// it calls BecomeGameScreen for one colour format after another until a device can be made on the
// window. The pointer current is shared state behind Window::Current, and two free functions
// convert between drawable, window and back-buffer coordinates.
constexpr int kSplashWidth = 640;
constexpr int kSplashHeight = 480;
// Not owning: CreateSplash and BecomeGameScreen set it, and the destructor clears it.
Window* current = nullptr;
} // namespace

// A 1920 x 1080 drawable would need a height of 1440 at full width, so height is the limit: the
// picture becomes 1440 x 1080 at x 240, y 0. An empty drawable gets the unscaled default
// placement.
ScreenPlacement PlaceBackBuffer(int drawableWidth, int drawableHeight)
{
    ScreenPlacement place;
    if (drawableWidth <= 0 || drawableHeight <= 0)
        return place;
    // Width-limited unless that would be taller than the drawable.
    place.width = drawableWidth;
    place.height = static_cast<int>(std::int64_t(drawableWidth) * kBackBufferHeight / kBackBufferWidth);
    if (place.height > drawableHeight) {
        place.height = drawableHeight;
        place.width = static_cast<int>(std::int64_t(drawableHeight) * kBackBufferWidth / kBackBufferHeight);
    }
    place.x = (drawableWidth - place.width) / 2;
    place.y = (drawableHeight - place.height) / 2;
    return place;
}

// Undoes PlaceBackBuffer: subtracts the bar, then scales. In a 1920 x 1080 window, x 960 gives
// (960 - 240) * 1024 / 1440 = 512, while x 100 lies in the left bar, comes out negative and is
// clamped to 0.
void MapToLogicalScreen(int windowWidth, int windowHeight, int windowX, int windowY, int& x, int& y)
{
    const ScreenPlacement place = PlaceBackBuffer(windowWidth, windowHeight);
    // A tiny window can round a side of the placement down to 0 (1 x 1 gives height 0), so the
    // divisor is kept at 1 or more.
    const std::int64_t lx = std::int64_t(windowX - place.x) * kBackBufferWidth / std::max(1, place.width);
    const std::int64_t ly = std::int64_t(windowY - place.y) * kBackBufferHeight / std::max(1, place.height);
    x = static_cast<int>(std::clamp<std::int64_t>(lx, 0, kBackBufferWidth - 1));
    y = static_cast<int>(std::clamp<std::int64_t>(ly, 0, kBackBufferHeight - 1));
}

struct Window::Impl
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~Impl()
    {
        // The context goes first, while the window it was made for still exists.
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
    }
};

Window::~Window()
{
    impl_.reset();
    // Another Window may have become current since; its entry must stay.
    if (current == this)
        current = nullptr;
}

Window* Window::Current()
{
    return current;
}

std::unique_ptr<Window> Window::CreateSplash(const std::string& title, std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    SDL_Rect area{0, 0, kSplashWidth, kSplashHeight};
    // Without usable bounds the area is as large as the splash itself, which puts the window at 0,
    // 0.
    if (SDL_GetDisplayUsableBounds(0, &area) != 0)
        area = SDL_Rect{0, 0, kSplashWidth, kSplashHeight};
    // The constructor is private, so make_unique can't reach it.
    std::unique_ptr<Window> window(new Window);
    window->impl_ = std::make_unique<Impl>();
    window->impl_->window = SDL_CreateWindow(title.c_str(), area.x + (area.w - kSplashWidth) / 2,
                                             area.y + (area.h - kSplashHeight) / 2, kSplashWidth,
                                             kSplashHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!window->impl_->window) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    current = window.get();
    return window;
}

// Does nothing once a GL context exists, since SDL doesn't allow a window's surface to be mixed
// with GL, or when pixels holds fewer than width * height entries.
void Window::ShowSplash(std::span<const std::uint32_t> pixels, int width, int height)
{
    if (!impl_->window || impl_->context || pixels.size() < std::size_t(width) * std::size_t(height))
        return;
    SDL_Surface* target = SDL_GetWindowSurface(impl_->window);
    // This surface borrows the caller's pixels: SDL wants a non-const pointer, but the blit just
    // reads them and freeing the surface leaves them alone. The target surface belongs to the
    // window and must not be freed here.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), width,
                                                             height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (target && source) {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(impl_->window);
    }
    if (source)
        SDL_FreeSurface(source);
}

// Builds the new window and context completely before touching impl_, so a failure leaves the
// previous window in place. It can run repeatedly, each success replacing the window before it.
bool Window::BecomeGameScreen(bool fullScreen, int colourBits, bool alpha, std::string* error)
{
    // SDL keeps these attributes globally and reads them when window and context are created, so
    // they must be set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, colourBits);
    // 5 bits per channel means the 16-bit layout 5-6-5, with the extra bit in green.
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colourBits == 5 ? 6 : colourBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, colourBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha ? colourBits : 0);
    // The game draws into its own back buffer with its own depth and stencil.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    std::string title = impl_->window ? SDL_GetWindowTitle(impl_->window) : "";
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* game = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kBackBufferWidth, kBackBufferHeight, flags);
    if (!game) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(game);
    if (!context) {
        if (error)
            *error = SDL_GetError();
        SDL_DestroyWindow(game);
        return false;
    }
    // The assignment destroys the old Impl, and with it the splash or the window of an earlier
    // attempt.
    impl_ = std::make_unique<Impl>();
    impl_->window = game;
    impl_->context = context;
    // Destroying the splash window leaves no context current on X11: make the game's current again.
    SDL_GL_MakeCurrent(game, context);
    // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    current = this;
    return true;
}

void Window::WindowSize(int& width, int& height) const
{
    width = kBackBufferWidth;
    height = kBackBufferHeight;
    if (impl_->window)
        SDL_GetWindowSize(impl_->window, &width, &height);
}

// Before the game screen has its context, this reports the back buffer's size.
void Window::DrawableSize(int& width, int& height) const
{
    width = kBackBufferWidth;
    height = kBackBufferHeight;
    if (impl_->window && impl_->context)
        SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

void Window::SwapBuffers()
{
    if (impl_->window && impl_->context)
        SDL_GL_SwapWindow(impl_->window);
}

std::uint32_t Window::WindowId() const
{
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}

namespace {

// Holds a plain reference, so the Window must outlive the device that presents through this
// surface.
class WindowSurface : public GlSurface
{
public:
    explicit WindowSurface(Window& window) : window_(window) {}
    bool HasWindow() const override { return true; }
    void DrawableSize(int& width, int& height) const override { window_.DrawableSize(width, height); }
    void SwapBuffers() override { window_.SwapBuffers(); }
    bool HasVSync() const override { return window_.HasVSync(); }

private:
    Window& window_;
};

} // namespace

// A failed attempt writes its reason to detail and a later success doesn't clear it, so read
// detail when null is returned.
std::unique_ptr<Device> CreateWindowDevice(Window& window, bool fullScreen, DeviceError* error,
                                           std::string* detail)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GL_LoadLibrary(nullptr) != 0) {
        if (error)
            *error = DeviceError::NoGraphics;
        if (detail)
            *detail = SDL_GetError();
        return nullptr;
    }
    // The colour depths in the order the game asks for them: 32 bits with alpha, without, 16 bits.
    const struct
    {
        int bits;
        bool alpha;
    } formats[] = {{8, true}, {8, false}, {5, false}};
    for (const auto& format : formats) {
        if (!window.BecomeGameScreen(fullScreen, format.bits, format.alpha, detail))
            continue;
        // If no device can be made, the window stays a game screen and the next format replaces
        // it.
        if (auto device = CreateGlDevice(std::make_unique<WindowSurface>(window), detail)) {
            if (error)
                *error = DeviceError::None;
            return device;
        }
    }
    if (error)
        *error = DeviceError::NoFormat;
    return nullptr;
}

} // namespace platform::gfx
