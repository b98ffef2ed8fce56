// The list controls of the in-game pages, for the pages that use several of them.
#pragma once

#include "screens/game/ActLabelList.h"
#include "screens/game/CustListBox.h"
#include "screens/game/DirectoryItem.h"
#include "screens/game/LabelList.h"
#include "screens/game/VLabelList.h"
