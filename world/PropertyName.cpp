// The program's table of property names.
#include "world/PropertyName.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/RecordFile.h"
#include "platform/Text.h"

namespace {

constexpr std::size_t kFieldHead = 8; // the tag and the length before the bytes

} // namespace

PropertyName::PropertyName(std::u16string_view text) : text_(text)
{
    kfile::FileWriter writer;
    writer.OpenMemory({});
    writer.WriteString(text);
    writer.Close();
    const kfile::Bytes bytes = writer.TakeBytes();
    // The memory writer begins with a record file header: the field follows it.
    const std::size_t header = bytes.size() - (kFieldHead + text.size());
    field_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end());
    exact_ = platform::CodePageToUtf16(std::string_view(field_).substr(kFieldHead)) == text_ &&
             text_.find(u'\0') == std::u16string::npos;
}

const PropertyName& PropertyName::Intern(std::u16string_view text)
{
    static std::mutex guard;
    static std::unordered_map<std::u16string_view, std::unique_ptr<PropertyName>> names;
    const std::lock_guard lock(guard);
    auto found = names.find(text);
    if (found == names.end()) {
        auto name = std::make_unique<PropertyName>(text);
        const std::u16string_view key = name->Text();
        found = names.emplace(key, std::move(name)).first;
    }
    return *found->second;
}

bool PropertyName::Matches(std::string_view bytes) const
{
    if (exact_)
        return std::string_view(field_).substr(kFieldHead) == bytes;
    // A name the code page cannot spell: compare character by character.
    return platform::CodePageToUtf16(bytes) == text_;
}
