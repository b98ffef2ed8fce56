// The card table's pictures: the 52 faces, the back, the bet chips, the felt and its chip buttons.
#include "PictureKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

// ---- The card table: the 52 faces, the back, the bet chips, the felt and its chip buttons.

constexpr int kCardWidth = 71, kCardHeight = 96;
constexpr const char* kCardSuits[4] = {"Spade", "Diamond", "Heart", "Club"};
constexpr const char* kCardRanks[13] = {"Ace",   "Two",  "Three", "Four", "Five",  "Six", "Seven",
                                        "Eight", "Nine", "Ten",   "Jack", "Queen", "King"};
constexpr const char* kCardCorners[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
constexpr Colour kCardRed{0.78, 0.10, 0.12};
constexpr Colour kFelt{0.05, 0.28, 0.14};

// One suit symbol of size s centred on (cx, cy).
void SuitSymbol(cairo_t* cr, int suit, double cx, double cy, double s)
{
    const double r = s / 4;
    cairo_new_path(cr);
    switch (suit) {
    case 0: // spade: an upside-down heart on a stem
        cairo_move_to(cr, cx, cy - s / 2);
        cairo_curve_to(cr, cx + s / 2, cy - s / 8, cx + s / 2, cy + s / 4, cx, cy + s / 8);
        cairo_curve_to(cr, cx - s / 2, cy + s / 4, cx - s / 2, cy - s / 8, cx, cy - s / 2);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + s / 6, cy + s / 2);
        cairo_line_to(cr, cx - s / 6, cy + s / 2);
        cairo_close_path(cr);
        break;
    case 1: // diamond
        cairo_move_to(cr, cx, cy - s / 2);
        cairo_line_to(cr, cx + s / 2.6, cy);
        cairo_line_to(cr, cx, cy + s / 2);
        cairo_line_to(cr, cx - s / 2.6, cy);
        cairo_close_path(cr);
        break;
    case 2: // heart
        cairo_move_to(cr, cx, cy + s / 2);
        cairo_curve_to(cr, cx - s / 1.6, cy, cx - s / 3, cy - s / 1.6, cx, cy - s / 5);
        cairo_curve_to(cr, cx + s / 3, cy - s / 1.6, cx + s / 1.6, cy, cx, cy + s / 2);
        cairo_close_path(cr);
        break;
    default: // club: three leaves and a stem
        cairo_arc(cr, cx, cy - r, r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx - r * 1.1, cy + r * 0.5, r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + r * 1.1, cy + r * 0.5, r, 0, 2 * M_PI);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + s / 6, cy + s / 2);
        cairo_line_to(cr, cx - s / 6, cy + s / 2);
        cairo_close_path(cr);
        break;
    }
    cairo_fill(cr);
}

// Card and chip lettering as strokes on a 4 x 6 grid (no font is needed, so no font library state
// outlives the program): each glyph is polylines of grid points, -1 breaking a line.
void StrokeText(cairo_t* cr, const std::string& text, double x, double y, double height)
{
    static const std::vector<std::pair<char, std::vector<int>>> kGlyphs = {
        {'A', {0, 6, 0, 2, 2, 0, 4, 2, 4, 6, -1, 0, 3, 4, 3}},
        {'J', {1, 0, 4, 0, 4, 5, 3, 6, 1, 6, 0, 5}},
        {'Q', {0, 0, 4, 0, 4, 6, 0, 6, 0, 0, -1, 2, 4, 4, 6}},
        {'K', {0, 0, 0, 6, -1, 4, 0, 0, 3, 4, 6}},
        {'0', {0, 0, 4, 0, 4, 6, 0, 6, 0, 0}},
        {'1', {1, 1, 2, 0, 2, 6, -1, 1, 6, 3, 6}},
        {'2', {0, 0, 4, 0, 4, 3, 0, 3, 0, 6, 4, 6}},
        {'3', {0, 0, 4, 0, 4, 6, 0, 6, -1, 1, 3, 4, 3}},
        {'4', {0, 0, 0, 3, 4, 3, -1, 3, 0, 3, 6}},
        {'5', {4, 0, 0, 0, 0, 3, 4, 3, 4, 6, 0, 6}},
        {'6', {4, 0, 0, 0, 0, 6, 4, 6, 4, 3, 0, 3}},
        {'7', {0, 0, 4, 0, 1, 6}},
        {'8', {0, 0, 4, 0, 4, 6, 0, 6, 0, 0, -1, 0, 3, 4, 3}},
        {'9', {4, 3, 0, 3, 0, 0, 4, 0, 4, 6, 0, 6}},
    };
    const double unit = height / 6;
    cairo_save(cr);
    cairo_set_line_width(cr, std::max(1.2, unit * 0.9));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (char c : text) {
        for (const auto& [glyph, points] : kGlyphs) {
            if (glyph != c)
                continue;
            bool start = true;
            for (std::size_t i = 0; i < points.size();) {
                if (points[i] < 0) {
                    start = true;
                    ++i;
                    continue;
                }
                const double px = x + points[i] * unit, py = y + points[i + 1] * unit;
                if (start)
                    cairo_move_to(cr, px, py);
                else
                    cairo_line_to(cr, px, py);
                start = false;
                i += 2;
            }
        }
        x += unit * 6;
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

double StrokeTextWidth(const std::string& text, double height)
{
    return height / 6 * (6 * text.size() - 2);
}

void CardFrame(cairo_t* cr, int w, int h, Colour fill)
{
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    FillAndEdge(cr, fill, 1, Colour{0.25, 0.25, 0.28});
}

void CardFace(cairo_t* cr, int w, int h, int suit, int rank)
{
    CardFrame(cr, w, h, Colour{0.98, 0.97, 0.93});
    const Colour ink = (suit == 1 || suit == 2) ? kCardRed : kInk;
    Set(cr, ink);
    StrokeText(cr, kCardCorners[rank], 4, 4, 9);
    SuitSymbol(cr, suit, 8, 22, 9);
    // The corner again, upside down at the bottom right.
    cairo_save(cr);
    cairo_translate(cr, w, h);
    cairo_rotate(cr, M_PI);
    StrokeText(cr, kCardCorners[rank], 4, 4, 9);
    SuitSymbol(cr, suit, 8, 22, 9);
    cairo_restore(cr);
    if (rank >= 10) {
        // Court cards: a framed panel with the letter and the suit.
        Set(cr, Colour{0.95, 0.85, 0.55});
        cairo_rectangle(cr, 17, 16, w - 34, h - 32);
        cairo_fill_preserve(cr);
        Set(cr, ink);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        StrokeText(cr, kCardCorners[rank], (w - StrokeTextWidth(kCardCorners[rank], 22)) / 2, h / 2.0 - 22,
                   22);
        SuitSymbol(cr, suit, w / 2.0, h / 2.0 + 16, 14);
        return;
    }
    // Pip cards: the pips in two columns (and a middle one for odd counts), the Ace one big pip.
    const int pips = rank + 1;
    if (pips == 1) {
        SuitSymbol(cr, suit, w / 2.0, h / 2.0, 30);
        return;
    }
    const double left = w * 0.34, right = w * 0.66, top = 20, bottom = h - 20;
    const int perColumn = pips / 2;
    for (int i = 0; i < perColumn; ++i) {
        const double y = perColumn == 1 ? h / 2.0 : top + (bottom - top) * i / (perColumn - 1);
        SuitSymbol(cr, suit, left, y, 12);
        SuitSymbol(cr, suit, right, y, 12);
    }
    if (pips % 2 == 1)
        SuitSymbol(cr, suit, w / 2.0, h / 2.0, 12);
}

void CardBack(cairo_t* cr, int w, int h)
{
    CardFrame(cr, w, h, Colour{0.98, 0.97, 0.93});
    RoundedRect(cr, 4, 4, w - 8, h - 8, 3);
    Set(cr, Colour{0.45, 0.08, 0.10});
    cairo_fill(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 1);
    for (int d = -h; d < w + h; d += 7) {
        cairo_move_to(cr, d, 4);
        cairo_line_to(cr, d + h, h - 4);
        cairo_move_to(cr, d + h, 4);
        cairo_line_to(cr, d, h - 4);
    }
    cairo_save(cr);
    cairo_rectangle(cr, 4, 4, w - 8, h - 8);
    cairo_clip(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A casino chip seen from above, with its value.
void Chip(cairo_t* cr, double cx, double cy, double r, Colour body, int value)
{
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillAndEdge(cr, body, 1, kInk);
    Set(cr, kPaper);
    cairo_set_line_width(cr, r * 0.22);
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        cairo_arc(cr, cx, cy, r * 0.85, a, a + M_PI / 9);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, r * 0.55, 0, 2 * M_PI);
    Set(cr, kPaper);
    cairo_fill(cr);
    Set(cr, body);
    const std::string text = std::to_string(value);
    const double size = r * 0.45;
    StrokeText(cr, text, cx - StrokeTextWidth(text, size) / 2, cy - size / 2, size);
}

Colour ChipColour(int value)
{
    return value == 10   ? Colour{0.15, 0.30, 0.75}
           : value == 25 ? Colour{0.10, 0.55, 0.25}
                         : Colour{0.10, 0.10, 0.12};
}

// A chip on the table, drawn flat with a rim so that a pile of them reads as a stack.
void BetChip(cairo_t* cr, int w, int h, int value)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, 1.0, double(h) / w);
    Chip(cr, 0, 0, w / 2.0 - 1, ChipColour(value), value);
    cairo_restore(cr);
}

// The chip buttons: four frames of one chip (normal, hover lit, pressed down, disabled grey).
void ChipButton(cairo_t* cr, int w, int h, int value)
{
    const int fw = w / 4;
    for (int f = 0; f < 4; ++f) {
        const double cx = f * fw + fw / 2.0;
        const double cy = h / 2.0 + (f == 2 ? 1 : 0);
        const Colour body = f == 3 ? Colour{0.45, 0.45, 0.45} : ChipColour(value);
        if (f == 1) {
            cairo_arc(cr, cx, cy, fw / 2.0 - 0.5, 0, 2 * M_PI);
            Set(cr, Colour{kAmber.r, kAmber.g, kAmber.b, 0.6});
            cairo_fill(cr);
        }
        Chip(cr, cx, cy, fw / 2.0 - 3, body, value);
    }
}

void CardTableFelt(cairo_t* cr, int w, int h)
{
    cairo_pattern_t* felt = cairo_pattern_create_radial(w / 2.0, h / 2.5, 80, w / 2.0, h / 2.5, w * 0.7);
    cairo_pattern_add_color_stop_rgb(felt, 0, 0.08, 0.40, 0.20);
    cairo_pattern_add_color_stop_rgb(felt, 1, kFelt.r * 0.5, kFelt.g * 0.5, kFelt.b * 0.5);
    cairo_set_source(cr, felt);
    cairo_paint(cr);
    cairo_pattern_destroy(felt);
    // The dealer's booth at the top left, where the video and the dealer's words go.
    RoundedRect(cr, 4, 2, 232, 278, 10);
    FillAndEdge(cr, kNight, 3, kBrass);
    RoundedRect(cr, 30, 180, 177, 95, 6);
    Set(cr, Colour{0.0, 0.0, 0.0, 0.5});
    cairo_fill(cr);
    // The table's arc and its printed rules.
    cairo_set_line_width(cr, 4);
    Set(cr, Colour{kAmber.r, kAmber.g, kAmber.b, 0.7});
    cairo_arc(cr, w / 2.0 + 60, 40, 420, M_PI * 0.15, M_PI * 0.85);
    cairo_stroke(cr);
    // "21" printed on the felt under the dealer's cards.
    Set(cr, Colour{kAmber.r, kAmber.g, kAmber.b, 0.5});
    StrokeText(cr, "21", 500, 390, 36);
    // The chip rack at the bottom left and the money plate under it.
    RoundedRect(cr, 40, 440, 180, 140, 14);
    Set(cr, Colour{0.0, 0.0, 0.0, 0.35});
    cairo_fill(cr);
    RoundedRect(cr, 10, 592, 180, 34, 6);
    FillAndEdge(cr, kNight, 2, kBrass);
    // The betting circle.
    cairo_arc(cr, 545, 480, 70, 0, 2 * M_PI);
    Set(cr, Colour{kPaper.r, kPaper.g, kPaper.b, 0.5});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The button plate at the bottom, in a mid tone on which both the buttons' black captions and
    // their bright green hover read.
    RoundedRect(cr, 330, 612, 330, 100, 10);
    Set(cr, Colour{0.50, 0.47, 0.40});
    cairo_fill_preserve(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void CardLoadMessage(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 10);
    FillAndEdge(cr, Colour{kNight.r, kNight.g, kNight.b, 0.9}, 2, kBrass);
    // A fanned hand of card backs while the faces are registered.
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h + 10.0);
        cairo_rotate(cr, (i - 2) * 0.25);
        cairo_translate(cr, -12, -h + 4.0);
        CardBack(cr, 24, 34);
        cairo_restore(cr);
    }
}

void AddCardTablePictures(std::vector<PictureRecipe>& recipes)
{
    // The recipes keep plain path pointers; the generated names live as long as the program.
    static std::vector<std::string> names;
    names.reserve(52);
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < 13; ++rank) {
            names.push_back(std::string("GameData/Cards/") + kCardSuits[suit] + "_" + kCardRanks[rank] +
                            ".pic");
            recipes.push_back({names.back().c_str(), kCardWidth, kCardHeight,
                               [suit, rank](cairo_t* cr, int w, int h) { CardFace(cr, w, h, suit, rank); }});
        }
    recipes.push_back({"GameData/Cards/card.pic", kCardWidth, kCardHeight, CardBack});
    for (int value : {10, 25, 100}) {
        const char* bet = value == 10   ? "GameData/Cards/Bet10.pic"
                          : value == 25 ? "GameData/Cards/Bet25.pic"
                                        : "GameData/Cards/Bet100.pic";
        const char* button = value == 10   ? "menu/chip10.pic"
                             : value == 25 ? "menu/chip25.pic"
                                           : "menu/chip100.pic";
        recipes.push_back({bet, 40, 26, [value](cairo_t* cr, int w, int h) { BetChip(cr, w, h, value); }});
        recipes.push_back(
            {button, 176, 44, [value](cairo_t* cr, int w, int h) { ChipButton(cr, w, h, value); }});
    }
    recipes.push_back({"menu/CardGameBk.pic", 1024, 768, CardTableFelt});
    recipes.push_back({"menu/CardLoadMsg.pic", 300, 60, CardLoadMessage});
}

// ---- end of the card table

} // namespace pictures
