// The key/value text of a scene object, through which the game screens link scene objects to
// game entities ("Citizen", "CitizenGroup", "Visual", "Text", "Place").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CCustomData
{
public:
    CCustomData() = default;
    virtual ~CCustomData() = default;

    // Replaces the pairs by those of the text: tokens cut at tabs, line feeds, ':' and '='
    // (runs count as one; spaces and carriage returns stay in the tokens), taken two by two.
    // A key without a value throws CExcep code 1 "Invalid syntax for custom data structure",
    // keeping the pairs before it. A null text leaves the data empty.
    void Parse(std::optional<std::u16string_view> text);

    // The index of the first key equal to key without regard to letter case, or -1.
    int IndexOf(std::u16string_view key) const;
    // The key's value, or the default when the key is absent. A line feed or carriage return that
    // ends the stored value is removed from it (one character, once per call).
    std::optional<std::u16string> Get(std::u16string_view key,
                                      std::optional<std::u16string_view> defaultValue = std::nullopt);
    void Clear();

    const std::optional<std::u16string>& Text() const { return text_; }
    std::size_t Count() const { return keys_.size(); }
    const std::u16string& KeyAt(std::size_t index) const { return keys_.at(index); }
    const std::u16string& ValueAt(std::size_t index) const { return values_.at(index); }

private:
    std::optional<std::u16string> text_;
    std::vector<std::u16string> keys_;
    std::vector<std::u16string> values_;
};
