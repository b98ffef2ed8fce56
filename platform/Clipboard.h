// Clipboard text. The window layer supplies the source; without one the clipboard is empty.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The source answers the clipboard's text as UTF-8, or nothing when it holds no text.
using ClipboardSource = std::function<std::optional<std::string>()>;

void SetClipboardSource(ClipboardSource source);
std::optional<std::string> ClipboardText();

} // namespace platform
