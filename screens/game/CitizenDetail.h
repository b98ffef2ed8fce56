// The citizen detail page: who the player talks to. Name, face by mood and the mood bars for
// everyone; attribute bars, skill, level, arm and seven item places for members of the player's
// gang; the clip of the conversation above. Items dropped on its lower part or its item places
// are gifts for the talk partner, as on the talk screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screens/game/GameUI.h"
#include "screens/game/TalkWorld.h"

class DropPicture;
class Label;
class Picture;
class StatusBar;
class VideoCtrl;

class CitizenDetail : public GameUI
{
public:
    static constexpr std::array<std::u16string_view, 7> kPictures{
        u"menu\\CitDetailBk.pic", u"menu\\FaceHappy.pic", u"menu\\FaceNormal.pic", u"menu\\FaceSad.pic",
        u"menu\\FaceAngry.pic",   u"menu\\levelbar.pic",  u"menu\\MoodBar.pic"};
    // The current clip's name holds at most this many characters.
    static constexpr std::size_t kMaxClipName = 511;
    static constexpr int kSlots = 7;
    static constexpr int kAttributes = 5;

    void Build() override;
    // Showing plays the clip on, hiding stops it.
    void Show(bool show) override;
    // The talk screen's partner, all of it; nothing without a partner.
    void Refresh() override;
    // The parts that depend only on the citizen: face, age, gender, mood word, attributes, items.
    void ShowStats(std::int32_t citizen);
    // Plays the clip of the conversation; the clip that already plays goes on. Empty: nothing.
    void PlayVideo(std::u16string_view clip);

    const std::u16string& CurrentClip() const { return currentClip_; }
    VideoCtrl* Video() const { return video_; }
    // The mood bands' faces: 0 angry, 1 sad, 2 normal, 3 happy.
    Picture* Face(int band) const { return faces_.at(static_cast<std::size_t>(band)); }
    StatusBar* AttributeBar(int i) const { return bars_.at(static_cast<std::size_t>(i)); }
    DropPicture* Slot(int i) const { return slots_.at(static_cast<std::size_t>(i)); }
    Label* NameLabel() const { return name_; }
    StatusBar* TrustBar() const { return trustBar_; }
    StatusBar* SynergyBar() const { return synergyBar_; }
    StatusBar* SenseBar() const { return senseBar_; }
    Label* TrustLabel() const { return trustLabel_; }
    Label* Arm() const { return arm_; }
    Label* Skill() const { return skill_; }
    Label* Level() const { return level_; }
    Label* Value() const { return value_; }

private:
    VideoCtrl* video_ = nullptr;
    std::u16string currentClip_;
    std::array<Picture*, 4> faces_{};
    Label* age_ = nullptr;
    Label* gender_ = nullptr;
    Label* moodWord_ = nullptr;
    std::array<Label*, kAttributes> barLabels_{};
    std::array<StatusBar*, kAttributes> bars_{};
    std::array<DropPicture*, kSlots> slots_{};
    Label* name_ = nullptr;
    StatusBar* trustBar_ = nullptr;
    Label* trustLabel_ = nullptr;
    StatusBar* synergyBar_ = nullptr;
    Label* synergyLabel_ = nullptr;
    StatusBar* senseBar_ = nullptr;
    Label* senseLabel_ = nullptr;
    Label* arm_ = nullptr;
    Label* armLabel_ = nullptr;
    Label* skill_ = nullptr;
    Label* skillLabel_ = nullptr;
    Label* level_ = nullptr;
    Label* levelLabel_ = nullptr;
    Label* valueCaption_ = nullptr;
    Label* value_ = nullptr;
};
