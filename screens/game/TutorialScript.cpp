// Reading the tutorial's tag stream and paging through its steps.
#include "screens/game/TutorialScript.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/Exception.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

using Tokens = std::vector<std::u16string_view>;

// The text split at '<', '>' and TAB, empty pieces dropped; line breaks stay inside the tokens.
Tokens Tokenize(std::u16string_view text)
{
    Tokens tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'<' || text[i] == u'>' || text[i] == u'\t') {
            if (i > start)
                tokens.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return tokens;
}

bool Is(std::u16string_view token, std::string_view name)
{
    if (token.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = token[i];
        if (c > 0x7F || platform::ToLowerAscii(static_cast<char>(c)) != platform::ToLowerAscii(name[i]))
            return false;
    }
    return true;
}

// As the standard wide-text-to-long conversion reads a number: leading blanks, a sign, decimal
// digits up to the first other character; out of range clamps; no digits give 0.
std::int32_t ToInt(std::u16string_view token)
{
    std::size_t i = 0;
    while (i < token.size() && (token[i] == u' ' || (token[i] >= u'\t' && token[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == u'+' || token[i] == u'-'))
        negative = token[i++] == u'-';
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < token.size() && token[i] >= u'0' && token[i] <= u'9'; ++i)
        value = std::min(value * 10 + (token[i] - u'0'), kLimit);
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, kLimit - 1));
}

std::u16string Cut(std::u16string_view token, std::size_t length)
{
    return std::u16string(token.substr(0, std::min(token.size(), length)));
}

bool IsFileTag(std::u16string_view token)
{
    return Is(token, "group") || Is(token, "tutorial") || Is(token, "end");
}

// Reads one step's attribute names and values from tokens[i]; i ends after the step. Returns
// whether any attribute was read.
bool ReadStep(const Tokens& tokens, std::size_t& i, TutorialStep& step)
{
    bool any = false;
    while (i < tokens.size()) {
        const std::u16string_view name = tokens[i++];
        std::int32_t* number = Is(name, "pos_x")   ? &step.posX
                               : Is(name, "pos_y") ? &step.posY
                               : Is(name, "img_x") ? &step.imgX
                               : Is(name, "img_y") ? &step.imgY
                                                   : nullptr;
        const bool pointX = Is(name, "point_x"), pointY = Is(name, "point_y");
        const bool known = number || pointX || pointY || Is(name, "img") || Is(name, "skip_id") ||
                           Is(name, "point_ctrl") || Is(name, "text");
        // Other names ("p", line breaks, unknown tags) take no value.
        if (!known)
            continue;
        if (i >= tokens.size())
            break;
        const std::u16string_view value = tokens[i++];
        any = true;
        if (number) {
            *number = ToInt(value);
        } else if (pointX || pointY) {
            (pointX ? step.pointX : step.pointY) = static_cast<float>(ToInt(value));
            step.hasPoint = true;
        } else if (Is(name, "img")) {
            step.img = value;
        } else if (Is(name, "skip_id")) {
            step.skipId = Cut(value, TutorialStep::kSkipIdLength);
        } else if (Is(name, "point_ctrl")) {
            step.pointCtrl = Cut(value, TutorialStep::kPointCtrlLength);
        } else {
            step.text = value;
        }
        if (i < tokens.size() && Is(tokens[i], "/text")) {
            ++i;
            break;
        }
    }
    return any;
}

// Reads a group's steps from tokens[i] (just after its name); i ends at the next file-level tag
// ("group", "tutorial", "end") or the end of the file.
void ReadGroup(const Tokens& tokens, std::size_t& i, TutorialGroup& group)
{
    if (i < tokens.size() && Is(tokens[i], "group"))
        return;
    while (i < tokens.size()) {
        auto step = std::make_unique<TutorialStep>();
        if (ReadStep(tokens, i, *step)) {
            const TutorialStep* previous = group.steps.empty() ? nullptr : group.steps.back().get();
            if (step->posX < 0)
                step->posX = previous ? previous->posX : -1;
            if (step->posY < 0)
                step->posY = previous ? previous->posY : -1;
            step->number = static_cast<int>(group.steps.size()) + 1;
            step->groupName = &group.name;
            group.steps.push_back(std::move(step));
        }
        // Between steps the file-level tags count too: "tutorial" starts over and "end" stops
        // reading wherever they stand.
        while (i < tokens.size() && !Is(tokens[i], "p") && !Is(tokens[i], "text") && !IsFileTag(tokens[i]))
            ++i;
        if (i < tokens.size() && IsFileTag(tokens[i]))
            return;
    }
}

} // namespace

void TutorialScript::Load(std::u16string_view gamePath)
{
    const std::filesystem::path path = platform::ResolvePath(gamePath);
    const std::string name = platform::Utf16ToUtf8(gamePath);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxFileBytes)
        throw Exception(u"The tutorial file is too large to be a tutorial.", u"TutorialScript",
                        FormatParams("Filename: %s", name.c_str()), 243, ".\\TutorialCtrl");
    const auto bytes = error ? std::nullopt : platform::ReadWholeFile(path);
    if (!bytes)
        throw Exception(u"Cannot open a tutorial file. File does not exist or access denied!",
                        u"TutorialScript", FormatParams("Filename: %s", name.c_str()), 243,
                        ".\\TutorialCtrl");
    // UTF-16LE; an odd last byte is no whole character and is dropped.
    std::u16string text(bytes->size() / 2, u'\0');
    for (std::size_t k = 0; k < text.size(); ++k)
        text[k] = static_cast<char16_t>((*bytes)[2 * k] | ((*bytes)[2 * k + 1] << 8));
    LoadText(text);
}

void TutorialScript::LoadText(std::u16string_view text)
{
    Clear();
    const Tokens tokens = Tokenize(text);
    std::size_t i = 0;
    while (i < tokens.size()) {
        const std::u16string_view token = tokens[i++];
        if (Is(token, "tutorial")) {
            groups_.clear();
        } else if (Is(token, "end")) {
            break;
        } else if (Is(token, "group") && i < tokens.size()) {
            auto group = std::make_unique<TutorialGroup>();
            group->name = tokens[i++];
            ReadGroup(tokens, i, *group);
            groups_.push_back(std::move(group));
        }
    }
}

void TutorialScript::SetCursor(int group)
{
    groupCursor_ = group;
    stepCursor_ = 0;
}

int TutorialScript::StepCount(int group) const
{
    if (group < 0 || group >= GroupCount())
        return 0;
    return static_cast<int>(groups_[static_cast<std::size_t>(group)]->steps.size());
}

const TutorialStep* TutorialScript::StepAt(int group, int step) const
{
    if (step < 0 || step >= StepCount(group))
        return nullptr;
    return groups_[static_cast<std::size_t>(group)]->steps[static_cast<std::size_t>(step)].get();
}

const TutorialStep* TutorialScript::NextStep()
{
    if (groupCursor_ >= GroupCount())
        return nullptr;
    if (groupCursor_ < 0)
        groupCursor_ = 0;
    if (stepCursor_ < StepCount(groupCursor_))
        return StepAt(groupCursor_, stepCursor_++);
    int next = groupCursor_ + 1;
    while (next < GroupCount() && StepCount(next) == 0)
        ++next;
    groupCursor_ = std::min(next, GroupCount());
    // Past the end the step cursor stays, so that stepping back gives the step before the last.
    if (groupCursor_ >= GroupCount())
        return nullptr;
    stepCursor_ = 1;
    return StepAt(groupCursor_, 0);
}

const TutorialStep* TutorialScript::PrevStep()
{
    // After paging past the end: back to the group of the last step given out.
    if (groupCursor_ >= GroupCount()) {
        groupCursor_ = GroupCount() - 1;
        while (groupCursor_ >= 0 && StepCount(groupCursor_) == 0)
            --groupCursor_;
    }
    if (groupCursor_ < 0) {
        groupCursor_ = -1;
        return nullptr;
    }
    if (stepCursor_ >= 2 && stepCursor_ <= StepCount(groupCursor_)) {
        --stepCursor_;
        return StepAt(groupCursor_, stepCursor_ - 1);
    }
    int previous = groupCursor_ - 1;
    while (previous >= 0 && StepCount(previous) == 0)
        --previous;
    groupCursor_ = std::max(previous, -1);
    if (groupCursor_ < 0)
        return nullptr;
    stepCursor_ = StepCount(groupCursor_);
    return StepAt(groupCursor_, stepCursor_ - 1);
}

std::u16string_view TutorialScript::GroupName(int i) const
{
    if (i < 0 || i >= GroupCount())
        return {};
    return groups_[static_cast<std::size_t>(i)]->name;
}

void TutorialScript::Clear()
{
    groups_.clear();
    stepCursor_ = 0;
    groupCursor_ = 0;
}
