// The script game API's 83 host calls, in registration order, and their shared argument handling.
#include "world/KVGameAPI.h"

#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "core/Timer.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "script/Streams.h"
#include "script/VirtualMachine.h"
#include "world/EventEngine.h"
#include "world/GameHost.h"
#include "world/GangWar.h"
#include "world/NewsQueue.h"
#include "world/TransTable.h"

using vesk::APIContext;
using vesk::ValueType;

namespace KVGameAPI {
namespace {

// A sub-array made by "CreateArray" holds at most this many slots: a script's absurd count gets a
// clear error instead of an allocation that ends the program.
constexpr std::int32_t kMaxArraySlots = 1 << 16;

// Writes to the script console when there is one; without it the line is dropped, so callers need
// no check of their own.
void ConsoleLine(std::string_view text)
{
    if (vesk::ConsoleStream* console = vesk::GetConsoleStream())
        console->WriteLine(text);
}

std::string ToCodePage(std::u16string_view text)
{
    return platform::Utf16ToCodePage(text);
}

// Goes through the code page because the key is a byte string, while the script's text arrives as
// UTF-16.
bool EqualsIgnoringCase(std::u16string_view a, std::string_view b)
{
    return platform::EqualsNoCase(ToCodePage(a), b);
}

// The script page identifiers (compared exactly) and what each opens or closes.
enum class PageCall
{
    Host, // the host opens or closes the page of that identifier
    GangWarRequest,
    GangWarClose,
};

struct PageId
{
    std::u16string_view id;
    PageCall call;
};

// The array sizes here and in kHidePages must match their entries. A larger size would still
// compile and leave entries with an empty identifier, which a call without a text argument would
// then match, since TextArg gives an empty text for it.
constexpr std::array<PageId, 10> kShowPages{{
    {u"directory", PageCall::Host},
    {u"contact", PageCall::Host},
    {u"inventory", PageCall::Host},
    {u"buzz_info", PageCall::Host},
    {u"cit_info", PageCall::Host},
    {u"task_list", PageCall::Host},
    {u"act_panel", PageCall::Host},  // laid over the screen
    {u"quest_list", PageCall::Host}, // shown modally at the next frame
    {u"card_game", PageCall::Host},
    {u"gangwar", PageCall::GangWarRequest}, // opens at the engine's next request check
}};

// Not the same set as kShowPages: talk_screen and trans_table can only be closed by scripts, while
// task_list, quest_list and card_game can only be opened.
constexpr std::array<PageId, 9> kHidePages{{
    {u"directory", PageCall::Host},
    {u"contact", PageCall::Host},
    {u"inventory", PageCall::Host},
    {u"buzz_info", PageCall::Host},
    {u"cit_info", PageCall::Host},
    {u"act_panel", PageCall::Host},
    {u"gangwar", PageCall::GangWarClose},
    {u"talk_screen", PageCall::Host},
    {u"trans_table", PageCall::Host},
}};

// The comparison is exact, so "Inventory" does not find "inventory". The pointer goes into the
// caller's table, which for both page tables lasts as long as the program.
template <std::size_t N> const PageId* FindPage(const std::array<PageId, N>& table, std::u16string_view id)
{
    for (const PageId& page : table)
        if (page.id == id)
            return &page;
    return nullptr;
}

// Marked noreturn so that ShowUI and HideUI can use the page pointer right after their check.
[[noreturn]] void ThrowInvalidPage(std::u16string_view id)
{
    throw Exception(u"Invalid page identifier", u"KVGameAPI",
                    FormatParams("Page identifier: \"%s\"", platform::Utf16ToUtf8(id).c_str()), __LINE__,
                    "game");
}

// The end-of-game codes by the names scripts give them; any other name is 0.
std::int32_t EndOfGameFromName(std::u16string_view name)
{
    struct Entry
    {
        std::u16string_view name;
        std::int32_t code;
    };
    static constexpr Entry kCodes[] = {
        {u"WIN_KILL_KORVANE", kWinKillKorvane},       {u"WIN_BUY_BUSINESS", kWinBuyBusiness},
        {u"WIN_MAX_WEALTH", kWinMaxWealth},           {u"LOSE_DEAD", kLoseDead},
        {u"LOSE_POLICE_CAPTURE", kLosePoliceCapture},
    };
    for (const Entry& e : kCodes)
        if (e.name == name)
            return e.code;
    // EndGame takes this value as nothing to set, so a misspelled name leaves the game running.
    return kGameGoesOn;
}

// "SetState" and "SetGlobalState": the value's tag decides what the slot holds.
void StoreSlot(StateArray& slots, std::int32_t slot, const APIContext& c, std::int32_t valueArg)
{
    // The tag is read here and not hidden behind IntArg, because the slot keeps the argument's own
    // type: a float stays a float, a text is stored as UTF-16, and the rest goes in as an integer.
    // GetState and GetGlobalState later choose their result by that slot type.
    const ValueType tag = c.GetArgType(valueArg);
    if (vesk::IsFloatTag(tag))
        slots.SetFloat(slot, c.GetArgFloat(valueArg));
    else if (tag == ValueType::STR || tag == ValueType::REF)
        slots.SetString(slot, platform::CodePageToUtf16(c.GetArgString(valueArg)));
    else
        slots.SetInt(slot, c.GetArgInt(valueArg));
}

// The first inventory entry of the item, none when the player has none.
const InventoryEntry* FindEntry(const Player& player, const GameItem* item)
{
    // Entries are compared by object, not by name. The pointer found belongs to the player's
    // inventory, so callers should finish with it before they change the inventory.
    for (std::int32_t i = 0; i < player.InventoryCount(); ++i) {
        const InventoryEntry* entry = player.InventoryAt(i);
        if (entry && entry->item.Get() == item)
            return entry;
    }
    return nullptr;
}

// Text of a game object's key for matching: an empty wanted key matches everything.
bool KeyMatches(std::u16string_view wanted, std::u16string_view actual)
{
    return wanted.empty() || wanted == actual;
}

} // namespace

// --- GameAPI: the one validation boundary ---------------------------------------------------------

// A text where a number or an identifier belongs reads as 0: its word is a block handle, and taken
// as an identifier it would name some unrelated object.
std::int32_t GameAPI::IntArg(const APIContext& c, std::int32_t i)
{
    if (IsTextArg(c, i))
        return 0;
    // The tag has to be checked before the word is used: a float's word is its bit pattern, and
    // 1.0 read as an integer would give 1065353216.
    if (vesk::IsFloatTag(c.GetArgType(i)))
        return vesk::FloatToInt(c.GetArgFloat(i));
    return c.GetArgInt(i);
}

float GameAPI::FloatArg(const APIContext& c, std::int32_t i)
{
    if (IsTextArg(c, i))
        return 0.0f;
    // The tag goes along with the word so that an integer's value is told apart from a float's bit
    // pattern.
    return vesk::ValueAsFloat(c.GetArgWord(i), c.GetArgType(i));
}

bool GameAPI::BoolArg(const APIContext& c, std::int32_t i)
{
    if (IsTextArg(c, i))
        return false;
    // A float is tested as a number: -0.0 has a non-zero word yet counts as false, and 0.5 counts
    // as true, which a conversion to integer first could lose.
    if (vesk::IsFloatTag(c.GetArgType(i)))
        return c.GetArgFloat(i) != 0.0f;
    return c.GetArgWord(i) != 0;
}

bool GameAPI::IsTextArg(const APIContext& c, std::int32_t i)
{
    const ValueType tag = c.GetArgType(i);
    // The index test keeps an argument the script did not pass from counting as text; TextArg then
    // gives an empty text for it.
    return i >= 0 && i < c.GetArgCount() && (tag == ValueType::STR || tag == ValueType::REF);
}

std::u16string GameAPI::TextArg(const APIContext& c, std::int32_t i)
{
    return IsTextArg(c, i) ? c.GetArgStringW(i) : std::u16string();
}

// Keeps a missing argument apart from an empty text, which TextArg cannot do; SetTTCaption passes
// that difference on.
std::optional<std::u16string> GameAPI::OptionalTextArg(const APIContext& c, std::int32_t i)
{
    if (!IsTextArg(c, i))
        return std::nullopt;
    return c.GetArgStringW(i);
}

PersistState* GameAPI::ObjectArg(const APIContext& c, std::int32_t i) const
{
    // Before a game is built there is no object to name.
    if (!Engine().HasGame())
        return nullptr;
    // The reverse of ReturnId: the script's number is an object's identifier. Callers check the
    // result for null and then leave their work undone.
    return Engine().States().Get(IntArg(c, i));
}

void GameAPI::ReturnId(APIContext& c, const PersistState* object)
{
    c.ReturnUInt(static_cast<std::uint32_t>(PersistState::IdOf(object)));
}

// --- The calls ------------------------------------------------------------------------------------

#define KV_GAME_API(Name) VESK_DECLARE_API_CALL(GameAPI, "KVGameAPI::", Name);

// The list in registration order: compiled scripts import the calls by name, but the order is the
// one the game has always registered them in.
// clang-format off
#define KV_GAME_API_LIST(X)                                                                                    \
    X(DOut) X(ToInt) X(ToFlt) X(IsSuccess) X(Random) X(GetStr) X(SetState) X(GetState)                         \
    X(CreateArray) X(SetGlobalState) X(GetGlobalState) X(GetProperty) X(SetProperty) X(Return)                 \
    X(Reply) X(GetTurn) X(ShowUI) X(UpdateUI) X(HideUI) X(SetTTCaption) X(SetDirectoryFilter)                  \
    X(AddDirectory) X(ClearDirectory) X(GetCurCitizen) X(GetAdvisor) X(BeginCitizen) X(NextCitizen)            \
    X(GetCitizen) X(GetCitType) X(GetActivity) X(GetCurActivity) X(GetActivityType) X(JoinActivity)            \
    X(RemoveActor) X(GetActor) X(AddActivityParam) X(GetActivityParam) X(GetTableItem)                         \
    X(GetTableItemCount) X(AddReplyParam) X(ModulateMood) X(SetMood) X(ChangeCitType)                          \
    X(ChangeCitCategory) X(GetPlayer) X(AddItemToInv) X(GetItemFromInv) X(IterateInvItem)                      \
    X(RemoveItemFromInv) X(GetItem) X(GetWealthItem) X(IterateItem) X(GoToParent) X(CreateNewEvent)            \
    X(AddEventParam) X(GetEventParam) X(GetBusiness) X(GetBuzzType) X(AddContact) X(ShowInvItem)               \
    X(ClearInvItems) X(RemoveContact) X(AddCitExp) X(SelectCitizen) X(CountCitizen) X(SelectItem)              \
    X(AddNewspaper) X(GWSetInfo) X(GWGetInfo) X(GWEnableSwitch) X(GWPrintLog) X(GWGetAttacker)                 \
    X(GWAddToQueue) X(GWGetFromQueue) X(GWMoveAttacker) X(GWDecreaseHealth) X(GWSetState)                      \
    X(GWEndGangWar) X(GetDifficulty) X(GetCurItem) X(EndGame) X(KillCitizen) X(GetGameInfo)
// clang-format on

KV_GAME_API_LIST(KV_GAME_API)

// --- Basic calls ---

void DOut::Call(APIContext& c)
{
    // The text is fetched only while script tracing is on; an argument that is no text prints
    // nothing even then.
    if (Engine().ScriptTrace() && IsTextArg(c, 0))
        ConsoleLine(c.GetArgString(0));
}

void ToInt::Call(APIContext& c)
{
    c.ReturnInt(vesk::FloatToInt(FloatArg(c, 0)));
}

void ToFlt::Call(APIContext& c)
{
    // IntArg comes first, so a float argument loses its fraction before it is converted back.
    c.ReturnFloat(static_cast<float>(IntArg(c, 0)));
}

void IsSuccess::Call(APIContext& c)
{
    const std::int32_t boost = IntArg(c, 0);
    // A negative chance becomes 0, so the range given to RandomRange never runs backwards. The
    // draw succeeds when it falls below boost, so raising boost improves the odds and raising
    // chance worsens them.
    const std::int32_t chance = std::max(IntArg(c, 1), 0);
    if (Engine().ScriptTrace())
        ConsoleLine(platform::Format("Betting --> boost: %d, chance: %d", boost, chance));
    c.ReturnBool(RandomRange(0, chance) < boost);
}

void Random::Call(APIContext& c)
{
    c.ReturnInt(RandomRange(IntArg(c, 0), IntArg(c, 1)));
}

void GetStr::Call(APIContext& c)
{
    c.ReturnStringW(StringTable::Instance().Get(IntArg(c, 0)));
}

// --- Slots, properties and results ---

void SetState::Call(APIContext& c)
{
    if (PersistState* object = ObjectArg(c, 0))
        StoreSlot(*object, IntArg(c, 1), c, 2);
}

void GetState::Call(APIContext& c)
{
    PersistState* object = ObjectArg(c, 0);
    // Without an object no result is set at all, unlike a slot of an unlisted type, which gives 0
    // below.
    if (!object)
        return;
    const std::int32_t slot = IntArg(c, 1);
    switch (object->GetType(slot)) {
    case kSlotInt:
        c.ReturnInt(object->GetInt(slot));
        break;
    case kSlotFloat:
        c.ReturnFloat(object->GetFloat(slot));
        break;
    case kSlotText: {
        // The slot may hold no string object; the script then gets an empty text and the null
        // pointer is not followed.
        const std::u16string* text = object->GetString(slot);
        c.ReturnStringW(text ? std::u16string_view(*text) : std::u16string_view());
        break;
    }
    case kSlotRef:
        // A reference is handed out as an object identifier, the same form ReturnId gives, so the
        // script can pass it straight to another call.
        c.ReturnUInt(static_cast<std::uint32_t>(object->GetRef(slot)));
        break;
    default:
        c.ReturnInt(0);
        break;
    }
}

void CreateArray::Call(APIContext& c)
{
    PersistState* object = ObjectArg(c, 0);
    if (!object)
        return;
    const std::int32_t slot = IntArg(c, 1);
    const std::int32_t count = IntArg(c, 2);
    object->GetType(slot); // a bad slot throws before anything is made
    // The limit itself is allowed: 65536 slots pass and 65537 throw.
    if (count > kMaxArraySlots)
        KORV_THROW(u"Invalid array size", u"KVGameAPI",
                   FormatParams("Requested Slots: %d<br>Maximum: %d", count, kMaxArraySlots));
    // Held by a unique_ptr until the slot refers to it, so an exception from Register or SetRef
    // still frees the memory. Registering comes before Id() is read, because the slot stores only
    // that identifier.
    auto array = std::make_unique<PersistState>(count);
    Engine().States().Register(*array);
    object->SetRef(slot, array->Id());
    array.release(); // the slot owns it now and deletes it through the state manager
}

void SetGlobalState::Call(APIContext& c)
{
    // The engine itself holds the global slots, so there is no object argument, and the slot and
    // value sit one position lower than in SetState.
    StoreSlot(Engine(), IntArg(c, 0), c, 1);
}

void GetGlobalState::Call(APIContext& c)
{
    EventEngine& engine = Engine();
    const std::int32_t slot = IntArg(c, 0);
    switch (engine.GetType(slot)) {
    case kSlotInt:
        c.ReturnInt(engine.GetInt(slot));
        break;
    case kSlotFloat:
        c.ReturnFloat(engine.GetFloat(slot));
        break;
    case kSlotText: {
        const std::u16string* text = engine.GetString(slot);
        c.ReturnStringW(text ? std::u16string_view(*text) : std::u16string_view());
        break;
    }
    default:
        break;
    }
}

void GetProperty::Call(APIContext& c)
{
    PersistState* object = ObjectArg(c, 0);
    if (!object)
        return;
    const std::u16string name = TextArg(c, 1);
    switch (object->GetPropertyType(name)) {
    case kPropInt:
        c.ReturnInt(object->GetPropertyInt(name));
        break;
    case kPropFloat:
        c.ReturnFloat(object->GetPropertyFloat(name));
        break;
    case kPropText:
        c.ReturnStringW(object->GetPropertyString(name));
        break;
    // Booleans and references are both read through the integer getter; only the type of the
    // result differs.
    case kPropBool:
        c.ReturnBool(object->GetPropertyInt(name) != 0);
        break;
    case kPropRef:
        c.ReturnUInt(static_cast<std::uint32_t>(object->GetPropertyInt(name)));
        break;
    }
}

void SetProperty::Call(APIContext& c)
{
    PersistState* object = ObjectArg(c, 0);
    if (!object)
        return;
    const std::u16string name = TextArg(c, 1);
    switch (object->GetPropertyType(name)) {
    case kPropFloat:
        object->SetPropertyFloat(name, FloatArg(c, 2));
        break;
    case kPropText:
        object->SetPropertyString(name, TextArg(c, 2));
        break;
    case kPropBool:
        object->SetPropertyBool(name, BoolArg(c, 2));
        break;
    case kPropRef:
        // IntArg turns a text into 0, so a string handle can never be stored as an object's
        // identifier.
        object->SetPropertyRef(name, IntArg(c, 2));
        break;
    // Integer properties end here together with every type not listed above.
    default:
        object->SetPropertyInt(name, IntArg(c, 2));
        break;
    }
}

void Return::Call(APIContext& c)
{
    // This is not the call's own result: nothing goes back to the script, and any true value is
    // stored in the engine's slot as exactly 1.
    Engine().SetInt(EventEngine::kResultSlot, BoolArg(c, 0) ? 1 : 0);
}

// Inside this namespace the name Reply means this call, so code that wants the game's class writes
// ::Reply. An empty or missing name clears the current reply without asking the scenario.
void Reply::Call(APIContext& c)
{
    const std::u16string name = TextArg(c, 0);
    Engine().SetCurrentReply(name.empty() ? nullptr : Engine().Scenario().FindReply(name));
}

void GetTurn::Call(APIContext& c)
{
    c.ReturnInt(Engine().Day());
}

// --- Pages ---

void ShowUI::Call(APIContext& c)
{
    const std::u16string id = TextArg(c, 0);
    const PageId* page = FindPage(kShowPages, id);
    if (!page)
        ThrowInvalidPage(id);
    // Only a request is recorded, so the calling script runs on before the war opens, and this
    // identifier never reaches the host's ShowPage.
    if (page->call == PageCall::GangWarRequest) {
        Engine().SetGangWarRequest(1);
        return;
    }
    // A listed page can still be refused by the host; the script then gets the same error as for
    // an unknown one.
    if (!Engine().Host().ShowPage(id, IntArg(c, 1)))
        ThrowInvalidPage(id);
}

void UpdateUI::Call(APIContext&)
{
    Engine().Host().RefreshShown();
}

void HideUI::Call(APIContext& c)
{
    const std::u16string id = TextArg(c, 0);
    const PageId* page = FindPage(kHidePages, id);
    if (!page)
        ThrowInvalidPage(id);
    if (page->call == PageCall::GangWarClose) {
        // With a host that has no gang war there is nothing to close, and the call ends without an
        // error.
        if (GangWar* war = Engine().Host().GetGangWar())
            war->Open(false);
        return;
    }
    if (!Engine().Host().HidePage(id))
        ThrowInvalidPage(id);
}

void SetTTCaption::Call(APIContext& c)
{
    TransTable& table = Engine().GetTransTable();
    table.SetMode(IntArg(c, 0));
    // With one argument only the mode changes. A missing third argument is passed on as absent,
    // not as an empty text.
    if (c.GetArgCount() >= 2)
        table.SetCaption(TextArg(c, 1), OptionalTextArg(c, 2));
}

void SetDirectoryFilter::Call(APIContext& c)
{
    Engine().Host().SetDirectoryFilter(TextArg(c, 0), BoolArg(c, 1));
}

void AddDirectory::Call(APIContext& c)
{
    if (Citizen* citizen = ArgAs<Citizen>(c, 0))
        Engine().Host().AddToDirectory(*citizen);
}

void ClearDirectory::Call(APIContext&)
{
    Engine().Host().ClearDirectory();
}

// --- Citizens ---

void GetCurCitizen::Call(APIContext& c)
{
    ReturnId(c, Engine().CurrentCitizen());
}

void GetAdvisor::Call(APIContext& c)
{
    CitizenList& citizens = Engine().Citizens();
    // The citizen list has one filter and one position, shared by this call, SelectCitizen,
    // BeginCitizen and NextCitizen. A script that calls this or SelectCitizen inside its own
    // NextCitizen loop has to start that loop again with BeginCitizen.
    citizens.SetFilter(citizens.FindType(u"adv"));
    citizens.Begin(true);
    ReturnId(c, citizens.Next(true));
}

void BeginCitizen::Call(APIContext& c)
{
    CitizenList& citizens = Engine().Citizens();
    citizens.SetFilter(citizens.FindType(TextArg(c, 0)));
    citizens.Begin(BoolArg(c, 1));
}

void NextCitizen::Call(APIContext& c)
{
    ReturnId(c, Engine().Citizens().Next(BoolArg(c, 0)));
}

void GetCitizen::Call(APIContext& c)
{
    ReturnId(c, Engine().Citizens().FindCitizen(TextArg(c, 0)));
}

void GetCitType::Call(APIContext& c)
{
    // A text result: without a citizen the script still gets a text, the empty one.
    const Citizen* citizen = ArgAs<Citizen>(c, 0);
    c.ReturnStringW(citizen ? std::u16string_view(citizen->TypeKey()) : std::u16string_view());
}

// --- Activities ---

void GetActivity::Call(APIContext& c)
{
    const PersistState* object = ObjectArg(c, 0);
    // Looks up the activity instance that belongs to the object, where GetCurActivity takes the
    // engine's current one and GetActivityType goes from an instance to its activity.
    ReturnId(c, object ? Engine().FindActInstanceOf(object) : nullptr);
}

void GetCurActivity::Call(APIContext& c)
{
    ReturnId(c, Engine().CurrentActInstance());
}

void GetActivityType::Call(APIContext& c)
{
    const ActInstance* instance = ArgAs<ActInstance>(c, 0);
    ReturnId(c, instance ? instance->GetActivity() : nullptr);
}

void JoinActivity::Call(APIContext& c)
{
    ActInstance* instance = ArgAs<ActInstance>(c, 0);
    Citizen* citizen = ArgAs<Citizen>(c, 1);
    // When the activity is full the citizen is left out, and the script gets no result that would
    // tell it so.
    if (instance && citizen && instance->ActorCount() < ActInstance::kMaxActors)
        instance->AddActor(citizen);
}

void RemoveActor::Call(APIContext& c)
{
    ActInstance* instance = ArgAs<ActInstance>(c, 0);
    const Citizen* citizen = ArgAs<Citizen>(c, 1);
    if (!instance || !citizen)
        return;
    instance->RemoveActor(citizen);
    // An instance left without a leader is taken out of the engine, so the pointer must not be
    // used after this call. While a leader remains, the activity goes on with the other actors.
    if (!instance->Leader())
        Engine().RemoveActInstance(instance->Id());
}

void GetActor::Call(APIContext& c)
{
    const ActInstance* instance = ArgAs<ActInstance>(c, 0);
    const std::int32_t slot = IntArg(c, 1);
    // Checked before Actor is called, so that a script's slot number cannot reach outside the
    // actor slots.
    const bool inside = slot >= 0 && slot < ActInstance::kMaxActors;
    ReturnId(c, instance && inside ? instance->Actor(slot) : nullptr);
}

void AddActivityParam::Call(APIContext& c)
{
    Engine().AddActivityParam(IntArg(c, 0), IntArg(c, 1));
}

void GetActivityParam::Call(APIContext& c)
{
    const ActInstance* instance = ArgAs<ActInstance>(c, 0);
    const std::int32_t value = instance ? instance->GetParam(IntArg(c, 1), IntArg(c, 2)) : 0;
    c.ReturnUInt(static_cast<std::uint32_t>(value));
}

// A table number other than 0 and 1 or a negative index is a script's mistake: refused with a
// console line that names the call. An index past the entries is an ordinary question (is there
// a second pick?) and gets the empty answer silently.
namespace {

bool TableArgsValid(const char* call, std::int32_t table, std::int32_t index)
{
    if (table >= 0 && table < TransTable::kTableCount && index >= 0)
        return true;
    ConsoleLine(platform::Format("%s: table %d, index %d refused (tables 0 and 1, indexes from 0)", call,
                                 table, index));
    return false;
}

} // namespace

void GetTableItem::Call(APIContext& c)
{
    const TransTable& table = Engine().GetTransTable();
    const std::int32_t number = IntArg(c, 0), index = IntArg(c, 1);
    const std::u16string* text = nullptr;
    // Outside select mode the arguments are not even checked, so no console line appears. Refused
    // arguments and an index past the entries give the same empty text.
    if (table.SelectMode() && TableArgsValid("GetTableItem", number, index))
        text = table.GetItemText(number, index);
    c.ReturnStringW(text ? std::u16string_view(*text) : std::u16string_view());
}

void GetTableItemCount::Call(APIContext& c)
{
    const TransTable& table = Engine().GetTransTable();
    const std::int32_t number = IntArg(c, 0), index = IntArg(c, 1);
    if (!table.SelectMode()) {
        // -1 sets the wrong mode apart from 0, which a script also gets for refused arguments.
        c.ReturnInt(-1);
        return;
    }
    c.ReturnInt(TableArgsValid("GetTableItemCount", number, index) ? table.GetItemCount(number, index) : 0);
}

// --- Citizen changes ---

void AddReplyParam::Call(APIContext& c)
{
    ::Reply* reply = Engine().CurrentReply();
    MessageText* variant = reply ? reply->GetChosen() : nullptr;
    if (!variant)
        return;
    // A number passed for the text is its decimal form rather than a string handle.
    if (IsTextArg(c, 0))
        variant->AddParam(c.GetArgStringW(0));
    else
        variant->AddParam(IntArg(c, 0));
}

void ModulateMood::Call(APIContext& c)
{
    Citizen* citizen = ArgAs<Citizen>(c, 0);
    if (!citizen)
        return;
    citizen->ChangeSynergy(FloatArg(c, 1));
    citizen->ChangeTrust(FloatArg(c, 2));
    citizen->ChangeSense(FloatArg(c, 3));
    // The host is told once, after all three values have changed, so whatever it shows in response
    // has the complete new mood.
    Engine().Host().CitizenChanged(*citizen);
}

void SetMood::Call(APIContext& c)
{
    Citizen* citizen = ArgAs<Citizen>(c, 0);
    if (!citizen)
        return;
    const float value = FloatArg(c, 2);
    // The value replaces the old one, where ModulateMood adds a change to it. The number picks the
    // field: 0 synergy, 1 trust, 2 sense; any other number changes nothing.
    switch (IntArg(c, 1)) {
    case 0:
        citizen->synergy = value;
        break;
    case 1:
        citizen->trust = value;
        break;
    case 2:
        citizen->sense = value;
        break;
    default:
        break;
    }
}

void ChangeCitType::Call(APIContext& c)
{
    Citizen* citizen = ArgAs<Citizen>(c, 0);
    if (!citizen)
        return;
    EventEngine& engine = Engine();
    // The type has to be set before the host is told, since a talk that opens again must run the
    // new type's events. The citizen's waiting contact is removed before that too.
    citizen->SetType(engine.Citizens().FindType(TextArg(c, 1)));
    engine.Contacts().Remove(citizen);
    // Nested: a shown talk screen opens the talk again, running the new type's events.
    engine.Host().CitizenTypeChanged(*citizen);
    // Cleared only after the nested events have run, so those still find the equipment the citizen
    // had before.
    citizen->arm.Set(nullptr);
    citizen->weapon.Set(nullptr);
    citizen->car.Set(nullptr);
    citizen->disguise.Set(nullptr);
}

void ChangeCitCategory::Call(APIContext& c)
{
    if (Citizen* citizen = ArgAs<Citizen>(c, 0))
        citizen->SetCategory(Engine().Citizens().FindType(TextArg(c, 1)));
}

// --- Players and items ---

void GetPlayer::Call(APIContext& c)
{
    const PlayerList& players = Engine().Players();
    const std::int32_t n = IntArg(c, 0);
    const Player* player = nullptr;
    // 0 is the human player and the others count from 1: 1 gives others[0], and with three others
    // 3 is the last valid number. Anything outside gives none.
    if (n == 0)
        player = players.GetHuman();
    else if (n > 0 && static_cast<std::size_t>(n - 1) < players.others.size())
        player = players.others[static_cast<std::size_t>(n - 1)].get();
    ReturnId(c, player);
}

void AddItemToInv::Call(APIContext& c)
{
    GameItem* item = ArgAs<GameItem>(c, 0);
    Player* player = ArgAs<Player>(c, 2);
    if (item && player)
        player->AddToInventory(item, IntArg(c, 1));
}

void GetItemFromInv::Call(APIContext& c)
{
    const GameItem* item = ArgAs<GameItem>(c, 0);
    const Player* player = ArgAs<Player>(c, 1);
    const InventoryEntry* entry = item && player ? FindEntry(*player, item) : nullptr;
    // Gives how many the player holds, not the item itself; 0 also stands for an unknown item or
    // player.
    c.ReturnInt(entry ? entry->count : 0);
}

void IterateInvItem::Call(APIContext& c)
{
    const Player* player = ArgAs<Player>(c, 1);
    const InventoryEntry* entry = player ? player->InventoryAt(IntArg(c, 0)) : nullptr;
    ReturnId(c, entry ? entry->item.Get() : nullptr);
}

void RemoveItemFromInv::Call(APIContext& c)
{
    GameItem* item = ArgAs<GameItem>(c, 0);
    Player* player = ArgAs<Player>(c, 2);
    if (!item || !player)
        return;
    const InventoryEntry* entry = FindEntry(*player, item);
    if (!entry)
        return;
    // Worked out in 64 bits, since the script's amount can be any 32-bit number. With 5 held,
    // removing 2 leaves 3, and AddToInventory gets 3 - 5 = -2; removing 5 or more leaves nothing
    // to keep, and the whole entry goes.
    const std::int64_t left = std::int64_t{entry->count} - IntArg(c, 1);
    if (left <= 0)
        player->RemoveFromInventory(item);
    else
        player->AddToInventory(item, static_cast<std::int32_t>(left - entry->count));
}

void GetItem::Call(APIContext& c)
{
    ReturnId(c, Engine().Items().FindItem(TextArg(c, 0)));
}

void GetWealthItem::Call(APIContext& c)
{
    const ItemRegistry& items = Engine().Items();
    // A text is a name, matched exactly, and a number is a position in the list that
    // LinkBusinesses sorts. The tag must be checked first, because IntArg would read a text as 0
    // and give the first item.
    if (IsTextArg(c, 0)) {
        const std::u16string name = c.GetArgStringW(0);
        for (const auto& item : items.wealthItems) {
            if (item->itemName == name) {
                ReturnId(c, item.get());
                return;
            }
        }
        ReturnId(c, nullptr);
        return;
    }
    ReturnId(c, items.GetWealthItem(IntArg(c, 0)));
}

void IterateItem::Call(APIContext& c)
{
    const auto& items = Engine().Items().items;
    const std::int32_t n = IntArg(c, 0);
    // Positions follow the list, so a script can count up from 0 until it gets none.
    ReturnId(c, n >= 0 && static_cast<std::size_t>(n) < items.size()
                    ? items[static_cast<std::size_t>(n)].get()
                    : nullptr);
}

// --- Talk screen, events, businesses, contacts and the newspaper ---

void GoToParent::Call(APIContext&)
{
    Engine().Host().GoToParent();
}

void CreateNewEvent::Call(APIContext& c)
{
    Engine().QueueEvent(TextArg(c, 0));
}

void AddEventParam::Call(APIContext& c)
{
    // Works on the pending event the engine holds as current, which the call does not name;
    // without one the parameter is dropped.
    if (PendingEvent* pending = Engine().CurrentPendingEvent())
        pending->AddParam(IntArg(c, 0));
}

void GetEventParam::Call(APIContext& c)
{
    const PendingEvent* pending = Engine().CurrentPendingEvent();
    c.ReturnUInt(static_cast<std::uint32_t>(pending ? pending->ParamAt(IntArg(c, 0)) : 0));
}

void GetBusiness::Call(APIContext& c)
{
    const Citizen* citizen = ArgAs<Citizen>(c, 0);
    ReturnId(c, citizen ? citizen->buzzOwned.Get() : nullptr);
}

void GetBuzzType::Call(APIContext& c)
{
    const BusinessInstance* instance = ArgAs<BusinessInstance>(c, 0);
    ReturnId(c, instance ? instance->buzzType.Get() : nullptr);
}

void AddContact::Call(APIContext& c)
{
    Citizen* citizen = ArgAs<Citizen>(c, 0);
    ::Reply* reply = Engine().Scenario().FindReply(TextArg(c, 1));
    if (!citizen || !reply)
        return;
    // Set before Add copies the reply, so that the contact carries the value. A target of 0 keeps
    // the one the reply already has.
    if (const std::int32_t target = IntArg(c, 2); target != 0)
        reply->targetValue = target;
    // The copy chose its variant as it was made; "AddReplyParam" now fills the contact's text.
    Engine().SetCurrentReplyAsIs(Engine().Contacts().Add(*reply, citizen));
}

void ShowInvItem::Call(APIContext& c)
{
    if (GameItem* item = ArgAs<GameItem>(c, 0))
        Engine().Host().ShowInventoryItem(*item, IntArg(c, 1));
}

void ClearInvItems::Call(APIContext&)
{
    Engine().Host().ClearInventoryItems();
}

void RemoveContact::Call(APIContext& c)
{
    if (const Citizen* citizen = ArgAs<Citizen>(c, 0))
        Engine().Contacts().Remove(citizen);
}

void AddCitExp::Call(APIContext& c)
{
    Citizen* citizen = ArgAs<Citizen>(c, 0);
    c.ReturnBool(citizen ? citizen->AddExperience(FloatArg(c, 1)) : false);
}

void SelectCitizen::Call(APIContext& c)
{
    CitizenList& citizens = Engine().Citizens();
    // The first argument is compared with each citizen's type, while the second becomes the list's
    // filter. One pass counts the matches, and the second draws among them with that count as its
    // range.
    const CitizenType* type = citizens.FindType(TextArg(c, 0));
    citizens.SetFilter(citizens.FindType(TextArg(c, 1)));
    std::int32_t n = 0;
    citizens.Begin(true);
    while (const Citizen* citizen = citizens.Next(true))
        if (citizen->Type() == type)
            ++n;
    if (n == 0) {
        ReturnId(c, nullptr);
        return;
    }
    // A throwaway draw, so that the next draw may give the previous result again.
    RandomRange(2147483645, 2147483646);
    const Citizen* candidate = nullptr;
    citizens.Begin(true);
    while (const Citizen* citizen = citizens.Next(true)) {
        if (citizen->Type() != type)
            continue;
        // Set before the draw, so that the last match stands when no draw gives 0: once n is above
        // 0 the call always gives a citizen.
        candidate = citizen;
        if (RandomRange(0, n) == 0)
            break;
    }
    ReturnId(c, candidate);
}

void CountCitizen::Call(APIContext& c)
{
    const std::u16string typeKey = TextArg(c, 0);
    const std::u16string categoryKey = TextArg(c, 1);
    std::int32_t n = 0;
    // Walks the citizens directly, not through the list's shared filter and position, so a script
    // can call this inside a NextCitizen loop. Two empty keys count every citizen.
    for (const auto& citizen : Engine().Citizens().Citizens())
        if (KeyMatches(typeKey, citizen->TypeKey()) && KeyMatches(categoryKey, citizen->CategoryKey()))
            ++n;
    c.ReturnInt(n);
}

void SelectItem::Call(APIContext& c)
{
    const std::u16string major = TextArg(c, 0);
    const std::u16string minor = TextArg(c, 1);
    const auto& items = Engine().Items().items;
    // One test serves both passes, because n must count exactly the items the draws run over. An
    // empty major or minor key leaves that part open.
    auto matches = [&](const GameItem& item) {
        return KeyMatches(major, item.majorType) && KeyMatches(minor, item.minorType);
    };
    std::int32_t n = 0;
    for (const auto& item : items)
        if (matches(*item))
            ++n;
    const GameItem* candidate = nullptr;
    for (const auto& item : items) {
        if (!matches(*item))
            continue;
        // As in SelectCitizen, the last match stands when no draw gives 0; without a match the
        // candidate stays null and the script gets none.
        candidate = item.get();
        if (RandomRange(0, n) == 0)
            break;
    }
    ReturnId(c, candidate);
}

void AddNewspaper::Call(APIContext& c)
{
    EventEngine& engine = Engine();
    const PersistState* subject = ObjectArg(c, 0);
    // The reply stops being current even when queuing it fails (a reply without variants).
    ::Reply* reply = engine.CurrentReply();
    engine.SetCurrentReply(nullptr);
    if (reply)
        engine.GetNewsQueue().AddNews(*reply, IntArg(c, 1), PersistState::IdOf(subject));
}

// --- Gang war (side true: the player's) ---

namespace {

// The host may have no gang war, so each caller below checks the pointer and then leaves the war
// untouched.
GangWar* War(const EventEngine& engine)
{
    return engine.Host().GetGangWar();
}

} // namespace

void GWSetInfo::Call(APIContext& c)
{
    GangWar* war = War(Engine());
    // Only the exact key "Korvane" has an effect; with another key the call ends without an error.
    if (war && TextArg(c, 1) == u"Korvane")
        war->SetLeader(BoolArg(c, 0), ArgAs<Citizen>(c, 2));
}

void GWGetInfo::Call(APIContext& c)
{
    const GangWar* war = War(Engine());
    if (!war)
        return;
    const AttackerInfoValues& info = war->Info(BoolArg(c, 0));
    // The answers come from the information panel's values, not from the citizen or the weapon
    // themselves. Keys are matched exactly, and an unknown one sets no result.
    const std::u16string key = TextArg(c, 1);
    if (key == u"Attacker")
        ReturnId(c, info.citizen.Get());
    else if (key == u"Weapon")
        ReturnId(c, info.weapon.Get());
    else if (key == u"ShotLeft")
        c.ReturnInt(info.shots);
    else if (key == u"Damage")
        c.ReturnInt(info.damage);
    else if (key == u"Health")
        c.ReturnInt(info.health);
}

void GWEnableSwitch::Call(APIContext& c)
{
    GangWar* war = War(Engine());
    if (!war)
        return;
    // True starts the choice for the player's side, which needs an answer later; false switches
    // the enemy at once, with no choice involved.
    if (BoolArg(c, 0))
        war->BeginPlayerSwitch();
    else
        war->SwitchEnemyTo(0);
}

void GWPrintLog::Call(APIContext& c)
{
    if (GangWar* war = War(Engine()))
        war->PrintLog(TextArg(c, 0));
}

void GWGetAttacker::Call(APIContext& c)
{
    const GangWar* war = War(Engine());
    ReturnId(c, war ? war->Info(BoolArg(c, 0)).citizen.Get() : nullptr);
}

void GWAddToQueue::Call(APIContext& c)
{
    if (GangWar* war = War(Engine()))
        war->AddToQueue(BoolArg(c, 0), ArgAs<Citizen>(c, 1));
}

void GWGetFromQueue::Call(APIContext& c)
{
    const GangWar* war = War(Engine());
    ReturnId(c, war ? war->GetFromQueue(BoolArg(c, 0), IntArg(c, 1)) : nullptr);
}

void GWMoveAttacker::Call(APIContext& c)
{
    if (GangWar* war = War(Engine()))
        war->MoveAttacker(BoolArg(c, 0), IntArg(c, 1), BoolArg(c, 2));
}

void GWDecreaseHealth::Call(APIContext& c)
{
    if (GangWar* war = War(Engine()))
        war->DecreaseHealth(BoolArg(c, 0), IntArg(c, 1));
}

void GWSetState::Call(APIContext& c)
{
    if (GangWar* war = War(Engine()))
        war->SetStateByName(TextArg(c, 0));
}

void GWEndGangWar::Call(APIContext& c)
{
    // The outcome first waits for the player's OK, so a script must not take the war as finished
    // when this call returns.
    if (GangWar* war = War(Engine()))
        war->ShowOutcome(TextArg(c, 0), IntArg(c, 1));
}

// --- Game ---

void GetDifficulty::Call(APIContext& c)
{
    c.ReturnInt(Engine().Difficulty());
}

void GetCurItem::Call(APIContext& c)
{
    ReturnId(c, Engine().CurrentItem());
}

void EndGame::Call(APIContext& c)
{
    // The first code set wins; an unknown name sets nothing.
    EventEngine& engine = Engine();
    if (engine.EndOfGame() != kGameGoesOn)
        return;
    if (const std::int32_t code = EndOfGameFromName(TextArg(c, 0)); code != kGameGoesOn)
        engine.SetEndOfGame(code);
}

void KillCitizen::Call(APIContext& c)
{
    // Nested: the citizen's "contact" and "dead" events run while the calling script waits.
    if (Citizen* citizen = ArgAs<Citizen>(c, 0))
        citizen->Kill(Engine());
}

void GetGameInfo::Call(APIContext& c)
{
    const std::u16string key = TextArg(c, 0);
    // The keys ignore case here, unlike the page and end-of-game names, and any other key gives 0.
    if (EqualsIgnoringCase(key, "tutorial"))
        c.ReturnInt(Engine().NewGameRecord().tutorial ? 1 : 0);
    else if (EqualsIgnoringCase(key, "quest"))
        ReturnId(c, Engine().QuestUnderTest()); // so that a quest's "test" can mark it
    else
        c.ReturnInt(0);
}

// --- Registration ---

void RegisterAll(EventEngine& engine)
{
    // Registration expands the same list that declares the classes, so a call added there is
    // declared and registered together and needs only its Call body written. Moving a name in the
    // list changes the order in which the virtual machine gets the calls.
    vesk::VirtualMachine& vm = engine.VM();
#define KV_GAME_API_REGISTER(Name) vm.RegisterAPI(std::make_unique<Name>(engine));
    KV_GAME_API_LIST(KV_GAME_API_REGISTER)
#undef KV_GAME_API_REGISTER
}

#undef KV_GAME_API
#undef KV_GAME_API_LIST

} // namespace KVGameAPI
