// The UI tests' fixture: an engine on a recording device over a throw-away data root with the
// test font, pictures of known sizes, a UI manager, a fake sound player, a fake clock and a
// recorder of handler calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphic/GraphicTestData.h"
#include "framework/ui/Control.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UISound.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/gfx/Input.h"
#include "platform/gfx/MessageQueue.h"

namespace uitest {

namespace gfx = platform::gfx;

struct PlayedSound
{
    int id, channel;
    bool loop;
    bool operator==(const PlayedSound&) const = default;
};

class FakeSound : public ui::UISound
{
public:
    void PlaySound(int soundId, int channel, bool loop) override
    {
        played.push_back({soundId, channel, loop});
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& p : played)
            ids.push_back(p.id);
        return ids;
    }
    std::vector<PlayedSound> played;
};

struct HandlerCall
{
    std::u16string name;
    int event;
    EventArgs args;
};

// Every handler call of a test, in order. Handlers are plain functions, so the record is global.
inline std::vector<HandlerCall>& Calls()
{
    static std::vector<HandlerCall> calls;
    return calls;
}

template <int Event> void Record(std::u16string_view name, const EventArgs& args)
{
    Calls().push_back({std::u16string(name), Event, args});
}

// Registers the recorder on every event of a control, each with argument 100 + event.
inline void RecordAll(Control& control)
{
    control.SetHandler(0, &Record<0>, 100);
    control.SetHandler(1, &Record<1>, 101);
    control.SetHandler(3, &Record<3>, 103);
    control.SetHandler(4, &Record<4>, 104);
    control.SetHandler(5, &Record<5>, 105);
    control.SetHandler(6, &Record<6>, 106);
    control.SetHandler(7, &Record<7>, 107);
    control.SetHandler(8, &Record<8>, 108);
}

inline std::vector<int> Events()
{
    std::vector<int> events;
    for (const auto& c : Calls())
        events.push_back(c.event);
    return events;
}

// Sound identifiers 10 + sound event, so that a played id names its event.
inline void SoundAll(Control& control)
{
    for (int e = 0; e < kSoundEventCount; ++e)
        control.SetSound(e, 10 + e);
}

inline std::string Utf8(const char16_t* text)
{
    return text ? platform::Utf16ToUtf8(text) : "(null)";
}

class UIFixture : public testdata::EngineFixture
{
protected:
    void SetUp() override
    {
        testdata::EngineFixture::SetUp();
        platform::SetTickSource([this] { return ticks; });
        ui::SetUISound(&sound);
        Calls().clear();
        gfx::ClearMessages();
        gfx::SetCursorPosition(0, 0);
        manager = std::make_unique<UIManager>();
        ASSERT_TRUE(engine->BeginFrame());
        device->calls.clear();
    }

    void TearDown() override
    {
        manager.reset();
        ui::SetUISound(nullptr);
        platform::SetTickSource({});
        gfx::ClearMessages();
        testdata::EngineFixture::TearDown();
    }

    // A picture of a known size under menu\, loaded.
    int Image(const std::string& name, int width, int height, std::uint32_t argb = 0xFFFFFFFF)
    {
        testdata::WritePicture(root / "menu" / name, width, height, argb);
        return engine->LoadImage(platform::Utf8ToUtf16("menu\\" + name), true);
    }

    Size Measure(std::u16string_view text) const { return ui::MeasureText(0, text, 0); }

    // Screen rectangles of the recorded quads (half-pixel shift undone), in order.
    std::vector<Rect> Quads() const
    {
        std::vector<Rect> quads;
        for (const auto* draw : Draws()) {
            const auto& v = draw->vertices;
            quads.push_back(
                Rect{int(v[0].x + 0.5f), int(v[0].y + 0.5f), int(v[4].x + 0.5f), int(v[4].y + 0.5f)});
        }
        return quads;
    }
    std::vector<std::uint32_t> QuadColours() const
    {
        std::vector<std::uint32_t> colours;
        for (const auto* draw : Draws())
            colours.push_back(draw->vertices[0].diffuse);
        return colours;
    }

    static void Send(UIManager& ui, std::uint32_t message, int x = 0, int y = 0, std::uintptr_t wParam = 0)
    {
        gfx::SetCursorPosition(x, y);
        ui.HandleMessage(message, wParam, gfx::PackPoint(x, y));
    }
    void Send(std::uint32_t message, int x = 0, int y = 0, std::uintptr_t wParam = 0)
    {
        Send(*manager, message, x, y, wParam);
    }
    static bool SendTo(Panel& panel, std::uint32_t message, int x = 0, int y = 0, std::uintptr_t wParam = 0)
    {
        gfx::SetCursorPosition(x, y);
        return panel.HandleMessage(message, wParam, gfx::PackPoint(x, y));
    }
    void Click(int x, int y)
    {
        Send(gfx::kWmLButtonDown, x, y);
        Send(gfx::kWmLButtonUp, x, y);
    }

    std::uint32_t ticks = 1000;
    FakeSound sound;
    std::unique_ptr<UIManager> manager;
};

} // namespace uitest
