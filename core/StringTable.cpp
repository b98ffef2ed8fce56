// The language file's numbered texts, and the glyph order of the bitmap fonts.
#include "core/StringTable.h"

#include <algorithm>
#include <climits>

#include "core/Exception.h"
#include "core/TextUtil.h"

namespace {

// Parses numbered texts from a language file and maps characters to glyph numbers. LoadText walks
// the text with one position that the reading helpers move past what they have taken, and appends
// one entry at a time to the list that Get searches. CharSet works apart from this: its
// constructor registers the object in gCharSet, so one must exist before Instance is called, and
// its list comes from a companion file that Load looks for.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

void SkipBlanks(std::u16string_view text, std::size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
}

// atoi on a token: optional blanks, an optional sign and digits; saturates instead of overflowing.
std::int32_t ParseDecimal(std::u16string_view token)
{
    std::size_t i = 0;
    while (i < token.size() && IsBlank(token[i]))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == u'-' || token[i] == u'+'))
        negative = token[i++] == u'-';
    long long value = 0;
    for (; i < token.size() && token[i] >= u'0' && token[i] <= u'9'; ++i) {
        value = value * 10 + (token[i] - u'0');
        // Holding the value at 2147483648 after each digit keeps the next step well inside long
        // long; that number, one above INT_MAX, lets a minus sign still reach -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<std::int32_t>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<std::int32_t>(value);
}

CharSet* gCharSet = nullptr;

} // namespace

StringTable& StringTable::Instance()
{
    static StringTable table;
    return table;
}

void StringTable::Load(const std::filesystem::path& path)
{
    LoadText(ReadTextFile(path, false));
}

void StringTable::LoadText(std::u16string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        SkipBlanks(text, pos);
        if (pos >= text.size())
            break;
        const std::int32_t id = ReadId(text, pos);
        SkipBlanks(text, pos);
        ExpectChar(text, pos, u'"');
        std::u16string entryText = ReadText(text, pos);
        ExpectChar(text, pos, u'"');
        // Entries are only appended, so a repeated id is stored but Get keeps returning the
        // earlier text.
        entries_.push_back({id, std::move(entryText)});
        SkipBlanks(text, pos);
    }
}

const std::u16string& StringTable::Get(std::int32_t id) const
{
    // Static because the caller receives a reference, which must outlive this call.
    static const std::u16string empty;
    for (const Entry& entry : entries_) {
        if (entry.id == id)
            return entry.text;
    }
    return empty;
}

std::int32_t StringTable::ReadId(std::u16string_view text, std::size_t& pos)
{
    // The id token runs to the next space character; only a space ends it.
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != u' ')
        ++pos;
    constexpr std::size_t kMaxIdLength = 255;
    return ParseDecimal(text.substr(start, std::min(pos - start, kMaxIdLength)));
}

void StringTable::ExpectChar(std::u16string_view text, std::size_t& pos, char16_t required)
{
    if (pos >= text.size() || text[pos] != required) {
        KORV_THROW(u"String table syntax structure is inconsistent. Cannot continue reading string table "
                   u"entries. Plz check the file.",
                   u"StringTable",
                   FormatParams("Invalid index: %d<br>Required character: %c", static_cast<int>(pos),
                                static_cast<char>(required)));
    }
    ++pos;
}

std::size_t StringTable::TextLength(std::u16string_view text, std::size_t pos)
{
    std::size_t length = 0;
    // There is no escape for a quote inside a text. Without a closing quote the count runs to the
    // end, and ExpectChar then throws in LoadText.
    while (pos + length < text.size() && text[pos + length] != u'"')
        ++length;
    return length;
}

std::u16string StringTable::ReadText(std::u16string_view text, std::size_t& pos)
{
    const std::size_t length = TextLength(text, pos);
    std::u16string result(text.substr(pos, length));
    pos += length;
    return result;
}

// ---- CharSet ----

CharSet::CharSet()
{
    // Throwing here leaves gCharSet with the first object; the destructor does not run for an
    // object whose constructor threw.
    if (gCharSet)
        KORV_THROW(u"Singleton class already exists. No two singleton classes could be instantiated",
                   u"CharSet", std::nullopt);
    gCharSet = this;
}

CharSet::~CharSet()
{
    if (gCharSet == this)
        gCharSet = nullptr;
}

CharSet& CharSet::Instance()
{
    if (!gCharSet)
        KORV_THROW(u"Singleton is empty", u"CharSet", std::nullopt);
    return *gCharSet;
}

bool CharSet::Exists()
{
    return gCharSet != nullptr;
}

void CharSet::Load(const std::filesystem::path& languageFile)
{
    std::filesystem::path codeFile = languageFile;
    // Appended to the whole name, extension included: "english.txt" leads to "english.txt.code".
    codeFile += ".code";
    if (!FileExists(codeFile)) {
        noCodeFile_ = true;
        return;
    }
    SetCharacters(ReadTextFile(codeFile, false));
}

void CharSet::SetCharacters(std::u16string characters)
{
    characters_ = std::move(characters);
    noCodeFile_ = false;
}

int CharSet::GlyphIndex(char16_t ch, bool forceAscii) const
{
    // Glyphs then start at '!', code 33, so '!' gives 0 and 'A' (65) gives 32; a space gives -1.
    if (noCodeFile_ || forceAscii)
        return static_cast<int>(ch) - 33;
    const std::size_t at = characters_.find(ch);
    // Index 0 is the answer both for the first character of the list and for one that is absent.
    return at == std::u16string::npos ? 0 : static_cast<int>(at);
}
