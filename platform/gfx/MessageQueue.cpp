// The message queue: posted messages and SDL's events in arrival order, translated as Win32 would.
#include "platform/gfx/MessageQueue.h"

#include <csignal>
#include <deque>

#include <SDL.h>

#include "platform/Text.h"
#include "platform/gfx/Window.h"

namespace platform::gfx {

namespace {

// Shared by all functions here without a lock, so posting, peeking and clearing have to happen on
// one thread.
std::deque<Message> queue;
// Set by the signal handler, taken by PeekMessage: a handler may do no more than this.
volatile std::sig_atomic_t quitSignalled = 0;

void OnTerminationSignal(int)
{
    quitSignalled = 1;
}
// On the logical screen. Pump translates all waiting events at once, so this may already be ahead
// of the mouse message that the caller is handling.
MousePosition mouse;
// The buttons now held, as kMk flags; mouse moves carry it in wParam because SDL's motion is
// translated without asking for the button state.
std::uintptr_t buttons = 0;

void Push(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    queue.push_back(Message{message, wParam, lParam});
}

// Besides packing the point for lParam it records it in mouse, so each translated mouse message
// also moves CursorPosition. Without a window the back buffer's size stands in for the window's.
std::intptr_t MousePoint(int windowX, int windowY)
{
    int x = 0, y = 0;
    int width = kBackBufferWidth, height = kBackBufferHeight;
    if (Window* window = Window::Current())
        window->WindowSize(width, height);
    MapToLogicalScreen(width, height, windowX, windowY, x, y);
    mouse = MousePosition{x, y};
    return PackPoint(x, y);
}

void Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        Push(kWmQuit, 0, 0);
        break;
    case SDL_KEYDOWN: {
        const int vk = VirtualKeyFromSdlKeycode(event.key.keysym.sym);
        // A key without a virtual key code sends no key message, though text it produces still
        // arrives through SDL_TEXTINPUT.
        if (vk == 0)
            break;
        // lParam: repeat count 1, the scan code, bit 30 for a repeated key.
        const std::intptr_t lParam = 1 | (std::intptr_t(event.key.keysym.scancode & 0xFF) << 16) |
                                     (event.key.repeat ? std::intptr_t(1) << 30 : 0);
        Push(kWmKeyDown, static_cast<std::uintptr_t>(vk), lParam);
        // Only editing keys and Ctrl with a letter give a character here; printable text comes
        // from SDL_TEXTINPUT. Sending it from both places would double each typed letter.
        const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        if (const int ch = CharacterForKey(vk, ctrl))
            Push(kWmChar, static_cast<std::uintptr_t>(ch), lParam);
        break;
    }
    case SDL_KEYUP: {
        const int vk = VirtualKeyFromSdlKeycode(event.key.keysym.sym);
        if (vk != 0)
            Push(kWmKeyUp, static_cast<std::uintptr_t>(vk), 1);
        break;
    }
    case SDL_TEXTINPUT: {
        // Control combinations already gave their character on the key-down.
        if (SDL_GetModState() & KMOD_CTRL)
            break;
        // One message per UTF-16 unit, so a character above U+FFFF arrives as two, its surrogate
        // pair in order.
        for (char16_t unit : Utf8ToUtf16(event.text.text))
            Push(kWmChar, unit, 1);
        break;
    }
    case SDL_MOUSEMOTION:
        Push(kWmMouseMove, buttons, MousePoint(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        std::uint32_t message = 0;
        std::uintptr_t flag = 0;
        if (event.button.button == SDL_BUTTON_LEFT) {
            message = down ? kWmLButtonDown : kWmLButtonUp;
            flag = kMkLButton;
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            message = down ? kWmRButtonDown : kWmRButtonUp;
            flag = kMkRButton;
        } else {
            // Other buttons send nothing and leave both the held flags and the recorded position
            // as they were.
            break;
        }
        // Updated before the push, so a press includes its own flag and a release no longer does.
        // Pressing right while left is held sends kMkLButton | kMkRButton; releasing left then
        // sends kMkRButton alone.
        buttons = down ? (buttons | flag) : (buttons & ~flag);
        Push(message, buttons, MousePoint(event.button.x, event.button.y));
        break;
    }
    default:
        break;
    }
}

void Pump()
{
    // Without SDL video there are no events to fetch, but posted messages still work.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event);
}

} // namespace

// Going through uint16_t keeps a negative x from spreading its sign bits over y: (-5, 10) packs to
// 0x000AFFFB. Coordinates outside -32768..32767 do not survive.
std::intptr_t PackPoint(int x, int y)
{
    return static_cast<std::intptr_t>(std::uint32_t(std::uint16_t(x)) | std::uint32_t(std::uint16_t(y))
                                                                            << 16);
}

// The cast to int16_t brings the sign back: 0xFFFB becomes -5. Reading the low word as unsigned
// would give 65531 for a point left of the screen.
int PointX(std::intptr_t lParam)
{
    return static_cast<std::int16_t>(lParam & 0xFFFF);
}

int PointY(std::intptr_t lParam)
{
    return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
}

void PostMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    Push(message, wParam, lParam);
}

// Joins the end of the queue, so messages already waiting are still delivered before the quit.
void PostQuitMessage(int exitCode)
{
    Push(kWmQuit, static_cast<std::uintptr_t>(exitCode), 0);
}

void QuitOnTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // SDL installs its own handlers only where none is set, so ours stay.
}

// Never waits: false means that nothing is pending, and out is then left untouched.
bool PeekMessage(Message& out)
{
    // The handler cannot touch the deque, which may be in the middle of a change when the signal
    // comes, so the flag becomes a message here. Several signals between two calls yield one quit.
    if (quitSignalled) {
        quitSignalled = 0;
        Push(kWmQuit, 0, 0);
    }
    // SDL is asked only once the queue has run dry, so messages already queued come out before
    // newer events. The second check is needed because Pump may add nothing.
    if (queue.empty())
        Pump();
    if (queue.empty())
        return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

// Drops only what is already in the queue. Events still held by SDL, a pending termination signal,
// the mouse position and the held buttons all remain.
void ClearMessages()
{
    queue.clear();
}

MousePosition CursorPosition()
{
    return mouse;
}

void SetCursorPosition(int x, int y)
{
    mouse = MousePosition{x, y};
}

void ShowSystemCursor(bool show)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

int CharacterForKey(int virtualKey, bool ctrl)
{
    switch (virtualKey) {
    case kVkBack:
    case kVkTab:
    case kVkReturn:
    case kVkEscape:
        // For these four keys the Win32 virtual key code and the character code are the same
        // number, for instance 13 for Return.
        return virtualKey;
    default:
        break;
    }
    // Ctrl with a letter gives the control characters 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
    if (ctrl && virtualKey >= 'A' && virtualKey <= 'Z')
        return virtualKey - 'A' + 1;
    return 0;
}

// Contiguous runs are mapped by offset and the rest by table; 0 means no counterpart, and
// Translate then sends no key message.
int VirtualKeyFromSdlKeycode(std::int32_t keycode)
{
    // SDL names letter keys by their lower-case character, Win32 by the upper-case one, so SDLK_c
    // becomes 'C'.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return '0' + (keycode - SDLK_0);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return kVkF1 + (keycode - SDLK_F1);
    // SDL places keypad 0 after 9, so it does not fit this run and is in the table instead. Keypad
    // 5 gives 0x61 + 4 = 0x65.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
        return 0x61 + (keycode - SDLK_KP_1);
    struct Pair
    {
        std::int32_t sdl;
        int vk;
    };
    // Left and right Shift, Ctrl and Alt share one code each, as do the two Enter keys, so a
    // receiver cannot tell them apart by wParam.
    static const Pair table[] = {
        {SDLK_BACKSPACE, kVkBack},
        {SDLK_TAB, kVkTab},
        {SDLK_RETURN, kVkReturn},
        {SDLK_KP_ENTER, kVkReturn},
        {SDLK_ESCAPE, kVkEscape},
        {SDLK_SPACE, kVkSpace},
        {SDLK_LSHIFT, kVkShift},
        {SDLK_RSHIFT, kVkShift},
        {SDLK_LCTRL, kVkControl},
        {SDLK_RCTRL, kVkControl},
        {SDLK_LALT, kVkMenu},
        {SDLK_RALT, kVkMenu},
        {SDLK_PAUSE, 0x13},
        {SDLK_CAPSLOCK, 0x14},
        {SDLK_PAGEUP, 0x21},
        {SDLK_PAGEDOWN, 0x22},
        {SDLK_END, 0x23},
        {SDLK_HOME, 0x24},
        {SDLK_LEFT, kVkLeft},
        {SDLK_UP, kVkUp},
        {SDLK_RIGHT, kVkRight},
        {SDLK_DOWN, kVkDown},
        {SDLK_PRINTSCREEN, 0x2C},
        {SDLK_INSERT, 0x2D},
        {SDLK_DELETE, kVkDelete},
        {SDLK_KP_0, 0x60},
        {SDLK_KP_MULTIPLY, 0x6A},
        {SDLK_KP_PLUS, 0x6B},
        {SDLK_KP_MINUS, kVkSubtract},
        {SDLK_KP_PERIOD, 0x6E},
        {SDLK_KP_DIVIDE, 0x6F},
        {SDLK_NUMLOCKCLEAR, 0x90},
        {SDLK_SCROLLLOCK, 0x91},
        {SDLK_SEMICOLON, 0xBA},
        {SDLK_EQUALS, 0xBB},
        {SDLK_COMMA, 0xBC},
        {SDLK_MINUS, 0xBD},
        {SDLK_PERIOD, 0xBE},
        {SDLK_SLASH, 0xBF},
        {SDLK_BACKQUOTE, 0xC0},
        {SDLK_LEFTBRACKET, 0xDB},
        {SDLK_BACKSLASH, 0xDC},
        {SDLK_RIGHTBRACKET, 0xDD},
        {SDLK_QUOTE, 0xDE},
    };
    for (const Pair& pair : table)
        if (pair.sdl == keycode)
            return pair.vk;
    return 0;
}

} // namespace platform::gfx
