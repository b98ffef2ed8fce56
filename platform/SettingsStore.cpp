// The settings store: one text file per key in the user's private config folder.
#include "platform/SettingsStore.h"

#include <charconv>
#include <span>
#include <system_error>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"

namespace platform {
namespace {

// Keeps settings as text files, one per key, whose typed values sit in a map while the key is
// open. Open and Create turn a key name into a path through PathOf, and Parse fills the map from
// the file. Getters and setters then work on the map alone; a change reaches the disk when Flush
// rewrites the whole file. ValidName checks both key names, which become file names, and value
// names, which end at a space in the file. Escape and Unescape keep a text with line breaks on one
// line.
bool ValidName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        if (c <= ' ' || c == '/' || c == '\\' || c == 0x7F)
            return false;
    }
    return name != "." && name != "..";
}

// The backslash is doubled so that a literal backslash followed by n is not read back as a line
// feed.
std::string Escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            // The pair is consumed together: n and r give the control characters, and another
            // character stands for itself, which covers the doubled backslash. A lone backslash at
            // the end is kept by the other branch.
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// An empty path means failure, and callers test for it. Asking for a path also creates the config
// folder where missing.
std::filesystem::path SettingsKey::PathOf(std::string_view keyName)
{
    const std::filesystem::path folder = ConfigFolder();
    if (folder.empty() || !ValidName(keyName))
        return {};
    return folder / (std::string(keyName) + ".settings");
}

std::optional<SettingsKey> SettingsKey::Open(std::string_view keyName)
{
    const std::filesystem::path path = PathOf(keyName);
    if (path.empty())
        return std::nullopt;
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    SettingsKey key(path);
    key.Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return key;
}

// An existing key keeps its values. A new one is flushed at once, so its file exists before the
// caller sets anything.
std::optional<SettingsKey> SettingsKey::Create(std::string_view keyName)
{
    if (auto key = Open(keyName))
        return key;
    const std::filesystem::path path = PathOf(keyName);
    if (path.empty())
        return std::nullopt;
    SettingsKey key(path);
    if (!key.Flush())
        return std::nullopt;
    return key;
}

// True only when a file was removed, so a missing key gives false. The error code keeps remove
// from throwing.
bool SettingsKey::Delete(std::string_view keyName)
{
    const std::filesystem::path path = PathOf(keyName);
    std::error_code ec;
    return !path.empty() && std::filesystem::remove(path, ec);
}

// Lines that do not read as a value are skipped, as a damaged registry value would be.
void SettingsKey::Parse(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a line feed, end is npos and substr takes the rest, so an unterminated last line
        // is still read.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty())
            continue;
        const std::size_t typeEnd = line.find(' ');
        if (typeEnd == std::string_view::npos) {
            damaged_ = true;
            continue;
        }
        const std::string_view type = line.substr(0, typeEnd);
        std::string_view rest = line.substr(typeEnd + 1);
        // Only the first two spaces split the line: "sz title Hello world" gives the name title
        // and the value "Hello world".
        const std::size_t nameEnd = rest.find(' ');
        const std::string_view name = rest.substr(0, nameEnd);
        const std::string_view value =
            nameEnd == std::string_view::npos ? std::string_view() : rest.substr(nameEnd + 1);
        if (!ValidName(name)) {
            damaged_ = true;
            continue;
        }
        // A name that occurs twice keeps the value of its last readable line.
        if (type == "dword") {
            std::uint32_t number = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
            // The number must fill the whole value: "12x" stops early, "4294967296" overflows and
            // "-1" has a sign, so each marks the key as damaged.
            if (ec == std::errc() && ptr == value.data() + value.size())
                values_[std::string(name)] = number;
            else
                damaged_ = true;
        } else if (type == "sz") {
            values_[std::string(name)] = Utf8ToUtf16(Unescape(value));
        } else {
            damaged_ = true;
        }
    }
}

std::optional<std::uint32_t> SettingsKey::GetDword(std::string_view name) const
{
    const auto it = values_.find(name);
    // A value of the other type counts as absent; nothing is converted.
    if (it == values_.end() || !std::holds_alternative<std::uint32_t>(it->second))
        return std::nullopt;
    return std::get<std::uint32_t>(it->second);
}

std::optional<std::u16string> SettingsKey::GetString(std::string_view name) const
{
    const auto it = values_.find(name);
    if (it == values_.end() || !std::holds_alternative<std::u16string>(it->second))
        return std::nullopt;
    return std::get<std::u16string>(it->second);
}

void SettingsKey::SetDword(std::string_view name, std::uint32_t value)
{
    // A bad name is ignored silently, since writing it would break the line format.
    if (ValidName(name))
        values_[std::string(name)] = value;
}

void SettingsKey::SetString(std::string_view name, std::u16string_view value)
{
    if (ValidName(name))
        values_[std::string(name)] = std::u16string(value);
}

bool SettingsKey::Flush() const
{
    std::string text;
    // The map is sorted by name, so equal values give the same file text. Lines that Parse skipped
    // are not in the map and are not written back.
    for (const auto& [name, value] : values_) {
        if (std::holds_alternative<std::uint32_t>(value))
            text += "dword " + name + " " + std::to_string(std::get<std::uint32_t>(value)) + "\n";
        else
            text += "sz " + name + " " + Escape(Utf16ToUtf8(std::get<std::u16string>(value))) + "\n";
    }
    return WriteWholeFileAtomically(
        path_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace platform
