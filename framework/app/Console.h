// The drop-down console at the top of the screen: a scroll-back history, a typed command line, and
// the script engine's console stream, so script reports and traces appear in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "script/Streams.h"

class PostEffectChain;

// One instance, made by the application at start-up; the constructor makes it the instance.
class Console : public vesk::ConsoleStream
{
public:
    static constexpr std::size_t kMaxHistory = 1024;
    // The prompt and the typed characters together.
    static constexpr std::size_t kMaxInput = 60;
    static constexpr std::u16string_view kPrompt = u"> ";
    static constexpr std::uint32_t kTextColour = 0xFF1E1E1E;
    // 8-bit texts printed on the console are cut to this many characters.
    static constexpr std::size_t kMaxPrint = 255;

    Console();
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    static Console* Instance();

    // Names the background picture (loaded at its first draw) and the panel's height; the line
    // height is what font 0 measures for "gH".
    void Init(std::u16string_view picture, int height);

    void SetShown(bool shown) { shown_ = shown; }
    bool IsShown() const { return shown_; }

    // A copy of the text becomes the newest entry (the oldest goes beyond kMaxHistory); the view
    // returns to the newest entry.
    void AddLine(std::u16string_view text);
    // An 8-bit text of the system code page, as the scripts and the game's reports write them.
    void Print(std::string_view text);

    // Every character message; only letters (made upper case), digits, space and '-' are typed.
    void OnChar(int character);
    // Every key-down after the application saw it: PageUp/PageDown scroll, Backspace, Enter.
    void OnKey(int virtualKey);
    // The console's own commands; any other line goes to the application.
    void Execute(std::u16string_view line);
    // Every frame outside the intro, after the UI.
    void Draw();

    // Line breaks plus one.
    static int CountLines(std::u16string_view text);

    // The chain that "POSTFILTER ON" and "POSTFILTER OFF" switch; none: the commands do nothing.
    void SetPostEffects(PostEffectChain* effects) { effects_ = effects; }
    // What "EXIT" and "QUIT" call with exit code 0; by default the process ends at once, without
    // the application's shut-down. Tests replace it.
    void SetExitHandler(std::function<void(int)> handler) { exit_ = std::move(handler); }

    // The script engine's face: no input, and every line printed.
    void ReadLine(char* buffer, std::size_t size) override;
    void WriteLine(std::string_view text) override { Print(text); }

    const std::deque<std::u16string>& History() const { return history_; }
    const std::u16string& Input() const { return input_; }
    int Scroll() const { return scroll_; }
    int LineHeight() const { return lineHeight_; }
    int Height() const { return height_; }
    int Picture() const { return picture_; }

private:
    bool shown_ = false;
    int picture_ = -1;
    std::deque<std::u16string> history_; // newest first
    int scroll_ = 0;
    int lineHeight_ = 0;
    int height_ = 0;
    std::u16string input_{kPrompt};
    PostEffectChain* effects_ = nullptr;
    std::function<void(int)> exit_;
};

// The program's version banner, as "VERSION" prints it.
std::string VersionBanner();
