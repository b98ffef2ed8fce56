// The scenario writer: JSON records in the exact field order that the game's loaders read.
#include "tools/mkscenario/ScenarioWriter.h"

#include <cmath>
#include <set>

#include "core/RecordFile.h"
#include "platform/Text.h"

nlohmann::json ParseScenarioSource(std::istream& in)
{
    // Scenarios nest a handful of levels (act, a list of records, a record, its lists); 64 leaves
    // room and keeps the parser's recursion shallow.
    constexpr int kDeepest = 64;
    const auto depthLimit = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        // The catch below takes only parse errors, so this one leaves the parser with its own
        // message and reading stops at once.
        if (depth > kDeepest)
            throw ScenarioError("values are nested more than " + std::to_string(kDeepest) + " deep");
        // True keeps the value; false would make the parser drop it silently.
        return true;
    };
    try {
        return nlohmann::json::parse(in, depthLimit);
    } catch (const nlohmann::json::parse_error& error) {
        throw ScenarioError(error.what());
    }
}

using nlohmann::json;

namespace {

// One JSON object written as fields. Each accessor writes one field and marks its key as used;
// Finish refuses keys that no field took, so a misspelt key never passes silently.
class Record
{
public:
    Record(kfile::FileWriter& out, const json& object, std::string where)
        : out_(out), object_(object), where_(std::move(where))
    {
        if (!object_.is_object())
            Fail("", "must be an object");
    }

    // Fields go out in the order of the calls, so moving a call changes the file's layout. A key
    // the source leaves out still writes its default (0, 0.0 or an empty text), so the fields
    // after it keep their places.
    void Int(const char* key) { out_.WriteInt(IntValue(key)); }
    void Float(const char* key) { out_.WriteFloat(FloatValue(key)); }
    void Text(const char* key) { out_.WriteString(TextValue(key)); }
    // Flags that the file stores inverted: true is written as 0.
    // Stored as 0 for true; a flag the JSON leaves out takes the fallback.
    void InvertedFlag(const char* key, bool fallback = true)
    {
        // With no key given, Learned falls back to true and is stored as 0, while HiddenCitType
        // falls back to false and is stored as 1.
        out_.WriteInt(FlagValue(key, fallback) ? 0 : 1);
    }
    void Flag(const char* key) { out_.WriteInt(FlagValue(key, false) ? 1 : 0); }

    template <class WriteId> void TextId(const char* key, WriteId textId)
    {
        // A missing key writes 0 without calling textId, so it uses up no text number.
        const json* value = Find(key);
        out_.WriteInt(value ? textId(*value, Where(key)) : 0);
    }

    // A text that the file holds only behind a flag: the flag, then the text when it is set.
    void OptionalText(const char* key)
    {
        const json* value = Find(key);
        if (value && !value->is_string())
            Fail(key, "must be a text");
        // What counts is that the key is there, not what it holds: an empty text writes 1 and then
        // the empty text, while a missing key writes 0 and nothing after it.
        const bool present = value != nullptr;
        out_.WriteInt(present ? 1 : 0);
        if (present)
            out_.WriteString(platform::Utf8ToUtf16(value->get<std::string>()));
    }

    // The records of an array: its count, then each one written by the caller.
    template <class WriteOne> void Array(const char* key, WriteOne writeOne)
    {
        // Static so that the reference below has something lasting to bind to when the key is
        // missing; such an array is written as the count 0 alone.
        static const json empty = json::array();
        const json* value = Find(key);
        const json& items = value ? *value : empty;
        if (!items.is_array())
            Fail(key, "must be an array");
        out_.WriteInt(static_cast<std::int32_t>(items.size()));
        // The path handed on carries the index, as in act.items[2], so an error deep in a nested
        // record still names its exact place.
        for (std::size_t i = 0; i < items.size(); ++i)
            writeOne(items[i], Where(key) + "[" + std::to_string(i) + "]");
    }

    const json* Find(const char* key)
    {
        // The key is marked even if the object lacks it, which does no harm because Finish walks
        // only the keys the object has. Fields written outside the accessors, such as Gender and
        // questChains, must also be looked up here or Finish refuses them.
        used_.insert(key);
        const auto it = object_.find(key);
        // Null means the key is absent. A JSON null is a value like any other, so it comes back as
        // a pointer and then fails the accessors' type checks instead of taking the default.
        return it == object_.end() ? nullptr : &*it;
    }

    std::int32_t IntValue(const char* key)
    {
        const json* value = Find(key);
        if (!value)
            return 0;
        // Refuses 3.0 as well as 3.5, since both are parsed as floating-point numbers.
        if (!value->is_number_integer())
            Fail(key, "must be a whole number");
        // Read in 64 bits so that the range is checked before narrowing: 2147483648 is reported
        // instead of turning into a negative number.
        const auto number = value->get<std::int64_t>();
        if (number < INT32_MIN || number > INT32_MAX)
            Fail(key, "is out of range");
        return static_cast<std::int32_t>(number);
    }

    float FloatValue(const char* key)
    {
        const json* value = Find(key);
        if (!value)
            return 0.0f;
        // Whole numbers are accepted too, so 5 is written as 5.0.
        if (!value->is_number())
            Fail(key, "must be a number");
        return value->get<float>();
    }

    std::u16string TextValue(const char* key)
    {
        const json* value = Find(key);
        if (!value)
            return {};
        if (!value->is_string())
            Fail(key, "must be a text");
        return platform::Utf8ToUtf16(value->get<std::string>());
    }

    bool FlagValue(const char* key, bool fallback)
    {
        const json* value = Find(key);
        if (!value)
            return fallback;
        // The numbers 0 and 1 are refused; only JSON's own true and false will do.
        if (!value->is_boolean())
            Fail(key, "must be true or false");
        return value->get<bool>();
    }

    // Call it after the last field, because a key that is looked up later would still count as
    // unknown. It is a plain call and not a destructor's work because it throws.
    void Finish() const
    {
        for (const auto& [key, value] : object_.items()) {
            if (!used_.count(key))
                Fail(key, "is not a field of this record");
        }
    }

    std::string Where(const std::string& key) const { return where_.empty() ? key : where_ + "." + key; }

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const
    {
        throw ScenarioError(Where(key) + " " + problem);
    }

private:
    kfile::FileWriter& out_;
    const json& object_;
    std::string where_;
    // Every key asked for so far, whether or not the object has it.
    std::set<std::string, std::less<>> used_;
};

} // namespace

// Turns a screen text into its number in the language file. WriteAct and WriteCity share the table
// behind it, so a text that occurs in both files gets one number.
int ScenarioWriter::TextId(const json& value, const std::string& where)
{
    // Numbers pass through unchanged and are not recorded, so LanguageSource lists no entry for
    // them.
    if (value.is_number_integer())
        return value.get<int>();
    if (!value.is_string())
        throw ScenarioError(where + " must be a text or a text number");
    const std::string text = value.get<std::string>();
    if (text.find('"') != std::string::npos)
        throw ScenarioError(where + " may not hold a double quote (the language file has no escape for it)");
    // A known text keeps the number it got first, and the counter moves only for a new one.
    // Starting at 20000, the texts A, B, A get 20000, 20001 and 20000.
    const auto [it, added] = textIds_.emplace(text, nextTextId_);
    if (added)
        ++nextTextId_;
    return it->second;
}

// Covers the texts met so far, so call it after both files are written.
std::string ScenarioWriter::LanguageSource() const
{
    // textIds_ is sorted by text; turning it round lists the entries by number. Numbers are unique
    // here because each new text took the next one, so no entry is lost.
    std::map<int, std::string> byId;
    for (const auto& [text, id] : textIds_)
        byId.emplace(id, text);
    std::string out;
    for (const auto& [id, text] : byId)
        out += std::to_string(id) + " \"" + text + "\"\n";
    return out;
}

// Texts are numbered as the walk meets them, so changing the order of fields or records also
// changes the numbers of new texts. Main writes the act first, and the city's new texts carry on
// from there.
void ScenarioWriter::WriteAct(const json& act, const std::filesystem::path& path)
{
    kfile::FileWriter out;
    out.Open(path, "ACTF");
    // TextId is private to the writer, so the records reach it through this function.
    auto id = [this](const json& value, const std::string& where) { return TextId(value, where); };
    Record file(out, act, "act");
    file.Int("first");

    file.Array("activityGroups", [&](const json& g, const std::string& where) {
        Record group(out, g, where);
        group.Text("key");
        group.Int("value");
        group.Text("citizenType");
        group.TextId("name", id);
        group.TextId("description", id);
        // The nested count and its records go straight into the same stream, in the middle of the
        // group, so the group's last field is its list of activities.
        group.Array("activities", [&](const json& a, const std::string& actWhere) {
            Record activity(out, a, actWhere);
            activity.Text("ActID");
            activity.TextId("ActName", id);
            activity.TextId("PassiveName", id);
            activity.Int("kind");
            activity.TextId("description", id);
            activity.Text("script");
            activity.Text("reply");
            activity.Text("subGroup");
            activity.InvertedFlag("Learned");
            activity.Int("LearnLevel");
            activity.InvertedFlag("repeat");
            activity.Finish();
        });
        group.Finish();
    });

    file.Array("citizenTypes", [&](const json& t, const std::string& where) {
        Record type(out, t, where);
        type.Text("CitTypeID");
        type.TextId("CitTypeText", id);
        type.TextId("CitTypeDesc", id);
        type.Text("script");
        type.Text("clip");
        // A type is shown unless the scenario hides it.
        type.InvertedFlag("HiddenCitType", false);
        type.InvertedFlag("ActiveCitType");
        type.Finish();
    });

    // The fields every item kind starts with.
    auto itemFields = [&](Record& item) {
        // Works on the caller's record, so the keys taken here count towards that record's Finish.
        // A change here moves the layout of items, businesses and wealthItems alike; their own
        // fields follow after these.
        item.TextId("ItemName", id);
        item.TextId("ItemDesc", id);
        item.Text("MajorType");
        item.Text("MinorType");
        item.Int("BasePrice");
        item.Text("picture");
        item.Text("picture2");
        item.TextId("ItemNamePlural", id);
        item.Text("ItemProperty");
        item.Float("ItemPower");
        item.Float("ItemPower2");
        item.Int("ItemUse");
        item.Text("script");
    };
    file.Array("items", [&](const json& i, const std::string& where) {
        Record item(out, i, where);
        itemFields(item);
        item.Finish();
    });
    file.Array("businesses", [&](const json& b, const std::string& where) {
        Record item(out, b, where);
        itemFields(item);
        item.Float("LoopValue");
        item.Int("BuzzIncome");
        item.Int("BuzzWealth");
        item.Int("BuzzWealthPer");
        item.Flag("IllegalBuzz");
        item.Finish();
    });
    file.Array("wealthItems", [&](const json& w, const std::string& where) {
        Record item(out, w, where);
        itemFields(item);
        item.Text("picture3");
        // Despite their names, float1 and float2 are whole numbers here, and 1.5 is refused. The
        // float2 of a reply variant is a real one.
        item.Int("float1");
        item.Int("float2");
        item.Int("order");
        item.Int("WIWealth");
        item.Int("WIWealthPer");
        item.Finish();
    });

    file.Array("replies", [&](const json& r, const std::string& where) {
        Record reply(out, r, where);
        reply.Text("name");
        reply.Int("value");
        reply.Array("variants", [&](const json& v, const std::string& variantWhere) {
            Record variant(out, v, variantWhere);
            variant.Text("text");
            variant.Text("media");
            variant.Int("ignored");
            variant.TextId("format", id);
            variant.Float("targetKey");
            variant.Float("float2");
            variant.Finish();
        });
        reply.Finish();
    });

    file.Array("events", [&](const json& e, const std::string& where) {
        Record event(out, e, where);
        event.Text("name");
        event.Text("script");
        event.Int("mode");
        event.Int("runLimit");
        event.Int("interval");
        event.TextId("description", id);
        event.Finish();
    });

    // Three quest chains, one after another, each a count and its quests.
    const json* chains = file.Find("questChains");
    // A source without questChains writes three counts of 0. The number of chains itself is not
    // written, so a source that gives the key must list exactly three, with empty arrays for
    // chains it does not need.
    const json noChains = json::array({json::array(), json::array(), json::array()});
    const json& questChains = chains ? *chains : noChains;
    if (!questChains.is_array() || questChains.size() != 3)
        file.Fail("questChains", "must be an array of three chains");
    for (std::size_t c = 0; c < 3; ++c) {
        // The chains are bare arrays and not records, so their part of the path is put together by
        // hand.
        const std::string where = "act.questChains[" + std::to_string(c) + "]";
        if (!questChains[c].is_array())
            throw ScenarioError(where + " must be an array");
        out.WriteInt(static_cast<std::int32_t>(questChains[c].size()));
        for (std::size_t q = 0; q < questChains[c].size(); ++q) {
            Record quest(out, questChains[c][q], where + "[" + std::to_string(q) + "]");
            quest.Text("key");
            // Quest texts are stored in the record itself, unlike names and descriptions elsewhere
            // in the act: they get no language number, and a number in their place is refused.
            quest.Text("Text");
            quest.Text("Description");
            quest.Text("script");
            quest.Int("TimeUp");
            quest.Int("RewardValue");
            quest.Text("Property");
            quest.Float("Power");
            quest.Text("extra");
            quest.Finish();
        }
    }
    // Comes after questChains has been looked up and before Close, so an unknown key at the top of
    // the act ends the run with an error.
    file.Finish();
    out.Close();
}

void ScenarioWriter::WriteCity(const json& city, const std::filesystem::path& path)
{
    kfile::FileWriter out;
    out.Open(path, "CITY");
    auto id = [this](const json& value, const std::string& where) { return TextId(value, where); };
    Record file(out, city, "city");
    file.Int("first");

    const json* infoValue = file.Find("info");
    const json emptyInfo = json::object();
    // The info block is always written, even if the source has none: then its texts are empty, its
    // three flags are 0 and its five numbers are 0.
    Record info(out, infoValue ? *infoValue : emptyInfo, "city.info");
    info.Text("text1");
    info.Text("text2");
    info.OptionalText("flagText1");
    info.OptionalText("flagText2");
    info.OptionalText("flagText3");
    info.Text("text3");
    info.Int("first");
    info.Int("startMoney");
    info.Int("startWealth");
    info.Int("fourth");
    info.Int("startBonus");
    info.Finish();

    file.Array("citizens", [&](const json& c, const std::string& where) {
        Record citizen(out, c, where);
        citizen.TextId("CitName", id);
        citizen.Text("avatar");
        citizen.Text("ignored");
        citizen.Text("CitTypeStr");
        citizen.Text("Ability");
        citizen.TextId("CitBios", id);
        citizen.Int("value1");
        // The file holds the gender as a character code: 'M' or anything else.
        const json* gender = citizen.Find("Gender");
        // A missing gender is allowed, but a small "m" or "f" is refused.
        if (gender && (!gender->is_string() || (*gender != "M" && *gender != "F")))
            citizen.Fail("Gender", "must be \"M\" or \"F\"");
        // Written as the letter's code: 70 for "F", and 77 for "M" or no gender given.
        out.WriteInt(gender && *gender == "F" ? 'F' : 'M');
        citizen.TextId("text", id);
        citizen.Float("CitExp");
        citizen.Text("BuzzOwnedStr");
        citizen.Int("value2");
        citizen.Text("CategoryStr");
        citizen.Text("Skill");
        citizen.Text("CitProperty");
        citizen.Float("CitPower");
        citizen.Int("JailedTime");
        citizen.Flag("Exposed");
        citizen.Flag("HiddenCit");
        // The order of this list is the order in the file. A left-out value is written as 0.0.
        for (const char* key : {"Strength", "Speed", "Intellect", "SkillPoint", "Synergy", "Trust", "Sense",
                                "SynergyRate", "TrustRate", "SenseRate"})
            citizen.Float(key);
        citizen.Finish();
    });

    file.Array("businessInstances", [&](const json& b, const std::string& where) {
        Record business(out, b, where);
        business.Text("BuzzID");
        business.TextId("BuzzName", id);
        business.Text("BuzzTypeStr");
        business.Text("District");
        business.Int("BuzzDefense");
        business.Int("BuzzCPA");
        business.Int("Upkeep");
        business.Finish();
    });
    // Checks the city's own keys only; info, the citizens and the businesses have each had their
    // own Finish by now.
    file.Finish();
    out.Close();
}
