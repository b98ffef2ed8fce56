// A picture that takes the mouse, so that it can be the target of a dropped item; it lets the
// mouse through again while it has nothing to take.
#pragma once

#include <string_view>

#include "framework/ui/Control.h"

class DropPicture : public Picture
{
public:
    explicit DropPicture(std::u16string_view name) : Picture(name) { mouseTransparent_ = false; }

    void SetAcceptsMouse(bool accepts) { mouseTransparent_ = !accepts; }
};
