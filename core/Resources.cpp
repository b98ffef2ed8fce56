// The program's built-in string resources.
#include "core/Resources.h"

// Maps resource numbers to fixed texts built into the program; an unlisted number gives an empty
// view.
std::u16string_view LoadResourceString(int id)
{
    switch (id) {
    case kResWindowTitle:
        return u"Korvane 1.4";
    case kResEditionTitle:
        return u"Korvane";
    case kResWindowClass:
        return u"KORV";
    default:
        return {};
    }
}
