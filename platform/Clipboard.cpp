// Clipboard text through a source that the window layer installs.
#include "platform/Clipboard.h"

namespace platform {
namespace {

ClipboardSource& Source()
{
    static ClipboardSource source;
    return source;
}

} // namespace

void SetClipboardSource(ClipboardSource source)
{
    Source() = std::move(source);
}

std::optional<std::string> ClipboardText()
{
    if (!Source())
        return std::nullopt;
    return Source()();
}

} // namespace platform
