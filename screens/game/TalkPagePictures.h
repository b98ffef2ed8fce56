// Every picture that the talk screen, the activity panel, the transaction table and the two
// detail pages load by a fixed name, for the data build's manifest and for tests.
#pragma once

#include <string_view>
#include <vector>

#include "screens/game/ActivityPanel.h"
#include "screens/game/BusinessDetail.h"
#include "screens/game/CitizenDetail.h"
#include "screens/game/TalkScreen.h"
#include "screens/game/TransTablePage.h"

inline std::vector<std::u16string_view> TalkPagePictures()
{
    std::vector<std::u16string_view> names;
    const auto add = [&names](const auto& list) { names.insert(names.end(), list.begin(), list.end()); };
    add(TalkScreen::kPictures);
    add(ActivityPanel::kPictures);
    add(TransTablePage::kPictures);
    add(CitizenDetail::kPictures);
    add(BusinessDetail::kPictures);
    names.push_back(ActivityPanel::kLastTaskIcon);
    return names;
}
