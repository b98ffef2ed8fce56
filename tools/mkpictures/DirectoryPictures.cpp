// The list pages: the directory's background and rows, and one emblem per citizen category.
#include "PictureKit.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace pictures {

namespace {

// A row of a list page: a dark plate, brighter under the mouse.
void DirectoryRow(cairo_t* cr, int w, int h, bool hot)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 6);
    FillAndEdge(cr, hot ? Colour{0.20, 0.22, 0.38, 0.95} : Colour{0.08, 0.09, 0.16, 0.85}, hot ? 2 : 1,
                hot ? kAmber : Colour{0.45, 0.38, 0.22});
}

// A category's emblem: a silhouette on a disc of the category's own colour, with its own mark.
void CategoryEmblem(cairo_t* cr, int w, int h, Colour disc, int mark)
{
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1.5;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillAndEdge(cr, disc, 1.5, kBrass);
    // The head and shoulders.
    Set(cr, kInk);
    cairo_arc(cr, cx, cy - r * 0.22, r * 0.28, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + r * 0.75, r * 0.55, M_PI, 2 * M_PI);
    cairo_fill(cr);
    // The mark tells the categories apart even in grey.
    Set(cr, kPaper);
    cairo_set_line_width(cr, 2);
    switch (mark % 7) {
    case 0: // a hat brim
        cairo_rectangle(cr, cx - r * 0.45, cy - r * 0.52, r * 0.9, r * 0.12);
        cairo_fill(cr);
        break;
    case 1: // a star
        for (int i = 0; i < 5; ++i) {
            const double a = -M_PI / 2 + i * 4 * M_PI / 5;
            const double x = cx + r * 0.6 + std::cos(a) * r * 0.22, y = cy - r * 0.5 + std::sin(a) * r * 0.22;
            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 2: // a cross
        cairo_move_to(cr, cx + r * 0.45, cy - r * 0.75);
        cairo_line_to(cr, cx + r * 0.45, cy - r * 0.25);
        cairo_move_to(cr, cx + r * 0.2, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 0.7, cy - r * 0.5);
        cairo_stroke(cr);
        break;
    case 3: // bars
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - r * 0.5 + i * r * 0.5, cy - r * 0.8);
            cairo_line_to(cr, cx - r * 0.5 + i * r * 0.5, cy + r * 0.8);
        }
        cairo_stroke(cr);
        break;
    case 4: // a coin
        cairo_arc(cr, cx + r * 0.5, cy - r * 0.5, r * 0.2, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    case 5: // a ring
        cairo_arc(cr, cx, cy, r * 0.85, 0, 2 * M_PI);
        cairo_stroke(cr);
        break;
    default: // a dot
        cairo_arc(cr, cx - r * 0.5, cy - r * 0.5, r * 0.12, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    }
}

} // namespace

void AddDirectoryPictures(std::vector<PictureRecipe>& recipes)
{
    recipes.push_back(
        {"menu/DirectoryBk.pic", 220, 680, [](cairo_t* cr, int w, int h) { Panel(cr, w, h, 0.92); }});
    recipes.push_back(
        {"menu/DirItemBk.pic", 190, 50, [](cairo_t* cr, int w, int h) { DirectoryRow(cr, w, h, false); }});
    recipes.push_back({"menu/DirItemHotTrack.pic", 190, 50,
                       [](cairo_t* cr, int w, int h) { DirectoryRow(cr, w, h, true); }});

    // One emblem per citizen type of the sample scenario ("*hgang" without its star).
    struct Category
    {
        const char* key;
        Colour disc;
    };
    static const Category kCategories[] = {
        {"ply", {0.75, 0.55, 0.15}},    {"hgang", {0.20, 0.45, 0.75}}, {"pol", {0.15, 0.25, 0.60}},
        {"adv", {0.35, 0.60, 0.35}},    {"cit", {0.50, 0.50, 0.50}},   {"buzz", {0.60, 0.40, 0.20}},
        {"obuzz", {0.80, 0.65, 0.30}},  {"kv", {0.70, 0.12, 0.12}},    {"hkv", {0.45, 0.10, 0.20}},
        {"rgang", {0.60, 0.25, 0.25}},  {"smg", {0.25, 0.50, 0.55}},   {"hptz", {0.85, 0.85, 0.85}},
        {"jailed", {0.30, 0.30, 0.35}}, {"dead", {0.12, 0.12, 0.12}},  {"mob", {0.40, 0.20, 0.50}},
    };
    int mark = 0;
    for (const Category& category : kCategories) {
        // A deque keeps every path where it is while more are added.
        static std::deque<std::string> paths;
        paths.push_back(std::string("menu/") + category.key + "_avt.pic");
        const Colour disc = category.disc;
        const int own = mark++;
        recipes.push_back({paths.back().c_str(), 40, 40,
                           [disc, own](cairo_t* cr, int w, int h) { CategoryEmblem(cr, w, h, disc, own); }});
    }
}

} // namespace pictures
