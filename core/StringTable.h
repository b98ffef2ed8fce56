// Screen texts by number from the language file, and the character set of the bitmap fonts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The numbered texts of the language file: UTF-16, entries `id "text"` separated by blanks.
class StringTable
{
public:
    static StringTable& Instance();

    // Appends the entries of a language file (a real path). A file that cannot be read leaves the
    // table as it is; a syntax error throws, keeping the entries read before it.
    void Load(const std::filesystem::path& path);
    // Parses language-file text whose byte-order mark is already dropped.
    void LoadText(std::u16string_view text);

    // The first entry with this id; the empty text when there is none.
    const std::u16string& Get(std::int32_t id) const;
    std::size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry
    {
        std::int32_t id;
        std::u16string text;
    };

    static std::int32_t ReadId(std::u16string_view text, std::size_t& pos);
    static void ExpectChar(std::u16string_view text, std::size_t& pos, char16_t required);
    static std::size_t TextLength(std::u16string_view text, std::size_t pos);
    static std::u16string ReadText(std::u16string_view text, std::size_t& pos);

    std::vector<Entry> entries_;
};

// The characters of the language's ".code" companion file, in glyph order. One instance, owned
// by the application; constructing a second one throws.
class CharSet
{
public:
    CharSet();
    ~CharSet();
    CharSet(const CharSet&) = delete;
    CharSet& operator=(const CharSet&) = delete;

    // Throws when no instance exists.
    static CharSet& Instance();
    static bool Exists();

    // Given the language file's path, reads "<path>.code". Without that file the old list stays
    // and glyph indices follow the character codes.
    void Load(const std::filesystem::path& languageFile);
    void SetCharacters(std::u16string characters);

    // The glyph of a character: its position in the list (0 when absent), or code - 33 without a
    // code file or when forceAscii is set.
    int GlyphIndex(char16_t ch, bool forceAscii) const;
    const std::u16string& Characters() const { return characters_; }
    bool HasCodeFile() const { return !noCodeFile_; }

private:
    std::u16string characters_;
    bool noCodeFile_ = true;
};
