// The in-game frame's pictures: toolbar, resource bar, end-turn and end-game screens.
#include "PictureKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace pictures {

// ---- the in-game frame: toolbar, resource bar, end-turn and end-game screens

// The end of a game: a framed plate with the outcome written across it.
void EndGamePicture(cairo_t* cr, int w, int h, const char* title, Colour accent)
{
    Panel(cr, w, h, 0.96);
    // A face with every letter: the card table's stroke font knows only the card corners.
    Caption(cr, title, 0, h * 0.5 + 16, w, 44, accent);
}

// A button strip of four frames with the same word on each plate.
void LabelledStrip(cairo_t* cr, int w, int h, const char* word)
{
    ButtonStrip(cr, w, h);
    const double fw = w / 4.0;
    // The word is measured in the caption's face so that it keeps clear of the plate's rounded rim.
    const double margin = 8;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, word, &extents);
    const double fitting = extents.width > 0 ? 100 * (fw - 2 * margin) / extents.width : h;
    const double size = std::min(h * 0.42, fitting);
    for (int f = 0; f < 4; ++f)
        Caption(cr, word, f * fw, h / 2.0 + size * 0.38 + (f == 2 ? 1 : 0), fw, size,
                f == 3   ? Colour{0.6, 0.6, 0.6}
                : f == 1 ? kAmber
                         : kPaper);
}

// A radio strip of five frames: the checked frames lit in amber.
void CategoryStrip(cairo_t* cr, int w, int h, const char* word)
{
    const double fw = w / 5.0;
    const Look looks[5] = {Look::Normal, Look::Pressed, Look::Hover, Look::Pressed, Look::Disabled};
    const bool checked[5] = {false, true, false, true, false};
    for (int f = 0; f < 5; ++f) {
        Plate(cr, f * fw + 2, 2, fw - 4, h - 4, 6, looks[f]);
        if (checked[f]) {
            cairo_set_line_width(cr, 3);
            Set(cr, kAmber);
            RoundedRect(cr, f * fw + 3, 3, fw - 6, h - 6, 6);
            cairo_stroke(cr);
        }
        Caption(cr, word, f * fw, h / 2.0 + 4, fw, 11,
                checked[f] ? kAmber
                : f == 4   ? Colour{0.6, 0.6, 0.6}
                           : kPaper);
    }
}

void AddGameFramePictures(std::vector<PictureRecipe>& recipes)
{
    const auto panel = [](cairo_t* cr, int w, int h) { Panel(cr, w, h, 0.9); };
    // The view buttons: a strip of four plates, each with the view's word.
    struct Labelled
    {
        const char* name;
        const char* word;
        int w, h;
    };
    static const Labelled buttons[] = {
        {"menu/ViewInventory.pic", "ITEMS", 200, 50}, {"menu/ViewTaskList.pic", "TASKS", 200, 50},
        {"menu/ViewDirectory.pic", "CITY", 200, 50},  {"menu/ViewContactList.pic", "CALLS", 200, 50},
        {"menu/ViewNewspaper.pic", "NEWS", 200, 50},  {"menu/ViewPlayer.pic", "BOSS", 200, 50},
        {"menu/ViewWealthItem.pic", "SHOP", 200, 50}, {"menu/ViewOBuzz.pic", "BIZ", 200, 50},
        {"menu/EndTurn.pic", "END DAY", 280, 60},     {"menu/show_but.pic", "+", 120, 30},
        {"menu/hide_but.pic", "-", 120, 30},          {"menu/SpeakerBox.pic", "MENU", 240, 60},
    };
    for (const Labelled& button : buttons)
        recipes.push_back({button.name, button.w, button.h,
                           [&button](cairo_t* cr, int w, int h) { LabelledStrip(cr, w, h, button.word); }});
    // The category buttons: radio strips of five (normal, checked, hover, hover checked, disabled).
    static const Labelled categories[] = {
        {"menu/adv_icon.pic", "ADV", 240, 48},    {"menu/hgang_icon.pic", "GANG", 240, 48},
        {"menu/kv_icon.pic", "VANE", 240, 48},    {"menu/cit_icon.pic", "CIT", 240, 48},
        {"menu/obuzz_icon.pic", "MINE", 240, 48}, {"menu/buzz_icon.pic", "BIZ", 240, 48},
        {"menu/pol_icon.pic", "COPS", 240, 48},   {"menu/smg_icon.pic", "SMUG", 240, 48},
        {"menu/hptz_icon.pic", "HOSP", 240, 48},  {"menu/jailed_icon.pic", "JAIL", 240, 48},
    };
    for (const Labelled& category : categories)
        recipes.push_back({category.name, category.w, category.h, [&category](cairo_t* cr, int w, int h) {
                               CategoryStrip(cr, w, h, category.word);
                           }});
    recipes.push_back({"menu/statusbar3.pic", 120, 24, StatusBarRows});
    recipes.push_back({"menu/statusbar4.pic", 120, 24, StatusBarRows});
    recipes.push_back({"menu/ButDescBk.pic", 200, 40, panel});
    recipes.push_back({"menu/ToolBar4.pic", 600, 80, panel});
    recipes.push_back({"menu/Toolbar.pic", 1024, 58, panel});
    recipes.push_back({"menu/Toolbar2.pic", 60, 560, panel});
    recipes.push_back({"menu/Toolbar3.pic", 57, 640, panel});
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
