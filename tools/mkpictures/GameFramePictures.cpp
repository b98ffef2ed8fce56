// The in-game frame's pictures: toolbar, resource bar, end-turn and end-game screens.
#include "PictureKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

// ---- the in-game frame: toolbar, resource bar, end-turn and end-game screens

// The end of a game: a framed plate with the outcome written across it.
void EndGamePicture(cairo_t* cr, int w, int h, const char* title, Colour accent)
{
    Panel(cr, w, h, 0.96);
    Set(cr, accent);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    StrokeText(cr, title, 60, h * 0.42, 56);
    cairo_stroke(cr);
}

void AddGameFramePictures(std::vector<PictureRecipe>& recipes)
{
    const auto panel = [](cairo_t* cr, int w, int h) { Panel(cr, w, h, 0.9); };
    for (const char* name : {"menu/ViewInventory.pic", "menu/ViewTaskList.pic", "menu/ViewDirectory.pic",
                             "menu/ViewContactList.pic", "menu/ViewNewspaper.pic", "menu/ViewPlayer.pic",
                             "menu/ViewWealthItem.pic", "menu/ViewOBuzz.pic"})
        recipes.push_back({name, 200, 50, ButtonStrip});
    recipes.push_back({"menu/EndTurn.pic", 400, 60, ButtonStrip});
    recipes.push_back({"menu/show_but.pic", 120, 30, ButtonStrip});
    recipes.push_back({"menu/hide_but.pic", 120, 30, ButtonStrip});
    for (const char* name : {"menu/adv_icon.pic", "menu/hgang_icon.pic", "menu/kv_icon.pic", "menu/cit_icon.pic",
                             "menu/obuzz_icon.pic", "menu/buzz_icon.pic", "menu/pol_icon.pic", "menu/smg_icon.pic",
                             "menu/hptz_icon.pic", "menu/jailed_icon.pic"})
        recipes.push_back({name, 240, 48, CheckStrip});
    recipes.push_back({"menu/statusbar3.pic", 120, 24, StatusBarRows});
    recipes.push_back({"menu/statusbar4.pic", 120, 24, StatusBarRows});
    recipes.push_back({"menu/ButDescBk.pic", 200, 40, panel});
    recipes.push_back({"menu/ToolBar4.pic", 600, 80, panel});
    recipes.push_back({"menu/Toolbar.pic", 1024, 58, panel});
    recipes.push_back({"menu/Toolbar2.pic", 60, 560, panel});
    recipes.push_back({"menu/Toolbar3.pic", 57, 640, panel});
    recipes.push_back({"menu/SpeakerBox.pic", 300, 100, panel});
    recipes.push_back({"menu/ResBarBk.pic", 640, 60, panel});
    recipes.push_back({"menu/black.pic", 16, 16, [](cairo_t* cr, int w, int h) {
                           cairo_set_source_rgb(cr, 0, 0, 0);
                           cairo_rectangle(cr, 0, 0, w, h);
                           cairo_fill(cr);
                       }});
    struct EndGame
    {
        const char* name;
        const char* title;
        Colour accent;
    };
    static const EndGame endings[] = {
        {"menu/EndGame_KillKV.pic", "VANE IS DEAD", kAmber},
        {"menu/EndGame_BuyBusiness.pic", "THE ACE IS YOURS", kAmber},
        {"menu/EndGame_MaxWealth.pic", "RICHEST IN KORV", kAmber},
        {"menu/EndGame_Capture.pic", "CAUGHT", Colour{0.8, 0.2, 0.2, 1}},
        {"menu/EndGame_Dead.pic", "GAME OVER", Colour{0.8, 0.2, 0.2, 1}},
    };
    for (const EndGame& ending : endings)
        recipes.push_back({ending.name, 640, 480, [&ending](cairo_t* cr, int w, int h) {
                               EndGamePicture(cr, w, h, ending.title, ending.accent);
                           }});
}

// ---- end of the in-game frame

} // namespace pictures
