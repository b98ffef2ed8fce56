// The source language's keywords and operator symbols, and the table that maps their texts.
#pragma once

#include <string_view>

#include "core/Dictionary.h"

namespace vesk::vesk_compile {

// Symbol codes; the parser compares these, and "Expected %s" prints SymbolText of the code.
// For, Switch, Case, the brackets, Dot, Colon, Sizeof, New, Delete, Is and At are known to the
// lexer but have no place in the grammar.
enum class tagSymbolCode : int
{
    If,
    Else,
    For,
    While,
    Repeat,
    Untill,
    Break,
    Return,
    Switch,
    Case,
    Public,
    Protected,
    Private,
    Int,
    Float,
    Bool,
    Char,
    Byte,
    String,
    Object,
    Void,
    LBrace,
    RBrace,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Dot,
    Colon,
    Semicolon,
    Comma,
    Sizeof,
    New,
    Delete,
    Star,
    Slash,
    Percent,
    Plus,
    Minus,
    Is,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    EqualEqual,
    NotEqual,
    Not,
    AndAnd,
    OrOr,
    XorXor,
    True,
    False,
    Assign,
    StarAssign,
    SlashAssign,
    PercentAssign,
    PlusAssign,
    MinusAssign,
    Import,
    At,
    Class,
    Property,
    Method,
    Debug,
    None,
};

constexpr int kSymbolCount = static_cast<int>(tagSymbolCode::None);

// The text of a symbol code; empty for None.
std::string_view SymbolText(tagSymbolCode code);

using KeywordTable = ZelUtil::a::Dictionary<tagSymbolCode>;

// Fills the table with the texts of every symbol and balances it.
void BuildKeywordTable(KeywordTable& table);

} // namespace vesk::vesk_compile
