// A small store with the registry's semantics: a key is a file, its values typed numbers and texts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// One key of the store, read whole when opened and written whole (atomically) by Flush.
// The file lives in ConfigFolder() as "<key>.settings": one value a line,
// "dword NAME VALUE" or "sz NAME TEXT" with the text in UTF-8 and "\\", "\n", "\r" escaped.
class SettingsKey
{
public:
    // Opens an existing key; nothing when it does not exist or cannot be read.
    static std::optional<SettingsKey> Open(std::string_view keyName);
    // Opens a key, creating it empty where missing; nothing when it cannot be created.
    static std::optional<SettingsKey> Create(std::string_view keyName);
    static bool Delete(std::string_view keyName);
    static std::filesystem::path PathOf(std::string_view keyName);

    std::optional<std::uint32_t> GetDword(std::string_view name) const;
    std::optional<std::u16string> GetString(std::string_view name) const;
    void SetDword(std::string_view name, std::uint32_t value);
    void SetString(std::string_view name, std::u16string_view value);

    // Writes the key back; false when it cannot be written (the old file then stays).
    bool Flush() const;

    // True when the file held lines that do not read as values; those lines were skipped.
    bool Damaged() const { return damaged_; }

private:
    using Value = std::variant<std::uint32_t, std::u16string>;
    explicit SettingsKey(std::filesystem::path path) : path_(std::move(path)) {}
    void Parse(std::string_view text);

    std::filesystem::path path_;
    bool damaged_ = false;
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace platform
