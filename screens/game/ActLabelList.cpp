// The activity list's rows: label buttons with an icon.
#include "screens/game/ActLabelList.h"

#include "screens/game/GameCtrl.h"

ActLabelList::~ActLabelList() = default;

std::unique_ptr<Label> ActLabelList::CreateRow()
{
    return std::make_unique<LabelButton>(u"lbut");
}
