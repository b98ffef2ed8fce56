// The shared drawing kit of the picture maker and the basic interface pictures: cursors, menu
// grounds, dialog and console backgrounds, control strips, avatars and skill badges.
#include "PictureKit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pictures {

// The alpha goes along with the colour, so a translucent Colour blends over what is already drawn.
// The source stays set until something replaces it, and a caller must set it again after any
// helper that picks its own colour.
void Set(cairo_t* cr, Colour c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Builds the path only; the caller fills or strokes it. The four corner arcs run clockwise from
// the top right, and cairo joins each arc to the end of the one before with a straight line, which
// gives the sides. The radius is not clamped: above half a side the arcs overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Drops the current point, or cairo would draw a line from the last path's end to the first
    // arc. Paths already begun are kept, so several shapes can share one fill.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Fills and strokes the same path, then leaves it empty for the next shape. The edge is centred on
// the path, so half of lineWidth falls outside it; callers inset their shapes by at least that
// much to keep the edge inside the picture.
void FillAndEdge(cairo_t* cr, Colour fill, double lineWidth, Colour edge)
{
    Set(cr, fill);
    // The preserving fill keeps the path; a plain cairo_fill would clear it and leave the stroke
    // below nothing to draw.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    Set(cr, edge);
    cairo_stroke(cr);
}

void FillOutlined(cairo_t* cr, Colour fill)
{
    FillAndEdge(cr, fill, 1.5, kInk);
}

// The points are fixed pixels for a 32 x 32 picture, so the size arguments are ignored and a
// recipe of another size would not scale the cursor. The same holds for the other cursors.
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
    // The finger goes down first, reaching to y 17, and the fist starts at y 13, so the fist
    // covers the finger's lower end and its outline.
    FillOutlined(cr, kAmber);
    RoundedRect(cr, 5, 13, 18, 14, 5);
    FillOutlined(cr, kAmber);
}

void CursorWait(cairo_t* cr, int, int)
{
    // One path passes through (16, 16) twice, which makes the two glass halves as triangles
    // meeting at the neck. The smaller amber triangle is then laid inside the lower half as the
    // sand.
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
        // Each turn starts from the unrotated state. Without the save and restore the shifts and
        // rotations would add up, and the later arrows would leave the picture.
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
    // The ink ring is 5 wide and the red one over it 3, both at radius 11, so red covers 9.5 to
    // 12.5 and one pixel of ink shows on either side.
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

// Draws one row of houses from left to right over what is there. The dice are taken by reference,
// so each call moves the caller's sequence on. For a draw of 0.5 and scale 0.8, a house is (40 +
// 35) * 0.8 = 60 wide and (80 + 130) * 0.8 = 168 high above base.
void Skyline(cairo_t* cr, int w, int h, double base, double scale, Colour body, Dice& dice, double lights)
{
    // Starts left of the picture so that the border cuts into a house instead of lining up with
    // its wall.
    double x = -20;
    while (x < w) {
        const double bw = (40 + dice.Next() * 70) * scale;
        const double bh = (80 + dice.Next() * 260) * scale;
        Set(cr, body);
        // The height runs from the roof at base - bh down to h, not just to base, so no sky shows
        // under the houses.
        cairo_rectangle(cr, x, base - bh, bw, h - base + bh);
        cairo_fill(cr);
        // The window grid keeps a margin to the roof, walls and base. Every cell takes one draw
        // and a lit one two more, so a change to lights also changes the shape of all the houses
        // that follow.
        for (double wy = base - bh + 10 * scale; wy < base - 8 * scale; wy += 14 * scale)
            for (double wx = x + 6 * scale; wx < x + bw - 8 * scale; wx += 11 * scale)
                if (dice.Next() < lights) {
                    Set(cr, Colour{kAmber.r, kAmber.g * (0.8 + 0.2 * dice.Next()), kAmber.b,
                                   0.55 + 0.4 * dice.Next()});
                    cairo_rectangle(cr, wx, wy, 5 * scale, 7 * scale);
                    cairo_fill(cr);
                }
        // The gap between houses is not scaled, unlike their sizes.
        x += bw + dice.Next() * 6;
    }
}

// Paints from back to front: sky, stars, moon, far houses, near houses. Each layer hides what lies
// behind it, so the order matters.
void MenuBack(cairo_t* cr, int w, int h)
{
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, kNight.r, kNight.g, kNight.b);
    cairo_pattern_add_color_stop_rgb(sky, 0.65, kDusk.r, kDusk.g, kDusk.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.30, 0.16, 0.12);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the pattern while it is the source, so this only
    // gives up the one held here.
    cairo_pattern_destroy(sky);
    // One sequence serves the stars and both rows of houses. The second row therefore goes on
    // where the first stopped, and a change to the number of stars reshapes the houses too.
    Dice dice;
    for (int i = 0; i < 140; ++i) {
        Set(cr, Colour{1, 1, 1, 0.2 + 0.5 * dice.Next()});
        cairo_arc(cr, dice.Next() * w, dice.Next() * h * 0.45, 0.6 + dice.Next(), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    Set(cr, Colour{0.95, 0.92, 0.80, 0.9});
    cairo_arc(cr, w * 0.8, h * 0.16, 38, 0, 2 * M_PI);
    cairo_fill(cr);
    // The far row stands higher, smaller and paler, with fewer lit windows; the near row is drawn
    // second and larger to give depth. At height 768 their bases are at 614.4 and 706.6.
    Skyline(cr, w, h, h * 0.80, 0.8, Colour{0.07, 0.08, 0.15}, dice, 0.25);
    Skyline(cr, w, h, h * 0.92, 1.2, Colour{0.03, 0.03, 0.06}, dice, 0.35);
}

// One capital of the splash's wordmark as strokes in a 1 x 1.6 cell (no font library, so every
// machine draws the same letters).
void StrokeLetter(cairo_t* cr, char letter, double x, double y, double size)
{
    // Turns cell coordinates into picture coordinates and adds one separate line to the path.
    // Nothing is stroked in this function: the caller strokes the gathered letters with its own
    // pen.
    auto line = [&](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x + x0 * size, y + y0 * size);
        cairo_line_to(cr, x + x1 * size, y + y1 * size);
    };
    switch (letter) {
    case 'K':
        line(0, 0, 0, 1.6);
        line(1, 0, 0, 0.8);
        line(0.25, 0.65, 1, 1.6);
        break;
    case 'O':
        // A unit circle under an uneven scale becomes an ellipse filling the 1 x 1.6 cell. The
        // scale is undone before the caller strokes, so the pen keeps an even width, while the
        // path points stay where they were placed.
        cairo_save(cr);
        cairo_translate(cr, x + 0.5 * size, y + 0.8 * size);
        cairo_scale(cr, 0.5 * size, 0.8 * size);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        break;
    case 'R':
        line(0, 1.6, 0, 0);
        line(0, 0, 0.6, 0);
        // The bowl starts exactly where the top line ended, at (0.6, 0), and ends at (0.6, 0.8),
        // where the next line begins, so it needs no sub-path of its own.
        cairo_arc(cr, x + 0.6 * size, y + 0.4 * size, 0.4 * size, -M_PI / 2, M_PI / 2);
        line(0.6, 0.8, 0, 0.8);
        line(0.4, 0.8, 1, 1.6);
        break;
    case 'V':
        line(0, 0, 0.5, 1.6);
        line(0.5, 1.6, 1, 0);
        break;
    case 'A':
        line(0, 1.6, 0.5, 0);
        line(0.5, 0, 1, 1.6);
        line(0.2, 1.0, 0.8, 1.0);
        break;
    case 'N':
        line(0, 1.6, 0, 0);
        line(0, 0, 1, 1.6);
        line(1, 1.6, 1, 0);
        break;
    case 'E':
        line(1, 0, 0, 0);
        line(0, 0, 0, 1.6);
        line(0, 1.6, 1, 1.6);
        line(0, 0.8, 0.75, 0.8);
        break;
    // A character without strokes adds nothing to the path and leaves an empty cell in the word.
    default:
        break;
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
    // Seven letters and six gaps: 7 * 44 + 6 * 22 = 440, so in a 640-pixel picture the word starts
    // at x 100. These counts must follow the length of word, or it is no longer centred.
    const double width = 7 * size + 6 * gap;
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Each letter advances by 66 pixels and only extends the path; the single stroke after the
    // loop draws the whole word with the pen set above.
    for (int i = 0; word[i]; ++i)
        StrokeLetter(cr, word[i], (w - width) / 2 + i * (size + gap), h * 0.28 + 30, size);
    Set(cr, kAmber);
    cairo_stroke(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 2);
    // The letters are 70.4 high and start 30 below the band's top, so they end at about 100; the
    // rule at 118.5 fits between them and the band's lower edge at 130.
    cairo_move_to(cr, (w - width) / 2, h * 0.28 + 118.5);
    cairo_line_to(cr, (w + width) / 2, h * 0.28 + 118.5);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    cairo_stroke(cr);
}

// The alpha applies to the fill alone; the brass edge keeps its own. The 1.5 inset is half the
// edge's width, so the edge just touches the picture's border without being cut.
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
    // At the half pixel a line one unit wide covers exactly the row from 44 to 45; on a whole
    // number it would blur over two rows.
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
    // Painting covers the whole picture, corners included, as the console has no rounded frame;
    // its only border is the amber strip along the bottom.
    cairo_paint(cr);
    cairo_pattern_destroy(fill);
    Set(cr, kAmber);
    cairo_rectangle(cr, 0, h - 3, w, 3);
    cairo_fill(cr);
}

void IconMoney(cairo_t* cr, int w, int h)
{
    // At 20 pixels the radius is 8.5, and the outline adds 0.75, so the coin stays inside the
    // picture.
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 1.5, 0, 2 * M_PI);
    FillOutlined(cr, kAmber);
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 5, 0, 2 * M_PI);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// ---- the interface controls' pictures: strips of frames side by side, laid out as the controls
// cut them (buttons 4 frames, check boxes 5, bars 2 rows, arrow pairs in the upper and lower half).

Colour Lit(Colour c, double by)
{
    // Channels stop at 1 when brightened, and alpha is left alone. A factor below 1 darkens: 0.5
    // turns 0.30 into 0.15.
    return Colour{std::min(1.0, c.r * by), std::min(1.0, c.g * by), std::min(1.0, c.b * by), c.a};
}

// Draws one control frame in its cell. The path lies one pixel inside the cell and the edge is 2
// wide, so the edge never spills into the neighbouring frame of a strip.
void Plate(cairo_t* cr, double x, double y, double w, double h, double r, Look look)
{
    const Colour top = look == Look::Disabled  ? Colour{0.30, 0.30, 0.32}
                       : look == Look::Pressed ? Colour{0.10, 0.11, 0.20}
                       : look == Look::Hover   ? Colour{0.28, 0.26, 0.40}
                                               : Colour{0.20, 0.20, 0.34};
    // Pressed turns the shading over, dark above and light below, so the plate looks sunken; its
    // lower colour is the normal plate's upper one.
    const Colour bottom = look == Look::Pressed ? Colour{0.20, 0.20, 0.34} : Lit(top, 0.5);
    RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, r);
    // Gradient points are in picture coordinates, so they must follow y. Measured from 0, a plate
    // in the lower half of a picture would get the wrong part of the shading.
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

void ButtonStrip(cairo_t* cr, int w, int h)
{
    const double fw = w / 4.0;
    for (int f = 0; f < 4; ++f)
        Plate(cr, f * fw, 0, fw, h, 8, kLooks[f]);
}

// A triangle pointing up (0), right (1), down (2) or left (3), centred in a cell.
void ArrowHead(cairo_t* cr, double x, double y, double size, int direction, Colour c)
{
    // The triangle is built pointing up around the origin and then turned by quarter turns,
    // clockwise because y runs downwards. The restore also brings back the caller's colour and
    // transform.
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
        // The arrow's cell is a square of the plate's shorter side, set at the plate's top left.
        // An 80 x 40 picture gives plates of 20 x 20, so the arrow is centred.
        ArrowHead(cr, f * fw, 0, std::min(fw, half), firstDirection, mark);
        Plate(cr, f * fw, half, fw, half, 3, kLooks[f]);
        ArrowHead(cr, f * fw, half, std::min(fw, half), secondDirection, mark);
    }
}

void VerticalArrows(cairo_t* cr, int w, int h)
{
    ArrowPair(cr, w, h, 0, 2);
}
void HorizontalArrows(cairo_t* cr, int w, int h)
{
    // The left arrow is in the upper half and the right one in the lower: the picture stays
    // stacked although the arrows point sideways.
    ArrowPair(cr, w, h, 3, 1);
}

// Five frames: unchecked, checked, hover unchecked, hover checked, disabled.
void CheckStrip(cairo_t* cr, int w, int h)
{
    const double fw = w / 5.0;
    const Look looks[5] = {Look::Normal, Look::Normal, Look::Hover, Look::Hover, Look::Disabled};
    const bool ticks[5] = {false, true, false, true, false};
    for (int f = 0; f < 5; ++f) {
        // Each plate is inset by 2, which leaves clear space between frames: at 120 x 24 a frame
        // is 24 wide and its plate 20.
        Plate(cr, f * fw + 2, 2, fw - 4, h - 4, 4, looks[f]);
        if (!ticks[f])
            continue;
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Set(cr, kAmber);
        // The tick is given in fractions of the frame. In the second frame at 120 x 24 it runs
        // from (30, 12.5) through (34.3, 17.3) to (42.2, 6.7).
        cairo_move_to(cr, f * fw + fw * 0.25, h * 0.52);
        cairo_line_to(cr, f * fw + fw * 0.43, h * 0.72);
        cairo_line_to(cr, f * fw + fw * 0.76, h * 0.28);
        cairo_stroke(cr);
    }
}

void Well(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 4);
    FillAndEdge(cr, Colour{0.90, 0.88, 0.82, 0.95}, 2, kBrass);
}

void ListWell(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 6);
    FillAndEdge(cr, Colour{0.05, 0.06, 0.12, 0.85}, 2, kBrass);
}

// Two rows: the empty bar on top, the fill (white, tinted when drawn) below.
void StatusBarRows(cairo_t* cr, int w, int h)
{
    // At height 24 each row is 12. The trough's edge reaches in to 1.75 and the fill is inset by
    // 2, so a fill laid over the trough leaves the brass rim visible. The fill is row - 4 high, so
    // h must be above 8.
    const double row = h / 2.0;
    RoundedRect(cr, 1, 1, w - 2, row - 2, row / 3);
    FillAndEdge(cr, Colour{0.06, 0.06, 0.10}, 1.5, kBrass);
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
    // The track takes only the middle half of the width, 4 to 12 in a 16-pixel picture, with clear
    // space on both sides.
    RoundedRect(cr, w * 0.25, 0.5, w * 0.5, h - 1, w * 0.2);
    FillAndEdge(cr, Colour{0.06, 0.06, 0.10, 0.9}, 1, kBrass);
}

void TrackHorizontal(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 0.5, h * 0.25, w - 1, h * 0.5, h * 0.2);
    FillAndEdge(cr, Colour{0.06, 0.06, 0.10, 0.9}, 1, kBrass);
}

// Thumbs: enabled and disabled, side by side (vertical bars) or stacked (horizontal bars).
void ThumbPair(cairo_t* cr, int w, int h)
{
    const double fw = w / 2.0;
    // The enabled thumb borrows the hover look, whose amber edge stands out from the brass track.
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
    FillAndEdge(cr, Colour{0.08, 0.08, 0.14, 0.92}, 1.5, kAmber);
}

// The message box's buttons: a four-frame strip with a tick or a cross on every frame.
void IconButtonStrip(cairo_t* cr, int w, int h, bool tick)
{
    const double fw = w / 4.0;
    for (int f = 0; f < 4; ++f) {
        Plate(cr, f * fw, 0, fw, h, 8, kLooks[f]);
        const double cx = f * fw + fw / 2;
        const double cy = h / 2.0;
        // The sign is sized by the height alone, so wide and narrow strips of one height carry the
        // same sign: 11.2 at height 40.
        const double r = h * 0.28;
        // Pen and colour are set after Plate, which leaves its own edge width and colour behind,
        // and must be set anew for each frame.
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

void OkButton(cairo_t* cr, int w, int h)
{
    IconButtonStrip(cr, w, h, true);
}
void CloseButton(cairo_t* cr, int w, int h)
{
    IconButtonStrip(cr, w, h, false);
}

// ---- the main-menu front end: arrows, the smoke puff strip, avatars and skill icons.

// Four frames of one arrow pointing left (3) or right (1).
void ArrowButtonStrip(cairo_t* cr, int w, int h, int direction)
{
    const double fw = w / 4.0;
    for (int f = 0; f < 4; ++f) {
        Plate(cr, f * fw, 0, fw, h, 6, kLooks[f]);
        // The arrow's cell is a square as high as the strip, moved by (fw - h) / 2 to centre it
        // across the frame. At 160 x 40 the frame is square and the shift is 0.
        ArrowHead(cr, f * fw + (fw - h) / 2, 0, h, direction,
                  kLooks[f] == Look::Disabled ? Colour{0.6, 0.6, 0.6} : kAmber);
    }
}
void LeftArrowStrip(cairo_t* cr, int w, int h)
{
    ArrowButtonStrip(cr, w, h, 3);
}
void RightArrowStrip(cairo_t* cr, int w, int h)
{
    ArrowButtonStrip(cr, w, h, 1);
}

// Four frames stacked: soft grey puffs, each a little larger and thinner.
void SmokePuffs(cairo_t* cr, int w, int h)
{
    const double fh = h / 4.0;
    for (int f = 0; f < 4; ++f) {
        // At width 64 the radii are 19.2, 22.4, 25.6 and 28.8, all below half a frame of 64, so no
        // puff is cut off, while the centre's alpha falls from 0.55 to 0.31.
        const double r = w * (0.30 + 0.05 * f);
        cairo_pattern_t* puff =
            cairo_pattern_create_radial(w / 2.0, f * fh + fh / 2, 0, w / 2.0, f * fh + fh / 2, r);
        cairo_pattern_add_color_stop_rgba(puff, 0, 0.7, 0.7, 0.75, 0.55 - 0.08 * f);
        // The rim has alpha 0 and cairo extends a gradient's last colour outwards, so the rest of
        // the frame's rectangle stays clear.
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
    // The shoulders are the upper half of a circle centred just below the picture; with y running
    // downwards, the arc from pi to 2 pi passes over the top. The frame comes last to cover where
    // they meet the border.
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
    FillAndEdge(cr, kDusk, 2, kAmber);
}

// Only lists what is to be drawn. Each size must suit its drawing function: a strip's width should
// divide evenly by its frames, as 120 by 5 for the check box, and the cursors need 32 x 32.
// Functions that work from w and h, such as StatusBarRows, serve several sizes.
void AddBasicPictures(std::vector<PictureRecipe>& recipes)
{
    const std::vector<PictureRecipe> basic = {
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
        {"menu/loading1.pic", 1024, 768, MenuBack},
        {"menu/load_status.pic", 240, 32, StatusBarRows},
        {"menu/LeftArrow.pic", 160, 40, LeftArrowStrip},
        {"menu/RightArrow.pic", 160, 40, RightArrowStrip},
        {"smoke1.png", 64, 256, SmokePuffs},
        // the player portraits, the skill icons, the command buttons and the sub-pages' background
        // are in FrontEndPictures.cpp
    };
    // Appends copies after the recipes already in the list, which are kept in their order.
    recipes.insert(recipes.end(), basic.begin(), basic.end());
}

} // namespace pictures
