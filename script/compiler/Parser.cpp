// The parser: one function per grammar rule, each emitting its code pattern as it reads.
#include "script/compiler/Parser.h"

#include <utility>

#include "platform/Format.h"
#include "script/compiler/CompileError.h"

namespace vesk::vesk_compile {

namespace {

// Reads the token list by recursive descent with one current token and a single token of
// lookahead, and emits stack code while reading, without building a tree. Operands are emitted
// before their operator, so the order of the calls is the order of execution. Expression rules
// call each other from the loosest binding to the tightest: or/xor, and, not, comparison, sum,
// product, sign, factor. Jumps use label names that may be placed later; the generator's Link
// gives them numbers once parsing is done. Any fault throws and ends the parse.
const char* const kUnexpectedEnd = "Unexpected end of file found.";

std::string CountText(int count)
{
    return platform::Format("%d", count);
}

} // namespace

// The limit is tested before the counter is raised, because a constructor that throws gets no
// destructor call to lower it again.
Parser::Nest::Nest(Parser& parser) : parser_(parser)
{
    if (parser_.depth_ >= kMaxNesting)
        throw CompileError("Statements or expressions nested too deeply.", parser_.Line());
    ++parser_.depth_;
}

Parser::Parser(CodeGen& codeGen, const Lexer& lexer) : gen_(codeGen), lexer_(lexer) {}

// next_ stays one past the current token, and a null current_ means the source has ended. The
// pointer leads into the lexer's vector, so the token list must not change while parsing.
void Parser::NextToken()
{
    const auto& tokens = lexer_.Tokens();
    current_ = next_ < tokens.size() ? &tokens[next_++] : nullptr;
}

const Token& Parser::PeekToken() const
{
    const auto& tokens = lexer_.Tokens();
    // A missing next token is an error here rather than a null result, so callers can use the
    // reference directly.
    if (!current_ || next_ >= tokens.size())
        throw CompileError(kUnexpectedEnd, Line());
    return tokens[next_];
}

void Parser::Expect(tagSymbolCode code)
{
    // With no token left there is no line to name, hence 0.
    if (!current_)
        throw CompileError(kUnexpectedEnd, 0);
    if (!IsSymbol(code))
        ExpectError(std::string(SymbolText(code)));
    NextToken();
}

// Does not return. Callers depend on this, for example the default cases that have no value to
// give.
void Parser::ExpectError(const std::string& what) const
{
    throw CompileError(platform::Format("Expected %s", what.c_str()), Line());
}

// Looks at the type without consuming it; the caller steps over it. Void is not among the cases,
// so only a method's return type, which tests for it separately, can be void.
ValueType Parser::ParseDataType() const
{
    switch (Current().code) {
    case tagSymbolCode::Int:
        return ValueType::INT;
    case tagSymbolCode::Float:
        return ValueType::FLT;
    case tagSymbolCode::Bool:
        return ValueType::BOOL;
    case tagSymbolCode::Char:
        return ValueType::CHAR;
    case tagSymbolCode::Byte:
        return ValueType::BYTE;
    case tagSymbolCode::String:
        return ValueType::STR;
    case tagSymbolCode::Object:
        return ValueType::REF;
    default:
        ExpectError("Valid Data Type");
    }
}

bool Parser::IsSymbol(tagSymbolCode code) const
{
    // False at the end of the source, so a loop that tests for a symbol to go on stops there by
    // itself.
    return current_ && current_->kind == TokenKind::Symbol && current_->code == code;
}

bool Parser::IsKind(TokenKind kind) const
{
    return current_ && current_->kind == kind;
}

int Parser::Line() const
{
    return current_ ? current_->line : 0;
}

const Token& Parser::Current() const
{
    if (!current_)
        throw CompileError(kUnexpectedEnd, 0);
    return *current_;
}

std::string Parser::TakeIdentifier(const char* expected)
{
    if (Current().kind != TokenKind::Identifier)
        ExpectError(expected);
    // Copied before moving on, since current_ then refers to the next token. Callers that need the
    // name's line read it before this call for the same reason.
    std::string name = current_->text;
    NextToken();
    return name;
}

void Parser::Parse()
{
    // Loads the first token; until then current_ does not point at one.
    NextToken();
    while (IsSymbol(tagSymbolCode::Import)) {
        NextToken();
        // An import reads "import name();" and the parentheses must be empty.
        const int line = Line();
        const std::string name = TakeIdentifier("API Identifier");
        gen_.DeclareAPI(name, line);
        Expect(tagSymbolCode::LParen);
        Expect(tagSymbolCode::RParen);
        Expect(tagSymbolCode::Semicolon);
    }
    ParseClass();
    // One source holds one class; anything after it would be silently lost.
    if (current_)
        ExpectError("end of file");
}

void Parser::ParseClass()
{
    Expect(tagSymbolCode::Class);
    gen_.SetClassName(TakeIdentifier("Valid class identifier"));
    Expect(tagSymbolCode::LBrace);
    // The test of current_ ends the loop when the closing brace is missing, and the Expect below
    // then reports the unexpected end.
    while (current_ && !IsSymbol(tagSymbolCode::RBrace))
        ParseMember();
    Expect(tagSymbolCode::RBrace);
}

void Parser::ParseMember()
{
    // A member without an access word is private.
    tagSymbolCode access = tagSymbolCode::Private;
    if (IsSymbol(tagSymbolCode::Public) || IsSymbol(tagSymbolCode::Protected) ||
        IsSymbol(tagSymbolCode::Private)) {
        access = current_->code;
        NextToken();
    }
    if (IsSymbol(tagSymbolCode::Property)) {
        NextToken();
        const ValueType type = ParseDataType();
        NextToken();
        const int line = Line();
        const std::string name = TakeIdentifier("Valid property identifier");
        gen_.DeclareVariable(name, type, line, access);
        Expect(tagSymbolCode::Semicolon);
    } else if (IsSymbol(tagSymbolCode::Method)) {
        NextToken();
        // Neither branch consumes the type word, so the one NextToken below serves both.
        const ValueType type = IsSymbol(tagSymbolCode::Void) ? ValueType::NA : ParseDataType();
        NextToken();
        const int line = Line();
        const std::string name = TakeIdentifier("Valid method identifier");
        // Declared before its body is read, so that a method calling itself is recognised by
        // IsMethod and not taken for a host call.
        gen_.DeclareMethod(name, type, access, line);
        Expect(tagSymbolCode::LParen);
        ParseParameters(name);
        Expect(tagSymbolCode::RParen);
        // A method body starts outside any loop, so a break there has no target.
        breakLabel_.clear();
        ParseStatement();
        // Every method ends with a return of its own, so that control never falls through into
        // the method written after it.
        gen_.Emit(Opcode::SetStack, "0", "INT", Line());
        gen_.Emit(Opcode::Return, {}, {}, Line());
    } else {
        // Throws the end-of-file error when no token is left; otherwise its result is not needed
        // and the next line reports the wrong token.
        Current();
        ExpectError("Property or method declaration");
    }
}

void Parser::ParseParameters(const std::string& method)
{
    if (IsSymbol(tagSymbolCode::RParen))
        return;
    for (;;) {
        const ValueType type = ParseDataType();
        NextToken();
        const int line = Line();
        const std::string name = TakeIdentifier("Valid identifier");
        gen_.DeclareParameter(method, name, type, line);
        if (!IsSymbol(tagSymbolCode::Comma))
            return;
        // After a comma the loop demands another type, so a trailing comma is an error.
        NextToken();
    }
}

void Parser::ParseStatement()
{
    // Counts this statement for as long as the function runs, which bounds the recursion through
    // nested blocks, ifs and loops.
    const Nest nest(*this);
    switch (Current().kind == TokenKind::Symbol ? current_->code : tagSymbolCode::None) {
    case tagSymbolCode::If:
        ParseIf();
        break;
    case tagSymbolCode::While:
        ParseWhile();
        break;
    case tagSymbolCode::Repeat:
        ParseRepeat();
        break;
    case tagSymbolCode::LBrace:
        ParseBlock();
        break;
    default:
        ParseSimpleStatement();
        break;
    }
}

void Parser::ParseBlock()
{
    Expect(tagSymbolCode::LBrace);
    while (current_ && !IsSymbol(tagSymbolCode::RBrace))
        ParseStatement();
    Expect(tagSymbolCode::RBrace);
}

// Jumps past the branch when the condition is false. With an else the layout is: condition,
// IfnGoto A, first branch, Goto B, A:, second branch, B:. Without one it is: condition, IfnGoto A,
// branch, A:. In nested ifs an else belongs to the nearest one, because the inner call sees it
// first.
void Parser::ParseIf()
{
    NextToken();
    Expect(tagSymbolCode::LParen);
    ParseExpression();
    Expect(tagSymbolCode::RParen);
    const std::string elseLabel = gen_.NewLabel(Line());
    // The label is still unplaced here; the jump carries its name until Link.
    gen_.Emit(Opcode::IfnGoto, elseLabel, {}, Line());
    ParseStatement();
    if (IsSymbol(tagSymbolCode::Else)) {
        const std::string endLabel = gen_.NewLabel(Line());
        gen_.Emit(Opcode::Goto, endLabel, {}, Line());
        // Placed after the Goto, so the false path enters at the else branch while the true path
        // skips it.
        gen_.PostLabel(elseLabel);
        NextToken();
        ParseStatement();
        gen_.PostLabel(endLabel);
    } else {
        gen_.PostLabel(elseLabel);
    }
}

void Parser::ParseWhile()
{
    const std::string topLabel = gen_.NewLabel(Line());
    // Placed before the condition, so the jump back at the end tests it again on each turn.
    gen_.PostLabel(topLabel);
    NextToken();
    Expect(tagSymbolCode::LParen);
    ParseExpression();
    Expect(tagSymbolCode::RParen);
    const std::string exitLabel = gen_.NewLabel(Line());
    gen_.Emit(Opcode::IfnGoto, exitLabel, {}, Line());
    // break inside the body goes to this loop's exit. The outer target is kept and restored, so a
    // break after an inner loop leaves the outer one again.
    const std::string outer = std::exchange(breakLabel_, exitLabel);
    // The body must be a block in braces, unlike that of an if.
    ParseBlock();
    breakLabel_ = outer;
    gen_.Emit(Opcode::Goto, topLabel, {}, Line());
    gen_.PostLabel(exitLabel);
}

void Parser::ParseRepeat()
{
    const std::string topLabel = gen_.NewLabel(Line());
    gen_.PostLabel(topLabel);
    NextToken();
    // break belongs to while loops only, also inside a repeat nested in one.
    const std::string outer = std::exchange(breakLabel_, std::string());
    ParseBlock();
    breakLabel_ = outer;
    Expect(tagSymbolCode::Untill);
    Expect(tagSymbolCode::LParen);
    ParseExpression();
    Expect(tagSymbolCode::RParen);
    // Jumps back while the condition is false, so the body runs at least once and stops when the
    // condition becomes true. No semicolon is expected after the closing parenthesis.
    gen_.Emit(Opcode::IfnGoto, topLabel, {}, Line());
}

void Parser::ParseSimpleStatement()
{
    const int line = Line();
    // An identifier can begin a call or an assignment; only the token after it tells which.
    if (IsKind(TokenKind::Identifier) && PeekToken().kind == TokenKind::Symbol &&
        PeekToken().code == tagSymbolCode::LParen) {
        ParseCall();
        // A call leaves a value that a statement has no use for, so it is cleared; otherwise it
        // would stay on the stack.
        gen_.Emit(Opcode::ClearStack, "1", {}, line);
    } else if (IsSymbol(tagSymbolCode::Return)) {
        NextToken();
        // A bare return still leaves a value, so that a caller's return finds its frame.
        if (IsSymbol(tagSymbolCode::Semicolon))
            gen_.Emit(Opcode::SetStack, "0", "INT", line);
        else
            ParseValue();
        gen_.Emit(Opcode::Return, {}, {}, line);
    } else if (IsSymbol(tagSymbolCode::Debug)) {
        NextToken();
        ParseValue();
        gen_.Emit(Opcode::Dout, {}, {}, line);
    } else if (IsSymbol(tagSymbolCode::Break)) {
        // Empty outside a while body, and also directly inside a repeat.
        if (breakLabel_.empty())
            throw CompileError("Invalid Break statement.", line);
        gen_.Emit(Opcode::Goto, breakLabel_, {}, line);
        NextToken();
    } else if (IsSymbol(tagSymbolCode::For)) {
        throw CompileError("The 'for' statement is not supported; use while.", line);
    } else if (IsSymbol(tagSymbolCode::Switch)) {
        throw CompileError("The 'switch' statement is not supported; use if and else.", line);
    } else {
        ParseAssignment();
    }
    // The branches above stop in front of the semicolon and share this check. An empty statement
    // is not accepted: a lone semicolon ends up in ParseAssignment, which wants an identifier.
    Expect(tagSymbolCode::Semicolon);
}

void Parser::ParseAssignment()
{
    const int line = Line();
    const std::string name = TakeIdentifier("Valid variable identifier");
    // Only a placeholder: the cases that reach the code after the switch set it, and the others
    // return or throw.
    Opcode op = Opcode::Add;
    switch (Current().kind == TokenKind::Symbol ? current_->code : tagSymbolCode::None) {
    case tagSymbolCode::Assign:
        NextToken();
        ParseValue();
        gen_.Emit(Opcode::PopStack, name, {}, line);
        return;
    case tagSymbolCode::StarAssign:
        op = Opcode::Multiply;
        break;
    case tagSymbolCode::SlashAssign:
        op = Opcode::Divide;
        break;
    case tagSymbolCode::PercentAssign:
        op = Opcode::Modulus;
        break;
    case tagSymbolCode::PlusAssign:
        op = Opcode::Add;
        break;
    case tagSymbolCode::MinusAssign:
        op = Opcode::Subtract;
        break;
    default:
        ExpectError("Valid assignment operator");
    }
    // The old value goes on the stack before the right side, because it is the left operand. "x -=
    // 3" becomes push x, the code for 3, Subtract, pop x, which computes x - 3 and not 3 - x.
    gen_.Emit(Opcode::PushStack, name, {}, line);
    NextToken();
    ParseValue();
    gen_.Emit(op, {}, {}, line);
    gen_.Emit(Opcode::PopStack, name, {}, line);
}

void Parser::ParseValue()
{
    // A bare string has to be the whole value. In "a" + b the literal is taken alone, and the plus
    // then meets a caller that expects something else.
    if (IsKind(TokenKind::StringLiteral))
        ParseStringLiteral();
    else
        ParseExpression();
}

void Parser::ParseStringLiteral()
{
    const int line = Line();
    // The literal is stored under a label, the label is put on the stack, and the host call with
    // one argument makes the string from it at run time.
    const std::string label = gen_.NewStringLabel(current_->text, line);
    gen_.Emit(Opcode::SetStack, label, {}, line);
    gen_.Emit(Opcode::ExternalCall, "apiCreateStr", "1", line);
    NextToken();
}

void Parser::ParseExpression()
{
    // Parentheses and call arguments come back to this function, so counting here bounds their
    // depth.
    const Nest nest(*this);
    ParseLogicTerm();
    // Or and xor share one level and group from the left. No jump is emitted between the operands,
    // so both sides are evaluated even when the first already decides the result.
    while (IsSymbol(tagSymbolCode::OrOr) || IsSymbol(tagSymbolCode::XorXor)) {
        const Opcode op = current_->code == tagSymbolCode::OrOr ? Opcode::Or : Opcode::Xor;
        const int line = Line();
        NextToken();
        ParseLogicTerm();
        gen_.Emit(op, {}, {}, line);
    }
}

void Parser::ParseLogicTerm()
{
    ParseLogicFactor();
    // Binds tighter than or: in "a || b && c" the And is emitted first, and its result is the
    // right operand of the Or.
    while (IsSymbol(tagSymbolCode::AndAnd)) {
        const int line = Line();
        NextToken();
        ParseLogicFactor();
        gen_.Emit(Opcode::And, {}, {}, line);
    }
}

void Parser::ParseLogicFactor()
{
    const int line = Line();
    // The negation covers the whole comparison after it: "!a < b" means !(a < b). Only a single
    // one is taken; a second needs parentheses.
    const bool negate = IsSymbol(tagSymbolCode::Not);
    if (negate)
        NextToken();
    // true and false are recognised only at this level, so "x == true" is refused, while "x ==
    // (true)" works because the parentheses lead back to ParseExpression.
    if (IsSymbol(tagSymbolCode::True) || IsSymbol(tagSymbolCode::False)) {
        gen_.Emit(Opcode::SetStack, IsSymbol(tagSymbolCode::True) ? "true" : "false", "BOOL", line);
        NextToken();
    } else {
        ParseRelation();
    }
    if (negate)
        gen_.Emit(Opcode::Not, {}, {}, line);
}

void Parser::ParseRelation()
{
    ParseAdditive();
    // Without a comparison operator the sum alone is the result.
    if (!current_ || current_->kind != TokenKind::Symbol)
        return;
    Opcode op;
    switch (current_->code) {
    case tagSymbolCode::Less:
        op = Opcode::LessThan;
        break;
    case tagSymbolCode::LessEqual:
        op = Opcode::LessEqual;
        break;
    case tagSymbolCode::Greater:
        op = Opcode::GreaterThan;
        break;
    case tagSymbolCode::GreaterEqual:
        op = Opcode::GreaterEqual;
        break;
    case tagSymbolCode::EqualEqual:
        op = Opcode::Equal;
        break;
    case tagSymbolCode::NotEqual:
        op = Opcode::NotEqual;
        break;
    default:
        return;
    }
    const int line = Line();
    NextToken();
    // At most one comparison is read. In "a < b < c" the second operator is left for the caller,
    // so a chain needs parentheses.
    ParseAdditive();
    gen_.Emit(op, {}, {}, line);
}

void Parser::ParseAdditive()
{
    ParseTerm();
    // Emitting the operator right after its right operand groups from the left: 10 - 4 - 3 gives
    // (10 - 4) - 3 = 3, not 10 - (4 - 3) = 9.
    while (IsSymbol(tagSymbolCode::Plus) || IsSymbol(tagSymbolCode::Minus)) {
        const Opcode op = current_->code == tagSymbolCode::Plus ? Opcode::Add : Opcode::Subtract;
        const int line = Line();
        NextToken();
        ParseTerm();
        gen_.Emit(op, {}, {}, line);
    }
}

void Parser::ParseTerm()
{
    ParseSigned();
    // Works as in ParseAdditive one level tighter, so in 2 + 3 * 4 the Multiply is emitted before
    // the Add and the result is 14.
    for (;;) {
        Opcode op;
        if (IsSymbol(tagSymbolCode::Star))
            op = Opcode::Multiply;
        else if (IsSymbol(tagSymbolCode::Slash))
            op = Opcode::Divide;
        else if (IsSymbol(tagSymbolCode::Percent))
            op = Opcode::Modulus;
        else
            return;
        const int line = Line();
        NextToken();
        ParseSigned();
        gen_.Emit(op, {}, {}, line);
    }
}

void Parser::ParseSigned()
{
    // Every factor is 0 + f or 0 - f; the right operand's tag decides the arithmetic, so a float
    // stays a float.
    const int line = Line();
    // The sign belongs to the factor alone: -2 * 3 is computed as (0 - 2) * 3. One minus is
    // accepted per factor, so "a - -2" is valid, the first being the operator of ParseAdditive.
    const bool negate = IsSymbol(tagSymbolCode::Minus);
    if (negate)
        NextToken();
    // The zero must be on the stack before the factor, since it is the left operand of the
    // Subtract.
    gen_.Emit(Opcode::SetStack, "0", "INT", line);
    ParseFactor();
    gen_.Emit(negate ? Opcode::Subtract : Opcode::Add, {}, {}, line);
}

void Parser::ParseFactor()
{
    // The reference stays usable after NextToken, which moves only the pointer and leaves the
    // token in the lexer's list.
    const Token& token = Current();
    const int line = token.line;
    if (IsSymbol(tagSymbolCode::LParen)) {
        NextToken();
        // Parentheses are the one place where a string may stand as an operand inside a larger
        // expression.
        if (IsKind(TokenKind::StringLiteral))
            ParseStringLiteral();
        else
            ParseExpression();
        Expect(tagSymbolCode::RParen);
    } else if (token.kind == TokenKind::Identifier) {
        if (PeekToken().kind == TokenKind::Symbol && PeekToken().code == tagSymbolCode::LParen) {
            ParseCall();
        } else {
            gen_.Emit(Opcode::PushStack, token.text, {}, line);
            NextToken();
        }
    } else if (token.kind == TokenKind::Number) {
        // The type comes from the literal's text, so 7 is tagged INT and 7.5 FLT.
        gen_.Emit(Opcode::SetStack, token.text, std::string(GetTypeTagName(GuessLiteralType(token.text))),
                  line);
        NextToken();
    } else {
        ExpectError(std::string(SymbolText(tagSymbolCode::LParen)));
    }
}

void Parser::ParseCall()
{
    const int line = Line();
    // A name is a method only when its declaration came earlier in the source.
    const bool method = Current().kind == TokenKind::Identifier && gen_.IsMethod(current_->text);
    // The kind is settled before the name is consumed, because IsMethod needs the current token;
    // it also picks the wording of the error.
    const std::string name = TakeIdentifier(method ? "Method Identifier" : "API Identifier");
    Expect(tagSymbolCode::LParen);
    const int count = ParseArguments();
    Expect(tagSymbolCode::RParen);
    // Emitted after the arguments, which are then on the stack in source order. The argument count
    // travels in the record's type field as text.
    gen_.Emit(method ? Opcode::Call : Opcode::ExternalCall, name, CountText(count), line);
}

int Parser::ParseArguments()
{
    // An empty list is handled first, because ParseValue would refuse the closing parenthesis.
    if (IsSymbol(tagSymbolCode::RParen))
        return 0;
    int count = 0;
    for (;;) {
        ParseValue();
        ++count;
        // Leaves the closing parenthesis to the caller. For f(1, x) the loop runs twice and
        // returns 2.
        if (!IsSymbol(tagSymbolCode::Comma))
            return count;
        NextToken();
    }
}

} // namespace vesk::vesk_compile
