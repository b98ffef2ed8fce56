// Parsing and lookup of a scene object's custom data.
#include "engine3d/CustomData.h"

#include "engine3d/Excep.h"

namespace {

// A carriage return is no separator: the line "Text=a" ended by CR LF gives the value "a\r", which
// Get trims when it is asked for.
bool IsSeparator(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u':' || c == u'=';
}

// Folds only A to Z; accented and other letters must match exactly.
char16_t FoldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

} // namespace

void CCustomData::Parse(std::optional<std::u16string_view> text)
{
    Clear();
    if (!text)
        return;
    text_ = std::u16string(*text);

    std::vector<std::u16string_view> tokens;
    // The tokens are views into text_, so text_ must stay unchanged until the pairs below are
    // copied out.
    const std::u16string_view all = *text_;
    std::size_t pos = 0;
    while (pos < all.size()) {
        while (pos < all.size() && IsSeparator(all[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < all.size() && !IsSeparator(all[pos]))
            ++pos;
        // Separators at the end of the text leave pos equal to start, and no empty token is added.
        if (pos > start)
            tokens.push_back(all.substr(start, pos - start));
    }

    // Pairs are appended as they are found; a last key without its value is not kept, so that
    // every key has a value and the pairs before it stay.
    for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
        keys_.emplace_back(tokens[i]);
        values_.emplace_back(tokens[i + 1]);
    }
    // Three tokens store one pair and then throw; a text of separators alone has none and passes.
    if (tokens.size() % 2 != 0)
        throw CExcep(u"Invalid syntax for custom data structure", CExcep::kSyntax, u"CCustomData");
}

int CCustomData::IndexOf(std::u16string_view key) const
{
    // With duplicate keys the first wins; later ones are reached only by index.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (EqualsNoCase(keys_[i], key))
            return static_cast<int>(i);
    return -1;
}

std::optional<std::u16string> CCustomData::Get(std::u16string_view key,
                                               std::optional<std::u16string_view> defaultValue)
{
    const int index = IndexOf(key);
    if (index < 0) {
        if (!defaultValue)
            return std::nullopt;
        return std::u16string(*defaultValue);
    }
    // Taken by reference, so the trim changes the stored value, and ValueAt returns the shortened
    // text from then on.
    std::u16string& value = values_[static_cast<std::size_t>(index)];
    if (!value.empty() && (value.back() == u'\n' || value.back() == u'\r'))
        value.pop_back();
    return value;
}

void CCustomData::Clear()
{
    text_.reset();
    keys_.clear();
    values_.clear();
}
