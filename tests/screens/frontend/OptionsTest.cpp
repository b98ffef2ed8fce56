// The options page: the settings into the controls and back, what reaches the store, and the
// city detail applied while a game runs.
#include <gtest/gtest.h>

#include "FrontEndTestData.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "screens/frontend/OptionsPage.h"

namespace {

using namespace fetest;

// Moves settings through the options page in both directions: from the record into the controls,
// and on apply from the controls into the store and, while a game runs, to the city. SetUp begins
// from stored defaults, so each test names only what it changes. There is a single settings
// record, and Stored() reloads it, which discards anything not yet saved. Buttons are pressed by
// name and boxes are checked in code, so the tests need not wait for the page to finish sliding
// in.
class OptionsTest : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // The defaults are stored before the menu is built, because the tests expect the page to
        // start from them, with the music at 100.
        settings->ResetAndCreate();
        BuildMenu();
        page = menu->PageAs<GameOption>(MainMenuManager::kOptions);
        menu->SlideTo(MainMenuManager::kOptions);
    }
    CheckBox* Box(std::u16string_view name) const
    {
        // Gives the first control of that name. Two boxes are called "chkVSynch", and this one
        // reaches the post-processing box.
        return static_cast<CheckBox*>(page->GetPanel()->FindControl(name));
    }
    // The second box named "chkVSynch" (videos).
    CheckBox* VideoBox() const
    {
        int seen = 0;
        // The counter rises only on a matching name, as the name is tested first. The first match
        // compares 0 with 1 and fails, and the second compares 1 with 1 and is returned.
        for (const auto& control : page->GetPanel()->Controls())
            if (control->Name() == u"chkVSynch" && seen++ == 1)
                return static_cast<CheckBox*>(control.get());
        return nullptr;
    }
    void Choose(std::u16string_view name) { Box(name)->SetChecked(true); }
    // What the store holds, read into the one settings record (a second record would take the
    // instance over).
    const GameSettings& Stored() const
    {
        // Overwrites the live record, so unsaved changes in it are lost. The result is that same
        // record, so a later call also changes what an earlier reference shows.
        settings->Load();
        return *settings;
    }

    GameOption* page = nullptr;
};

TEST_F(OptionsTest, ApplyWritesEveryControlToTheStore)
{
    page->MusicBar()->SetValue(40);
    page->SoundBar()->SetValue(30);
    Box(u"ckbMusic")->SetChecked(false);
    Box(u"chkVSynch")->SetChecked(false);
    Choose(u"tdl");
    Choose(u"wdm");
    Choose(u"dsdw");
    Press(*page, u"cmdApply");

    const GameSettings& stored = Stored();
    // The chosen buttons store their own numbers: "tdl" gives texture 2, "wdm" world 1 and "dsdw"
    // shadow 6.
    EXPECT_EQ((std::vector<int>{stored.musicVolume, stored.soundVolume, stored.textureDetail,
                                stored.worldDetail, stored.shadowDetail}),
              (std::vector<int>{40, 30, 2, 1, 6}));
    EXPECT_FALSE(stored.musicOn);
    EXPECT_TRUE(stored.soundOn);
    EXPECT_FALSE(stored.postProcessing);
    EXPECT_TRUE(stored.videos); // the second box is the videos', untouched
    EXPECT_TRUE(asked.empty()); // no game runs: no word about the texture detail
    EXPECT_EQ(services->cityApplied, 0);
    EXPECT_EQ(menu->Leaving(), MainMenuManager::kOptions); // slides back
}

TEST_F(OptionsTest, SettingsIntoControlsCheckTheMatchingButtons)
{
    struct Case
    {
        int shadow;
        const char16_t* checked; // null: none of the group
    };
    // Both 3 and 6 check "dsdw", so that button does not stand for 6 alone. A negative value
    // checks none of the three.
    for (const Case& c :
         {Case{0, u"nsdw"}, Case{1, u"ssdw"}, Case{6, u"dsdw"}, Case{3, u"dsdw"}, Case{-1, nullptr}}) {
        settings->shadowDetail = c.shadow;
        page->SyncSettings(false);
        // The expected name is tested for null before it is compared, since a string view must not
        // be made from a null pointer.
        for (const char16_t* name : {u"nsdw", u"ssdw", u"dsdw"})
            EXPECT_EQ(Box(name)->IsChecked(), c.checked && std::u16string_view(name) == c.checked)
                << c.shadow << " " << uitest::Utf8(name);
    }
    settings->textureDetail = 7; // outside the range: no texture button checked
    // Only the videos are switched off. The first box of the same name must stay checked, which
    // shows that the two are not mixed up.
    settings->videos = false;
    page->SyncSettings(false);
    for (const char16_t* name : {u"tdh", u"tdm", u"tdl", u"tdvl"})
        EXPECT_FALSE(Box(name)->IsChecked());
    EXPECT_FALSE(VideoBox()->IsChecked());
    EXPECT_TRUE(Box(u"chkVSynch")->IsChecked());
}

TEST_F(OptionsTest, CancelDropsWhatWasNotApplied)
{
    page->MusicBar()->SetValue(5);
    Box(u"ckbSound")->SetChecked(false);
    Press(*page, u"cmdCancel");
    // Hiding the page completes the cancel, and by then the controls must show the stored values
    // again.
    menu->Page(MainMenuManager::kOptions)->Show(false);
    EXPECT_EQ(page->MusicBar()->GetValue(), 100);
    EXPECT_TRUE(Box(u"ckbSound")->IsChecked());
    EXPECT_EQ(Stored().musicVolume, 100);
}

TEST_F(OptionsTest, TextureChangeWhileAGameRunsIsAnnouncedAndTheCityDetailApplied)
{
    app.SetGameRunning(true);
    Choose(u"tdvl");
    Choose(u"ssdw");
    Choose(u"wdl");
    Press(*page, u"cmdApply");
    EXPECT_EQ(asked, (std::vector<std::string>{"Restart the city"}));
    EXPECT_EQ(Stored().textureDetail, 3);
    // At least one call is required, not exactly one, and the values below are those of the last.
    ASSERT_GE(services->cityApplied, 1);
    EXPECT_TRUE(services->lastShadows);
    // "ssdw" is shadow detail 1, which gives one pass at strength 0.3, and "wdl" is world detail
    // 2, which gives the threshold 5.
    EXPECT_FLOAT_EQ(services->lastStrength, 0.3f);
    EXPECT_EQ(services->lastPasses, 1);
    EXPECT_FLOAT_EQ(services->lastThreshold, 5.0f);
    EXPECT_TRUE(services->lastPost);

    // Applying again with the same texture detail says nothing.
    asked.clear();
    // The stored texture detail is now 3 and so is the chosen one, so there is no change to
    // announce.
    Press(*page, u"cmdApply");
    EXPECT_TRUE(asked.empty());
}

TEST_F(OptionsTest, DefaultsOnlyWhenConfirmed)
{
    settings->musicVolume = 12;
    settings->Save();
    // Brings the 12 into the bar as well, so that a refusal can be seen to leave both the store
    // and the control alone.
    page->SyncSettings(false);
    answers = {false};
    Press(*page, u"cmdDefault");
    EXPECT_EQ(Stored().musicVolume, 12);
    EXPECT_EQ(page->MusicBar()->GetValue(), 12);
    answers = {true};
    Press(*page, u"cmdDefault");
    EXPECT_EQ(asked, (std::vector<std::string>{"Defaults?", "Defaults?"}));
    EXPECT_EQ(Stored().musicVolume, 100);
    EXPECT_EQ(page->MusicBar()->GetValue(), 100);
    EXPECT_EQ(Stored().shadowDetail, 1);
}

TEST_F(OptionsTest, CityDetailFromTheSettings)
{
    struct Case
    {
        int shadow, world;
        bool shadows;
        int passes;
        float threshold;
    };
    // World detail 0, 1 and 2 give thresholds 0, 2 and 5, and the out-of-range 9 falls back to 0.
    // The shadow number is also the pass count, with 0 turning shadows off.
    for (const Case& c : {Case{0, 0, false, 0, 0.0f}, Case{1, 1, true, 1, 2.0f}, Case{6, 2, true, 6, 5.0f},
                          Case{6, 9, true, 6, 0.0f}}) {
        settings->shadowDetail = c.shadow;
        settings->worldDetail = c.world;
        const CityDetail detail = CityDetail::From(*settings);
        EXPECT_EQ(detail.shadows, c.shadows);
        EXPECT_EQ(detail.shadowPasses, c.passes);
        EXPECT_FLOAT_EQ(detail.detailThreshold, c.threshold);
    }
}

} // namespace
