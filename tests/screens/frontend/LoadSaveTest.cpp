// The load and save pages: the list of saves newest first, bad files left out, the information
// of the chosen save, loading and saving with their questions, and save names that are refused.
#include <gtest/gtest.h>

#include <fstream>

#include "FrontEndTestData.h"
#include "framework/ui/Label.h"
#include "framework/ui/ListBox.h"
#include "framework/ui/Panel.h"
#include "framework/ui/TextBox.h"
#include "screens/frontend/LoadSavePages.h"

namespace {

using namespace fetest;

// Runs the load and save pages against real files in the test's own save folder. A page reads that
// folder when it is shown, so each test writes its saves first, then shows the page and presses
// its buttons by name. What follows is read from the controls and from the records the fixture
// keeps: the questions asked, the games started, and the names loaded and saved. Replies to
// questions are queued in advance in the answers list.
class LoadSaveTest : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // An output stream does not create folders, so the save folder must exist before a test
        // writes into it. The path built for an empty name has that folder as its parent.
        std::filesystem::create_directories(GetDataPath(u"").parent_path());
        BuildMenu();
        load = menu->PageAs<LoadGame>(MainMenuManager::kLoad);
        save = menu->PageAs<SaveGame>(MainMenuManager::kSave);
    }
    static std::vector<std::u16string> Rows(const LoadGame& page)
    {
        std::vector<std::u16string> rows;
        for (int i = 0; i < page.List()->GetCount(); ++i)
            rows.emplace_back(page.List()->GetItemText(i));
        return rows;
    }

    // Both pages belong to the menu built in SetUp and are not deleted here.
    LoadGame* load = nullptr;
    SaveGame* save = nullptr;
};

TEST_F(LoadSaveTest, ListsSavesNewestFirstAndLeavesBadFilesOut)
{
    WriteSave(u"old", u"Vito", 3, At(2023, 5, 1, 10, 0));
    WriteSave(u"new", u"Lia", 12, At(2024, 1, 2, 9, 30), u"GameData\\AvatarSmall\\player1.pic");
    WriteSave(u"b_same", u"Vito", 4, At(2023, 6, 1, 8, 15, 50));
    WriteSave(u"a_same", u"Vito", 5, At(2023, 6, 1, 8, 15, 10)); // same minute: search order kept
    // Three kinds of file must stay out of the list: a .sav with the wrong content, a .sav with no
    // content at all, and a file with another extension.
    std::ofstream(GetDataPath(u"broken.sav")) << "not a saved game";
    std::ofstream(GetDataPath(u"empty.sav"));
    std::ofstream(GetDataPath(u"notes.txt")) << "x";

    load->Show(true);
    EXPECT_EQ(Rows(*load), (std::vector<std::u16string>{u"new", u"b_same", u"a_same", u"old"}));
    // Showing the page selects the first row by itself, and the file box and the labels follow
    // that selection without a click.
    EXPECT_EQ(load->List()->Selected(), 0);
    EXPECT_EQ(load->FileBox()->Text(), u"new");
    EXPECT_TRUE(load->NameLabel()->IsVisible());
    EXPECT_EQ(uitest::Utf8(load->NameLabel()->GetText()), "Lia");
    EXPECT_EQ(uitest::Utf8(load->TurnLabel()->GetText()), "Day 12");
    EXPECT_EQ(uitest::Utf8(load->TimeLabel()->GetText()), "1/2/2024 9:30");
    EXPECT_EQ(engine->GetImage(load->Avatar()->Image())->path, u"GameData\\AvatarSmall\\player1.pic");

    // A save whose picture is missing or lies outside the data root shows no picture.
    WriteSave(u"new", u"Lia", 13, At(2024, 1, 2, 9, 31), u"..\\..\\etc\\passwd");
    // The file was rewritten after the list was filled. The day going from 12 to 13 shows that the
    // information is read from disk again on each call.
    load->ShowSaveInfo(u"new");
    // An unusable picture costs only the picture (-1 means none), and the other labels are still
    // filled in.
    EXPECT_EQ(load->Avatar()->Image(), -1);
    EXPECT_EQ(uitest::Utf8(load->TurnLabel()->GetText()), "Day 13");
    // A file that stopped being a saved game hides the information instead of ending the game.
    load->ShowSaveInfo(u"broken");
    EXPECT_FALSE(load->NameLabel()->IsVisible());
}

TEST_F(LoadSaveTest, AnEmptyFolderGivesAnEmptyListAndLoadAsksForAName)
{
    load->Show(true);
    EXPECT_EQ(load->List()->GetCount(), 0);
    EXPECT_FALSE(load->NameLabel()->IsVisible());
    Press(*load, u"cmdLoad");
    EXPECT_EQ(asked, (std::vector<std::string>{"Pick a game"}));
    // The name is checked before a default game is started, so a refused load leaves nothing half
    // begun.
    EXPECT_TRUE(app.started.empty());
    EXPECT_TRUE(services->loaded.empty());
}

TEST_F(LoadSaveTest, LoadingWithoutAGameStartsTheDefaultGameFirst)
{
    WriteSave(u"first", u"Vito", 2, At(2024, 3, 3, 3, 3));
    load->Show(true);
    Press(*load, u"cmdLoad");
    // The next line indexes the first element, so the test has to stop here if nothing was
    // started.
    ASSERT_EQ(app.started.size(), 1u);
    EXPECT_EQ(app.started[0].playerName, u"noname");
    EXPECT_EQ(services->loaded, (std::vector<std::u16string>{u"first"}));
    EXPECT_EQ(app.entered, 1);
    EXPECT_TRUE(asked.empty());

    // While a game runs the player is asked first; "close" leaves everything as it was.
    answers = {false};
    Press(*load, u"cmdLoad");
    EXPECT_EQ(asked, (std::vector<std::string>{"Leave the game?"}));
    // The one entry comes from the first press, and a refused question adds neither a load nor a
    // new game.
    EXPECT_EQ(services->loaded.size(), 1u);
    EXPECT_EQ(app.started.size(), 1u);
}

TEST_F(LoadSaveTest, SaveRefusesNamesThatLeaveTheSaveFolder)
{
    app.SetGameRunning(true);
    save->Show(true);
    for (const char16_t* name : {u"", u"..", u".", u"a/b", u"a\\b"}) {
        // Cleared on each pass so that one name's question cannot count for the next.
        asked.clear();
        save->FileBox()->SetText(name);
        Press(*save, u"cmdSave");
        EXPECT_EQ(asked, (std::vector<std::string>{"No name"})) << uitest::Utf8(name);
    }
    EXPECT_TRUE(services->saved.empty());
    EXPECT_EQ(app.entered, 0);
}

TEST_F(LoadSaveTest, SavingOverAListedNameAsksAndAFailureStaysOnThePage)
{
    WriteSave(u"Mine", u"Vito", 2, At(2024, 3, 3, 3, 3));
    app.SetGameRunning(true);
    save->Show(true);
    EXPECT_FALSE(save->GetPanel()->FindControl(u"cmdLoad")->IsVisible());
    EXPECT_TRUE(save->FileBox()->IsEnabled());

    // The listed save is "Mine". Asking about "MINE" shows that names are compared without regard
    // to letter case.
    save->FileBox()->SetText(u"MINE");
    answers = {false};
    Press(*save, u"cmdSave");
    EXPECT_EQ(asked, (std::vector<std::string>{"Overwrite?"}));
    EXPECT_TRUE(services->saved.empty());

    Press(*save, u"cmdSave"); // answered OK
    // The name is passed on as it was typed, not as it stands in the list.
    EXPECT_EQ(services->saved, (std::vector<std::u16string>{u"MINE"}));
    EXPECT_EQ(app.entered, 1);

    asked.clear();
    services->failSave = true;
    save->FileBox()->SetText(u"other");
    Press(*save, u"cmdSave");
    EXPECT_EQ(asked, (std::vector<std::string>{"Save failed"}));
    // Still the single entry from the successful save, since a failed one does not go on to the
    // game.
    EXPECT_EQ(app.entered, 1);
}

TEST_F(LoadSaveTest, AtMost255SavesAreListed)
{
    // All 260 saves carry the same time, so time cannot decide their order. The zero-padded
    // numbers make name order and number order agree.
    for (int i = 0; i < 260; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "s%03d", i);
        WriteSave(platform::Utf8ToUtf16(name), u"Vito", i, At(2024, 1, 1, 0, 0));
    }
    load->Show(true);
    ASSERT_EQ(load->List()->GetCount(), 255);
    // The limit cuts before the order is reversed: s000 to s254 are kept, s255 to s259 are
    // dropped, and s254 comes out on top.
    EXPECT_EQ(Rows(*load).back(), u"s000"); // same minute: the search order, reversed
    EXPECT_EQ(Rows(*load).front(), u"s254");
}

} // namespace
