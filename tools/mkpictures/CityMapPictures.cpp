// The city map's balloon tips (the tail at the bottom-left corner, and the mirrored one for
// objects near the right edge) and the map page's avatar popup frame and hover highlight.
#include "PictureKit.h"

#include <cmath>
#include <vector>

namespace pictures {

namespace {

constexpr int kBalloonWidth = 250, kBalloonHeight = 86;
// The tail hangs below the body; its tip is the picture's bottom corner, on the object.
constexpr double kTailHeight = 14;

// A paper note with a brass edge and a tail down to the anchor corner; black text reads on it.
void Balloon(cairo_t* cr, int w, int h, bool flipped)
{
    if (flipped) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    const double bodyBottom = h - kTailHeight;
    RoundedRect(cr, 8.5, 1.5, w - 10, bodyBottom - 1.5, 9);
    cairo_move_to(cr, 1.5, h - 1.5);
    cairo_line_to(cr, 14, bodyBottom - 3);
    cairo_line_to(cr, 42, bodyBottom - 3);
    cairo_close_path(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, bodyBottom);
    cairo_pattern_add_color_stop_rgba(fill, 0, kPaper.r, kPaper.g, kPaper.b, 0.97);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.80, 0.76, 0.66, 0.97);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, 2);
    Set(cr, kBrass);
    cairo_stroke(cr);
}

// The popup's frame: stretched in the middle, its ten-pixel caps kept.
void AvatarPageFrame(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 8);
    FillAndEdge(cr, Colour{0.06, 0.07, 0.13, 0.92}, 3, kBrass);
}

// A glow behind the avatar under the mouse.
void AvatarHotTrack(cairo_t* cr, int w, int h)
{
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(w / 2.0, h / 2.0, 2, w / 2.0, h / 2.0, std::hypot(w, h) / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, kAmber.r, kAmber.g, kAmber.b, 0.85);
    cairo_pattern_add_color_stop_rgba(glow, 1, kAmber.r, kAmber.g, kAmber.b, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

} // namespace

void AddCityMapPictures(std::vector<PictureRecipe>& recipes)
{
    recipes.push_back({"menu/BallonTip.pic", kBalloonWidth, kBalloonHeight,
                       [](cairo_t* cr, int w, int h) { Balloon(cr, w, h, false); }});
    recipes.push_back({"menu/BallonTipFlip.pic", kBalloonWidth, kBalloonHeight,
                       [](cairo_t* cr, int w, int h) { Balloon(cr, w, h, true); }});
    recipes.push_back({"menu/AvatarPageBk.pic", 160, 70, AvatarPageFrame});
    recipes.push_back({"menu/AvatarHotTrack.pic", 48, 60, AvatarHotTrack});
}

} // namespace pictures
