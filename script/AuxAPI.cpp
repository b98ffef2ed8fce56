// The fourteen AuxAPI calls.
#include "script/AuxAPI.h"

#include <cmath>
#include <memory>

#include "script/VirtualMachine.h"

namespace vesk {

namespace {

using AuxAPICall = AuxAPI::AuxAPICall;

#define VESK_AUX_CALL(NAME) VESK_DECLARE_API_CALL(AuxAPICall, "vesk::AuxAPI::", NAME)

VESK_AUX_CALL(apiLeft);
VESK_AUX_CALL(apiRight);
VESK_AUX_CALL(apiMid);
VESK_AUX_CALL(apiUCase);
VESK_AUX_CALL(apiLCase);
VESK_AUX_CALL(apiStrLen);
VESK_AUX_CALL(apiFindStr);
VESK_AUX_CALL(apiTrim);
VESK_AUX_CALL(apiSin);
VESK_AUX_CALL(apiCos);
VESK_AUX_CALL(apiTan);
VESK_AUX_CALL(apiAbs);
VESK_AUX_CALL(apiExp);
VESK_AUX_CALL(apiLog);

#undef VESK_AUX_CALL

// Entry i must name the call that Register adds at place i. Scripts find a call by its class name,
// not through this table, which serves GetStandardName alone.
const char* const kNames[AuxAPI::kCount] = {"apiLeft",   "apiRight",   "apiMid",  "apiUCase", "apiLCase",
                                            "apiStrLen", "apiFindStr", "apiTrim", "apiSin",   "apiCos",
                                            "apiTan",    "apiAbs",     "apiExp",  "apiLog"};

// Counts outside the text are clamped to it; below 1 they give nothing.
std::size_t Clamp(std::int32_t n, std::size_t length)
{
    // n is tested before the cast because a negative number would turn into a huge size. For a
    // length of 5, -1 gives 0 and 9 gives 5.
    return n < 1 ? 0 : std::min(static_cast<std::size_t>(n), length);
}

// The text functions read their argument in place: a view stays valid until the result block
// is made, and ReturnString copies it before anything is freed.
void apiLeft::Call(APIContext& context)
{
    const std::string_view text = context.GetArgStringView(0);
    context.ReturnString(text.substr(0, Clamp(context.GetArgInt(1), text.size())));
}

void apiRight::Call(APIContext& context)
{
    const std::string_view text = context.GetArgStringView(0);
    const std::size_t n = Clamp(context.GetArgInt(1), text.size());
    // n is at most the size, so the subtraction can't wrap. "script" with 3 starts at 3 and gives
    // "ipt"; n = 0 starts at the end and gives the empty text.
    context.ReturnString(text.substr(text.size() - n));
}

// The second argument places the start, counted from the right end; the third is the length, cut
// to what remains. "abcdef" with 4 and 2 starts at 6 - 4 = 2 and gives "cd".
void apiMid::Call(APIContext& context)
{
    const std::string_view text = context.GetArgStringView(0);
    const std::size_t n = Clamp(context.GetArgInt(1), text.size());
    const std::size_t m = Clamp(context.GetArgInt(2), n);
    context.ReturnString(text.substr(text.size() - n, m));
}

// Changes a copy, so the argument's block keeps its text. Bytes other than a to z pass unchanged,
// whatever the locale.
void apiUCase::Call(APIContext& context)
{
    std::string text = context.GetArgString(0);
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    context.ReturnString(text);
}

void apiLCase::Call(APIContext& context)
{
    std::string text = context.GetArgString(0);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    context.ReturnString(text);
}

void apiStrLen::Call(APIContext& context)
{
    // Counts bytes, so a character stored in two bytes adds 2.
    context.ReturnInt(static_cast<std::int32_t>(context.GetArgStringView(0).size()));
}

void apiFindStr::Call(APIContext& context)
{
    const std::string_view text = context.GetArgStringView(0);
    const std::string_view part = context.GetArgStringView(1);
    const auto at = text.find(part);
    // Positions count from 1, and -1 means not found: "l" in "hello" is found at 2 and returns 3.
    // An empty part matches at the start and returns 1.
    context.ReturnInt(at == std::string_view::npos ? -1 : static_cast<std::int32_t>(at) + 1);
}

// Registered under its name for the scripts that import it; it reads nothing and sets no result.
void apiTrim::Call(APIContext&) {}

// The angle is in radians, as for the two calls after it.
void apiSin::Call(APIContext& context)
{
    context.ReturnFloat(std::sin(context.GetArgFloat(0)));
}
void apiCos::Call(APIContext& context)
{
    context.ReturnFloat(std::cos(context.GetArgFloat(0)));
}
void apiTan::Call(APIContext& context)
{
    context.ReturnFloat(std::tan(context.GetArgFloat(0)));
}

// The smallest integer has no positive counterpart: it stays as it is.
void apiAbs::Call(APIContext& context)
{
    const std::int32_t v = context.GetArgInt(0);
    // The negation is done unsigned, where wrapping is defined; negating the smallest integer as a
    // signed value would overflow.
    context.ReturnInt(v < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)) : v);
}

void apiExp::Call(APIContext& context)
{
    context.ReturnFloat(std::exp(context.GetArgFloat(0)));
}
// Zero, which a missing argument also gives, yields minus infinity and a negative number NaN;
// neither raises a script error.
void apiLog::Call(APIContext& context)
{
    context.ReturnFloat(std::log(context.GetArgFloat(0)));
}

} // namespace

const char* AuxAPI::GetStandardName(int i)
{
    return i >= 0 && i < kCount ? kNames[i] : nullptr;
}

// Each call holds a reference to this library object while vm owns the call, so the object must
// outlive the calls.
void AuxAPI::Register(VirtualMachine& vm)
{
    vm.RegisterAPI(std::make_unique<apiLeft>(*this));
    vm.RegisterAPI(std::make_unique<apiRight>(*this));
    vm.RegisterAPI(std::make_unique<apiMid>(*this));
    vm.RegisterAPI(std::make_unique<apiUCase>(*this));
    vm.RegisterAPI(std::make_unique<apiLCase>(*this));
    vm.RegisterAPI(std::make_unique<apiStrLen>(*this));
    vm.RegisterAPI(std::make_unique<apiFindStr>(*this));
    vm.RegisterAPI(std::make_unique<apiTrim>(*this));
    vm.RegisterAPI(std::make_unique<apiSin>(*this));
    vm.RegisterAPI(std::make_unique<apiCos>(*this));
    vm.RegisterAPI(std::make_unique<apiTan>(*this));
    vm.RegisterAPI(std::make_unique<apiAbs>(*this));
    vm.RegisterAPI(std::make_unique<apiExp>(*this));
    vm.RegisterAPI(std::make_unique<apiLog>(*this));
}

} // namespace vesk
