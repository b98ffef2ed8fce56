// The wealth items of the wealth board (lit and dim), and the portrait drawing that the player
// portraits use.
#include "PictureKit.h"

#include <cmath>
#include <string>
#include <vector>

namespace pictures {

// A face of its own for every seed: skin, hair, coat and background change with it.
void CitizenPortrait(cairo_t* cr, int w, int h, unsigned seed, bool female)
{
    // Draw order is part of the picture: ground, skin, hair, coat, then the hat draw for men, the
    // mouth's tilt and the moustache draw for men. An extra or moved draw changes what every later
    // feature gets, so existing seeds would show other faces.
    Dice dice;
    // The multiplication wraps as unsigned arithmetic does, spreading neighbouring seeds far
    // apart. Seed 0 starts at 7 rather than at zero.
    dice.state = seed * 2654435761u + 7u;
    const Colour grounds[] = {{0.12, 0.14, 0.26}, {0.22, 0.12, 0.14}, {0.10, 0.20, 0.18}, {0.20, 0.18, 0.10}};
    const Colour skins[] = {{0.93, 0.78, 0.64}, {0.80, 0.60, 0.45}, {0.58, 0.40, 0.28}, {0.98, 0.86, 0.74}};
    const Colour hairs[] = {
        {0.10, 0.08, 0.06}, {0.45, 0.28, 0.12}, {0.80, 0.65, 0.30}, {0.55, 0.55, 0.58}, {0.50, 0.12, 0.08}};
    const Colour coats[] = {
        {0.15, 0.15, 0.18}, {0.40, 0.10, 0.12}, {0.12, 0.25, 0.40}, {0.30, 0.28, 0.20}, {0.45, 0.42, 0.38}};
    // The factor stays just under the number of rows, so even a draw of 1.0 gives index 3 and
    // never runs past the table; a draw of 0.5 gives int(1.995), row 1. A new row needs a larger
    // factor or it is never picked.
    const Colour ground = grounds[int(dice.Next() * 3.99)];
    const Colour skin = skins[int(dice.Next() * 3.99)];
    const Colour hair = hairs[int(dice.Next() * 4.99)];
    const Colour coat = coats[int(dice.Next() * 4.99)];
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(fill, 0, ground.r, ground.g, ground.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, ground.r * 0.4, ground.g * 0.4, ground.b * 0.4);
    cairo_set_source(cr, fill);
    cairo_paint(cr);
    cairo_pattern_destroy(fill);
    // Everything on the face is placed in units of r around (cx, headY). A picture of 100 by 100
    // gives cx 50, headY 40 and r 21.
    const double cx = w / 2.0, headY = h * 0.40, r = w * 0.21;
    // Shoulders and coat, with a collar of the shirt.
    Set(cr, coat);
    // Cairo's y axis points down, so the angles from pi to two pi trace the upper half of the
    // circle. Its centre lies below the bottom edge, which cuts the shoulders off.
    cairo_arc(cr, cx, h * 1.08, w * 0.46, M_PI, 2 * M_PI);
    cairo_fill(cr);
    Set(cr, kPaper);
    cairo_move_to(cr, cx - w * 0.08, h * 0.66);
    cairo_line_to(cr, cx, h * 0.80);
    cairo_line_to(cr, cx + w * 0.08, h * 0.66);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Long hair behind the head.
    Set(cr, hair);
    if (female) {
        // This must come before the face: the hair is 1.2 r wide to each side and the face only r,
        // so a strip of 0.2 r stays visible at both cheeks.
        RoundedRect(cr, cx - r * 1.2, headY - r * 0.9, r * 2.4, r * 2.6, r * 0.8);
        cairo_fill(cr);
    }
    Set(cr, skin);
    cairo_save(cr);
    cairo_translate(cr, cx, headY);
    cairo_scale(cr, 1.0, 1.22);
    // The circle is built under the scale and becomes an ellipse 1.22 times as tall as wide.
    // Restoring the state keeps the path, so the fill comes after it.
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    // Hair on top, or a hat for some of the men.
    Set(cr, hair);
    // Women skip this draw altogether, so with the same seed their mouth uses the number that
    // would decide a man's hat.
    const bool hat = !female && dice.Next() < 0.4;
    if (hat) {
        Set(cr, Colour{0.08, 0.08, 0.10});
        cairo_rectangle(cr, cx - r * 1.5, headY - r * 0.95, r * 3.0, r * 0.22);
        cairo_fill(cr);
        // The crown ends at 0.85 r above the centre and the brim starts at 0.95 r, so they overlap
        // and no gap shows.
        RoundedRect(cr, cx - r * 0.95, headY - r * 1.75, r * 1.9, r * 0.9, r * 0.2);
        cairo_fill(cr);
    } else {
        // The fill closes the open arc with a straight line, which becomes the hairline about half
        // of r above the centre, clear of the eyes at 0.05 r.
        cairo_arc(cr, cx, headY - r * 0.35, r * 1.02, M_PI * 1.05, M_PI * 1.95);
        cairo_fill(cr);
    }
    // Eyes and mouth.
    Set(cr, kInk);
    for (int side : {-1, 1}) {
        // The lower limit of one pixel keeps the eyes visible once r falls under about 11.
        cairo_arc(cr, cx + side * r * 0.38, headY - r * 0.05, std::max(1.0, r * 0.09), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_move_to(cr, cx - r * 0.3, headY + r * 0.55);
    // Only the right end moves, by at most a tenth of r up or down for draws from 0 to 1, which
    // gives a slight smirk or frown.
    cairo_line_to(cr, cx + r * 0.3, headY + r * 0.55 + (dice.Next() - 0.5) * r * 0.2);
    cairo_stroke(cr);
    if (!female && dice.Next() < 0.35) { // a moustache
        Set(cr, hair);
        cairo_rectangle(cr, cx - r * 0.35, headY + r * 0.32, r * 0.7, r * 0.14);
        cairo_fill(cr);
    }
    Set(cr, kBrass);
    cairo_set_line_width(cr, 2);
    // A stroke lies half on each side of its path, so an inset of 1 puts the whole two-pixel frame
    // inside the picture.
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
}

// A word centred in a box, in the DejaVu face that the fonts are made of.
void Caption(cairo_t* cr, const std::string& text, double x, double y, double w, double size, Colour colour)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    Set(cr, colour);
    // The bearing is taken off so that the visible ink is centred, not the pen position: with w
    // 200, width 80 and bearing 2 the pen starts at x + 58 and the ink at x + 60. A text wider
    // than the box sticks out equally on both sides. y is the baseline, not the top.
    cairo_move_to(cr, x + (w - extents.width) / 2 - extents.x_bearing, y);
    cairo_show_text(cr, text.c_str());
}

namespace {

// A thing on a dark plate with its name under it; dim for the wealth board's normal look.
void ThingPicture(cairo_t* cr, int w, int h, const std::string& name, Colour accent, int shape, bool dim)
{
    Panel(cr, w, h, dim ? 0.75 : 0.95);
    // Shapes scale with the shorter side: 200 by 150 gives s 45 and a centre at (100, 63), which
    // leaves room for the name below.
    const double cx = w / 2.0, cy = h * 0.42, s = std::min(w, h) * 0.30;
    const Colour c = dim ? Colour{accent.r * 0.5, accent.g * 0.5, accent.b * 0.5} : accent;
    Set(cr, c);
    cairo_set_line_width(cr, std::max(2.0, s * 0.12));
    switch (shape) {
    case 0: // a gun: barrel and grip
        cairo_rectangle(cr, cx - s, cy - s * 0.35, s * 1.8, s * 0.35);
        cairo_fill(cr);
        cairo_move_to(cr, cx - s * 0.9, cy);
        cairo_line_to(cr, cx - s * 0.4, cy);
        cairo_line_to(cr, cx - s * 0.6, cy + s * 0.8);
        cairo_line_to(cr, cx - s * 1.0, cy + s * 0.8);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 1: // a bottle
        RoundedRect(cr, cx - s * 0.35, cy - s * 0.2, s * 0.7, s * 1.1, s * 0.15);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - s * 0.12, cy - s * 0.75, s * 0.24, s * 0.6);
        cairo_fill(cr);
        break;
    case 2: // knuckles: four rings
        for (int i = 0; i < 4; ++i) {
            // Each ring is stroked by itself, because a second arc on the same path would be
            // joined to the first by a line.
            cairo_arc(cr, cx - s * 0.75 + i * s * 0.5, cy, s * 0.22, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
        break;
    case 3: // a house front with a lit window
        cairo_move_to(cr, cx - s, cy);
        cairo_line_to(cr, cx, cy - s * 0.8);
        cairo_line_to(cr, cx + s, cy);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - s * 0.8, cy, s * 1.6, s * 0.9);
        cairo_fill(cr);
        // The window has a dim colour of its own, since the halving above touches only the accent.
        Set(cr, dim ? Colour{0.3, 0.25, 0.1} : kAmber);
        cairo_rectangle(cr, cx - s * 0.25, cy + s * 0.2, s * 0.5, s * 0.4);
        cairo_fill(cr);
        break;
    case 4: // a car
        RoundedRect(cr, cx - s * 1.2, cy - s * 0.1, s * 2.4, s * 0.6, s * 0.2);
        cairo_fill(cr);
        RoundedRect(cr, cx - s * 0.6, cy - s * 0.55, s * 1.2, s * 0.5, s * 0.2);
        cairo_fill(cr);
        Set(cr, kInk);
        for (int side : {-1, 1}) {
            cairo_arc(cr, cx + side * s * 0.7, cy + s * 0.5, s * 0.25, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    case 5: // a watch
        cairo_arc(cr, cx, cy, s * 0.6, 0, 2 * M_PI);
        cairo_stroke(cr);
        // The ring's stroke has emptied the path, so the hands start afresh at the centre, one
        // pointing up and a shorter one to the right: three o'clock.
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - s * 0.45);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + s * 0.3, cy);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - s * 0.2, cy - s * 1.1, s * 0.4, s * 0.45);
        cairo_rectangle(cr, cx - s * 0.2, cy + s * 0.65, s * 0.4, s * 0.45);
        cairo_fill(cr);
        break;
    default: // a die for the casino
        RoundedRect(cr, cx - s * 0.7, cy - s * 0.7, s * 1.4, s * 1.4, s * 0.2);
        cairo_fill(cr);
        Set(cr, kInk);
        for (auto [dx, dy] :
             {std::pair{-0.35, -0.35}, {0.35, 0.35}, {0.0, 0.0}, {0.35, -0.35}, {-0.35, 0.35}}) {
            cairo_arc(cr, cx + dx * s, cy + dy * s, s * 0.11, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    }
    Caption(cr, name, 0, h * 0.90, w, std::max(10.0, h * 0.12), dim ? Colour{0.6, 0.6, 0.65} : kPaper);
}

} // namespace

// Appends to the list and draws nothing yet; each recipe's function runs when Draw in
// mkpictures.cpp calls it with a surface of the recipe's size.
void AddWorldPictures(std::vector<PictureRecipe>& recipes)
{
    struct Thing
    {
        const char* path;
        const char* name;
        Colour accent;
        int shape;
        bool dim;
        int w, h;
    };
    // Must stay static: the recipes' functions hold references into this table and run after this
    // function has returned.
    static const Thing things[] = {
        {"GameData/Wealth/sedan.pic", "Sedan", Colour{0.7, 0.2, 0.2}, 4, false, 200, 150},
        {"GameData/Wealth/sedan_dim.pic", "Sedan", Colour{0.7, 0.2, 0.2}, 4, true, 200, 150},
        {"GameData/Wealth/villa.pic", "Villa", Colour{0.9, 0.85, 0.7}, 3, false, 200, 150},
        {"GameData/Wealth/villa_dim.pic", "Villa", Colour{0.9, 0.85, 0.7}, 3, true, 200, 150},
        {"GameData/Wealth/watch.pic", "Gold watch", kAmber, 5, false, 200, 150},
        {"GameData/Wealth/watch_dim.pic", "Gold watch", kAmber, 5, true, 200, 150},
    };
    for (const Thing& thing : things)
        recipes.push_back({thing.path, thing.w, thing.h, [&thing](cairo_t* cr, int w, int h) {
                               ThingPicture(cr, w, h, thing.name, thing.accent, thing.shape, thing.dim);
                           }});
}

} // namespace pictures
