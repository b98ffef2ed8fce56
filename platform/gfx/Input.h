// The mouse as the game sees it: a position on the 1024 x 768 logical screen, and the system's own
// cursor that the game hides while it draws its own.
#pragma once

namespace platform::gfx {

struct MousePosition
{
    int x = 0;
    int y = 0;
};

// The last position the message queue saw, already mapped to the logical screen.
MousePosition CursorPosition();
// The message queue keeps it current; tests set it directly.
void SetCursorPosition(int x, int y);

// Shows or hides the system's cursor over the game window (nothing without a window).
void ShowSystemCursor(bool show);

} // namespace platform::gfx
