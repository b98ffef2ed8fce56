// The label list whose rows carry an icon button (the activity lists).
#pragma once

#include <memory>

#include "framework/ui/Label.h"
#include "screens/game/LabelList.h"

// A LabelList whose rows carry an icon button (LabelButton).
class ActLabelList : public LabelList
{
public:
    using LabelList::LabelList;
    ~ActLabelList() override;

    std::unique_ptr<Label> CreateRow() override;
};
