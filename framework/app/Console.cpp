// The console: history, line editing, its own commands and drawing.
#include "framework/app/Console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/Resources.h"
#include "framework/app/AppScreens.h"
#include "framework/app/GameApp.h"
#include "framework/graphic/Engine.h"
#include "framework/graphic/Font.h"
#include "framework/graphic/Geometry.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/MessageQueue.h"

namespace {

// Keeps a scroll-back list of lines and one line of input, and turns character and key messages
// into edits, scrolling or commands. Enter hands the typed line to Execute, which handles a few
// words itself and passes the rest to the application; answers come back through Print and AddLine
// as new entries. Draw paints upwards from the bottom of the panel, starting at the entry that
// scroll_ selects. Init needs a running engine. While the console is hidden, input and drawing do
// nothing, yet new lines are still gathered.
Console* instance = nullptr;

constexpr int kVkPageUp = 0x21;
constexpr int kVkPageDown = 0x22;

// Only text is folded to upper case, so word must be given in capitals.
bool EqualsAsciiNoCase(std::u16string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t upper = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
        if (upper != static_cast<unsigned char>(word[i]))
            return false;
    }
    return true;
}

// Ends the process now: what is buffered on the standard streams is written, nothing else runs.
void ExitAtOnce(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

std::string VersionBanner()
{
    return platform::Utf16ToCodePage(LoadResourceString(kResWindowTitle));
}

Console::Console() : exit_(ExitAtOnce)
{
    instance = this;
}

Console::~Console()
{
    // A console made later may hold the pointer by now; only the current holder clears it.
    if (instance == this)
        instance = nullptr;
}

Console* Console::Instance()
{
    return instance;
}

void Console::Init(std::u16string_view picture, int height)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    picture_ = engine->LoadImage(picture, false);
    if (graphic::FontInfo* font = engine->GetFont(0))
        lineHeight_ = font->Measure(u"gH", 0).height;
    height_ = height;
}

void Console::AddLine(std::u16string_view text)
{
    // Trimming comes before the insert, so the new entry brings the count to 1024 at most.
    while (history_.size() >= kMaxHistory)
        history_.pop_back();
    history_.emplace_front(text);
    scroll_ = 0;
}

void Console::Print(std::string_view text)
{
    AddLine(platform::CodePageToUtf16(text.substr(0, kMaxPrint)));
}

void Console::OnChar(int character)
{
    if (!shown_)
        return;
    char16_t c = static_cast<char16_t>(character & 0xFF);
    if (c >= u'a' && c <= u'z')
        c = static_cast<char16_t>(c - u'a' + u'A');
    const bool typeable = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u'-';
    // The limit counts the two prompt characters as well, so 58 can be typed.
    if (!typeable || input_.size() >= kMaxInput)
        return;
    input_.push_back(c);
    scroll_ = 0;
}

void Console::OnKey(int virtualKey)
{
    if (!shown_)
        return;
    switch (virtualKey & 0xFF) {
    case kVkPageUp:
        // The view stops at the oldest entry: 5 entries allow a scroll of 4, and an empty history
        // keeps it at 0.
        scroll_ = std::min(scroll_ + 1, std::max(0, static_cast<int>(history_.size()) - 1));
        break;
    case kVkPageDown:
        scroll_ = std::max(scroll_ - 1, 0);
        break;
    case platform::gfx::kVkBack:
        // The prompt is part of input_ and must stay, because Enter cuts it off by its length.
        if (input_.size() > kPrompt.size())
            input_.pop_back();
        break;
    case platform::gfx::kVkReturn: {
        // The input is reset before the line runs: a command may print, or open a nested loop.
        const std::u16string line = input_.substr(kPrompt.size());
        input_ = kPrompt;
        AddLine(line);
        Execute(line);
        break;
    }
    default:
        break;
    }
}

void Console::Execute(std::u16string_view line)
{
    // EXIT, QUIT and CLS match in either case; the commands below need capitals, which OnChar
    // delivers for typed lines.
    if (EqualsAsciiNoCase(line, "EXIT") || EqualsAsciiNoCase(line, "QUIT")) {
        exit_(0);
        // A replaced handler may return, and the line must not reach the application then.
        return;
    }
    if (EqualsAsciiNoCase(line, "CLS")) {
        history_.clear();
        scroll_ = 0;
        return;
    }
    if (line == u"VERSION") {
        Print(VersionBanner());
        return;
    }
    if (line == u"POSTFILTER ON" || line == u"POSTFILTER OFF") {
        if (effects_)
            effects_->SetEnabled(line == u"POSTFILTER ON");
        return;
    }
    if (GameApp* app = GameApp::Instance())
        app->OnConsoleCommand(line);
}

void Console::Draw()
{
    if (!shown_)
        return;
    graphic::Engine* engine = graphic::Engine::Instance();
    engine->DrawImageRect(picture_, Rect{0, 0, platform::gfx::kBackBufferWidth, height_}, 255);
    const float x = 3.0f;
    int y = height_ - 10;
    if (scroll_ == 0) {
        y -= lineHeight_;
        engine->DrawText(0, input_.c_str(), Point{x, static_cast<float>(y)}, kTextColour, 0);
    }
    for (std::size_t i = static_cast<std::size_t>(scroll_); i < history_.size(); ++i) {
        // The position moves up by the whole entry before it is drawn: with a line height of 15,
        // an entry with two line breaks takes y from 100 to 55.
        y -= CountLines(history_[i]) * lineHeight_;
        if (y <= 0)
            break;
        engine->DrawText(0, history_[i].c_str(), Point{x, static_cast<float>(y)}, kTextColour, 0);
    }
}

int Console::CountLines(std::u16string_view text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
}

void Console::ReadLine(char* buffer, std::size_t size)
{
    // A script that reads gets an empty line at once instead of waiting for typing.
    if (buffer && size > 0)
        buffer[0] = '\0';
}
