// The sample city's textures: walls with lit and dark windows, shopfronts and neon signs, roofs,
// paving, street markings, light pools, trees, cars and people, the ground's asphalt, and the
// renderer's fog and shadow textures. The city is drawn unlit, so these pictures are the night:
// dark surfaces, warm windows, a few neon colours.
#include "PictureKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

namespace {

constexpr Colour kWarmWindow{1.0, 0.78, 0.42};
constexpr Colour kTvWindow{0.55, 0.70, 1.0};
constexpr Colour kDarkWindow{0.05, 0.07, 0.13};
constexpr Colour kNeonPink{1.0, 0.25, 0.75};
constexpr Colour kNeonCyan{0.3, 0.95, 1.0};
constexpr Colour kGold{1.0, 0.82, 0.3};

// A rectangle shaded from its top edge to its bottom edge.
void ShadedRect(cairo_t* cr, double x, double y, double w, double h, Colour top, Colour bottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void Rect(cairo_t* cr, double x, double y, double w, double h, Colour c)
{
    Set(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Fine grain over the whole picture, so that flat surfaces do not look painted.
void Grain(cairo_t* cr, int w, int h, double strength, unsigned seed)
{
    Dice dice{seed};
    for (int i = 0; i < w * h / 6; ++i) {
        const double x = std::floor(dice.Next() * w), y = std::floor(dice.Next() * h);
        const double v = dice.Next();
        Rect(cr, x, y, 1, 1, v > 0.5 ? Colour{1, 1, 1, strength * (v - 0.5)} : Colour{0, 0, 0, strength * v});
    }
}

// Text centred in a box, in a plain bold face, fitted to the box's width.
void CentredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    if (e.width > maxWidth) {
        cairo_set_font_size(cr, size * maxWidth / e.width);
        cairo_text_extents(cr, text.c_str(), &e);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
}

// Neon lettering: a wide soft halo, a bright tube, a white-hot core.
void NeonText(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
              Colour tube)
{
    // Round joins: the wide halo strokes would grow spikes at the letters' corners.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 4; ++pass) {
        CentredText(cr, text, cx, cy, size, maxWidth);
        const double widths[4] = {size * 0.45, size * 0.25, size * 0.1, 0};
        const double alphas[4] = {0.12, 0.25, 0.9, 1};
        Colour c = pass == 3 ? Colour{1, 0.95, 0.98} : tube;
        c.a = alphas[pass];
        Set(cr, c);
        if (pass == 3) {
            cairo_set_line_width(cr, std::max(1.0, size * 0.04));
            cairo_stroke(cr);
        } else {
            cairo_set_line_width(cr, widths[pass]);
            cairo_stroke(cr);
        }
    }
}

// A lit window: a warm or bluish pane, brighter at the bottom where the lamp stands, with a
// silhouette of a frame cross; an unlit one shows a faint reflection of the sky.
void Window(cairo_t* cr, double x, double y, double w, double h, int kind, Colour frame)
{
    Rect(cr, x - 2, y - 2, w + 4, h + 4, frame);
    if (kind == 0) {
        Rect(cr, x, y, w, h, kDarkWindow);
        cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.3, 0.35, 0.5, 0.25);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0.3, 0.35, 0.5, 0.0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else {
        const Colour c = kind == 2 ? kTvWindow : kWarmWindow;
        ShadedRect(cr, x, y, w, h, Colour{c.r * 0.7, c.g * 0.6, c.b * 0.55}, c);
        // A curtain half drawn.
        Rect(cr, x, y, w * 0.3, h, Colour{c.r * 0.6, c.g * 0.4, c.b * 0.3, 0.8});
    }
    Rect(cr, x + w / 2 - 1, y, 2, h, frame);
    Rect(cr, x, y + h * 0.4, w, 2, frame);
}

// A wall of four bays by four storeys; `lit` is the share of lit windows.
void WindowWall(cairo_t* cr, int w, int h, Colour wall, Colour frame, double lit, unsigned seed, bool bricks)
{
    Set(cr, wall);
    cairo_paint(cr);
    if (bricks) {
        const Colour mortar = Lit(wall, 0.6);
        for (int row = 0; row < h / 6; ++row) {
            Rect(cr, 0, row * 6, w, 1, mortar);
            for (int x = (row % 2) * 8; x < w; x += 16)
                Rect(cr, x, row * 6, 1, 6, mortar);
        }
    }
    Grain(cr, w, h, 0.25, seed);
    Dice dice{seed * 7 + 1};
    const double bw = w / 4.0, bh = h / 4.0;
    for (int storey = 0; storey < 4; ++storey) {
        // A ledge under each storey's windows.
        Rect(cr, 0, storey * bh + bh - 6, w, 3, Lit(wall, 0.65));
        for (int bay = 0; bay < 4; ++bay) {
            const double r = dice.Next();
            const int kind = r < lit ? (r < lit * 0.2 ? 2 : 1) : 0;
            Window(cr, bay * bw + bw * 0.28, storey * bh + bh * 0.22, bw * 0.44, bh * 0.56, kind, frame);
        }
    }
}

void WallBrick(cairo_t* cr, int w, int h)
{
    WindowWall(cr, w, h, {0.24, 0.12, 0.10}, {0.10, 0.07, 0.06}, 0.5, 11, true);
}

void WallStucco(cairo_t* cr, int w, int h)
{
    WindowWall(cr, w, h, {0.17, 0.20, 0.27}, {0.08, 0.09, 0.12}, 0.45, 23, false);
}

void WallConcrete(cairo_t* cr, int w, int h)
{
    WindowWall(cr, w, h, {0.20, 0.20, 0.21}, {0.09, 0.09, 0.10}, 0.55, 37, false);
    // Concrete panel joints.
    for (int x = 0; x < w; x += w / 4)
        Rect(cr, x, 0, 1, h, Colour{0, 0, 0, 0.5});
}

void WallCasino(cairo_t* cr, int w, int h)
{
    WindowWall(cr, w, h, {0.22, 0.05, 0.08}, {0.55, 0.40, 0.15}, 0.7, 41, false);
    for (int y = 0; y < h; y += h / 4)
        Rect(cr, 0, y, w, 2, Colour{0.8, 0.6, 0.2, 0.8});
}

// Corrugated metal with a few small lit windows high up.
void WallMetal(cairo_t* cr, int w, int h)
{
    Set(cr, Colour{0.13, 0.16, 0.19});
    cairo_paint(cr);
    for (int x = 0; x < w; x += 8) {
        Rect(cr, x, 0, 3, h, Colour{0.2, 0.24, 0.28});
        Rect(cr, x + 3, 0, 1, h, Colour{0.05, 0.06, 0.08});
    }
    Grain(cr, w, h, 0.3, 53);
    Dice dice{61};
    for (int bay = 0; bay < 4; ++bay)
        for (int storey = 0; storey < 4; storey += 2)
            Window(cr, bay * w / 4.0 + 20, storey * h / 4.0 + 16, 24, 12, dice.Next() < 0.5 ? 1 : 0,
                   Colour{0.05, 0.05, 0.06});
}

// Tar and gravel seen from above: dark and quiet, with seams between the sheets and the odd patch.
void Roof(cairo_t* cr, int w, int h)
{
    Set(cr, Colour{0.14, 0.14, 0.16});
    cairo_paint(cr);
    Grain(cr, w, h, 0.12, 71);
    Rect(cr, 0, h / 2.0, w, 1, Colour{0.09, 0.09, 0.1});
    Rect(cr, 0, 0, w, 1, Colour{0.09, 0.09, 0.1});
    Rect(cr, w * 0.2, h * 0.15, w * 0.25, h * 0.2, Colour{0.12, 0.12, 0.13});
    // A skylight catching the glow of the rooms below.
    Rect(cr, w * 0.6, h * 0.62, w * 0.2, h * 0.14, Colour{0.05, 0.05, 0.06});
    Rect(cr, w * 0.6 + 2, h * 0.62 + 2, w * 0.2 - 4, h * 0.14 - 4, Colour{0.42, 0.34, 0.22});
}

// Small parts in a 4 x 4 grid: wood, crate, barrel; air conditioner, water tank, dark trim, bark;
// painted iron.
void Props(cairo_t* cr, int w, int h)
{
    const double c = w / 4.0;
    Set(cr, Colour{0.08, 0.08, 0.09});
    cairo_paint(cr);
    Rect(cr, 0, 0, c, c, Colour{0.30, 0.18, 0.10});
    for (int i = 0; i < 4; ++i)
        Rect(cr, 0, i * c / 4, c, 1, Colour{0.15, 0.08, 0.04});
    Rect(cr, c, 0, c, c, Colour{0.36, 0.26, 0.14});
    cairo_set_line_width(cr, 2);
    Set(cr, Colour{0.18, 0.12, 0.06});
    cairo_rectangle(cr, c + 2, 2, c - 4, c - 4);
    cairo_move_to(cr, c + 2, 2);
    cairo_line_to(cr, 2 * c - 2, c - 2);
    cairo_stroke(cr);
    Rect(cr, 2 * c, 0, c, c, Colour{0.12, 0.22, 0.30});
    Rect(cr, 2 * c, c * 0.3, c, 3, Colour{0.3, 0.3, 0.3});
    Rect(cr, 0, 2 * c, c, c, Colour{0.30, 0.31, 0.33});
    for (int i = 2; i < c; i += 4)
        Rect(cr, 2, 2 * c + i, c - 4, 1, Colour{0.12, 0.12, 0.13});
    Rect(cr, c, 2 * c, c, c, Colour{0.22, 0.17, 0.13});
    Rect(cr, 2 * c, 2 * c, c, c, Colour{0.06, 0.06, 0.07});
    Rect(cr, 3 * c, 2 * c, c, c, Colour{0.18, 0.12, 0.08});
    Rect(cr, 2 * c, 3 * c, c, c, Colour{0.10, 0.16, 0.13});
    Grain(cr, w, h, 0.3, 83);
}

// A shop storey: a wall, a lit window with what the shop sells, a door.
void Shopfront(cairo_t* cr, int w, int h, Colour wall, Colour glass, Colour door, int goods)
{
    Set(cr, wall);
    cairo_paint(cr);
    Grain(cr, w, h, 0.3, 97);
    const double wx = w * 0.06, wy = h * 0.22, ww = w * 0.58, wh = h * 0.62;
    Rect(cr, wx - 3, wy - 3, ww + 6, wh + 6, Colour{0.05, 0.04, 0.04});
    ShadedRect(cr, wx, wy, ww, wh, Colour{glass.r * 0.6, glass.g * 0.6, glass.b * 0.6}, glass);
    Dice dice{101};
    for (int i = 0; i < 7; ++i) {
        const double x = wx + 10 + i * (ww - 20) / 7, y = wy + wh * 0.7;
        Set(cr, goods == 0 ? Colour{0.55, 0.32, 0.12} : Colour{0.9, 0.9, 0.8, 0.8});
        if (goods == 0)
            cairo_arc(cr, x + 8, y, 9 + dice.Next() * 3, M_PI, 2 * M_PI);
        else
            cairo_rectangle(cr, x + 4, y - 14, 5, 16);
        cairo_fill(cr);
    }
    // The door, lit from inside.
    const double dx = w * 0.72, dy = h * 0.18, dw = w * 0.18, dh = h * 0.82;
    Rect(cr, dx - 3, dy - 3, dw + 6, dh + 3, Colour{0.05, 0.04, 0.04});
    Rect(cr, dx, dy, dw, dh, door);
    Rect(cr, dx + dw * 0.15, dy + dh * 0.1, dw * 0.7, dh * 0.4, Lit(door, 1.9));
}

void FrontBakery(cairo_t* cr, int w, int h)
{
    Shopfront(cr, w, h, {0.24, 0.12, 0.10}, {1.0, 0.82, 0.5}, {0.35, 0.22, 0.1}, 0);
    // A striped awning.
    for (int i = 0; i < 16; ++i)
        Rect(cr, i * w / 16.0, 0, w / 16.0, h * 0.14,
             i % 2 ? Colour{0.55, 0.1, 0.1} : Colour{0.7, 0.65, 0.55});
}

void FrontBar(cairo_t* cr, int w, int h)
{
    Shopfront(cr, w, h, {0.12, 0.14, 0.20}, {0.2, 0.55, 0.75}, {0.45, 0.3, 0.15}, 1);
    Rect(cr, 0, 0, w, h * 0.1, Colour{0.05, 0.06, 0.08});
}

void FrontCasino(cairo_t* cr, int w, int h)
{
    Set(cr, Colour{0.15, 0.02, 0.05});
    cairo_paint(cr);
    // Gold doors under a marquee of bulbs, with curtains of light either side.
    for (int i = 0; i < 3; ++i) {
        const double dx = w * (0.3 + i * 0.14), dw = w * 0.11;
        Rect(cr, dx - 3, h * 0.3, dw + 6, h * 0.7, Colour{0.5, 0.35, 0.1});
        Rect(cr, dx, h * 0.34, dw, h * 0.66, Colour{1.0, 0.75, 0.35});
        Rect(cr, dx + dw / 2 - 1, h * 0.34, 2, h * 0.66, Colour{0.5, 0.35, 0.1});
    }
    for (double x : {w * 0.04, w * 0.76}) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, h * 0.3, 0, h);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.5, 0.05, 0.3);
        cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.3, 0.7);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, x, h * 0.3, w * 0.2, h * 0.55);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    Rect(cr, 0, h * 0.12, w, h * 0.1, Colour{0.3, 0.05, 0.1});
    for (int i = 0; i < 40; ++i) {
        Set(cr, i % 2 ? kGold : Colour{1, 0.95, 0.8});
        cairo_arc(cr, (i + 0.5) * w / 40.0, h * 0.17, 3, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void FrontHome(cairo_t* cr, int w, int h)
{
    Set(cr, Colour{0.24, 0.12, 0.10});
    cairo_paint(cr);
    Grain(cr, w, h, 0.3, 113);
    // Steps, a green door with a fanlight, a lamp beside it, and two lit windows.
    Rect(cr, w * 0.38, h * 0.92, w * 0.24, h * 0.08, Colour{0.3, 0.3, 0.32});
    Rect(cr, w * 0.41, h * 0.3, w * 0.18, h * 0.62, Colour{0.08, 0.05, 0.04});
    Rect(cr, w * 0.43, h * 0.4, w * 0.14, h * 0.52, Colour{0.08, 0.32, 0.18});
    Set(cr, kWarmWindow);
    cairo_arc(cr, w * 0.5, h * 0.38, w * 0.07, M_PI, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(w * 0.66, h * 0.42, 2, w * 0.66, h * 0.42, h * 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.85, 0.5, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.7, 0.3, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    Window(cr, w * 0.08, h * 0.3, w * 0.22, h * 0.45, 1, {0.1, 0.07, 0.06});
    Window(cr, w * 0.72, h * 0.3, w * 0.22, h * 0.45, 1, {0.1, 0.07, 0.06});
}

void FrontWarehouse(cairo_t* cr, int w, int h)
{
    WallMetal(cr, w, h);
    // A roller door, half open on a lit hall.
    Rect(cr, w * 0.25, h * 0.25, w * 0.5, h * 0.75, Colour{0.06, 0.07, 0.08});
    for (int y = static_cast<int>(h * 0.25); y < h * 0.7; y += 4)
        Rect(cr, w * 0.25, y, w * 0.5, 2, Colour{0.22, 0.24, 0.26});
    Rect(cr, w * 0.25, h * 0.7, w * 0.5, h * 0.3, Colour{0.75, 0.62, 0.35});
    Set(cr, kWarmWindow);
    cairo_arc(cr, w * 0.5, h * 0.18, 4, 0, 2 * M_PI);
    cairo_fill(cr);
}

// A shop's board: a dark panel with an edge, the name in its colour.
void SignBoard(cairo_t* cr, int w, int h, const std::string& text, Colour board, Colour letters, bool neon)
{
    Set(cr, board);
    cairo_paint(cr);
    cairo_set_line_width(cr, 3);
    Set(cr, Lit(board, 2.2));
    cairo_rectangle(cr, 2, 2, w - 4, h - 4);
    cairo_stroke(cr);
    if (neon) {
        NeonText(cr, text, w / 2.0, h / 2.0, h * 0.6, w * 0.88, letters);
    } else {
        CentredText(cr, text, w / 2.0, h / 2.0, h * 0.6, w * 0.88);
        Set(cr, letters);
        cairo_fill(cr);
    }
}

void SignBakery(cairo_t* cr, int w, int h)
{
    SignBoard(cr, w, h, "QUILL'S BAKERY", {0.22, 0.12, 0.06}, {1.0, 0.9, 0.7}, false);
}

void SignBar(cairo_t* cr, int w, int h)
{
    SignBoard(cr, w, h, "THE ANCHOR", {0.03, 0.04, 0.07}, kNeonCyan, true);
}

void SignCasino(cairo_t* cr, int w, int h)
{
    SignBoard(cr, w, h, "GOLDEN ACE", {0.08, 0.01, 0.04}, kGold, true);
    for (int i = 0; i < 32; ++i) {
        Set(cr, i % 2 ? kNeonPink : kGold);
        cairo_arc(cr, (i + 0.5) * w / 32.0, 6, 2.5, 0, 2 * M_PI);
        cairo_arc(cr, (i + 0.5) * w / 32.0, h - 6, 2.5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void NeonCasino(cairo_t* cr, int w, int h)
{
    SignBoard(cr, w, h, "CASINO", {0.02, 0.01, 0.03}, kNeonPink, true);
}

// Light that has no surface: a soft pink haze, clear at its edges.
void Glow(cairo_t* cr, int w, int h)
{
    cairo_save(cr);
    cairo_scale(cr, w / 2.0, h / 2.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(1, 1, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.35, 0.75, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1.0, 0.25, 0.65, 0.2);
    cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.2, 0.6, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// The ground: dark asphalt, fine grain only, so that it repeats without a seam.
void Asphalt(cairo_t* cr, int w, int h)
{
    Set(cr, Colour{0.1, 0.105, 0.125});
    cairo_paint(cr);
    Grain(cr, w, h, 0.25, 131);
}

// Pavement slabs, two by two to the picture.
void Paving(cairo_t* cr, int w, int h)
{
    Set(cr, Colour{0.17, 0.165, 0.17});
    cairo_paint(cr);
    Grain(cr, w, h, 0.3, 137);
    for (int i = 0; i < 2; ++i) {
        Rect(cr, i * w / 2.0, 0, 1, h, Colour{0.09, 0.09, 0.1});
        Rect(cr, 0, i * h / 2.0, w, 1, Colour{0.09, 0.09, 0.1});
    }
}

void Crossing(cairo_t* cr, int w, int h)
{
    for (int i = 0; i < 6; ++i)
        Rect(cr, w * 0.08, (i + 0.3) * h / 6.0, w * 0.84, h / 15.0, Colour{0.48, 0.48, 0.46, 0.6});
}

void Lanes(cairo_t* cr, int w, int h)
{
    Rect(cr, 0, h * 0.3, w * 0.55, h * 0.4, Colour{0.75, 0.65, 0.35, 0.8});
}

void LightPool(cairo_t* cr, int w, int h)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.75, 0.35, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1.0, 0.65, 0.28, 0.28);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1.0, 0.55, 0.2, 0.1);
    cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.5, 0.2, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// The light a neon sign throws on the pavement in front of it: an ellipse of its colour.
void ColouredPool(cairo_t* cr, int w, int h, Colour c)
{
    cairo_save(cr);
    cairo_scale(cr, w / 2.0, h / 2.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(1, 1, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.4);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, 0.18);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void PoolPink(cairo_t* cr, int w, int h)
{
    ColouredPool(cr, w, h, kNeonPink);
}

void PoolCyan(cairo_t* cr, int w, int h)
{
    ColouredPool(cr, w, h, kNeonCyan);
}

// Harbour water: deep blue-black with broken streaks of reflected light.
void Water(cairo_t* cr, int w, int h)
{
    Set(cr, Colour{0.02, 0.04, 0.08});
    cairo_paint(cr);
    Dice dice{151};
    for (int i = 0; i < 60; ++i) {
        const double x = dice.Next() * w, y = dice.Next() * h, len = 4 + dice.Next() * 14;
        const bool warm = dice.Next() < 0.3;
        Rect(cr, x, y, len, 1, warm ? Colour{0.8, 0.6, 0.3, 0.5} : Colour{0.3, 0.4, 0.6, 0.4});
        Rect(cr, x - w, y, len, 1, warm ? Colour{0.8, 0.6, 0.3, 0.5} : Colour{0.3, 0.4, 0.6, 0.4});
    }
}

// Leaves on nothing: clumps of dark green, clear between them.
void TreeLeaves(cairo_t* cr, int w, int h)
{
    Dice dice{163};
    for (int i = 0; i < 90; ++i) {
        const double a = dice.Next() * 2 * M_PI, r = std::sqrt(dice.Next()) * w * 0.38;
        const double x = w / 2.0 + std::cos(a) * r, y = h / 2.0 + std::sin(a) * r;
        const double g = 0.12 + dice.Next() * 0.16;
        Set(cr, Colour{g * 0.5, g, g * 0.55, 0.95});
        cairo_arc(cr, x, y, 5 + dice.Next() * 8, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A car: the body's side, the bonnet seen from above and the roof above; glass, headlights and tail
// lights below. The roof's ends show the windscreens.
void Car(cairo_t* cr, int w, int h, Colour paint, bool taxi)
{
    const double hw = w / 2.0, hh = h / 2.0, qw = w / 4.0;
    Rect(cr, 0, 0, hw, hh, paint);
    Rect(cr, 0, hh * 0.45, hw, 1, Lit(paint, 0.55));
    Rect(cr, hw * 0.5, 0, 1, hh, Lit(paint, 0.55));
    if (taxi)
        for (int i = 0; i < 16; ++i)
            Rect(cr, i * hw / 16, hh * 0.6, hw / 32, hh * 0.15, Colour{0.05, 0.05, 0.05});
    Rect(cr, hw, 0, qw, hh, Lit(paint, 0.9));
    Rect(cr, hw + qw * 0.5, 0, 1, hh, Lit(paint, 0.6));
    Rect(cr, hw + qw, 0, qw, hh, Lit(paint, 1.15));
    Rect(cr, hw + qw, 0, qw, hh * 0.22, Colour{0.06, 0.08, 0.14});
    Rect(cr, hw + qw, hh * 0.82, qw, hh * 0.18, Colour{0.06, 0.08, 0.14});
    if (taxi)
        Rect(cr, hw + qw * 1.3, hh * 0.4, qw * 0.4, hh * 0.2, Colour{1.0, 0.95, 0.7});
    Rect(cr, 0, hh, hw, hh, Colour{0.06, 0.08, 0.14});
    Rect(cr, 4, hh + 4, hw * 0.4, 2, Colour{0.4, 0.5, 0.7, 0.6});
    Rect(cr, hw, hh, hw / 2, hh, paint);
    for (double x : {hw + 3.0, hw + hw / 2 - 11})
        Rect(cr, x, hh + hh * 0.3, 8, 8, Colour{1.0, 0.97, 0.8});
    Rect(cr, hw * 1.5, hh, hw / 2, hh, Lit(paint, 0.8));
    for (double x : {hw * 1.5 + 2, w - 10.0})
        Rect(cr, x, hh + hh * 0.3, 8, 6, Colour{0.9, 0.08, 0.06});
    Rect(cr, hw, hh, 3, 3, Colour{0.02, 0.02, 0.02});
}

void CarTaxi(cairo_t* cr, int w, int h)
{
    Car(cr, w, h, {0.85, 0.62, 0.08}, true);
}

void CarRed(cairo_t* cr, int w, int h)
{
    Car(cr, w, h, {0.5, 0.06, 0.07}, false);
}

void CarBlue(cairo_t* cr, int w, int h)
{
    Car(cr, w, h, {0.1, 0.2, 0.45}, false);
}

// Eight people side by side: hair and face above, clothes and trousers below.
void People(cairo_t* cr, int w, int h)
{
    struct Look
    {
        Colour coat, trousers, hair;
    };
    const Look looks[8] = {
        {{0.08, 0.12, 0.32}, {0.05, 0.07, 0.18}, {0.1, 0.08, 0.06}},  // police
        {{0.35, 0.28, 0.2}, {0.2, 0.2, 0.22}, {0.3, 0.2, 0.1}},       // dock worker
        {{0.07, 0.07, 0.08}, {0.05, 0.05, 0.06}, {0.05, 0.05, 0.05}}, // gang
        {{0.6, 0.1, 0.12}, {0.15, 0.12, 0.14}, {0.5, 0.25, 0.1}},     // red coat
        {{0.12, 0.4, 0.22}, {0.15, 0.15, 0.18}, {0.2, 0.15, 0.1}},    // green coat
        {{0.85, 0.83, 0.78}, {0.8, 0.78, 0.72}, {0.15, 0.12, 0.1}},   // the boss in white
        {{0.9, 0.88, 0.82}, {0.3, 0.25, 0.2}, {0.6, 0.55, 0.5}},      // baker
        {{0.4, 0.15, 0.45}, {0.12, 0.1, 0.14}, {0.7, 0.5, 0.2}},      // advisor
    };
    const double cw = w / 8.0;
    for (int i = 0; i < 8; ++i) {
        const double x = i * cw;
        Rect(cr, x, 0, cw, h * 0.25, Colour{0.78, 0.6, 0.48});
        Rect(cr, x, 0, cw, h * 0.07, looks[i].hair);
        Rect(cr, x + cw * 0.25, h * 0.12, 2, 2, Colour{0.1, 0.05, 0.05});
        Rect(cr, x + cw * 0.62, h * 0.12, 2, 2, Colour{0.1, 0.05, 0.05});
        Rect(cr, x, h * 0.25, cw, h * 0.45, looks[i].coat);
        Rect(cr, x + cw * 0.45, h * 0.25, 1, h * 0.45, Lit(looks[i].coat, 0.6));
        Rect(cr, x, h * 0.7, cw, h * 0.3, looks[i].trousers);
    }
}

// The fog at the edge of the city: a haze lit from below by the streets, clear along the picture's top edge
// (v = 0, where a border strip lies over the ground) and opaque along its bottom edge (v = 1, outside the
// city).
void Fog(cairo_t* cr, int w, int h)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0, a = t * t * (3 - 2 * t);
        cairo_pattern_add_color_stop_rgba(p, t, 0.06, 0.07, 0.11, a);
    }
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// What the renderer lays on the ground where a shadow falls; its strength comes from the
// renderer's shadow alpha.
void Shadow(cairo_t* cr, int, int)
{
    Set(cr, Colour{0.0, 0.0, 0.02});
    cairo_paint(cr);
}

} // namespace

void AddCityPictures(std::vector<PictureRecipe>& recipes)
{
    const std::vector<PictureRecipe> city = {
        {"fog.dds", 64, 64, Fog},
        {"shadow.dds", 32, 32, Shadow},
        {"GameData/Cities/Korv1/Terrain/Tex/asphalt.png", 64, 64, Asphalt},
        {"GameData/Cities/Korv1/Res/wall_brick.png", 256, 256, WallBrick},
        {"GameData/Cities/Korv1/Res/wall_stucco.png", 256, 256, WallStucco},
        {"GameData/Cities/Korv1/Res/wall_concrete.png", 256, 256, WallConcrete},
        {"GameData/Cities/Korv1/Res/wall_casino.png", 256, 256, WallCasino},
        {"GameData/Cities/Korv1/Res/wall_metal.png", 256, 256, WallMetal},
        {"GameData/Cities/Korv1/Res/roof.png", 128, 128, Roof},
        {"GameData/Cities/Korv1/Res/props.png", 128, 128, Props},
        {"GameData/Cities/Korv1/Res/front_bakery.png", 256, 128, FrontBakery},
        {"GameData/Cities/Korv1/Res/front_bar.png", 256, 128, FrontBar},
        {"GameData/Cities/Korv1/Res/front_casino.png", 512, 128, FrontCasino},
        {"GameData/Cities/Korv1/Res/front_home.png", 256, 128, FrontHome},
        {"GameData/Cities/Korv1/Res/front_warehouse.png", 256, 128, FrontWarehouse},
        {"GameData/Cities/Korv1/Res/sign_bakery.png", 256, 64, SignBakery},
        {"GameData/Cities/Korv1/Res/sign_bar.png", 256, 64, SignBar},
        {"GameData/Cities/Korv1/Res/sign_casino.png", 512, 128, SignCasino},
        {"GameData/Cities/Korv1/Res/neon_casino.png", 256, 64, NeonCasino},
        {"GameData/Cities/Korv1/Res/glow.png", 256, 128, Glow},
        {"GameData/Cities/Korv1/Res/paving.png", 128, 128, Paving},
        {"GameData/Cities/Korv1/Res/crossing.png", 64, 128, Crossing},
        {"GameData/Cities/Korv1/Res/lanes.png", 64, 16, Lanes},
        {"GameData/Cities/Korv1/Res/lightpool.png", 128, 128, LightPool},
        {"GameData/Cities/Korv1/Res/pool_pink.png", 128, 64, PoolPink},
        {"GameData/Cities/Korv1/Res/pool_cyan.png", 128, 64, PoolCyan},
        {"GameData/Cities/Korv1/Res/water.png", 128, 128, Water},
        {"GameData/Cities/Korv1/Res/tree.png", 128, 128, TreeLeaves},
        {"GameData/Cities/Korv1/Res/car_taxi.png", 128, 64, CarTaxi},
        {"GameData/Cities/Korv1/Res/car_red.png", 128, 64, CarRed},
        {"GameData/Cities/Korv1/Res/car_blue.png", 128, 64, CarBlue},
        {"GameData/Cities/Korv1/Res/people.png", 128, 64, People},
    };
    recipes.insert(recipes.end(), city.begin(), city.end());
}

} // namespace pictures
