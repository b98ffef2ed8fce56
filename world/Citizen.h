// The people of the city and the types that decide how they react.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/PersistState.h"

class ActivityGroup;
class BusinessInstance;
class EventRunner;
class GameItem;

// Event indices of a citizen type's script, in binding order.
enum CitizenTypeEvent : std::int32_t
{
    kCitContact = 0,
    kCitIdle = 1,
    kCitEmote = 2,
    kCitChange = 3,
    kCitAlert = 4,
    kCitInit = 5,
    kCitDead = 6,
};

class CitizenType : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindCitizenType;
    using KindClass = CitizenType;
    static constexpr std::int32_t kSlots = 10;

    CitizenType();
    std::int32_t BindScriptEvents() override;

    // A key that begins with '*' marks a special type.
    bool IsSpecial() const { return !citTypeID.empty() && citTypeID[0] == u'*'; }

    // Properties.
    std::u16string citTypeID;
    std::u16string citTypeText;
    std::u16string citTypeDesc;
    bool hiddenCitType = false;
    bool activeCitType = false;

    // The clip the talk screen plays when a reply variant names none.
    std::u16string clipName;
    // The activity group whose citizen type key is this type's key; owned by the scenario data.
    ActivityGroup* activityGroup = nullptr;
    // The mood changes that the last "emote" event produced.
    float synergyChange = 0.0f;
    float trustChange = 0.0f;
    float senseChange = 0.0f;
};

// A picture of a game object: loaded through the image registry on first use.
struct ObjectPicture
{
    int id = -1;
    std::u16string path;

    // The identifier, loading the picture when it is not loaded yet; -1 without a path or without
    // an image registry.
    int Get();
};

class Citizen : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindCitizen;
    using KindClass = Citizen;
    static constexpr std::int32_t kSlots = 30;
    static constexpr float kTopLevel = 20.0f;

    // Rating indices of SetRating.
    enum Rating : std::int32_t
    {
        kStrength = 0,
        kSpeed = 1,
        kIntellect = 2,
        kSkillPoint = 3,
        kExpPoint = 4,
    };

    Citizen();

    // A boss citizen stands for a player and writes and reads nothing: the player's record does.
    void Save(kfile::FileWriter& file) const override;
    void Load(kfile::FileLoader& file) override;

    // 0 the large avatar, 1 the small one; -1 for any other index.
    int GetPicture(int which);
    // Sets the large picture's path and forms the small one ("GameData\AvatarSmall\" and the
    // large path's file name).
    void SetPicturePath(std::u16string_view largePath);
    const ObjectPicture& LargePicture() const { return large_; }
    const ObjectPicture& SmallPicture() const { return small_; }
    void SetPictureIds(int largeId, int smallId);

    // The key of its type and category: the linked type's, or the scenario's text before linking.
    const std::u16string& TypeKey() const;
    const std::u16string& CategoryKey() const;
    bool IsSpecialType() const;
    void SetType(CitizenType* type);
    void SetCategory(CitizenType* type);
    CitizenType* Type() const { return citType.Get(); }
    CitizenType* GetCategory() const { return category.Get(); }

    // Stores the rating clamped to 0..5; an unknown index changes nothing.
    void SetRating(std::int32_t index, float value);

    // Mood axes move by change x rate; a rise is halved while the axis is above 0.5; -1..1.
    void ChangeSynergy(float change);
    void ChangeTrust(float change);
    void ChangeSense(float change);

    // 0..3 from Synergy + Trust.
    int MoodLevel() const;
    // The string-table numbers of the mood word (by Sense) and of the level title (by "CitExp").
    int MoodWordId() const;
    int LevelTitleId() const;
    const std::u16string& MoodWord() const;
    const std::u16string& LevelTitle() const;

    // Adds experience; true when the citizen went up a level.
    bool AddExperience(float gain);

    // Runs its type's "contact" and then "dead" event with the citizen current.
    void Kill(EventRunner& events);

    bool IsBoss() const { return boss_; }
    void SetBoss(bool boss) { boss_ = boss; }

    // Properties (registered, and saved, in the constructor's order). What every turn reads
    // and changes comes first and together, so that the turn's walk over thousands of citizens
    // touches one or two cache lines of each.
    ObjectRef<CitizenType> category;
    ObjectRef<CitizenType> citType;
    float synergy = 0.0f;
    float sense = 0.0f;
    float trust = 0.0f;
    // The rates of the mood axes (not properties).
    float synergyRate = 1.0f;
    float trustRate = 1.0f;
    float senseRate = 1.0f;

    std::u16string citName;
    std::u16string buzzOwnedStr;
    ObjectRef<BusinessInstance> buzzOwned;
    std::u16string citTypeStr;
    std::u16string categoryStr;
    std::u16string ability;
    std::u16string skill;
    float citExp = 0.0f;
    std::u16string citProperty;
    std::u16string citBios;
    float citPower = 0.0f;
    bool exposed = false;
    std::int32_t jailedTime = 0;
    std::int32_t availExp = 0;
    std::int32_t hitPoint = 100;
    std::u16string gender;
    bool hiddenCit = false;
    float strength = 0.0f;
    float speed = 0.0f;
    float intellect = 0.0f;
    float skillPoint = 0.0f;
    float expPoint = 0.0f;
    ObjectRef<GameItem> skillType;
    ObjectRef<GameItem> arm;
    ObjectRef<GameItem> weapon;
    ObjectRef<GameItem> car;
    ObjectRef<GameItem> disguise;

    // Start values of the mood axes.
    float startSynergy = 0.0f;
    float startTrust = 0.0f;
    float startSense = 0.0f;
    // Scenario values the game world keeps without use.
    std::int32_t scenarioValue1 = 0;
    std::u16string scenarioText;
    std::int32_t scenarioValue2 = -1;

private:
    ObjectPicture large_;
    ObjectPicture small_;
    bool boss_ = false;
};
