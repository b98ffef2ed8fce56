// Replies, their variants and the choice between them.
#include "world/Reply.h"

#include <cmath>

#include "core/RecordFile.h"
#include "core/Timer.h"
#include "platform/Format.h"
#include "world/StateManager.h"
#include "world/WorldUtil.h"

// Chooses one of a reply's variants and fills its text with parameters. Choose comes first,
// because it clears the chosen variant's parameters; the caller then adds them through GetChosen,
// and Format builds the text. Save and Load carry only the chosen index and its parameters, so the
// variants themselves must already be in place before a load.
void MessageText::AddParam(std::int32_t value)
{
    AddParam(platform::FormatWide("%d", value));
}

void MessageText::AddParam(std::u16string_view text)
{
    if (paramCount_ >= kMaxParams)
        return;
    params_[paramCount_++] = std::u16string(text);
}

void MessageText::ClearParams()
{
    params_.fill(std::nullopt);
    paramCount_ = 0;
}

const std::u16string& MessageText::Format()
{
    // These views point into params_ and serve only this call; slots without a parameter stay
    // empty.
    std::array<std::u16string_view, kMaxParams> texts{};
    for (int i = 0; i < kMaxParams; ++i)
        if (params_[i])
            texts[i] = *params_[i];
    // Only the parameters held are declared; a "%s" beyond them prints as it stands.
    switch (paramCount_) {
    case 0:
        formatted_ = platform::FillFormat(formatText, {});
        break;
    case 1:
        formatted_ = platform::FillFormat(formatText, {texts[0]});
        break;
    case 2:
        formatted_ = platform::FillFormat(formatText, {texts[0], texts[1]});
        break;
    case 3:
        formatted_ = platform::FillFormat(formatText, {texts[0], texts[1], texts[2]});
        break;
    case 4:
        formatted_ = platform::FillFormat(formatText, {texts[0], texts[1], texts[2], texts[3]});
        break;
    case 5:
        formatted_ = platform::FillFormat(formatText, {texts[0], texts[1], texts[2], texts[3], texts[4]});
        break;
    default:
        formatted_ =
            platform::FillFormat(formatText, {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
        break;
    }
    if (formatted_.size() > kMaxFormatted)
        formatted_.resize(kMaxFormatted);
    // The reference is to the member, so the next Format of this variant overwrites the text.
    return formatted_;
}

void MessageText::SaveParams(kfile::FileWriter& file) const
{
    file.WriteInt(paramCount_);
    for (int i = 0; i < paramCount_; ++i)
        file.WriteString(params_[i].value_or(std::u16string()));
}

void MessageText::LoadParams(kfile::FileLoader& file)
{
    ClearParams();
    const std::int32_t count = file.ReadInt();
    // The count is tested before the loop because AddParam would silently drop a seventh
    // parameter.
    if (count < 0 || count > kMaxParams)
        world::ThrowBadField(u"MessageText");
    for (std::int32_t i = 0; i < count; ++i)
        AddParam(file.ReadString());
}

Reply::Reply() : PersistState(0)
{
    AddKind(kKind);
}

void Reply::Choose()
{
    chosen_ = -1;
    const std::int32_t count = static_cast<std::int32_t>(variants.size());
    if (count == 0)
        return;
    std::int32_t candidate = -1;
    if (targetValue > 0) {
        for (std::int32_t i = 0; i < count; ++i) {
            // Only the integer part counts: a key of 3.7 matches a target value of 3.
            const float key = std::trunc(variants[i].targetKey);
            if (!(key == static_cast<float>(targetValue)))
                continue;
            candidate = i;
            // A draw of 2 settles on this match; otherwise the search goes on and a later match
            // replaces it. With matches at 1 and 3, variant 3 is taken unless the draw at 1 gives
            // 2.
            if (RandomRange(0, 4) == 2)
                break;
        }
    }
    // A match of the first variant counts as no match.
    if (candidate > 0)
        chosen_ = candidate;
    else if (count == 1)
        chosen_ = 0;
    else
        chosen_ = RandomRange(0, count);
    variants[chosen_].ClearParams();
}

MessageText* Reply::GetChosen()
{
    return chosen_ >= 0 && chosen_ < static_cast<std::int32_t>(variants.size()) ? &variants[chosen_]
                                                                                : nullptr;
}

const MessageText* Reply::GetChosen() const
{
    return const_cast<Reply*>(this)->GetChosen();
}

std::u16string Reply::Format()
{
    MessageText* chosen = GetChosen();
    return chosen ? chosen->Format() : std::u16string();
}

// Choosing happens on this reply too, so its own choice changes and that variant loses its
// parameters. The copy's single variant therefore starts without any and has index 0.
std::unique_ptr<Reply> Reply::Clone()
{
    auto copy = std::make_unique<Reply>();
    copy->name = name;
    copy->scenarioValue = scenarioValue;
    Choose();
    if (const MessageText* chosen = GetChosen()) {
        copy->variants.push_back(*chosen);
        copy->chosen_ = 0;
    }
    if (StateManager* manager = StateManager::Instance())
        manager->Register(*copy);
    return copy;
}

void Reply::Save(kfile::FileWriter& file) const
{
    PersistState::Save(file);
    // Without a choice, -1 and an empty parameter list are written, which keeps the layout of the
    // fields the same.
    file.WriteInt(chosen_);
    if (const MessageText* chosen = GetChosen())
        chosen->SaveParams(file);
    else
        MessageText().SaveParams(file);
}

void Reply::Load(kfile::FileLoader& file)
{
    PersistState::Load(file);
    const std::int32_t index = file.ReadInt();
    // The index is checked before it is stored, so a refused one leaves the earlier choice in
    // place.
    if (index < 0 || index >= static_cast<std::int32_t>(variants.size()))
        world::ThrowBadField(u"Reply");
    chosen_ = index;
    variants[chosen_].LoadParams(file);
}
