// The message queue and the window's screen mapping: Win32 numbers from SDL events, letterboxing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstring>

#include "platform/gfx/MessageQueue.h"
#include "platform/gfx/Window.h"

namespace {

namespace gfx = platform::gfx;

TEST(Letterbox, BackBufferIsPlacedAndMouseMappedBack)
{
    // For 1920 x 1080 the scale is 1080 / 768 = 1.40625, so the picture is 1440 wide with bars of
    // 240. Window x 960 is 720 into it, and 720 * 1024 / 1440 = 512. Fractions are cut: in the 800
    // x 1000 case 799 * 1.28 = 1022.72 gives 1022.
    struct Case
    {
        int width, height;
        gfx::ScreenPlacement place;
        int windowX, windowY; // a window point
        int x, y;             // where it lands on the logical screen
    } cases[] = {
        {1024, 768, {0, 0, 1024, 768}, 10, 20, 10, 20},
        {1920, 1080, {240, 0, 1440, 1080}, 240 + 720, 540, 512, 384},
        {1920, 1080, {240, 0, 1440, 1080}, 100, 100, 0, 71}, // on the left bar: clamped
        {800, 1000, {0, 200, 800, 600}, 799, 799, 1022, 766},
        {2048, 1536, {0, 0, 2048, 1536}, 2047, 1535, 1023, 767},
    };
    for (const Case& c : cases) {
        const auto place = gfx::PlaceBackBuffer(c.width, c.height);
        EXPECT_EQ(place.x, c.place.x) << c.width << "x" << c.height;
        EXPECT_EQ(place.y, c.place.y);
        EXPECT_EQ(place.width, c.place.width);
        EXPECT_EQ(place.height, c.place.height);
        // Neither start value is a valid result, so a call that leaves them untouched fails.
        int x = -1, y = -1;
        gfx::MapToLogicalScreen(c.width, c.height, c.windowX, c.windowY, x, y);
        EXPECT_EQ(x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(y, c.y);
    }
}

TEST(MessageQueue, KeysMapToVirtualKeysAndCharacters)
{
    struct Case
    {
        SDL_Keycode key;
        int vk;
        bool ctrl;
        // 0 means that the key gives no character by itself. With Ctrl a letter gives its place in
        // the alphabet, A 1 and Z 26, while a digit gives nothing.
        int ch;
    } cases[] = {
        {SDLK_a, 'A', false, 0},         {SDLK_a, 'A', true, 1},          {SDLK_z, 'Z', true, 26},
        {SDLK_BACKSPACE, 8, false, 8},   {SDLK_TAB, 9, false, 9},         {SDLK_RETURN, 13, false, 13},
        {SDLK_ESCAPE, 27, false, 27},    {SDLK_F1, 0x70, false, 0},       {SDLK_F2, 0x71, false, 0},
        {SDLK_KP_MINUS, 0x6D, false, 0}, {SDLK_5, '5', true, 0},          {SDLK_LEFT, 0x25, false, 0},
        {SDLK_KP_ENTER, 13, false, 13},  {SDLK_APPLICATION, 0, false, 0},
    };
    for (const Case& c : cases) {
        const int vk = gfx::VirtualKeyFromSdlKeycode(c.key);
        EXPECT_EQ(vk, c.vk) << SDL_GetKeyName(c.key);
        EXPECT_EQ(gfx::CharacterForKey(vk, c.ctrl), c.ch) << SDL_GetKeyName(c.key);
    }
    // The coordinates are signed: -5 must not come back as 65531.
    EXPECT_EQ(gfx::PointX(gfx::PackPoint(-5, 700)), -5);
    EXPECT_EQ(gfx::PointY(gfx::PackPoint(-5, 700)), 700);
}

// SIGTERM and SIGINT become the quit message that a window close gives, so the program shuts down
// through its loop instead of dying where it stands.
TEST(MessageQueue, TerminationSignalsQuitTheLoop)
{
    // Signal handlers belong to the whole process, so the old ones are kept and put back for the
    // tests that follow.
    struct sigaction oldTerm = {}, oldInt = {};
    sigaction(SIGTERM, nullptr, &oldTerm);
    sigaction(SIGINT, nullptr, &oldInt);
    // Emptied first, so that the first message found below can only come from the signal.
    gfx::ClearMessages();
    gfx::QuitOnTerminationSignals();
    for (int signal : {SIGTERM, SIGINT}) {
        // raise returns only after the handler has run, so the message can be looked for at once.
        std::raise(signal);
        gfx::Message message;
        ASSERT_TRUE(gfx::PeekMessage(message)) << signal;
        EXPECT_EQ(message.message, gfx::kWmQuit) << signal;
        EXPECT_FALSE(gfx::PeekMessage(message)) << "one quit per signal";
    }
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
}

class SdlQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        window = gfx::Window::CreateSplash("test", &why);
        if (!window)
            GTEST_SKIP() << "no SDL video: " << why;
        // Creating the window makes SDL events of its own. They are pumped in and flushed, and
        // then the program's own queue is emptied, so a test sees just what it sends.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        gfx::ClearMessages();
    }
    void TearDown() override
    {
        // Also runs after a skipped SetUp, where the window is null and reset does nothing. The
        // queue is cleared last, so nothing queued while the window closes reaches the next test.
        window.reset();
        gfx::ClearMessages();
    }
    std::unique_ptr<gfx::Window> window;
};

TEST_F(SdlQueueTest, EventsArriveAsWin32MessagesAfterPostedOnes)
{
    gfx::PostMessage(gfx::kWmEndNestedLoop);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // One key press becomes two messages, the key down and the character 13.
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Two UTF-8 bytes must arrive as one character: (0x03 << 6) | 0x29 = 0xE9.
    std::strcpy(text.text.text, "\xC3\xA9"); // é
    SDL_PushEvent(&text);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 320;
    button.button.y = 240;
    SDL_PushEvent(&button);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    int width = 0, height = 0;
    // The window need not be 1024 x 768, so the expected mouse position is worked out from its
    // real size.
    window->WindowSize(width, height);
    int mx = 0, my = 0;
    gfx::MapToLogicalScreen(width, height, 320, 240, mx, my);

    std::vector<gfx::Message> got;
    gfx::Message m;
    while (gfx::PeekMessage(m))
        got.push_back(m);
    const std::vector<std::pair<std::uint32_t, std::uintptr_t>> expected = {
        {gfx::kWmEndNestedLoop, 0},
        {gfx::kWmKeyDown, 13},
        {gfx::kWmChar, 13},
        {gfx::kWmChar, 0xE9},
        {gfx::kWmLButtonDown, gfx::kMkLButton},
        {gfx::kWmQuit, 0}};
    // Stops here on a wrong count, since the loop and the checks of message 4, the button press,
    // index without looking.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].first) << i;
        EXPECT_EQ(got[i].wParam, expected[i].second) << i;
    }
    EXPECT_EQ(gfx::PointX(got[4].lParam), mx);
    EXPECT_EQ(gfx::PointY(got[4].lParam), my);
    EXPECT_EQ(gfx::CursorPosition().x, mx);
}

} // namespace
