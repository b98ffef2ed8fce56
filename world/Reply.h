// What the game says: replies with several variants, one chosen each time, filled with parameters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/PersistState.h"

// One variant of a reply.
class MessageText
{
public:
    static constexpr int kMaxParams = 6;
    static constexpr std::size_t kMaxFormatted = 260;

    // Appends a parameter while fewer than six are held; later ones are ignored.
    void AddParam(std::int32_t value);
    void AddParam(std::u16string_view text);
    void ClearParams();
    std::int32_t ParamCount() const { return paramCount_; }
    const std::optional<std::u16string>& Param(int i) const { return params_.at(i); }

    // Fills the format text with the parameters in order ("%s"; anything else stays as it is),
    // cut at 260 characters.
    const std::u16string& Format();
    const std::u16string& Formatted() const { return formatted_; }

    void SaveParams(kfile::FileWriter& file) const;
    // Reads the parameters that SaveParams wrote; a count outside 0..6 is refused.
    void LoadParams(kfile::FileLoader& file);

    std::u16string firstText;
    // The clip the talk screen plays, or the picture the newspaper shows.
    std::u16string mediaName;
    std::u16string formatText;
    float targetKey = 1.0f;
    float secondValue = 1.0f;

private:
    std::u16string formatted_;
    std::array<std::optional<std::u16string>, kMaxParams> params_;
    std::int32_t paramCount_ = 0;
};

class Reply : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindReply;
    using KindClass = Reply;
    Reply();

    // Picks the variant to use and clears its parameters.
    void Choose();
    // The chosen variant; none before a choice or for a reply without variants.
    MessageText* GetChosen();
    const MessageText* GetChosen() const;
    std::int32_t ChosenIndex() const { return chosen_; }
    // The chosen variant's text with its parameters; empty without a chosen variant.
    std::u16string Format();

    // A registered copy that holds only the variant this reply chooses now.
    std::unique_ptr<Reply> Clone();

    void Save(kfile::FileWriter& file) const override;
    // Reads the chosen index, which must name a variant of this reply, and its parameters.
    void Load(kfile::FileLoader& file) override;

    std::u16string name;
    std::int32_t scenarioValue = 0;
    // Variants whose target key has this integer part are preferred; 0 for none.
    std::int32_t targetValue = 0;
    std::vector<MessageText> variants;

private:
    std::int32_t chosen_ = -1;
};
