// The program's built-in string resources (window title, class name, edition title).
#pragma once

#include <string_view>

enum ResourceString
{
    kResWindowTitle = 103,
    kResEditionTitle = 105,
    kResWindowClass = 109,
};

// The text of a string resource; empty for an unknown number.
std::u16string_view LoadResourceString(int id);
