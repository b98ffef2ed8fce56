// The front end's own pictures: the intro, the two player portraits and the nine gang-skill icons,
// each different at a glance.
#include "PictureKit.h"

#include <cmath>
#include <string>
#include <vector>

namespace pictures {

namespace {

// An intro picture: the night skyline with a title and a line under it.
void IntroPicture(cairo_t* cr, int w, int h, const char* title, const char* line)
{
    MenuBack(cr, w, h);
    Set(cr, Colour{0, 0, 0, 0.45});
    cairo_rectangle(cr, 0, h * 0.30, w, h * 0.26);
    cairo_fill(cr);
    Caption(cr, title, 0, h * 0.44, w, 72, kAmber);
    Caption(cr, line, 0, h * 0.52, w, 26, kPaper);
}

// A skill icon: a coloured ring and the skill's sign inside it.
void SkillIcon(cairo_t* cr, int w, int h, int skill)
{
    const Colour rings[] = {{0.95, 0.75, 0.20}, {0.60, 0.60, 0.70}, {0.30, 0.60, 0.95},
                            {0.30, 0.85, 0.45}, {0.85, 0.45, 0.85}, {0.90, 0.40, 0.25},
                            {0.75, 0.75, 0.30}, {0.85, 0.15, 0.15}, {0.45, 0.80, 0.85}};
    const Colour ring = rings[skill];
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillAndEdge(cr, kNight, 3, ring);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double s = r * 0.55;
    switch (skill) {
    case 0: // haggle: the dollar
        Caption(cr, "$", cx - r, cy + s * 0.7, 2 * r, r * 1.2, ring);
        break;
    case 1: // lock picking: a keyhole
        cairo_arc(cr, cx, cy - s * 0.3, s * 0.35, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_move_to(cr, cx - s * 0.25, cy + s * 0.7);
        cairo_line_to(cr, cx, cy - s * 0.2);
        cairo_line_to(cr, cx + s * 0.25, cy + s * 0.7);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 2: // driving: a steering wheel
        cairo_arc(cr, cx, cy, s, 0, 2 * M_PI);
        cairo_stroke(cr);
        for (double a : {M_PI / 2, M_PI * 7 / 6, M_PI * 11 / 6}) {
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + s * std::cos(a), cy + s * std::sin(a));
        }
        cairo_stroke(cr);
        break;
    case 3: // hacking
        Caption(cr, "01", cx - r, cy + s * 0.45, 2 * r, r * 0.8, ring);
        break;
    case 4: // pick pocket: an open hand
        RoundedRect(cr, cx - s * 0.5, cy - s * 0.1, s, s * 0.9, s * 0.2);
        cairo_fill(cr);
        for (int f = 0; f < 4; ++f)
            cairo_rectangle(cr, cx - s * 0.5 + f * s * 0.27, cy - s * 0.8, s * 0.16, s * 0.75);
        cairo_fill(cr);
        break;
    case 5: // body building: a dumbbell
        cairo_move_to(cr, cx - s, cy);
        cairo_line_to(cr, cx + s, cy);
        cairo_stroke(cr);
        for (int side : {-1, 1})
            cairo_rectangle(cr, cx + side * s * 0.85 - s * 0.2, cy - s * 0.5, s * 0.4, s);
        cairo_fill(cr);
        break;
    case 6: // sniping: a cross-hair
        cairo_arc(cr, cx, cy, s * 0.75, 0, 2 * M_PI);
        cairo_move_to(cr, cx - s, cy);
        cairo_line_to(cr, cx + s, cy);
        cairo_move_to(cr, cx, cy - s);
        cairo_line_to(cr, cx, cy + s);
        cairo_stroke(cr);
        break;
    case 7: // assassin: a dagger
        cairo_move_to(cr, cx, cy - s);
        cairo_line_to(cr, cx + s * 0.18, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.18, cy + s * 0.3);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_move_to(cr, cx - s * 0.5, cy + s * 0.35);
        cairo_line_to(cr, cx + s * 0.5, cy + s * 0.35);
        cairo_move_to(cr, cx, cy + s * 0.35);
        cairo_line_to(cr, cx, cy + s);
        cairo_stroke(cr);
        break;
    default: // spy: an eye
        cairo_move_to(cr, cx - s, cy);
        cairo_curve_to(cr, cx - s * 0.4, cy - s * 0.8, cx + s * 0.4, cy - s * 0.8, cx + s, cy);
        cairo_curve_to(cr, cx + s * 0.4, cy + s * 0.8, cx - s * 0.4, cy + s * 0.8, cx - s, cy);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, s * 0.3, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    }
}

// The menu's command buttons: a light plate that the pages' black captions read on, and a dark one
// under the cursor for their white hover captions.
void CommandButtonStrip(cairo_t* cr, int w, int h)
{
    const double fw = w / 4.0;
    const Colour tops[4] = {{0.94, 0.91, 0.83}, {0.22, 0.20, 0.34}, {0.12, 0.11, 0.20}, {0.80, 0.80, 0.80}};
    const Colour edges[4] = {kBrass, kAmber, kAmber, Colour{0.4, 0.4, 0.4}};
    for (int f = 0; f < 4; ++f) {
        const double x = f * fw;
        RoundedRect(cr, x + 1, 1, fw - 2, h - 2, 8);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(fill, 0, tops[f].r, tops[f].g, tops[f].b);
        const Colour low = Lit(tops[f], 0.85);
        cairo_pattern_add_color_stop_rgb(fill, 1, low.r, low.g, low.b);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        cairo_set_line_width(cr, 2);
        Set(cr, edges[f]);
        cairo_stroke(cr);
    }
}

// The sub-pages' background: the skyline, and a sheet of paper over the middle on which the
// pages' dark texts are read.
void SubPageBack(cairo_t* cr, int w, int h)
{
    MenuBack(cr, w, h);
    RoundedRect(cr, 36, 36, w - 72, h - 72, 18);
    FillAndEdge(cr, Colour{kPaper.r, kPaper.g, kPaper.b, 0.90}, 3, kBrass);
}

} // namespace

void AddFrontEndPictures(std::vector<PictureRecipe>& recipes)
{
    recipes.push_back({"menu/Intro1.pic", 1024, 768,
                       [](cairo_t* cr, int w, int h) { IntroPicture(cr, w, h, "OMRILO", "presents"); }});
    recipes.push_back({"menu/Intro2.pic", 1024, 768, [](cairo_t* cr, int w, int h) {
                           IntroPicture(cr, w, h, "KORVANE", "The city sleeps. Your family does not.");
                       }});
    // 130 pixels a button, so that the options page's Cancel and Apply stand apart.
    recipes.push_back({"menu/button.pic", 520, 40, CommandButtonStrip});
    recipes.push_back({"menu/main_but.pic", 1000, 60, CommandButtonStrip});
    recipes.push_back({"menu/background2.pic", 1024, 768, SubPageBack});
    // The customise page's attribute bars end before their spinners' right arrows.
    recipes.push_back({"menu/LevelBarLong.pic", 140, 24, StatusBarRows});
    // The two bosses a player can be: a man and a woman.
    recipes.push_back({"GameData/Avatar/player1.pic", 120, 150,
                       [](cairo_t* cr, int w, int h) { CitizenPortrait(cr, w, h, 101, false); }});
    recipes.push_back({"GameData/Avatar/player2.pic", 120, 150,
                       [](cairo_t* cr, int w, int h) { CitizenPortrait(cr, w, h, 202, true); }});
    recipes.push_back({"GameData/AvatarSmall/player1.pic", 48, 60,
                       [](cairo_t* cr, int w, int h) { CitizenPortrait(cr, w, h, 101, false); }});
    recipes.push_back({"GameData/AvatarSmall/player2.pic", 48, 60,
                       [](cairo_t* cr, int w, int h) { CitizenPortrait(cr, w, h, 202, true); }});
    static const char* const skills[] = {
        "GameData/AvatarSmall/Haggle.pic",      "GameData/AvatarSmall/Lock_picking.pic",
        "GameData/AvatarSmall/Driving.pic",     "GameData/AvatarSmall/Hacking.pic",
        "GameData/AvatarSmall/Pick_Pocket.pic", "GameData/AvatarSmall/Body_Building.pic",
        "GameData/AvatarSmall/Sniping.pic",     "GameData/AvatarSmall/Assasin.pic",
        "GameData/AvatarSmall/Spy.pic",
    };
    for (int i = 0; i < 9; ++i)
        recipes.push_back({skills[i], 40, 40, [i](cairo_t* cr, int w, int h) { SkillIcon(cr, w, h, i); }});
}

} // namespace pictures
