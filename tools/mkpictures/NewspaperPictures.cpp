// The newspaper page's pictures: its paper, its close button and the body's line pictures.
#include "PictureKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

// ---- the newspaper page: its paper, its close button and the body's line pictures

// Newsprint: off-white paper with a thin rule round the edge.
void Newsprint(cairo_t* cr, int w, int h)
{
    Set(cr, kPaper);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    Set(cr, Colour{0.35, 0.33, 0.30});
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 8, 8, w - 16, h - 16);
    cairo_stroke(cr);
}

// One printed line of a column: grey ink from indent to the line's end, transparent around it.
void PrintedLine(cairo_t* cr, int w, int h, double indent, double length)
{
    Set(cr, Colour{0.25, 0.24, 0.22, 0.85});
    cairo_rectangle(cr, indent * w, h * 0.3, (length - indent) * w, h * 0.4);
    cairo_fill(cr);
}

void AddNewspaperPictures(std::vector<PictureRecipe>& recipes)
{
    recipes.push_back({"menu/Newspaperbk.pic", 720, 500, Newsprint});
    // The close button of the newspaper and of the tutorial window: a cross on every frame.
    recipes.push_back({"menu/CloseNP.pic", 160, 40, CloseButton});
    // Lines of each kind differ a little so that columns do not look ruled.
    static const double kLengths[4] = {1.0, 0.97, 0.94, 0.99};
    static const char* kStart[4] = {"menu/npstartline_0.pic", "menu/npstartline_1.pic",
                                    "menu/npstartline_2.pic", "menu/npstartline_3.pic"};
    static const char* kNormal[4] = {"menu/npnormalline_0.pic", "menu/npnormalline_1.pic",
                                     "menu/npnormalline_2.pic", "menu/npnormalline_3.pic"};
    static const char* kEnd[4] = {"menu/npendline_0.pic", "menu/npendline_1.pic", "menu/npendline_2.pic",
                                  "menu/npendline_3.pic"};
    for (int i = 0; i < 4; ++i) {
        const double length = kLengths[i];
        recipes.push_back({kStart[i], 130, 10,
                           [length](cairo_t* cr, int w, int h) { PrintedLine(cr, w, h, 0.1, length); }});
        recipes.push_back({kNormal[i], 130, 10,
                           [length](cairo_t* cr, int w, int h) { PrintedLine(cr, w, h, 0.0, length); }});
        recipes.push_back({kEnd[i], 130, 10, [length](cairo_t* cr, int w, int h) {
                               PrintedLine(cr, w, h, 0.0, length * 0.55);
                           }});
    }
}

// ---- end of the newspaper page

} // namespace pictures
