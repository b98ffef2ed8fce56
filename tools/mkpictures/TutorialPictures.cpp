// The tutorial window's pictures: its card, its paging buttons, the pointer and the portraits.
#include "PictureKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

// ---- the tutorial window: its card, its paging buttons and the bouncing pointer

// A light card with a brass frame: the tutorial's text is printed in black on it.
void TutorialCard(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 12);
    FillAndEdge(cr, kPaper, 3, kBrass);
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

// A face on a card with the person's name on a band below it.
void TutorialPortrait(cairo_t* cr, int w, int h, const char* caption, unsigned seed, bool female)
{
    const int band = 26;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h - band);
    cairo_clip(cr);
    CitizenPortrait(cr, w, h - band, seed, female);
    cairo_restore(cr);
    cairo_rectangle(cr, 0, h - band, w, band);
    Set(cr, kPaper);
    cairo_fill(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    cairo_stroke(cr);
    Caption(cr, caption, 0, h - band / 2.0 + 5, w, 13, kInk);
}

void AddTutorialPictures(std::vector<PictureRecipe>& recipes)
{
    recipes.push_back({"menu/TutorialBk.pic", 320, 350, TutorialCard});
    recipes.push_back({"menu/NextTut.pic", 200, 36, RightArrowStrip});
    recipes.push_back({"menu/PrevTut.pic", 200, 36, LeftArrowStrip});
    recipes.push_back({"menu/RewindTut.pic", 200, 36, ContentsButtonStrip});
    recipes.push_back({"menu/pointer.pic", 192, 48, TutorialPointer});
    // The portraits beside the sample tutorial's steps: a face and the name under it.
    struct Portrait
    {
        const char* name;
        const char* caption;
        unsigned seed;
        bool female;
    };
    static const Portrait portraits[] = {
        {"menu/TutAssistant.pic", "ASSISTANT", 202, true},
        {"menu/TutOfficer.pic", "OFFICER KADE", 311, false},
        {"menu/TutVane.pic", "RICO VANE", 101, false},
    };
    for (const Portrait& portrait : portraits)
        recipes.push_back({portrait.name, 120, 150, [&portrait](cairo_t* cr, int w, int h) {
                               TutorialPortrait(cr, w, h, portrait.caption, portrait.seed, portrait.female);
                           }});
}

// ---- end of the tutorial window

} // namespace pictures
