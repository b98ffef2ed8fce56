// The fourteen LangAPI calls.
#include "script/LangAPI.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "core/Timer.h"
#include "script/MemoryManager.h"
#include "script/Process.h"
#include "script/Streams.h"
#include "script/VirtualMachine.h"

namespace vesk {

namespace {

using LangAPICall = LangAPI::LangAPICall;

// Implements the calls that scripts use for text, console input and output, object copying and
// random numbers. A call takes its arguments from the APIContext by index and passes any result
// back through the context's Return functions. Typed lines and script strings go through the same
// two number readers, TextToInt and ParseLeadingFloat, so both sources convert alike. Register
// hands one object per call to the virtual machine, in the order that kNames lists them.
#define VESK_LANG_CALL(NAME) VESK_DECLARE_API_CALL(LangAPICall, "vesk::LangAPI::", NAME)

VESK_LANG_CALL(apiCreateStr);
VESK_LANG_CALL(apiStrCat);
VESK_LANG_CALL(apiIntToStr);
VESK_LANG_CALL(apiFltToStr);
VESK_LANG_CALL(apiWrite);
VESK_LANG_CALL(apiWriteLn);
VESK_LANG_CALL(apiReadLn);
VESK_LANG_CALL(apiReadInt);
VESK_LANG_CALL(apiReadFlt);
VESK_LANG_CALL(apiStrToInt);
VESK_LANG_CALL(apiStrToFlt);
VESK_LANG_CALL(apiStrCmp);
VESK_LANG_CALL(apiClone);
VESK_LANG_CALL(apiRand);

#undef VESK_LANG_CALL

// Must stay in step with the order in Register, since an index here stands for the call registered
// at that position. An entry missing from the end would leave a null name rather than fail to
// compile.
const char* const kNames[LangAPI::kCount] = {
    "apiCreateStr", "apiStrCat",  "apiIntToStr", "apiFltToStr", "apiWrite",  "apiWriteLn", "apiReadLn",
    "apiReadInt",   "apiReadFlt", "apiStrToInt", "apiStrToFlt", "apiStrCmp", "apiClone",   "apiRand"};

// The console text of one value: floats "%f", strings their text, anything else "%ld".
std::string WriteText(const APIContext& context)
{
    // Reads argument 0 without checking that it exists, so callers test the argument count first.
    const ValueType tag = context.GetArgType(0);
    if (IsFloatTag(tag))
        return FormatFixed(context.GetArgFloat(0), 6);
    if (tag == ValueType::STR || tag == ValueType::REF)
        return context.GetArgString(0);
    return FormatInt(context.GetArgInt(0));
}

std::string ReadConsoleLine()
{
    // Starts zeroed, so a read that stores nothing yields an empty string. At most 79 characters
    // can be returned.
    char buffer[80] = {};
    GetConsoleStream()->ReadLine(buffer, sizeof buffer);
    // The copy into std::string stops at the first zero byte, so one is forced at the end in case
    // the read filled the whole buffer.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// Skips white space, takes one optional sign, then digits up to the first other character: "
// -12abc" gives -12. Text without digits at that point, such as "abc" or "+-5", gives 0.
std::int32_t TextToInt(std::string_view text)
{
    // The runtime's reader, with values beyond 32 bits clamped instead of undefined.
    std::size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\r\f\v", text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t v = 0;
    // The cap is one above INT32_MAX so that a negated value can still reach INT32_MIN.
    // "99999999999" stops at 2147483648 and ends as 2147483647, or with a minus sign as
    // -2147483648. Capping at every digit also keeps the 64-bit product from overflowing on long
    // input.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (text[i] - '0'), 0x80000000LL);
    v = negative ? -v : v;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Turns zero-terminated text inside the process's own block into a script string; argument 0 is
// the byte offset where the text starts.
void apiCreateStr::Call(APIContext& context)
{
    MemoryManager& memory = context.Memory();
    const std::int32_t block = context.GetProcess().block;
    const std::int64_t offset = context.GetArgInt(0);
    const MemoryBlock* b = memory.Lookup(block);
    if (!b || offset < 0 || offset >= b->size)
        throw RunTimeError(E25);
    const char* start = reinterpret_cast<const char*>(b->data.get()) + offset;
    // The search covers only the bytes left in the block: with size 100 and offset 96 it looks at
    // 4. Text that has no zero byte before the block ends raises E25 instead of being read past
    // the end.
    const void* zero = std::memchr(start, 0, static_cast<std::size_t>(b->size - offset));
    if (!zero)
        throw RunTimeError(E25);
    context.ReturnString(std::string_view(start, static_cast<const char*>(zero) - start));
}

// Both texts are read in place and joined straight into the new block.
void apiStrCat::Call(APIContext& context)
{
    context.ReturnString(context.GetArgStringView(0), context.GetArgStringView(1));
}

void apiIntToStr::Call(APIContext& context)
{
    context.ReturnString(FormatInt(context.GetArgInt(0)));
}

// Gives 4 decimals where apiWrite prints 6, so the same float looks different when it is converted
// before printing.
void apiFltToStr::Call(APIContext& context)
{
    context.ReturnString(FormatFixed(context.GetArgFloat(0), 4));
}

void apiWrite::Call(APIContext& context)
{
    if (context.GetArgCount() < 1)
        return;
    GetConsoleStream()->WriteLine(WriteText(context));
}

void apiWriteLn::Call(APIContext& context)
{
    if (context.GetArgCount() < 1)
        return;
    // The line end goes out as a second write, the only difference from apiWrite. A call without
    // arguments prints nothing, not even the line end.
    GetConsoleStream()->WriteLine(WriteText(context));
    GetConsoleStream()->WriteLine("\n");
}

void apiReadLn::Call(APIContext& context)
{
    context.ReturnString(ReadConsoleLine());
}

void apiReadInt::Call(APIContext& context)
{
    // The temporary line lives until the whole expression is done, so the view passed to the
    // reader stays valid. Text after the number is dropped: typing "12 34" returns 12, and 34 is
    // not kept for the next read.
    context.ReturnInt(TextToInt(ReadConsoleLine()));
}

void apiReadFlt::Call(APIContext& context)
{
    context.ReturnFloat(ParseLeadingFloat(ReadConsoleLine()));
}

void apiStrToInt::Call(APIContext& context)
{
    context.ReturnInt(TextToInt(context.GetArgStringView(0)));
}

void apiStrToFlt::Call(APIContext& context)
{
    context.ReturnFloat(ParseLeadingFloat(context.GetArgStringView(0)));
}

void apiStrCmp::Call(APIContext& context)
{
    // Views stop at the first zero byte, as strcmp would; compare() compares bytes as unsigned.
    const std::string_view a = context.GetArgStringView(0);
    const std::string_view b = context.GetArgStringView(1);
    const int c = a.compare(b);
    // compare() promises only a sign, so the result is reduced to -1, 0 or 1. A prefix sorts
    // first: "ab" against "abc" gives -1.
    context.ReturnInt(c < 0 ? -1 : (c > 0 ? 1 : 0));
}

void apiClone::Call(APIContext& context)
{
    if (context.GetArgCount() < 1)
        return;
    ObjectRef object = context.GetArgObject(0);
    // Clone works on the local reference, and that same variable is then returned.
    object.Clone();
    context.ReturnObject(object);
}

void apiRand::Call(APIContext& context)
{
    const double r = RandomRaw();
    // Narrowing to float makes the factor slightly smaller than 1/32767. With argument 10, a raw
    // value of 32767 gives just under 10, which ceil lifts to 10 and not 11; a raw value of 16384
    // gives about 5.0002, so 6, and 0 gives 0.
    const double c = static_cast<float>(1.0 / 32767.0);
    context.ReturnInt(FloatToInt(std::ceil(static_cast<double>(context.GetArgInt(0)) * r * c)));
}

} // namespace

const char* LangAPI::GetStandardName(int i)
{
    return i >= 0 && i < kCount ? kNames[i] : nullptr;
}

// Every call keeps a reference to this library object, which must therefore outlive them.
void LangAPI::Register()
{
    vm_.RegisterAPI(std::make_unique<apiCreateStr>(*this));
    vm_.RegisterAPI(std::make_unique<apiStrCat>(*this));
    vm_.RegisterAPI(std::make_unique<apiIntToStr>(*this));
    vm_.RegisterAPI(std::make_unique<apiFltToStr>(*this));
    vm_.RegisterAPI(std::make_unique<apiWrite>(*this));
    vm_.RegisterAPI(std::make_unique<apiWriteLn>(*this));
    vm_.RegisterAPI(std::make_unique<apiReadLn>(*this));
    vm_.RegisterAPI(std::make_unique<apiReadInt>(*this));
    vm_.RegisterAPI(std::make_unique<apiReadFlt>(*this));
    vm_.RegisterAPI(std::make_unique<apiStrToInt>(*this));
    vm_.RegisterAPI(std::make_unique<apiStrToFlt>(*this));
    vm_.RegisterAPI(std::make_unique<apiStrCmp>(*this));
    vm_.RegisterAPI(std::make_unique<apiClone>(*this));
    vm_.RegisterAPI(std::make_unique<apiRand>(*this));
}

} // namespace vesk
