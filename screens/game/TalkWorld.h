// The talk screen's, the activity panel's, the transaction table's and the detail pages' access to
// the running game. Like WorldAccess.h it names no world type: citizens, activities, items and
// businesses cross as identifiers, groups as their keys, so a page never holds an object that a
// new or loaded game has replaced.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Citizen;

namespace gameworld {

// The identifier of a citizen that the game hands to its host.
std::int32_t IdOfCitizen(const Citizen& citizen);

// One reply variant as the talk screen shows it: the formatted text and the clip it names.
struct ReplyView
{
    bool present = false;
    std::u16string text;
    std::u16string clip;
};

// An item in one of a citizen's seven places.
struct ItemSlotView
{
    bool present = false;
    int picture = -1; // picture 1 of the item
    std::u16string description;
};

// Everything the citizen detail page and the talk screen show of a citizen.
struct CitizenView
{
    bool present = false;
    std::u16string name;
    std::u16string typeKey;
    std::u16string typeClip; // the clip of its citizen type
    bool gangMember = false; // its type's key begins with '*'
    int largeAvatar = -1;
    int moodBand = 0; // 0 angry .. 3 happy
    int age = 0;
    std::u16string gender, moodWord, ability, levelTitle;
    bool hasArm = false;
    std::u16string armName;
    float strength = 0, speed = 0, intellect = 0, skillPoint = 0, expPoint = 0;
    float trust = 0, synergy = 0, sense = 0;
    int valueSlot2 = 0;
    // SkillType, Arm, Weapon, Car, Disguise and the two further places (always empty here).
    std::array<ItemSlotView, 7> items{};
    std::int32_t business = 0; // the business instance it owns; 0 for none
};
// False (and an empty view) without a game or for an identifier that is no citizen.
bool ReadCitizen(std::int32_t citizen, CitizenView& view);

// Everything the business detail page shows of a business instance and its type.
struct BusinessView
{
    bool present = false;
    std::u16string name, typeName, description;
    int picture = -1; // picture 0 of the business type
    int price = 0, income = 0, upkeep = 0, protection = 0, level = 0, wealth = 0, wealthPer = 0;
};
bool ReadBusiness(std::int32_t business, BusinessView& view);
// The identifier of the business instance whose key ("BuzzID") is given, ignoring case; 0 for none.
std::int32_t FindBusiness(std::u16string_view key);
// The identifier of the citizen of that name; 0 for none.
std::int32_t FindCitizen(std::u16string_view name);
// The identifier of the item of that name, ignoring case; 0 for none.
std::int32_t FindItem(std::u16string_view name);

// --- Talking -------------------------------------------------------------------------------------

// The citizen becomes the current citizen and the talk partner; its type's "contact" event runs.
void ContactCitizen(std::int32_t citizen);
// The opening words: today's contact reply of the citizen as it stands, else the scenario reply
// named like its type's key (a fresh variant), else the reply that "contact" left current.
ReplyView Greeting(std::int32_t citizen);
// The type's "idle" event runs; the reply it left current, else the scenario reply
// "<type key>_idle" with the variant it has.
ReplyView IdleWords(std::int32_t citizen);
// The reply the last script event left current; not present when none.
ReplyView CurrentReply();

// What dropping an item on a citizen does: the give activity ("group>activity") that the gift
// rule picks, and the item's major type for the tutorial's trigger. An empty path: refused.
struct GiftPlan
{
    std::u16string activityPath;
    std::u16string majorType;
};
GiftPlan PlanGift(std::int32_t citizen, std::int32_t item);
// Starts the give activity with one of the item in the transaction table. False when the scenario
// has no such activity (nothing ran, nothing was given) or the item is gone.
bool RunGift(std::u16string_view activityPath, std::int32_t item);

// --- Activity groups -----------------------------------------------------------------------------

struct GroupView
{
    bool present = false;
    std::u16string key;
    int tableMode = 0; // 0 needs no transaction table
    std::u16string caption, caption2;
};
// The group of that key, ignoring case.
GroupView ReadGroup(std::u16string_view key);
// The key of the activity group of the citizen's type; empty when it has none.
std::u16string TypeGroupKey(std::int32_t citizen);

// One row of a group as the activity panel lists it.
struct ActivityRowView
{
    std::int32_t activity = 0;
    int kind = 2;
    std::u16string actId, name, tooltip;
    bool visible = false;
    // The reply that the row's "visible" event left current, if any.
    ReplyView reply;
};
// The group's activities in order, each one's "visible" event run. Empty for an unknown key.
std::vector<ActivityRowView> GroupRows(std::u16string_view key);

struct ActivityView
{
    bool present = false;
    int kind = 2;
    std::u16string actId, name;
    std::u16string subGroupKey; // the key of the group it leads to; empty for none
};
ActivityView ReadActivity(std::int32_t activity);
// The activity's "enable" event.
bool ActivityEnabled(std::int32_t activity);
// Starts the activity ("runable" and a running instance for a lasting one, "run" otherwise) and
// returns its result; -1 without a script or without a game.
int StartActivity(std::int32_t activity);
// The activity's own reply with a freshly chosen variant; not present when it has none.
ReplyView ChooseActivityReply(std::int32_t activity);

// --- The transaction table -----------------------------------------------------------------------

struct TableEntryView
{
    std::u16string key, text;
    int count = 0;
};
int TableMode();
// Setting a mode empties both tables.
void SetTableMode(int mode);
std::u16string TableCaption();
std::u16string TableCaption2();
void SetTableCaption(std::u16string_view caption, std::optional<std::u16string_view> caption2);
std::vector<TableEntryView> TableEntries(int table);
void AddTableItem(std::u16string_view key, std::u16string_view text, int column, int count);
void RemoveTableCount(int table, int index, int amount);
void ClearTables();
// The transaction table answers the scripts only while select mode is on.
void SetTableSelectMode(bool on);
// The picture of an entry: picture 1 of the item named by the key, else the small avatar of the
// citizen named by the key, else picture 1 of the business type of the business owned by the
// citizen named by the text; -1 when none of them has one.
int TableEntryPicture(std::u16string_view key, std::u16string_view text);

} // namespace gameworld
