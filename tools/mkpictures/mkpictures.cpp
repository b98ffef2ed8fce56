// mkpictures: draws the sample game's pictures with Cairo and writes them as PNG files under the
// game paths they are loaded by (".pic" files are PNG inside).
//
//   mkpictures OUTDIR [NAME...]     (no NAME: every picture; --list prints the names)
//
// A dark city-night palette: deep blue-black grounds, warm window lights, brass and amber accents.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Colour
{
    double r, g, b, a = 1.0;
};

constexpr Colour kNight{0.04, 0.05, 0.10};
constexpr Colour kDusk{0.10, 0.12, 0.24};
constexpr Colour kAmber{0.95, 0.70, 0.25};
constexpr Colour kBrass{0.78, 0.62, 0.30};
constexpr Colour kInk{0.02, 0.02, 0.03};
constexpr Colour kPaper{0.92, 0.90, 0.84};

void Set(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Pseudo-random numbers of our own, so that every build draws the same picture.
struct Dice
{
    unsigned state = 12345;
    double Next()
    {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) & 0xFFFF) / 65535.0;
    }
};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// An outlined shape: dark edge, light fill, as cursors need on any ground.
void FillOutlined(cairo_t* cr, Colour fill)
{
    Set(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    Set(cr, kInk);
    cairo_stroke(cr);
}

void CursorArrow(cairo_t* cr, int, int)
{
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 1, 24);
    cairo_line_to(cr, 7, 18);
    cairo_line_to(cr, 11, 28);
    cairo_line_to(cr, 15, 26);
    cairo_line_to(cr, 11, 17);
    cairo_line_to(cr, 19, 17);
    cairo_close_path(cr);
    FillOutlined(cr, kPaper);
}

void CursorHand(cairo_t* cr, int, int)
{
    // A pointing finger over a fist.
    RoundedRect(cr, 8, 1, 6, 16, 3);
    FillOutlined(cr, kAmber);
    RoundedRect(cr, 5, 13, 18, 14, 5);
    FillOutlined(cr, kAmber);
}

void CursorWait(cairo_t* cr, int, int)
{
    cairo_move_to(cr, 8, 3);
    cairo_line_to(cr, 24, 3);
    cairo_line_to(cr, 16, 16);
    cairo_line_to(cr, 24, 29);
    cairo_line_to(cr, 8, 29);
    cairo_line_to(cr, 16, 16);
    cairo_close_path(cr);
    FillOutlined(cr, kBrass);
    Set(cr, kAmber);
    cairo_move_to(cr, 12, 27);
    cairo_line_to(cr, 20, 27);
    cairo_line_to(cr, 16, 21);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void CursorMove(cairo_t* cr, int, int)
{
    for (int quarter = 0; quarter < 4; ++quarter) {
        cairo_save(cr);
        cairo_translate(cr, 16, 16);
        cairo_rotate(cr, quarter * M_PI / 2);
        cairo_move_to(cr, 0, -15);
        cairo_line_to(cr, 5, -9);
        cairo_line_to(cr, 2, -9);
        cairo_line_to(cr, 2, 0);
        cairo_line_to(cr, -2, 0);
        cairo_line_to(cr, -2, -9);
        cairo_line_to(cr, -5, -9);
        cairo_close_path(cr);
        FillOutlined(cr, kPaper);
        cairo_restore(cr);
    }
}

void CursorForbid(cairo_t* cr, int, int)
{
    cairo_set_line_width(cr, 5);
    Set(cr, kInk);
    cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    Set(cr, Colour{0.85, 0.15, 0.12});
    cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, 8);
    cairo_line_to(cr, 24, 24);
    cairo_stroke(cr);
}

void Skyline(cairo_t* cr, int w, int h, double base, double scale, Colour body, Dice& dice, double lights)
{
    double x = -20;
    while (x < w) {
        const double bw = (40 + dice.Next() * 70) * scale;
        const double bh = (80 + dice.Next() * 260) * scale;
        Set(cr, body);
        cairo_rectangle(cr, x, base - bh, bw, h - base + bh);
        cairo_fill(cr);
        for (double wy = base - bh + 10 * scale; wy < base - 8 * scale; wy += 14 * scale)
            for (double wx = x + 6 * scale; wx < x + bw - 8 * scale; wx += 11 * scale)
                if (dice.Next() < lights) {
                    Set(cr, Colour{kAmber.r, kAmber.g * (0.8 + 0.2 * dice.Next()), kAmber.b, 0.55 + 0.4 * dice.Next()});
                    cairo_rectangle(cr, wx, wy, 5 * scale, 7 * scale);
                    cairo_fill(cr);
                }
        x += bw + dice.Next() * 6;
    }
}

void MenuBack(cairo_t* cr, int w, int h)
{
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, kNight.r, kNight.g, kNight.b);
    cairo_pattern_add_color_stop_rgb(sky, 0.65, kDusk.r, kDusk.g, kDusk.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.30, 0.16, 0.12);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    Dice dice;
    for (int i = 0; i < 140; ++i) {
        Set(cr, Colour{1, 1, 1, 0.2 + 0.5 * dice.Next()});
        cairo_arc(cr, dice.Next() * w, dice.Next() * h * 0.45, 0.6 + dice.Next(), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    Set(cr, Colour{0.95, 0.92, 0.80, 0.9});
    cairo_arc(cr, w * 0.8, h * 0.16, 38, 0, 2 * M_PI);
    cairo_fill(cr);
    Skyline(cr, w, h, h * 0.80, 0.8, Colour{0.07, 0.08, 0.15}, dice, 0.25);
    Skyline(cr, w, h, h * 0.92, 1.2, Colour{0.03, 0.03, 0.06}, dice, 0.35);
}

// One capital of the splash's wordmark as strokes in a 1 x 1.6 cell (no font library, so every
// machine draws the same letters).
void StrokeLetter(cairo_t* cr, char letter, double x, double y, double size)
{
    auto line = [&](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x + x0 * size, y + y0 * size);
        cairo_line_to(cr, x + x1 * size, y + y1 * size);
    };
    switch (letter) {
    case 'K': line(0, 0, 0, 1.6); line(1, 0, 0, 0.8); line(0.25, 0.65, 1, 1.6); break;
    case 'O':
        cairo_save(cr);
        cairo_translate(cr, x + 0.5 * size, y + 0.8 * size);
        cairo_scale(cr, 0.5 * size, 0.8 * size);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        break;
    case 'R':
        line(0, 1.6, 0, 0); line(0, 0, 0.6, 0);
        cairo_arc(cr, x + 0.6 * size, y + 0.4 * size, 0.4 * size, -M_PI / 2, M_PI / 2);
        line(0.6, 0.8, 0, 0.8); line(0.4, 0.8, 1, 1.6);
        break;
    case 'V': line(0, 0, 0.5, 1.6); line(0.5, 1.6, 1, 0); break;
    case 'A': line(0, 1.6, 0.5, 0); line(0.5, 0, 1, 1.6); line(0.2, 1.0, 0.8, 1.0); break;
    case 'N': line(0, 1.6, 0, 0); line(0, 0, 1, 1.6); line(1, 1.6, 1, 0); break;
    case 'E': line(1, 0, 0, 0); line(0, 0, 0, 1.6); line(0, 1.6, 1, 1.6); line(0, 0.8, 0.75, 0.8); break;
    default: break;
    }
}

// The start-up splash: the night skyline under the game's name, framed in brass.
void Splash(cairo_t* cr, int w, int h)
{
    MenuBack(cr, w, h);
    Set(cr, Colour{0, 0, 0, 0.45});
    cairo_rectangle(cr, 0, h * 0.28, w, 130);
    cairo_fill(cr);
    const char* word = "KORVANE";
    const double size = 44, gap = 22;
    const double width = 7 * size + 6 * gap;
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; word[i]; ++i)
        StrokeLetter(cr, word[i], (w - width) / 2 + i * (size + gap), h * 0.28 + 30, size);
    Set(cr, kAmber);
    cairo_stroke(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, (w - width) / 2, h * 0.28 + 118.5);
    cairo_line_to(cr, (w + width) / 2, h * 0.28 + 118.5);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    cairo_stroke(cr);
}

void Panel(cairo_t* cr, int w, int h, double alpha)
{
    RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 10);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(fill, 0, 0.12, 0.13, 0.22, alpha);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.05, 0.05, 0.10, alpha);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, 3);
    Set(cr, kBrass);
    cairo_stroke(cr);
}

void DialogBox(cairo_t* cr, int w, int h)
{
    Panel(cr, w, h, 0.94);
    Set(cr, Colour{kBrass.r, kBrass.g, kBrass.b, 0.6});
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 16, 44.5);
    cairo_line_to(cr, w - 16, 44.5);
    cairo_stroke(cr);
}

void Console(cairo_t* cr, int w, int h)
{
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(fill, 0, 0.02, 0.03, 0.05, 0.92);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.05, 0.07, 0.12, 0.85);
    cairo_set_source(cr, fill);
    cairo_paint(cr);
    cairo_pattern_destroy(fill);
    Set(cr, kAmber);
    cairo_rectangle(cr, 0, h - 3, w, 3);
    cairo_fill(cr);
}

void IconMoney(cairo_t* cr, int w, int h)
{
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 1.5, 0, 2 * M_PI);
    FillOutlined(cr, kAmber);
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 5, 0, 2 * M_PI);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// ---- the interface controls' pictures: strips of frames side by side, laid out as the controls
// cut them (buttons 4 frames, check boxes 5, bars 2 rows, arrow pairs in the upper and lower half).

// The look of a control in one state of its strip.
enum class Look
{
    Normal,
    Hover,
    Pressed,
    Disabled
};

Colour Lit(Colour c, double by) { return Colour{std::min(1.0, c.r * by), std::min(1.0, c.g * by), std::min(1.0, c.b * by), c.a}; }

void Plate(cairo_t* cr, double x, double y, double w, double h, double r, Look look)
{
    const Colour top = look == Look::Disabled ? Colour{0.30, 0.30, 0.32}
                       : look == Look::Pressed ? Colour{0.10, 0.11, 0.20}
                       : look == Look::Hover   ? Colour{0.28, 0.26, 0.40}
                                               : Colour{0.20, 0.20, 0.34};
    const Colour bottom = look == Look::Pressed ? Colour{0.20, 0.20, 0.34} : Lit(top, 0.5);
    RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, r);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, 2);
    Set(cr, look == Look::Disabled ? Colour{0.45, 0.45, 0.45} : look == Look::Hover ? kAmber : kBrass);
    cairo_stroke(cr);
}

constexpr Look kLooks[4] = {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled};

void ButtonStrip(cairo_t* cr, int w, int h)
{
    const double fw = w / 4.0;
    for (int f = 0; f < 4; ++f)
        Plate(cr, f * fw, 0, fw, h, 8, kLooks[f]);
}

// A triangle pointing up (0), right (1), down (2) or left (3), centred in a cell.
void ArrowHead(cairo_t* cr, double x, double y, double size, int direction, Colour c)
{
    cairo_save(cr);
    cairo_translate(cr, x + size / 2, y + size / 2);
    cairo_rotate(cr, direction * M_PI / 2);
    cairo_move_to(cr, 0, -size * 0.28);
    cairo_line_to(cr, size * 0.28, size * 0.18);
    cairo_line_to(cr, -size * 0.28, size * 0.18);
    cairo_close_path(cr);
    Set(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Four frames; the upper half holds the first arrow, the lower half the second.
void ArrowPair(cairo_t* cr, int w, int h, int firstDirection, int secondDirection)
{
    const double fw = w / 4.0;
    const double half = h / 2.0;
    for (int f = 0; f < 4; ++f) {
        const Colour mark = kLooks[f] == Look::Disabled ? Colour{0.6, 0.6, 0.6} : kPaper;
        Plate(cr, f * fw, 0, fw, half, 3, kLooks[f]);
        ArrowHead(cr, f * fw, 0, std::min(fw, half), firstDirection, mark);
        Plate(cr, f * fw, half, fw, half, 3, kLooks[f]);
        ArrowHead(cr, f * fw, half, std::min(fw, half), secondDirection, mark);
    }
}

void VerticalArrows(cairo_t* cr, int w, int h) { ArrowPair(cr, w, h, 0, 2); }
void HorizontalArrows(cairo_t* cr, int w, int h) { ArrowPair(cr, w, h, 3, 1); }

// Five frames: unchecked, checked, hover unchecked, hover checked, disabled.
void CheckStrip(cairo_t* cr, int w, int h)
{
    const double fw = w / 5.0;
    const Look looks[5] = {Look::Normal, Look::Normal, Look::Hover, Look::Hover, Look::Disabled};
    const bool ticks[5] = {false, true, false, true, false};
    for (int f = 0; f < 5; ++f) {
        Plate(cr, f * fw + 2, 2, fw - 4, h - 4, 4, looks[f]);
        if (!ticks[f])
            continue;
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Set(cr, kAmber);
        cairo_move_to(cr, f * fw + fw * 0.25, h * 0.52);
        cairo_line_to(cr, f * fw + fw * 0.43, h * 0.72);
        cairo_line_to(cr, f * fw + fw * 0.76, h * 0.28);
        cairo_stroke(cr);
    }
}

void Well(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 4);
    Set(cr, Colour{0.90, 0.88, 0.82, 0.95});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    Set(cr, kBrass);
    cairo_stroke(cr);
}

void ListWell(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 6);
    Set(cr, Colour{0.05, 0.06, 0.12, 0.85});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    Set(cr, kBrass);
    cairo_stroke(cr);
}

// Two rows: the empty bar on top, the fill (white, tinted when drawn) below.
void StatusBarRows(cairo_t* cr, int w, int h)
{
    const double row = h / 2.0;
    RoundedRect(cr, 1, 1, w - 2, row - 2, row / 3);
    Set(cr, Colour{0.06, 0.06, 0.10});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    Set(cr, kBrass);
    cairo_stroke(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, row, 0, h);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.72, 0.72, 0.72);
    cairo_set_source(cr, fill);
    RoundedRect(cr, 2, row + 2, w - 4, row - 4, row / 4);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

void TrackVertical(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, w * 0.25, 0.5, w * 0.5, h - 1, w * 0.2);
    Set(cr, Colour{0.06, 0.06, 0.10, 0.9});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Set(cr, kBrass);
    cairo_stroke(cr);
}

void TrackHorizontal(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 0.5, h * 0.25, w - 1, h * 0.5, h * 0.2);
    Set(cr, Colour{0.06, 0.06, 0.10, 0.9});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Set(cr, kBrass);
    cairo_stroke(cr);
}

// Thumbs: enabled and disabled, side by side (vertical bars) or stacked (horizontal bars).
void ThumbPair(cairo_t* cr, int w, int h)
{
    const double fw = w / 2.0;
    Plate(cr, 0, 0, fw, h, 4, Look::Hover);
    Plate(cr, fw, 0, fw, h, 4, Look::Disabled);
}

void ThumbPairStacked(cairo_t* cr, int w, int h)
{
    const double fh = h / 2.0;
    Plate(cr, 0, 0, w, fh, 4, Look::Hover);
    Plate(cr, 0, fh, w, fh, 4, Look::Disabled);
}

void Tooltip(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 6);
    Set(cr, Colour{0.08, 0.08, 0.14, 0.92});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    Set(cr, kAmber);
    cairo_stroke(cr);
}

// The message box's buttons: a four-frame strip with a tick or a cross on every frame.
void IconButtonStrip(cairo_t* cr, int w, int h, bool tick)
{
    const double fw = w / 4.0;
    for (int f = 0; f < 4; ++f) {
        Plate(cr, f * fw, 0, fw, h, 8, kLooks[f]);
        const double cx = f * fw + fw / 2;
        const double cy = h / 2.0;
        const double r = h * 0.28;
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Set(cr, kLooks[f] == Look::Disabled ? Colour{0.6, 0.6, 0.6}
                : tick                      ? Colour{0.45, 0.85, 0.40}
                                            : Colour{0.90, 0.30, 0.25});
        if (tick) {
            cairo_move_to(cr, cx - r, cy);
            cairo_line_to(cr, cx - r * 0.3, cy + r * 0.7);
            cairo_line_to(cr, cx + r, cy - r * 0.7);
        } else {
            cairo_move_to(cr, cx - r * 0.8, cy - r * 0.8);
            cairo_line_to(cr, cx + r * 0.8, cy + r * 0.8);
            cairo_move_to(cr, cx + r * 0.8, cy - r * 0.8);
            cairo_line_to(cr, cx - r * 0.8, cy + r * 0.8);
        }
        cairo_stroke(cr);
    }
}

void OkButton(cairo_t* cr, int w, int h) { IconButtonStrip(cr, w, h, true); }
void CloseButton(cairo_t* cr, int w, int h) { IconButtonStrip(cr, w, h, false); }


// ---- the main-menu front end: arrows, the smoke puff strip, avatars and skill icons.

// Four frames of one arrow pointing left (3) or right (1).
void ArrowButtonStrip(cairo_t* cr, int w, int h, int direction)
{
    const double fw = w / 4.0;
    for (int f = 0; f < 4; ++f) {
        Plate(cr, f * fw, 0, fw, h, 6, kLooks[f]);
        ArrowHead(cr, f * fw + (fw - h) / 2, 0, h, direction, kLooks[f] == Look::Disabled ? Colour{0.6, 0.6, 0.6} : kAmber);
    }
}
void LeftArrowStrip(cairo_t* cr, int w, int h) { ArrowButtonStrip(cr, w, h, 3); }
void RightArrowStrip(cairo_t* cr, int w, int h) { ArrowButtonStrip(cr, w, h, 1); }

// Four frames stacked: soft grey puffs, each a little larger and thinner.
void SmokePuffs(cairo_t* cr, int w, int h)
{
    const double fh = h / 4.0;
    for (int f = 0; f < 4; ++f) {
        const double r = w * (0.30 + 0.05 * f);
        cairo_pattern_t* puff = cairo_pattern_create_radial(w / 2.0, f * fh + fh / 2, 0, w / 2.0, f * fh + fh / 2, r);
        cairo_pattern_add_color_stop_rgba(puff, 0, 0.7, 0.7, 0.75, 0.55 - 0.08 * f);
        cairo_pattern_add_color_stop_rgba(puff, 1, 0.7, 0.7, 0.75, 0);
        cairo_set_source(cr, puff);
        cairo_rectangle(cr, 0, f * fh, w, fh);
        cairo_fill(cr);
        cairo_pattern_destroy(puff);
    }
}

// A head and shoulders in silhouette on a dusk ground, with a brass frame.
void AvatarPortrait(cairo_t* cr, int w, int h)
{
    Set(cr, kDusk);
    cairo_paint(cr);
    Set(cr, kInk);
    cairo_arc(cr, w / 2.0, h * 0.38, w * 0.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, w / 2.0, h * 1.05, w * 0.42, M_PI, 2 * M_PI);
    cairo_fill(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
}

// A round amber badge, the look of every skill icon.
void SkillBadge(cairo_t* cr, int w, int h)
{
    cairo_arc(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 2, 0, 2 * M_PI);
    Set(cr, kDusk);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    Set(cr, kAmber);
    cairo_stroke(cr);
}

struct PictureRecipe
{
    const char* path; // under the data root, '/' separated
    int width, height;
    std::function<void(cairo_t*, int, int)> draw;
};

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

double StrokeTextWidth(const std::string& text, double height) { return height / 6 * (6 * text.size() - 2); }

void CardFrame(cairo_t* cr, int w, int h, Colour fill)
{
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    Set(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Set(cr, Colour{0.25, 0.25, 0.28});
    cairo_stroke(cr);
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
        StrokeText(cr, kCardCorners[rank], (w - StrokeTextWidth(kCardCorners[rank], 22)) / 2, h / 2.0 - 22, 22);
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
    Set(cr, body);
    cairo_fill_preserve(cr);
    Set(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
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
    return value == 10 ? Colour{0.15, 0.30, 0.75} : value == 25 ? Colour{0.10, 0.55, 0.25} : Colour{0.10, 0.10, 0.12};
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
    Set(cr, kNight);
    cairo_fill_preserve(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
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
    Set(cr, kNight);
    cairo_fill_preserve(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The betting circle.
    cairo_arc(cr, 545, 480, 70, 0, 2 * M_PI);
    Set(cr, Colour{kPaper.r, kPaper.g, kPaper.b, 0.5});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The button plate at the bottom.
    RoundedRect(cr, 330, 612, 330, 100, 10);
    Set(cr, Colour{0.0, 0.0, 0.0, 0.30});
    cairo_fill(cr);
}

void CardLoadMessage(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 10);
    Set(cr, Colour{kNight.r, kNight.g, kNight.b, 0.9});
    cairo_fill_preserve(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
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
            names.push_back(std::string("GameData/Cards/") + kCardSuits[suit] + "_" + kCardRanks[rank] + ".pic");
            recipes.push_back({names.back().c_str(), kCardWidth, kCardHeight,
                               [suit, rank](cairo_t* cr, int w, int h) { CardFace(cr, w, h, suit, rank); }});
        }
    recipes.push_back({"GameData/Cards/card.pic", kCardWidth, kCardHeight, CardBack});
    for (int value : {10, 25, 100}) {
        const char* bet = value == 10 ? "GameData/Cards/Bet10.pic" : value == 25 ? "GameData/Cards/Bet25.pic"
                                                                                : "GameData/Cards/Bet100.pic";
        const char* button = value == 10 ? "menu/chip10.pic" : value == 25 ? "menu/chip25.pic" : "menu/chip100.pic";
        recipes.push_back({bet, 40, 26, [value](cairo_t* cr, int w, int h) { BetChip(cr, w, h, value); }});
        recipes.push_back({button, 176, 44, [value](cairo_t* cr, int w, int h) { ChipButton(cr, w, h, value); }});
    }
    recipes.push_back({"menu/CardGameBk.pic", 1024, 768, CardTableFelt});
    recipes.push_back({"menu/CardLoadMsg.pic", 300, 60, CardLoadMessage});
}

// ---- end of the card table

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
    recipes.push_back({"menu/CloseNP.pic", 160, 40, ButtonStrip});
    // Lines of each kind differ a little so that columns do not look ruled.
    static const double kLengths[4] = {1.0, 0.97, 0.94, 0.99};
    static const char* kStart[4] = {"menu/npstartline_0.pic", "menu/npstartline_1.pic", "menu/npstartline_2.pic",
                                    "menu/npstartline_3.pic"};
    static const char* kNormal[4] = {"menu/npnormalline_0.pic", "menu/npnormalline_1.pic",
                                     "menu/npnormalline_2.pic", "menu/npnormalline_3.pic"};
    static const char* kEnd[4] = {"menu/npendline_0.pic", "menu/npendline_1.pic", "menu/npendline_2.pic",
                                  "menu/npendline_3.pic"};
    for (int i = 0; i < 4; ++i) {
        const double length = kLengths[i];
        recipes.push_back({kStart[i], 130, 10, [length](cairo_t* cr, int w, int h) {
                               PrintedLine(cr, w, h, 0.1, length);
                           }});
        recipes.push_back({kNormal[i], 130, 10, [length](cairo_t* cr, int w, int h) {
                               PrintedLine(cr, w, h, 0.0, length);
                           }});
        recipes.push_back({kEnd[i], 130, 10, [length](cairo_t* cr, int w, int h) {
                               PrintedLine(cr, w, h, 0.0, length * 0.55);
                           }});
    }
}

// ---- end of the newspaper page

// ---- the tutorial window: its card, its paging buttons and the bouncing pointer

// A light card with a brass frame: the tutorial's text is printed in black on it.
void TutorialCard(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 12);
    Set(cr, kPaper);
    cairo_fill_preserve(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Set(cr, Colour{0.55, 0.45, 0.25, 0.6});
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 20, 40.5);
    cairo_line_to(cr, w - 20, 40.5);
    cairo_stroke(cr);
}

// Four frames side by side, one arrow each: pointing left (the pointer stands right of its
// target), right (left of it), down (above it), and up.
void TutorialPointer(cairo_t* cr, int w, int h)
{
    const double fw = w / 4.0;
    static const int kDirections[4] = {3, 1, 2, 0};
    for (int f = 0; f < 4; ++f) {
        ArrowHead(cr, f * fw + 2, 2, std::min(fw, double(h)) - 4, kDirections[f], Colour{0.1, 0.05, 0.02});
        ArrowHead(cr, f * fw + 6, 6, std::min(fw, double(h)) - 12, kDirections[f], kAmber);
    }
}

// Four frames of the contents button: three lines of a list.
void ContentsButtonStrip(cairo_t* cr, int w, int h)
{
    const double fw = w / 4.0;
    for (int f = 0; f < 4; ++f) {
        Plate(cr, f * fw, 0, fw, h, 6, kLooks[f]);
        Set(cr, kLooks[f] == Look::Disabled ? Colour{0.6, 0.6, 0.6} : kAmber);
        cairo_set_line_width(cr, 3);
        for (int line = 0; line < 3; ++line) {
            cairo_move_to(cr, f * fw + fw * 0.25, h * (0.3 + 0.2 * line));
            cairo_line_to(cr, f * fw + fw * 0.75, h * (0.3 + 0.2 * line));
        }
        cairo_stroke(cr);
    }
}

void AddTutorialPictures(std::vector<PictureRecipe>& recipes)
{
    recipes.push_back({"menu/TutorialBk.pic", 320, 350, TutorialCard});
    recipes.push_back({"menu/NextTut.pic", 200, 36, RightArrowStrip});
    recipes.push_back({"menu/PrevTut.pic", 200, 36, LeftArrowStrip});
    recipes.push_back({"menu/RewindTut.pic", 200, 36, ContentsButtonStrip});
    recipes.push_back({"menu/pointer.pic", 192, 48, TutorialPointer});
    // The portraits beside the sample tutorial's steps.
    for (const char* name : {"menu/TutAssistant.pic", "menu/TutOfficer.pic", "menu/TutVane.pic"})
        recipes.push_back({name, 120, 150, AvatarPortrait});
}

// ---- end of the tutorial window

// ---- the player info, wealth item and task list pages: their backgrounds and the health bar

void AddLedgerPagePictures(std::vector<PictureRecipe>& recipes)
{
    const auto page = [](cairo_t* cr, int w, int h) { Panel(cr, w, h, 0.92); };
    recipes.push_back({"menu/PlayerInfoBk.pic", 1024, 768, page});
    recipes.push_back({"menu/WealthBk.pic", 1024, 768, page});
    recipes.push_back({"menu/TaskListBk.pic", 215, 460, page});
    recipes.push_back({"menu/HealthBar.pic", 200, 24, StatusBarRows});
}

// ---- end of the player info, wealth item and task list pages

const std::vector<PictureRecipe>& Recipes()
{
    static const std::vector<PictureRecipe> recipes = [] {
    std::vector<PictureRecipe> listed = {
        {"cursors/arrow.pic", 32, 32, CursorArrow},
        {"cursors/hand.pic", 32, 32, CursorHand},
        {"cursors/wait.pic", 32, 32, CursorWait},
        {"cursors/move.pic", 32, 32, CursorMove},
        {"cursors/forbid.pic", 32, 32, CursorForbid},
        {"menu/Back.pic", 1024, 768, MenuBack},
        {"menu/DialogBoxBk.pic", 400, 300, DialogBox},
        {"menu/icon_money.pic", 20, 20, IconMoney},
        {"console.pic", 1024, 250, Console},
        {"splash.pic", 640, 480, Splash},
        {"menu/button.pic", 600, 40, ButtonStrip},
        {"menu/check.pic", 120, 24, CheckStrip},
        {"menu/textbox.pic", 260, 34, Well},
        {"menu/listbox.pic", 250, 300, ListWell},
        {"menu/status_bar.pic", 200, 32, StatusBarRows},
        {"menu/spinner.pic", 80, 40, VerticalArrows},
        {"menu/hspinner.pic", 80, 40, HorizontalArrows},
        {"menu/ScrollArrow.pic", 64, 32, VerticalArrows},
        {"menu/ScrollArrowh.pic", 64, 32, HorizontalArrows},
        {"menu/scroll.pic", 32, 40, ThumbPair},
        {"menu/small_scrollbk.pic", 16, 200, TrackVertical},
        {"menu/small_scroll.pic", 32, 30, ThumbPair},
        {"menu/scrollbkh.pic", 200, 16, TrackHorizontal},
        {"menu/scrollh.pic", 40, 32, ThumbPairStacked},
        {"menu/tooltip.pic", 210, 60, Tooltip},
        {"GameData/TaskIcons/ok.pic", 400, 40, OkButton},
        {"GameData/TaskIcons/close.pic", 400, 40, CloseButton},
        // the main-menu front end
        {"menu/background1.pic", 1024, 768, MenuBack},
        {"menu/background2.pic", 1024, 768, MenuBack},
        {"menu/loading1.pic", 1024, 768, MenuBack},
        {"menu/load_status.pic", 240, 32, StatusBarRows},
        {"menu/LevelBarLong.pic", 200, 24, StatusBarRows},
        {"menu/main_but.pic", 1000, 60, ButtonStrip},
        {"menu/LeftArrow.pic", 160, 40, LeftArrowStrip},
        {"menu/RightArrow.pic", 160, 40, RightArrowStrip},
        {"smoke1.png", 64, 256, SmokePuffs},
        {"GameData/Avatar/player1.pic", 120, 150, AvatarPortrait},
        {"GameData/Avatar/player2.pic", 120, 150, AvatarPortrait},
        {"GameData/AvatarSmall/player1.pic", 48, 60, AvatarPortrait},
        {"GameData/AvatarSmall/player2.pic", 48, 60, AvatarPortrait},
        {"GameData/AvatarSmall/Haggle.pic", 40, 40, SkillBadge},
        {"GameData/AvatarSmall/Lock_picking.pic", 40, 40, SkillBadge},
        {"GameData/AvatarSmall/Driving.pic", 40, 40, SkillBadge},
        {"GameData/AvatarSmall/Hacking.pic", 40, 40, SkillBadge},
        {"GameData/AvatarSmall/Pick_Pocket.pic", 40, 40, SkillBadge},
        {"GameData/AvatarSmall/Body_Building.pic", 40, 40, SkillBadge},
        {"GameData/AvatarSmall/Sniping.pic", 40, 40, SkillBadge},
        {"GameData/AvatarSmall/Assasin.pic", 40, 40, SkillBadge},
        {"GameData/AvatarSmall/Spy.pic", 40, 40, SkillBadge},
    };
    AddCardTablePictures(listed);
    AddGameFramePictures(listed);
    AddNewspaperPictures(listed);
    AddTutorialPictures(listed);
    AddLedgerPagePictures(listed);
    return listed;
    }();
    return recipes;
}

bool Draw(const PictureRecipe& recipe, const std::filesystem::path& out)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, recipe.width, recipe.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    recipe.draw(cr, recipe.width, recipe.height);
    cairo_destroy(cr);
    const std::filesystem::path path = out / recipe.path;
    std::filesystem::create_directories(path.parent_path());
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "mkpictures: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& recipe : Recipes())
            std::printf("%s\n", recipe.path);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkpictures OUTDIR [NAME...] | --list\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    int failures = 0;
    int drawn = 0;
    for (const auto& recipe : Recipes()) {
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], recipe.path) == 0;
        if (!wanted)
            continue;
        ++drawn;
        if (!Draw(recipe, out))
            ++failures;
    }
    if (drawn == 0 && argc > 2) {
        std::fprintf(stderr, "mkpictures: no such picture\n");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
