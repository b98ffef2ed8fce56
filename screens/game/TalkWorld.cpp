// The talk pages' access to the running game: citizens, businesses, replies, items and activities
// read into plain views, and the talk's actions on them.
#include "screens/game/TalkWorld.h"

#include <cmath>

#include "platform/Text.h"
#include "screens/game/RunningGame.h"
#include "world/Activity.h"
#include "world/Citizen.h"
#include "world/EventEngine.h"
#include "world/GameItem.h"
#include "world/ItemRegistry.h"
#include "world/Reply.h"
#include "world/ScenarioData.h"
#include "world/TransTable.h"

namespace gameworld {

namespace {

// A citizen's value slot that the detail page shows for a gang member.
constexpr std::int32_t kShownValueSlot = 2;

// Maps null to 0, the header's value for "none", so the result of a failed lookup or an empty
// reference can be passed straight in.
std::int32_t IdOf(const PersistState* object)
{
    return object ? PersistState::IdOf(object) : 0;
}

// The comparison runs on UTF-8, so both views are converted to temporary strings on each call.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    return platform::EqualsNoCase(platform::Utf16ToUtf8(a), platform::Utf16ToUtf8(b));
}

// Copies the variant the reply has already chosen and never chooses one itself. A caller that
// wants a fresh variant must call Choose() first, as Greeting does. A null reply, or one without a
// chosen variant, gives a view whose present flag is false.
ReplyView ViewOf(Reply* reply)
{
    ReplyView view;
    MessageText* variant = reply ? reply->GetChosen() : nullptr;
    if (!variant)
        return view;
    view.present = true;
    view.text = variant->Format();
    view.clip = variant->mediaName;
    return view;
}

// A null item gives the default slot: present false, picture -1, no description.
ItemSlotView SlotOf(GameItem* item)
{
    ItemSlotView slot;
    if (!item)
        return slot;
    slot.present = true;
    slot.picture = item->GetPicture(1);
    slot.description = item->itemDesc;
    return slot;
}

} // namespace

std::int32_t IdOfCitizen(const Citizen& citizen)
{
    return IdOf(&citizen);
}

bool ReadCitizen(std::int32_t id, CitizenView& view)
{
    // The caller's view is reset before the lookup, so a reused view keeps nothing of the previous
    // citizen when the identifier is unknown.
    view = CitizenView{};
    Citizen* citizen = ObjectById<Citizen>(id);
    if (!citizen)
        return false;
    view.present = true;
    view.name = citizen->citName;
    view.typeKey = citizen->TypeKey();
    // A citizen may have no type; the clip then stays empty and the rest of the view is still
    // filled.
    if (const CitizenType* type = citizen->Type())
        view.typeClip = type->clipName;
    view.gangMember = citizen->IsSpecialType();
    view.largeAvatar = citizen->GetPicture(0);
    view.moodBand = citizen->MoodLevel();
    // The age is held in the citizen's first general scenario value, not in a field of its own.
    view.age = citizen->scenarioValue1;
    view.gender = citizen->gender;
    view.moodWord = citizen->MoodWord();
    view.ability = citizen->ability;
    view.levelTitle = citizen->LevelTitle();
    // The arm is reported twice: here by name, and below as items[1] with its picture and
    // description.
    if (const GameItem* arm = citizen->arm.Get()) {
        view.hasArm = true;
        view.armName = arm->itemName;
    }
    view.strength = citizen->strength;
    view.speed = citizen->speed;
    view.intellect = citizen->intellect;
    view.skillPoint = citizen->skillPoint;
    view.expPoint = citizen->expPoint;
    view.trust = citizen->trust;
    view.synergy = citizen->synergy;
    view.sense = citizen->sense;
    view.valueSlot2 = citizen->GetInt(kShownValueSlot);
    // The order here is the index order of view.items, so pages rely on it: 0 skill type, 1 arm, 2
    // weapon, 3 car, 4 disguise. An empty place still takes its index, so a missing weapon does
    // not move the car. Indexes 5 and 6 keep their defaults.
    GameItem* const places[] = {citizen->skillType.Get(), citizen->arm.Get(), citizen->weapon.Get(),
                                citizen->car.Get(), citizen->disguise.Get()};
    for (std::size_t i = 0; i < std::size(places); ++i)
        view.items[i] = SlotOf(places[i]);
    view.business = IdOf(citizen->buzzOwned.Get());
    return true;
}

bool ReadBusiness(std::int32_t id, BusinessView& view)
{
    view = BusinessView{};
    const BusinessInstance* instance = ObjectById<BusinessInstance>(id);
    if (!instance)
        return false;
    view.present = true;
    view.name = instance->buzzName;
    view.upkeep = instance->upkeep;
    // The shown protection is the sum of two fields of the instance: a defense of 3 and a
    // protector value of 2 show as 5.
    view.protection = instance->buzzDefense + instance->protector;
    view.level = instance->buzzLevel;
    // Name, upkeep, protection and level come from the instance, the rest from its type. Without a
    // type the function still returns true, with picture -1 and the type's numbers at 0.
    if (Business* type = instance->buzzType.Get()) {
        view.typeName = type->itemName;
        view.description = type->itemDesc;
        view.picture = type->GetPicture(0);
        view.price = type->basePrice;
        view.income = type->buzzIncome;
        view.wealth = type->buzzWealth;
        view.wealthPer = type->buzzWealthPer;
    }
    return true;
}

// The result is 0 both without a running game and for an unknown key, so callers cannot tell the
// two apart.
std::int32_t FindBusiness(std::u16string_view key)
{
    EventEngine* engine = RunningGame();
    return engine ? IdOf(engine->Items().FindBusinessInstance(key)) : 0;
}

std::int32_t FindCitizen(std::u16string_view name)
{
    EventEngine* engine = RunningGame();
    return engine ? IdOf(engine->Citizens().FindCitizen(name)) : 0;
}

std::int32_t FindItem(std::u16string_view name)
{
    EventEngine* engine = RunningGame();
    return engine ? IdOf(engine->Items().FindItem(name)) : 0;
}

// --- Talking ---

void ContactCitizen(std::int32_t id)
{
    // The lookup goes first: it finds nothing without a game, so RunningGame() is dereferenced
    // only once a citizen has been found.
    if (Citizen* citizen = ObjectById<Citizen>(id))
        RunningGame()->ContactCitizen(*citizen);
}

ReplyView Greeting(std::int32_t id)
{
    Citizen* citizen = ObjectById<Citizen>(id);
    if (!citizen)
        return {};
    EventEngine& engine = *RunningGame();
    // The contact reply is shown without a new choice, so asking for the greeting again does not
    // pick another variant here.
    if (Reply* contact = engine.Contacts().FindReply(citizen))
        return ViewOf(contact);
    // Choose() must come before ViewOf, which reads only the variant already chosen.
    if (Reply* own = engine.Scenario().FindReply(citizen->TypeKey())) {
        own->Choose();
        return ViewOf(own);
    }
    // This last source is whatever reply is current, so it fits the citizen only if ContactCitizen
    // ran just before.
    return ViewOf(engine.CurrentReply());
}

ReplyView IdleWords(std::int32_t id)
{
    Citizen* citizen = ObjectById<Citizen>(id);
    if (!citizen)
        return {};
    EventEngine& engine = *RunningGame();
    // The event has to run before the current reply is read, because its script may set that
    // reply.
    engine.RunCitizenEvent(*citizen, kCitIdle);
    if (Reply* current = engine.CurrentReply())
        return ViewOf(current);
    // No variant is chosen here, so a reply without one gives an empty view. For a type key "abc"
    // the name looked up is "abc_idle".
    return ViewOf(engine.Scenario().FindReply(citizen->TypeKey() + u"_idle"));
}

ReplyView CurrentReply()
{
    EventEngine* engine = RunningGame();
    return engine ? ViewOf(engine->CurrentReply()) : ReplyView{};
}

// Only decides and changes nothing in the game; RunGift does the giving with the path returned
// here.
GiftPlan PlanGift(std::int32_t citizenId, std::int32_t itemId)
{
    const Citizen* citizen = ObjectById<Citizen>(citizenId);
    const GameItem* item = ObjectById<GameItem>(itemId);
    GiftPlan plan;
    if (!citizen || !item)
        return plan;
    const std::u16string& category = citizen->CategoryKey();
    const bool gang = category == u"*hgang";
    // Item types are compared ignoring case, while the citizen's category and ability below must
    // match exactly.
    const auto major = [item](std::u16string_view type) { return EqualsNoCase(item->majorType, type); };
    const auto minor = [item](std::u16string_view type) { return EqualsNoCase(item->minorType, type); };
    // Tested in this order; a later match replaces an earlier one, so the police take anything.
    struct Rule
    {
        bool matches;
        std::u16string_view activity;
    };
    // All conditions are evaluated while the array is built. The paths are views of string
    // literals, so they stay valid; the plan takes its own copy.
    const Rule rules[] = {
        {gang && major(u"gun"), u"hgang_GiveGun>Gve Gun"},
        {gang && major(u"car"), u"hgang_GiveCar>Give Car"},
        {gang && minor(u"weapon"), u"hgang_GiveWeapon>Give Weapon"},
        {citizen->ability == u"Demolition" && minor(u"explosive"), u"hgang_GiveExplosive>Give Explosive"},
        {gang && minor(u"drug"), u"hgang_TakeDrug>Give Drug"},
        {gang && minor(u"liquor"), u"hgang_TakeDrug>Give Alcohol"},
        {category == u"pol", u"pol_Bribe>Bribe Him"},
    };
    // There is no break, so the last match wins. A gang member offered an item of major type "gun"
    // and minor type "weapon" matches the first and third rules, and the plan ends with the
    // GiveWeapon path.
    for (const Rule& rule : rules)
        if (rule.matches)
            plan.activityPath = rule.activity;
    // The major type is filled only for an accepted gift, so a refused one leaves both strings
    // empty.
    if (!plan.activityPath.empty())
        plan.majorType = item->majorType;
    return plan;
}

bool RunGift(std::u16string_view activityPath, std::int32_t itemId)
{
    GameItem* item = ObjectById<GameItem>(itemId);
    // A missing item ends the test before the game is touched. Otherwise the result is that of the
    // activity run.
    return item && RunningGame()->RunActivityByName(activityPath, item);
}

// --- Activity groups ---

GroupView ReadGroup(std::u16string_view key)
{
    GroupView view;
    EventEngine* engine = RunningGame();
    // A missing game and an unknown key both end as a null group, which leaves the default view.
    const ActivityGroup* group = engine ? engine->Scenario().FindActivityGroup(key) : nullptr;
    if (!group)
        return view;
    view.present = true;
    view.key = group->key;
    // The group's scenario integer is its table mode, its name and description the table's
    // two captions.
    view.tableMode = group->scenarioValue;
    view.caption = group->name;
    view.caption2 = group->description;
    return view;
}

std::u16string TypeGroupKey(std::int32_t id)
{
    const Citizen* citizen = ObjectById<Citizen>(id);
    const CitizenType* type = citizen ? citizen->Type() : nullptr;
    // Each link may be missing: the citizen, its type, or the type's group. All three cases give
    // an empty key.
    return type && type->activityGroup ? type->activityGroup->key : std::u16string();
}

std::vector<ActivityRowView> GroupRows(std::u16string_view key)
{
    std::vector<ActivityRowView> rows;
    EventEngine* engine = RunningGame();
    const ActivityGroup* group = engine ? engine->Scenario().FindActivityGroup(key) : nullptr;
    if (!group)
        return rows;
    // Hidden activities are listed too, with visible set to false, so the caller must filter them.
    // The engine is not null here, since a group was found through it.
    for (const auto& activity : group->activities) {
        ActivityRowView row;
        row.activity = IdOf(activity.get());
        row.kind = activity->kind;
        row.actId = activity->actID;
        row.name = activity->actName;
        row.tooltip = activity->description;
        // IsVisible runs the activity's script, so it must come before the current reply is read
        // below. The other way round, a row would carry the reply left by the row before it.
        row.visible = activity->IsVisible(*engine);
        row.reply = ViewOf(engine->CurrentReply());
        rows.push_back(std::move(row));
    }
    return rows;
}

ActivityView ReadActivity(std::int32_t id)
{
    ActivityView view;
    const Activity* activity = ObjectById<Activity>(id);
    if (!activity)
        return view;
    view.present = true;
    view.kind = activity->kind;
    view.actId = activity->actID;
    view.name = activity->actName;
    // The subgroup is optional; an empty key tells the page that the activity leads to no further
    // group.
    if (activity->subGroup)
        view.subGroupKey = activity->subGroup->key;
    return view;
}

bool ActivityEnabled(std::int32_t id)
{
    Activity* activity = ObjectById<Activity>(id);
    // Asking runs a script, so this is more than a plain read. An unknown identifier counts as not
    // enabled.
    return activity && activity->IsEnabled(*RunningGame());
}

int StartActivity(std::int32_t id)
{
    Activity* activity = ObjectById<Activity>(id);
    // An unknown identifier gives -1, the same result the header names for an activity without a
    // script.
    return activity ? RunningGame()->RunActivityEvent(*activity, kActRun) : -1;
}

ReplyView ChooseActivityReply(std::int32_t id)
{
    Activity* activity = ObjectById<Activity>(id);
    // Each call makes a new choice, so the text may differ between calls; keep the returned view
    // if the same words are needed again.
    return activity ? ViewOf(activity->ChooseReply()) : ReplyView{};
}

// --- The transaction table ---

namespace {

// Null without a running game, which the functions below each test for. The table belongs to the
// engine, so it is fetched anew on each call and not kept across a change of game.
TransTable* Table()
{
    EventEngine* engine = RunningGame();
    return engine ? &engine->GetTransTable() : nullptr;
}

} // namespace

int TableMode()
{
    const TransTable* table = Table();
    // Without a game the page still gets a valid mode, the one a table starts with.
    return table ? table->Mode() : TransTable::kInitialMode;
}

void SetTableMode(int mode)
{
    if (TransTable* table = Table())
        table->SetMode(mode);
}

std::u16string TableCaption()
{
    const TransTable* table = Table();
    return table ? table->Caption() : std::u16string();
}

std::u16string TableCaption2()
{
    const TransTable* table = Table();
    return table ? table->Caption2() : std::u16string();
}

void SetTableCaption(std::u16string_view caption, std::optional<std::u16string_view> caption2)
{
    if (TransTable* table = Table())
        table->SetCaption(caption, caption2);
}

std::vector<TableEntryView> TableEntries(int number)
{
    std::vector<TableEntryView> entries;
    const TransTable* table = Table();
    if (!table)
        return entries;
    // The entries are copied in table order, so a position in the result is the index that
    // RemoveTableCount takes.
    for (const TransEntry& entry : table->Entries(number))
        entries.push_back({entry.key, entry.text, entry.count});
    return entries;
}

void AddTableItem(std::u16string_view key, std::u16string_view text, int column, int count)
{
    if (TransTable* table = Table())
        table->AddItem(key, text, column, count);
}

void RemoveTableCount(int number, int index, int amount)
{
    if (TransTable* table = Table())
        table->RemoveCount(number, index, amount);
}

void ClearTables()
{
    if (TransTable* table = Table())
        table->ClearTables();
}

void SetTableSelectMode(bool on)
{
    if (TransTable* table = Table())
        table->SetSelectMode(on);
}

int TableEntryPicture(std::u16string_view key, std::u16string_view text)
{
    EventEngine* engine = RunningGame();
    if (!engine)
        return -1;
    // An item that exists but has no picture 1 does not end the search; the key is then tried as a
    // citizen's name.
    if (GameItem* item = engine->Items().FindItem(key); item && item->GetPicture(1) >= 0)
        return item->GetPicture(1);
    if (Citizen* citizen = engine->Citizens().FindCitizen(key); citizen && citizen->GetPicture(1) >= 0)
        return citizen->GetPicture(1);
    // Only this step uses the text instead of the key. The business type's picture is returned
    // unchecked, as -1 already means "none".
    if (Citizen* owner = engine->Citizens().FindCitizen(text))
        if (BusinessInstance* business = owner->buzzOwned.Get())
            if (Business* type = business->buzzType.Get())
                return type->GetPicture(1);
    return -1;
}

} // namespace gameworld
