// The page tests' fixture: the UI fixture's engine on a recording device and UI manager, the
// frame pictures written into the data root, the page manager with its pages, and a small game
// whose host is the page manager.
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "FakeCityScene.h"
#include "TestGame.h"
#include "TutorialTestData.h"
#include "core/StringTable.h"
#include "framework/ui/UITestData.h"
#include "screens/cards/Blackjack.h"
#include "screens/cards/CardGamePanel.h"
#include "screens/game/CitDirectory.h"
#include "screens/game/ContactList.h"
#include "screens/game/DirectoryWorld.h"
#include "screens/game/GameToolbar.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/Inventory.h"
#include "screens/game/MapPage.h"
#include "screens/game/NewspaperPanel.h"
#include "screens/game/PagePictures.h"
#include "screens/game/PlayerInfoPages.h"
#include "screens/game/QuestPanel.h"
#include "screens/game/TalkPagePictures.h"
#include "screens/game/TalkScreen.h"
#include "screens/game/TaskListPanel.h"

namespace screentest {

class PagesFixture : public uitest::UIFixture
{
protected:
    void SetUp() override
    {
        uitest::UIFixture::SetUp();
        for (std::u16string_view picture : kFramePagePictures) {
            std::string path = platform::Utf16ToUtf8(picture);
            std::replace(path.begin(), path.end(), '\\', '/');
            std::filesystem::create_directories((root / path).parent_path());
            // Each end-of-game picture gets its own size, so the centring can be seen.
            const bool endGame = path.find("EndGame_") != std::string::npos;
            testdata::WritePicture(root / path, endGame ? 600 + int(path.size()) : 32, endGame ? 400 : 16,
                                   0xFF000000);
        }
        // The newspaper page's background, close button and line pictures.
        for (std::u16string_view picture : NewspaperPanel::kPictures) {
            std::string path = platform::Utf16ToUtf8(picture);
            std::replace(path.begin(), path.end(), '\\', '/');
            const bool line = path.find("line_") != std::string::npos;
            testdata::WritePicture(root / path, line ? 60 : 32, line ? 10 : 16, 0xFF000000);
        }
        // The player info, wealth and task list pages' pictures.
        for (const auto& list : {std::span<const std::u16string_view>(kLedgerPagePictures),
                                 std::span<const std::u16string_view>(TaskListPanel::kPictures)})
            for (std::u16string_view picture : list) {
                std::string path = platform::Utf16ToUtf8(picture);
                std::replace(path.begin(), path.end(), '\\', '/');
                // The task list's background as large as the real one, so its slides take frames.
                const bool taskList = path.find("TaskListBk") != std::string::npos;
                testdata::WritePicture(root / path, taskList ? 220 : 32, taskList ? 460 : 16, 0xFF000000);
            }
        // The list pages', the gang war's and the card table's pictures, some at the sizes of the
        // sample data so that rows, icons and fighters take their real room.
        for (const auto& list : {std::span<const std::u16string_view>(kDirectoryPictures),
                                 std::span<const std::u16string_view>(kGangWarPictures),
                                 std::span<const std::u16string_view>(CardGamePanel::kPictures)})
            for (std::u16string_view picture : list)
                WritePagePicture(picture);
        for (int suit = 0; suit < kSuitCount; ++suit)
            for (int rank = kAce; rank <= kKing; ++rank)
                WritePagePicture(CardPicturePath(suit, rank));
        // The talk screen's, the activity panel's, the transaction table's and the detail pages'.
        for (std::u16string_view picture : TalkPagePictures()) {
            std::string path = platform::Utf16ToUtf8(picture);
            std::replace(path.begin(), path.end(), '\\', '/');
            std::filesystem::create_directories((root / path).parent_path());
            testdata::WritePicture(root / path, 32, 16, 0xFF000000);
        }
        // The tutorial window's pictures and a small tutorial file.
        WriteTutorialData(root);
        // The map's pictures, and a city of plain objects behind the pages.
        WriteCityMapPictures(root);
        UseFakeCity(city);
        pages = std::make_unique<GameUIManager>();
        if (WithGame()) {
            game = std::make_unique<TestGame>(*pages, Difficulty());
            WriteCategoryPictures();
        }
        StringTable::Instance().LoadText(u"209 \"End of day %d\" 211 \"Day %d begins\" 267 \"%d/%d\" "
                                         u"284 \"No tax\"");
        pages->CreatePages();
        pages->SetCity(u"Korv1");
        pages->SetGameUIVisible(true);
    }

    void TearDown() override
    {
        game.reset();
        pages.reset();
        CityMap::SetSceneFactory(nullptr);
        uitest::UIFixture::TearDown();
    }

    // A page picture under its game path; the sizes that matter are those of the sample data.
    void WritePagePicture(std::u16string_view picture)
    {
        struct Sized
        {
            std::string_view name;
            int width, height;
        };
        static constexpr Sized kSizes[] = {
            {"DirItemBk", 190, 50},    {"DirItemHotTrack", 190, 50}, {"DirectoryBk", 220, 680},
            {"Attackers", 160, 100},   {"Unit2", 160, 1500},         {"GangQueueBk", 260, 320},
            {"AttInfoBk", 470, 160},   {"DialogBoxBk", 400, 200},    {"GWHBar_Large", 200, 20},
            {"GWHBar_Small", 100, 10},
        };
        std::string path = platform::Utf16ToUtf8(picture);
        std::replace(path.begin(), path.end(), '\\', '/');
        int width = 32, height = 16;
        for (const Sized& size : kSizes)
            if (path.find(size.name) != std::string::npos) {
                width = size.width;
                height = size.height;
            }
        std::filesystem::create_directories((root / path).parent_path());
        testdata::WritePicture(root / path, width, height, 0xFF202020);
    }
    // The citizen directory's picture of every category of the running game.
    void WriteCategoryPictures()
    {
        for (const gameworld::CategoryRow& row : gameworld::Categories())
            WritePagePicture(row.picture);
    }

    virtual int Difficulty() const { return 0; }
    // Whether the fixture starts the small game (with the page manager as its host).
    virtual bool WithGame() const { return false; }

    // One frame: the clock moves on by ms and the page manager updates.
    void Frame(std::uint32_t ms = 20)
    {
        ticks += ms;
        pages->Update();
    }
    // Frames until the slides of both sides have stopped (at most 100).
    void SettleSlides()
    {
        for (int i = 0; i < 100 && (pages->Slide(kLeftSlot).moving || pages->Slide(kRightSlot).moving); ++i)
            Frame();
    }
    int PanelX(int page) const { return pages->Page(page)->GetPanel()->Left(); }
    bool Shown(int page) const { return pages->IsPageShown(page); }
    CityMap& Map() const { return *pages->GetCityMap(); }
    MapPage& MapPageOf() const { return *pages->Map(); }
    const D3DXVECTOR3& LookAt() const { return Map().Scene()->Camera().GetLookAt(); }
    template <class T> T& PageAs(int index) const { return static_cast<T&>(*pages->Page(index)); }

    FakeCity city;
    std::unique_ptr<GameUIManager> pages;
    std::unique_ptr<TestGame> game;
};

} // namespace screentest
