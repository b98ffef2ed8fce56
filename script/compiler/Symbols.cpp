// Texts of the symbol codes.
#include "script/compiler/Symbols.h"

namespace vesk::vesk_compile {

namespace {
// Translates between symbol codes and their source texts: the array serves code to text, and
// filling the keyword table from it serves text to code. The enum value is the index, so this
// order must match tagSymbolCode entry for entry; a text out of place would be printed and
// recognised as another symbol.
constexpr std::string_view kTexts[kSymbolCount] = {
    "if",     "else",      "for",     "while",  "repeat", "untill", "break", "return", "switch", "case",
    "public", "protected", "private", "int",    "float",  "bool",   "char",  "byte",   "string", "object",
    "void",   "{",         "}",       "(",      ")",      "[",      "]",     ".",      ":",      ";",
    ",",      "sizeof",    "new",     "delete", "*",      "/",      "%",     "+",      "-",      "is",
    "<",      "<=",        ">",       ">=",     "==",     "!=",     "!",     "&&",     "||",     "^^",
    "true",   "false",     "=",       "*=",     "/=",     "%=",     "+=",    "-=",     "import", "@",
    "class",  "property",  "method",  "debug",
};
} // namespace

std::string_view SymbolText(tagSymbolCode code)
{
    const int i = static_cast<int>(code);
    // None equals kSymbolCount, so it fails the upper bound and gives an empty text.
    return i >= 0 && i < kSymbolCount ? kTexts[i] : std::string_view();
}

void BuildKeywordTable(KeywordTable& table)
{
    table.Clear();
    for (int i = 0; i < kSymbolCount; ++i)
        table.Insert(kTexts[i], static_cast<tagSymbolCode>(i));
    // Runs once after the last insert, because the texts arrive in enum order, not in an order
    // that suits a search tree.
    table.Balance();
}

} // namespace vesk::vesk_compile
