// The front-end tests' fixture: the UI fixture's engine on a recording device, every picture the
// menu pages load, a particle manager, the screen texts the tests read, settings and saves in
// throw-away folders, a fake application and fake game services, and a message loop that answers
// message boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/StringTable.h"
#include "framework/app/GameApp.h"
#include "framework/app/GameSettings.h"
#include "framework/graphic/Particles2D.h"
#include "framework/ui/MsgBox.h"
#include "framework/ui/UITestData.h"
#include "screens/frontend/MainMenu.h"
#include "support/TempDir.h"
#include "world/NewGameSettings.h"
#include "world/SaveHeader.h"

namespace fetest {

// An application that does no work and keeps count of what the menu asks of it. Starting a game
// stores the settings and marks the game as running; entering is counted only after that, so an
// early EnterGame leaves the count at 0.
class FakeApp : public GameApp
{
public:
    bool Run() override { return true; }
    void OnKeyDown(int) override {}
    void OnConsoleCommand(std::u16string_view) override {}
    void Update() override { ++updates; }
    void Render() override { ++renders; }
    int Main(std::string_view) override { return 0; }
    void StartGame(const NewGameSettings& settings) override
    {
        started.push_back(settings);
        gameRunning_ = true;
    }
    void EnterGame() override
    {
        if (gameRunning_)
            ++entered;
    }

    std::vector<NewGameSettings> started;
    int entered = 0;
    int updates = 0, renders = 0;
};

// Takes the place of the real services and remembers the calls. Saves and loads are kept as lists
// in order, whereas the city detail keeps a call count and the values of the latest call alone.
class FakeServices : public MenuServices
{
public:
    void SaveGame(std::u16string_view name) override
    {
        // Throws before the name is stored, so a failed save leaves no trace in the saved list.
        if (failSave)
            KORV_THROW(u"Disk full", u"EventEngine", std::nullopt);
        saved.emplace_back(name);
    }
    void LoadGame(std::u16string_view name) override { loaded.emplace_back(name); }
    void ApplyCityDetail(bool shadows, float strength, int passes, float threshold, bool post) override
    {
        ++cityApplied;
        lastShadows = shadows;
        lastStrength = strength;
        lastPasses = passes;
        lastThreshold = threshold;
        lastPost = post;
    }

    bool failSave = false;
    std::vector<std::u16string> saved, loaded;
    int cityApplied = 0;
    bool lastShadows = false, lastPost = false;
    float lastStrength = 0, lastThreshold = 0;
    int lastPasses = 0;
};

class FrontEndFixture : public uitest::UIFixture
{
protected:
    void SetUp() override
    {
        ::setenv("KORV_CONFIG_DIR", (folders.Path() / "config").c_str(), 1);
        ::setenv("KORV_SAVE_DIR", (folders.Path() / "saves").c_str(), 1);
        // The two folder variables are already set here, so whatever the base fixture and the
        // settings below look up lands in the throw-away folders. The pictures need the base's
        // root folder and therefore come after it.
        UIFixture::SetUp();
        LoadTexts();
        WritePictures();
        particles = std::make_unique<graphic::Particles2DManager>();
        settings = std::make_unique<GameSettings>();
        // Every message box is answered at once from the queue of answers (OK when it runs dry);
        // its text is kept.
        manager->SetMessageLoop([this] {
            // Relies on the first control of the open box being its text. The text is copied
            // before the box is ended.
            asked.push_back(uitest::Utf8(UIManager::Instance()->Modal()->Controls()[0]->GetText()));
            // With one queued false, the first box is cancelled and every later one gets OK.
            const bool ok = answers.empty() || answers.front();
            if (!answers.empty())
                answers.pop_front();
            UIManager::Instance()->EndModal(ok ? MsgBox::kOk : MsgBox::kCancel);
            platform::gfx::ClearMessages();
            return true;
        });
    }

    void TearDown() override
    {
        // Taken down in the reverse of the order of creation, the menu first because it was built
        // on top of the rest. The services pointer is dead from here on, as the menu owned that
        // object.
        menu.reset();
        settings.reset();
        particles.reset();
        // The clock is static state, so one set by a test would otherwise carry over into the
        // next.
        SaveHeader::SetClock({});
        UIFixture::TearDown();
        ::unsetenv("KORV_CONFIG_DIR");
        ::unsetenv("KORV_SAVE_DIR");
    }

    // Builds the whole menu over the fake services.
    void BuildMenu()
    {
        // Separate from SetUp so that a test can prepare settings or save files before the menu is
        // built.
        auto fake = std::make_unique<FakeServices>();
        // The plain pointer is taken before ownership moves to the menu. It is null until this
        // method runs and valid only as long as the menu.
        services = fake.get();
        menu = std::make_unique<MainMenuManager>(std::move(fake));
        menu->Build();
    }

    // Fires a control's click directly, as a release over it does.
    static void Press(UIFactory& page, std::u16string_view name, int value = 0)
    {
        Control* control = page.GetPanel()->FindControl(name);
        // A missing control ends only this helper: the test that called it is marked as failed but
        // carries on.
        ASSERT_NE(control, nullptr) << uitest::Utf8(std::u16string(name).c_str());
        EventArgs args;
        args.value = value;
        control->FireEvent(kEventClick, args);
    }

    // The screen point at the middle of a control.
    static std::pair<int, int> Centre(const Control& control)
    {
        // Left, right, top and bottom are relative to the panel, so its screen position is added
        // to their midpoint. Integer division rounds down: 10 and 31 give 20.
        return {control.GetPanelX() + (control.Left() + control.Right()) / 2,
                control.GetPanelY() + (control.Top() + control.Bottom()) / 2};
    }

    // A saved game's header, as the event engine writes it.
    static void WriteSave(std::u16string_view name, std::u16string_view player, int day, SystemTime time,
                          std::u16string_view avatar = u"")
    {
        // Only the header is written and no game data follows it, so such a file serves for
        // listing saves and not for loading a real game.
        SaveHeader header;
        header.playerName = player;
        header.avatarPicture = avatar;
        header.day = day;
        header.time = time;
        kfile::FileWriter file;
        // The name is passed without its extension. The identifier marks the file as a save.
        file.Open(GetDataPath(std::u16string(name) + u".sav"), SaveHeader::kIdentifier);
        header.Write(file);
        file.Close();
    }

    static SystemTime At(int year, int month, int day, int hour, int minute, int second = 0)
    {
        // The parts are narrowed to 16 bits without a range check, and fields not named here keep
        // their defaults.
        SystemTime t;
        t.year = std::uint16_t(year);
        t.month = std::uint16_t(month);
        t.day = std::uint16_t(day);
        t.hour = std::uint16_t(hour);
        t.minute = std::uint16_t(minute);
        t.second = std::uint16_t(second);
        return t;
    }

    // Declared first among the members, so the folders are removed after the menu and the settings
    // that use them are gone.
    TempDir folders;
    FakeApp app;
    std::unique_ptr<graphic::Particles2DManager> particles;
    std::unique_ptr<GameSettings> settings;
    FakeServices* services = nullptr;
    std::unique_ptr<MainMenuManager> menu;
    // Answers for coming message boxes, front first: true for OK, false for Cancel. Fill it before
    // the action that opens the box.
    std::deque<bool> answers;
    // Texts of the boxes shown so far, in order.
    std::vector<std::string> asked;

private:
    static void LoadTexts()
    {
        // The string table is a single instance shared by the whole process, so the texts are
        // loaded for the first test only and stay for the others.
        static bool loaded = false;
        if (loaded)
            return;
        loaded = true;
        // Each entry is a number followed by its quoted text. Entries with %d are patterns filled
        // in with numbers, such as the day of a save.
        StringTable::Instance().LoadText(
            u"1 \"Type a name\"\n52 \"No name\"\n53 \"Overwrite?\"\n"
            u"54 \"Save failed\"\n56 \"Pick a game\"\n57 \"Leave the game?\"\n"
            u"58 \"Day %d\"\n59 \"%d/%d/%d %d:%d\"\n61 \"Day\"\n"
            u"259 \"Defaults?\"\n260 \"Restart the city\"\n261 \"Cannot save\"\n");
    }

    void WritePictures()
    {
        struct Picture
        {
            const char* path;
            int width, height;
        };
        // The paths are relative to the test's root folder. All pictures are one flat colour, so
        // only their names and sizes differ.
        static constexpr Picture kPictures[] = {
            {"menu/background1.pic", 64, 48},
            {"menu/background2.pic", 64, 48},
            {"menu/loading1.pic", 64, 48},
            {"menu/load_status.pic", 400, 20},
            {"menu/textbox.pic", 260, 34},
            {"menu/RightArrow.pic", 120, 30},
            {"menu/LeftArrow.pic", 120, 30},
            {"menu/button.pic", 400, 40},
            {"menu/main_but.pic", 800, 60},
            {"menu/check.pic", 120, 24},
            {"menu/hspinner.pic", 80, 40},
            {"menu/LevelBarLong.pic", 200, 20},
            {"menu/status_bar.pic", 200, 32},
            {"menu/small_scrollbk.pic", 16, 200},
            {"menu/small_scroll.pic", 32, 30},
            {"menu/ScrollArrow.pic", 64, 32},
            {"menu/listbox.pic", 250, 300},
            {"menu/DialogBoxBk.pic", 400, 300},
            {"GameData/TaskIcons/ok.pic", 320, 40},
            {"GameData/TaskIcons/close.pic", 320, 40},
            {"smoke1.png", 32, 128},
            {"GameData/Avatar/player1.pic", 100, 120},
            {"GameData/Avatar/player2.pic", 100, 120},
            {"GameData/AvatarSmall/player1.pic", 40, 48},
            {"GameData/AvatarSmall/player2.pic", 40, 48},
            {"GameData/AvatarSmall/Haggle.pic", 40, 40},
            {"GameData/AvatarSmall/Lock_picking.pic", 40, 40},
            {"GameData/AvatarSmall/Driving.pic", 40, 40},
            {"GameData/AvatarSmall/Hacking.pic", 40, 40},
            {"GameData/AvatarSmall/Pick_Pocket.pic", 40, 40},
            {"GameData/AvatarSmall/Body_Building.pic", 40, 40},
            {"GameData/AvatarSmall/Sniping.pic", 40, 40},
            {"GameData/AvatarSmall/Assasin.pic", 40, 40},
            {"GameData/AvatarSmall/Spy.pic", 40, 40},
        };
        for (const Picture& picture : kPictures) {
            const auto path = root / picture.path;
            // The pictures lie in several nested folders, so the parent is created each time; a
            // folder that already exists is no error.
            std::filesystem::create_directories(path.parent_path());
            testdata::WritePicture(path, picture.width, picture.height, 0xFF806040);
        }
    }
};

} // namespace fetest
