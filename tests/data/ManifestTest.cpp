// Every file the program loads by name exists in the sample data root: one missing picture is
// fatal at run time.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <span>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Paths.h"
#include "platform/Text.h"
#include "screens/cards/CardGamePanel.h"
#include "screens/game/AvatarPage.h"
#include "screens/game/CityMap.h"
#include "screens/game/GameToolbar.h"
#include "screens/game/MapPage.h"
#include "screens/game/NewspaperPanel.h"
#include "screens/game/PagePictures.h"
#include "screens/game/PlayerInfoPages.h"
#include "screens/game/TalkPagePictures.h"
#include "screens/game/TaskListPanel.h"

namespace {

const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";

// The files the application, the front end and the engines ask for by fixed name.
const char* const kFixedNames[] = {
    "eng.lang",
    "eng.lang.code",
    "Cursors.cif",
    "splash.pic",
    "console.pic",
    "menu\\Back.pic",
    "menu\\DialogBoxBk.pic",
    "Font\\normal_eng.font",
    "Font\\hard_eng.font",
    "Font\\Writing_eng.font",
    "Font\\Clock_eng.font",
    "Font\\stroke_eng.font",
    "Font\\NPHeading_eng.font",
    "Font\\NPColumnHeading_eng.font",
    "GameData\\Cities\\Tutorial.act",
    "GameData\\Cities\\Tutorial.city",
    "GameData\\Cities\\Korv1\\Korv1.dms",
    "sound\\click 2.wav",
    "sound\\paper.wav",
    "sound\\ClickText.wav",
    "GameData\\Movie\\CasinoGuy.dat",
    "menu\\CardGameBk.pic",
    "GameData\\Cards\\card.pic",
    "system\\PP_ColorBloomH.fx",
    // the city the map loads, with its companion files, and the renderer's own textures
    "GameData\\Cities\\Korv1\\Terrain\\Korv1.map",
    "GameData\\Cities\\Korv1\\Korv1.par",
    "GameData\\Cities\\Korv1\\Korv1.lgt",
    "fog.dds",
    "shadow.dds",
    "Music\\main.mp3",
    "sound\\hover.wav",
    "sound\\click.wav",
    "sound\\door0.wav",
};

TEST(SampleDataManifest, FixedNamesExist)
{
    platform::SetDataRoot(kGameData);
    for (const char* name : kFixedNames)
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(std::string_view(name)))) << name;
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, InGameFramePicturesExist)
{
    platform::SetDataRoot(kGameData);
    for (std::u16string_view name : kFramePagePictures)
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, NewspaperPicturesExist)
{
    platform::SetDataRoot(kGameData);
    for (std::u16string_view name : NewspaperPanel::kPictures)
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, LedgerAndTaskListPicturesExist)
{
    platform::SetDataRoot(kGameData);
    for (const auto& list : {std::span<const std::u16string_view>(kLedgerPagePictures),
                             std::span<const std::u16string_view>(TaskListPanel::kPictures)})
        for (std::u16string_view name : list)
            EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, ListGangWarAndCardTablePicturesExist)
{
    platform::SetDataRoot(kGameData);
    for (const auto& list : {std::span<const std::u16string_view>(kDirectoryPictures),
                             std::span<const std::u16string_view>(kGangWarPictures),
                             std::span<const std::u16string_view>(CardGamePanel::kPictures)})
        for (std::u16string_view name : list)
            EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

// The citizen directory loads one emblem per category: every citizen type of the sample scenario.
TEST(SampleDataManifest, CategoryPicturesExistForEverySampleCitizenType)
{
    std::ifstream source(std::filesystem::path(KORV_TEST_SOURCE_DIR) / "data" / "scenario" / "Tutorial.json");
    const nlohmann::json scenario = nlohmann::json::parse(source);
    platform::SetDataRoot(kGameData);
    for (const auto& type : scenario["act"]["citizenTypes"]) {
        std::string key = type["CitTypeID"];
        if (!key.empty() && key.front() == '*')
            key.erase(0, 1);
        const std::string name = "menu\\" + key + "_avt.pic";
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(std::string_view(name)))) << name;
    }
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, CityMapAndMapPageFilesExist)
{
    platform::SetDataRoot(kGameData);
    for (std::u16string_view name : {CityMap::kBalloonPicture, CityMap::kFlippedBalloonPicture,
                                     AvatarPage::kBackground, AvatarPage::kHoverPicture, MapPage::kDoorSound})
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

// The pictures the sample scenario names for its citizens (large, and small beside it under
// "GameData\\AvatarSmall"), items, business types and wealth items.
TEST(SampleDataManifest, ScenarioPicturesExist)
{
    std::ifstream in(std::filesystem::path(KORV_TEST_SOURCE_DIR) / "data" / "scenario" / "Tutorial.json");
    std::ostringstream json;
    json << in.rdbuf();
    const std::string text = json.str();
    platform::SetDataRoot(kGameData);
    const std::regex picture(R"re("(GameData\\\\[^"]+\.pic)")re");
    int count = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), picture), end; m != end; ++m, ++count) {
        std::string name = std::regex_replace((*m)[1].str(), std::regex(R"(\\\\)"), "\\");
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(std::string_view(name)))) << name;
        if (name.rfind("GameData\\Avatar\\", 0) == 0) {
            const std::string small = "GameData\\AvatarSmall\\" + name.substr(name.rfind('\\') + 1);
            EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(std::string_view(small)))) << small;
        }
    }
    EXPECT_GT(count, 20) << "the scenario names its pictures";
    platform::SetDataRoot(".");
}

TEST(SampleDataManifest, TalkPagePicturesExist)
{
    platform::SetDataRoot(kGameData);
    for (std::u16string_view name : TalkPagePictures())
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << platform::Utf16ToUtf8(name);
    platform::SetDataRoot(".");
}

} // namespace
