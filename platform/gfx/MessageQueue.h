// The thread's message queue in the shape the window procedure and the modal loops expect:
// Win32 message numbers, virtual-key codes and characters, filled from SDL's events.
#pragma once

#include <cstdint>

#include "platform/gfx/Input.h"

namespace platform::gfx {

constexpr std::uint32_t kWmQuit = 0x0012;
constexpr std::uint32_t kWmKeyDown = 0x0100;
constexpr std::uint32_t kWmKeyUp = 0x0101;
constexpr std::uint32_t kWmChar = 0x0102;
constexpr std::uint32_t kWmMouseMove = 0x0200;
constexpr std::uint32_t kWmLButtonDown = 0x0201;
constexpr std::uint32_t kWmLButtonUp = 0x0202;
constexpr std::uint32_t kWmRButtonDown = 0x0204;
constexpr std::uint32_t kWmRButtonUp = 0x0205;
constexpr std::uint32_t kWmUser = 0x0400;
// Posted when a nested loop ends; the loop that takes it returns true.
constexpr std::uint32_t kWmEndNestedLoop = kWmUser + 10;

// Mouse-message button flags in wParam.
constexpr std::uintptr_t kMkLButton = 0x0001;
constexpr std::uintptr_t kMkRButton = 0x0002;

// Virtual-key codes the game compares against.
constexpr int kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11,
              kVkMenu = 0x12, kVkEscape = 0x1B, kVkSpace = 0x20, kVkLeft = 0x25, kVkUp = 0x26,
              kVkRight = 0x27, kVkDown = 0x28, kVkDelete = 0x2E, kVkSubtract = 0x6D, kVkF1 = 0x70,
              kVkF2 = 0x71;

struct Message
{
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// A mouse position packed as Win32 does: x in the low word, y in the high word, both signed 16-bit.
std::intptr_t PackPoint(int x, int y);
int PointX(std::intptr_t lParam);
int PointY(std::intptr_t lParam);

// Appends a message (PostMessage to the thread).
void PostMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
void PostQuitMessage(int exitCode);

// Takes the oldest message (PeekMessage with PM_REMOVE). When none waits, SDL's pending events are
// turned into messages first; false when there is still none.
bool PeekMessage(Message& out);
// From now on SIGTERM and SIGINT end the program as closing its window does: the next PeekMessage
// after the signal gives WM_QUIT.
void QuitOnTerminationSignals();

// Drops every waiting message, for tests.
void ClearMessages();

// The Windows virtual-key code for an SDL key code; 0 for keys the game cannot see.
int VirtualKeyFromSdlKeycode(std::int32_t keycode);
// The character TranslateMessage makes from a key-down without text: Backspace 8, Tab 9, Enter 13,
// Esc 27, Ctrl+A..Z 1..26; 0 for none.
int CharacterForKey(int virtualKey, bool ctrl);

} // namespace platform::gfx
