// The sample tutorial as the game reads it: every step has its text, waits only for triggers the
// pages really send, points at controls that exist and shows pictures that exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/Paths.h"
#include "platform/Text.h"
#include "screens/game/GameToolbar.h"
#include "screens/game/TutorialPage.h"
#include "screens/game/TutorialScript.h"

namespace {

const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";
const std::filesystem::path kScenario =
    std::filesystem::path(KORV_TEST_SOURCE_DIR) / "data/scenario/Tutorial.json";

std::string Utf8(std::u16string_view text)
{
    return platform::Utf16ToUtf8(text);
}

class SampleTutorial : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetDataRoot(kGameData);
        script.Load(u"tutorial_eng.txt");
        std::ifstream in(kScenario);
        scenario.assign(std::istreambuf_iterator<char>(in), {});
    }
    void TearDown() override { platform::SetDataRoot("."); }

    // The triggers the pages send: fixed names, the toolbar's category buttons and the directory's
    // category keys, the scenario's activities and the items' major types.
    bool IsTrigger(const std::string& id) const
    {
        static const std::set<std::string> fixed = {"end_turn", "open_inventory", "close_ActTab"};
        if (fixed.count(id))
            return true;
        for (int i = 0; i < GameToolbar::kCategoryCount; ++i)
            if (id == "cit_" + std::to_string(i) ||
                id == Utf8(GameToolbar::kCategoryKeys[static_cast<std::size_t>(i)]))
                return true;
        if (id.rfind("give_", 0) == 0)
            return scenario.find("\"MajorType\": \"" + id.substr(5) + "\"") != std::string::npos;
        return scenario.find("\"ActID\": \"" + id + "\"") != std::string::npos;
    }
    // The toolbar's controls that the pointer may be attached to.
    static bool IsToolbarControl(const std::string& name)
    {
        if (name == "end_turn" || name == "inventory")
            return true;
        for (int i = 0; i < GameToolbar::kCategoryCount; ++i)
            if (name == "cit_" + std::to_string(i))
                return true;
        return false;
    }

    TutorialScript script;
    std::string scenario;
};

TEST_F(SampleTutorial, EveryStepReadsAndWaitsOnlyForRealTriggers)
{
    ASSERT_GE(script.GroupCount(), 7);
    ASSERT_FALSE(scenario.empty());
    for (int g = 0; g < script.GroupCount(); ++g) {
        const TutorialGroup& group = script.Group(g);
        EXPECT_FALSE(group.steps.empty()) << Utf8(group.name);
        // A title is one line: in the contents every group takes one row.
        EXPECT_EQ(group.name.find(u'\n'), std::u16string::npos) << Utf8(group.name);
        for (const auto& step : group.steps) {
            const std::string where = Utf8(group.name) + " step " + std::to_string(step->number);
            EXPECT_FALSE(step->text.empty()) << where;
            EXPECT_EQ(step->text.find(u'\n'), std::u16string::npos)
                << where << ": a step ends with its /text";
            EXPECT_GE(step->posX, 0) << where;
            if (!step->skipId.empty()) {
                EXPECT_TRUE(IsTrigger(Utf8(step->skipId))) << where << ": " << Utf8(step->skipId);
            }
            if (step->hasPoint) {
                EXPECT_TRUE(IsToolbarControl(Utf8(step->pointCtrl)))
                    << where << ": " << Utf8(step->pointCtrl);
                EXPECT_TRUE(step->pointX >= 0 && step->pointX < 1024 && step->pointY >= 0 &&
                            step->pointY < 768)
                    << where;
            }
            if (!step->img.empty()) {
                EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(step->img)))
                    << where << ": " << Utf8(step->img);
            }
        }
    }
}

TEST_F(SampleTutorial, TheWindowsPicturesExist)
{
    for (std::u16string_view name : TutorialPage::kPictures)
        EXPECT_TRUE(std::filesystem::exists(platform::ResolvePath(name))) << Utf8(name);
}

} // namespace
