// The pictures the list pages and the gang-war pages load by fixed name, for the data build, the
// manifest test and the page tests. The citizen directory also loads one picture per category,
// "menu\%s_avt.pic" with the citizen type's key.
#pragma once

#include <array>
#include <string_view>

extern const std::array<std::u16string_view, 8> kDirectoryPictures;
extern const std::array<std::u16string_view, 19> kGangWarPictures;
