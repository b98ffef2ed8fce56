// Property names, kept once for the whole program: every object of a class registers the same
// names, and a saved game writes each of them for every object.
#pragma once

#include <string>
#include <string_view>

class PropertyName
{
public:
    // The one record of that name; lives until the program ends.
    static const PropertyName& Intern(std::u16string_view text);

    const std::u16string& Text() const { return text_; }
    // The name as a whole text field of a record file (tag, length, code-page bytes).
    const std::string& Field() const { return field_; }
    // Whether code-page bytes read from a file spell the name.
    bool Matches(std::string_view bytes) const;

    explicit PropertyName(std::u16string_view text);

private:
    std::u16string text_;
    std::string field_;
    // The code-page bytes read back give the name itself (no character was replaced).
    bool exact_ = false;
};
