// The player info, wealth item and task list pages' backgrounds and the health bar.
#include "PictureKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

// ---- the player info, wealth item and task list pages: their backgrounds and the health bar

void AddLedgerPagePictures(std::vector<PictureRecipe>& recipes)
{
    const auto page = [](cairo_t* cr, int w, int h) { Panel(cr, w, h, 0.92); };
    recipes.push_back({"menu/PlayerInfoBk.pic", 1024, 768, page});
    recipes.push_back({"menu/WealthBk.pic", 1024, 768, page});
    // The task list prints its rows in black ink, so its sheet is light paper in a brass frame.
    const auto sheet = [](cairo_t* cr, int w, int h) {
        RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 10);
        FillAndEdge(cr, kPaper, 3, kBrass);
    };
    recipes.push_back({"menu/TaskListBk.pic", 215, 460, sheet});
    recipes.push_back({"menu/HealthBar.pic", 200, 24, StatusBarRows});
}

// ---- end of the player info, wealth item and task list pages

} // namespace pictures
