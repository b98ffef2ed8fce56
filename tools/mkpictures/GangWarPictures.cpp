// The gang war's pages: the street background, the battle line's gangsters and fighters, the range
// markers, the panels and health bars, and the hint that asks for a gangster.
#include "PictureKit.h"

#include <cmath>
#include <vector>

namespace pictures {

namespace {

constexpr Colour kPlayerBlue{0.25, 0.55, 0.95};
constexpr Colour kEnemyRed{0.90, 0.22, 0.18};

// A night street seen from the kerb: sky, a row of dark houses with lit windows, the road.
void StreetAtNight(cairo_t* cr, int w, int h)
{
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.02, 0.03, 0.08);
    cairo_pattern_add_color_stop_rgb(sky, 0.45, 0.10, 0.08, 0.18);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.03, 0.03, 0.05);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    Dice dice;
    for (int x = 0; x < w; x += 90) {
        const double top = 120 + dice.Next() * 90;
        Set(cr, Colour{0.05, 0.05, 0.08});
        cairo_rectangle(cr, x, top, 86, 280 - top + 60);
        cairo_fill(cr);
        for (double wy = top + 15; wy < 320; wy += 30)
            for (double wx = x + 10; wx < x + 76; wx += 22)
                if (dice.Next() > 0.55) {
                    Set(cr, Colour{0.95, 0.75, 0.35, 0.8});
                    cairo_rectangle(cr, wx, wy, 10, 14);
                    cairo_fill(cr);
                }
    }
    // The road the fight takes place on, with its kerb.
    Set(cr, Colour{0.12, 0.12, 0.14});
    cairo_rectangle(cr, 0, 285, w, 70);
    cairo_fill(cr);
    Set(cr, Colour{0.55, 0.50, 0.35});
    for (int x = 20; x < w; x += 80) {
        cairo_rectangle(cr, x, 318, 40, 4);
        cairo_fill(cr);
    }
}

// A gangster standing: a body of the side's colour; melee gangsters carry a bat, armed ones a gun.
void Gangster(cairo_t* cr, double x, double y, double w, double h, Colour side, bool melee, double stride,
              double reach)
{
    const double cx = x + w / 2;
    Set(cr, side);
    cairo_arc(cr, cx, y + h * 0.15, h * 0.11, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, w * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx, y + h * 0.27);
    cairo_line_to(cr, cx, y + h * 0.62);
    cairo_move_to(cr, cx, y + h * 0.62);
    cairo_line_to(cr, cx - w * 0.18 - stride, y + h * 0.95);
    cairo_move_to(cr, cx, y + h * 0.62);
    cairo_line_to(cr, cx + w * 0.18 + stride, y + h * 0.95);
    cairo_stroke(cr);
    // The weapon arm points to the right (the enemy's copy is mirrored).
    cairo_set_line_width(cr, w * 0.09);
    cairo_move_to(cr, cx, y + h * 0.35);
    cairo_line_to(cr, cx + w * 0.3 + reach, y + h * 0.38);
    cairo_stroke(cr);
    Set(cr, melee ? kBrass : kInk);
    cairo_set_line_width(cr, melee ? w * 0.08 : w * 0.1);
    if (melee) {
        cairo_move_to(cr, cx + w * 0.3 + reach, y + h * 0.38);
        cairo_line_to(cr, cx + w * 0.35 + reach, y + h * 0.05);
    } else {
        cairo_move_to(cr, cx + w * 0.25 + reach, y + h * 0.36);
        cairo_line_to(cr, cx + w * 0.5 + reach, y + h * 0.36);
    }
    cairo_stroke(cr);
}

// The waiting gangsters: row 0 the player's, row 1 the enemy's; columns 0 and 1 armed, 2 and 3 melee.
void AttackerSheet(cairo_t* cr, int w, int h)
{
    const double iw = w / 4.0, ih = h / 2.0;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            Gangster(cr, column * iw + 4, row * ih + 2, iw - 8, ih - 4, row == 0 ? kPlayerBlue : kEnemyRed,
                     column >= 2, 0, 0);
}

// The fighter: four strips side by side (idle, walking, gun attack, melee attack), 30 frames down.
void FighterStrips(cairo_t* cr, int w, int h)
{
    const double fw = w / 4.0, fh = h / 30.0;
    for (int strip = 0; strip < 4; ++strip)
        for (int frame = 0; frame < 30; ++frame) {
            const double phase = std::sin(frame * 2 * M_PI / 30);
            const double stride = strip == 1 ? phase * fw * 0.12 : 0;
            const double reach = strip >= 2 ? std::fabs(phase) * fw * 0.15 : 0;
            Gangster(cr, strip * fw + 4, frame * fh + 2, fw - 8, fh - 4, kPaper, strip == 3, stride, reach);
            if (strip == 2 && std::fabs(phase) > 0.8) { // the muzzle flash
                Set(cr, kAmber);
                cairo_arc(cr, strip * fw + fw - 4, frame * fh + fh * 0.37, 3, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        }
}

void Crosshair(cairo_t* cr, int w, int h, Colour c)
{
    Set(cr, c);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 3, 0, 2 * M_PI);
    cairo_move_to(cr, w / 2.0, 0);
    cairo_line_to(cr, w / 2.0, h);
    cairo_move_to(cr, 0, h / 2.0);
    cairo_line_to(cr, w, h / 2.0);
    cairo_stroke(cr);
}

// The hint over the player's queue: a panel that asks for a pick, with arrows down to the queue.
void SwitchHint(cairo_t* cr, int w, int h)
{
    Panel(cr, w, h, 0.9);
    ArrowHead(cr, 10, h / 2.0 - 10, 20, 2, kAmber);
    ArrowHead(cr, w - 30, h / 2.0 - 10, 20, 2, kAmber);
    // Words, not only arrows: a player must know that the war waits for a click on the queue.
    Caption(cr, "Pick a fighter below", 30, h / 2.0 + 5, w - 60, 15, kPaper);
}

// A fighter's information panel with a window on the left where the fighter's portrait shows
// through (the enemy's panel is this one mirrored).
void InfoPanel(cairo_t* cr, int w, int h)
{
    Panel(cr, w, h, 0.9);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 18, 3, 132, h - 6);
    cairo_fill(cr);
    cairo_restore(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 18, 3, 132, h - 6);
    cairo_stroke(cr);
}

// A rifle seen from the side.
void Rifle(cairo_t* cr, int w, int h)
{
    Set(cr, kDusk);
    cairo_paint(cr);
    Set(cr, kInk);
    cairo_rectangle(cr, w * 0.1, h * 0.42, w * 0.8, h * 0.12);
    cairo_fill(cr);
    Set(cr, kBrass);
    cairo_rectangle(cr, w * 0.05, h * 0.42, w * 0.25, h * 0.22);
    cairo_rectangle(cr, w * 0.45, h * 0.54, w * 0.08, h * 0.22);
    cairo_fill(cr);
}

} // namespace

void AddGangWarPictures(std::vector<PictureRecipe>& recipes)
{
    const auto panel = [](cairo_t* cr, int w, int h) { Panel(cr, w, h, 0.9); };
    recipes.push_back({"menu/GangWarBk.pic", 1024, 768, StreetAtNight});
    recipes.push_back({"menu/Attackers.pic", 160, 100, AttackerSheet});
    recipes.push_back({"menu/Unit2.pic", 160, 1500, FighterStrips});
    recipes.push_back(
        {"menu/Crosshair.pic", 24, 24, [](cairo_t* cr, int w, int h) { Crosshair(cr, w, h, kPlayerBlue); }});
    recipes.push_back(
        {"menu/CrosshairL.pic", 24, 24, [](cairo_t* cr, int w, int h) { Crosshair(cr, w, h, kEnemyRed); }});
    recipes.push_back({"menu/GWSwitchInfoBk.pic", 240, 50, SwitchHint});
    recipes.push_back({"menu/AttInfoBk.pic", 470, 160, InfoPanel});
    recipes.push_back({"menu/GWHBar_Large.pic", 200, 20, StatusBarRows});
    recipes.push_back({"menu/GWHBar_Small.pic", 100, 10, StatusBarRows});
    recipes.push_back({"GameData/AvatarSmall/gun_AK47.pic", 60, 40, Rifle});
    recipes.push_back({"menu/GangQueueBk.pic", 270, 330, panel});
    recipes.push_back({"menu/gw_scrollbk .pic", 20, 280, TrackVertical});
    recipes.push_back({"menu/GWActPanelBk.pic", 430, 180, panel});
}

} // namespace pictures
