// The talk screen, the activity panel, the transaction table and the detail pages: their
// backgrounds, buttons, faces and bars; the citizens' portraits, the items' and the businesses'
// pictures of the sample game.
#include "PictureKit.h"

#include <cmath>
#include <string>
#include <vector>

namespace pictures {

namespace {

// A paper speech bubble: the partner's words type out on it in black.
void TalkBubble(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 14, 4, w - 18, h - 8, 14);
    FillAndEdge(cr, Colour{kPaper.r, kPaper.g, kPaper.b, 0.95}, 2, kBrass);
    // The tail points at the avatar on the left.
    cairo_move_to(cr, 15, h * 0.35);
    cairo_line_to(cr, 1, h * 0.45);
    cairo_line_to(cr, 15, h * 0.55);
    Set(cr, kBrass);
    cairo_fill(cr);
}

// Four frames of an arrow button pointing up (0), right (1) or down (2).
void ArrowButtons(cairo_t* cr, int w, int h, int direction)
{
    const double fw = w / 4.0;
    for (int f = 0; f < 4; ++f) {
        Plate(cr, f * fw, 0, fw, h, 5, kLooks[f]);
        const Colour ink = kLooks[f] == Look::Disabled ? Colour{0.6, 0.6, 0.6} : kAmber;
        ArrowHead(cr, f * fw + (fw - h) / 2, 0, h, direction, ink);
    }
}

// Four frames of the cancel button: a cross on a plate.
void CancelButtons(cairo_t* cr, int w, int h)
{
    const double fw = w / 4.0;
    for (int f = 0; f < 4; ++f) {
        Plate(cr, f * fw, 0, fw, h, 6, kLooks[f]);
        const double cx = f * fw + fw / 2, cy = h / 2.0, r = h * 0.22;
        cairo_set_line_width(cr, 3);
        Set(cr, kLooks[f] == Look::Disabled ? Colour{0.6, 0.6, 0.6} : Colour{0.95, 0.35, 0.25});
        cairo_move_to(cr, cx - r, cy - r);
        cairo_line_to(cr, cx + r, cy + r);
        cairo_move_to(cr, cx + r, cy - r);
        cairo_line_to(cr, cx - r, cy + r);
        cairo_stroke(cr);
    }
}

// The citizen page: the clip of the conversation plays in the clear area on top, over the city
// (the sample data has no clips), and the panel lies below it.
void CitizenDetailPage(cairo_t* cr, int w, int h)
{
    const int clipHeight = 168;
    cairo_save(cr);
    cairo_translate(cr, 0, clipHeight);
    Panel(cr, w, h - clipHeight, 0.92);
    cairo_restore(cr);
    RoundedRect(cr, 12, 178, w - 24, 44, 8);
    Set(cr, Colour{kPaper.r, kPaper.g, kPaper.b, 0.95});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    Set(cr, kBrass);
    cairo_stroke(cr);
}

// A detail page: a dark frame for the business picture on top, the panel below.
void DetailPage(cairo_t* cr, int w, int h)
{
    Panel(cr, w, h, 0.92);
    cairo_rectangle(cr, 0, 0, 220, 165);
    Set(cr, kInk);
    cairo_fill(cr);
    // A paper band behind the name, which is written in black.
    RoundedRect(cr, 12, 178, w - 24, 44, 8);
    FillAndEdge(cr, Colour{kPaper.r, kPaper.g, kPaper.b, 0.95}, 1.5, kBrass);
}

// The transaction table: paper, for its black captions, with a darker well for the picks.
void TableSheet(cairo_t* cr, int w, int h)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 10);
    FillAndEdge(cr, Colour{kPaper.r, kPaper.g, kPaper.b, 0.95}, 2, kBrass);
    RoundedRect(cr, 10, 32, w - 20, h - 40, 8);
    Set(cr, Colour{0.10, 0.11, 0.20, 0.92});
    cairo_fill(cr);
}

// A round face whose mouth bends with the mood: -1 angry .. 1 happy.
void Face(cairo_t* cr, int w, int h, double mood, Colour skin)
{
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillAndEdge(cr, skin, 2, kInk);
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.2, r * 0.1, 0, 2 * M_PI);
    cairo_arc(cr, cx + r * 0.35, cy - r * 0.2, r * 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, cx - r * 0.45, cy + r * 0.35);
    cairo_curve_to(cr, cx - r * 0.15, cy + r * (0.35 + 0.4 * mood), cx + r * 0.15,
                   cy + r * (0.35 + 0.4 * mood), cx + r * 0.45, cy + r * 0.35);
    cairo_stroke(cr);
    if (mood < -0.5) { // angry brows
        cairo_move_to(cr, cx - r * 0.55, cy - r * 0.5);
        cairo_line_to(cr, cx - r * 0.15, cy - r * 0.3);
        cairo_move_to(cr, cx + r * 0.55, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 0.15, cy - r * 0.3);
        cairo_stroke(cr);
    }
}

// A portrait of one citizen: a head and shoulders in the citizen's own colours.
void Portrait(cairo_t* cr, int w, int h, unsigned seed)
{
    Dice dice{seed * 2654435761u + 17u};
    const Colour ground{0.08 + 0.12 * dice.Next(), 0.08 + 0.10 * dice.Next(), 0.16 + 0.16 * dice.Next()};
    Set(cr, ground);
    cairo_paint(cr);
    const Colour coat{0.15 + 0.6 * dice.Next(), 0.15 + 0.4 * dice.Next(), 0.15 + 0.5 * dice.Next()};
    const Colour skin{0.65 + 0.3 * dice.Next(), 0.45 + 0.25 * dice.Next(), 0.35 + 0.2 * dice.Next()};
    const Colour hair{0.1 + 0.5 * dice.Next(), 0.08 + 0.3 * dice.Next(), 0.05 + 0.2 * dice.Next()};
    cairo_arc(cr, w / 2.0, h * 1.05, w * 0.44, M_PI, 2 * M_PI);
    Set(cr, coat);
    cairo_fill(cr);
    cairo_arc(cr, w / 2.0, h * 0.40, w * 0.22, 0, 2 * M_PI);
    Set(cr, skin);
    cairo_fill(cr);
    cairo_arc(cr, w / 2.0, h * 0.36, w * 0.23, M_PI * 1.05, M_PI * 1.95);
    Set(cr, hair);
    cairo_fill(cr);
    Set(cr, kBrass);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
}

// An item or business badge: a plate with an emblem in the thing's own colour.
void Emblem(cairo_t* cr, int w, int h, Colour colour, int shape)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, std::min(w, h) / 6.0);
    FillAndEdge(cr, kDusk, 2, kBrass);
    Set(cr, colour);
    const double cx = w / 2.0, cy = h / 2.0, s = std::min(w, h) * 0.3;
    switch (shape) {
    case 0: // a pistol's outline
        cairo_rectangle(cr, cx - s, cy - s * 0.4, s * 2, s * 0.5);
        cairo_rectangle(cr, cx - s, cy, s * 0.6, s * 0.9);
        break;
    case 1: // a bottle
        cairo_rectangle(cr, cx - s * 0.35, cy - s * 0.3, s * 0.7, s * 1.2);
        cairo_rectangle(cr, cx - s * 0.12, cy - s, s * 0.24, s * 0.7);
        break;
    case 2: // a house
        cairo_move_to(cr, cx - s, cy);
        cairo_line_to(cr, cx, cy - s);
        cairo_line_to(cr, cx + s, cy);
        cairo_close_path(cr);
        cairo_rectangle(cr, cx - s * 0.7, cy, s * 1.4, s * 0.9);
        break;
    default: // a ring
        cairo_arc(cr, cx, cy, s, 0, 2 * M_PI);
        break;
    }
    cairo_fill(cr);
}

// A business under the night sky: its front with lit windows.
void Storefront(cairo_t* cr, int w, int h, Colour sign)
{
    Set(cr, kNight);
    cairo_paint(cr);
    cairo_rectangle(cr, w * 0.1, h * 0.3, w * 0.8, h * 0.7);
    Set(cr, Colour{0.16, 0.15, 0.22});
    cairo_fill(cr);
    cairo_rectangle(cr, w * 0.15, h * 0.18, w * 0.7, h * 0.14);
    Set(cr, sign);
    cairo_fill(cr);
    Set(cr, kAmber);
    for (int i = 0; i < 3; ++i)
        cairo_rectangle(cr, w * (0.18 + 0.24 * i), h * 0.45, w * 0.16, h * 0.2);
    cairo_fill(cr);
    cairo_rectangle(cr, w * 0.44, h * 0.72, w * 0.12, h * 0.28);
    Set(cr, kInk);
    cairo_fill(cr);
}

// The file names of the sample game's citizens' portraits.
const char* const kCitizens[] = {"Assistant", "NicoBrandt", "LenaWard",  "OfficerKade", "MartaQuill",
                                 "SamHollis", "TomasReed",  "IvyMarsh",  "JonahPike",   "RosaLind",
                                 "OldFenn",   "RicoVane",   "DexMorrow", "KarlStone"};

} // namespace

void AddTalkPictures(std::vector<PictureRecipe>& recipes)
{
    const auto page = [](cairo_t* cr, int w, int h) { Panel(cr, w, h, 0.9); };
    recipes.push_back({"menu/TalkScreenBk.pic", 320, 160, TalkBubble});
    recipes.push_back({"menu/ActPanelBk.pic", 440, 345, page});
    recipes.push_back(
        {"menu/UpArrow.pic", 120, 30, [](cairo_t* cr, int w, int h) { ArrowButtons(cr, w, h, 0); }});
    recipes.push_back(
        {"menu/DownArrow.pic", 120, 30, [](cairo_t* cr, int w, int h) { ArrowButtons(cr, w, h, 2); }});
    recipes.push_back({"menu/cancle.pic", 240, 30, CancelButtons});
    recipes.push_back({"menu/TransTableBk.pic", 440, 150, TableSheet});
    recipes.push_back({"menu/CitDetailBk.pic", 280, 610, CitizenDetailPage});
    recipes.push_back({"menu/BuzzDetailBk.pic", 230, 600, DetailPage});
    const Colour skin{0.95, 0.78, 0.35};
    recipes.push_back(
        {"menu/FaceHappy.pic", 40, 40, [skin](cairo_t* cr, int w, int h) { Face(cr, w, h, 1.0, skin); }});
    recipes.push_back(
        {"menu/FaceNormal.pic", 40, 40, [skin](cairo_t* cr, int w, int h) { Face(cr, w, h, 0.0, skin); }});
    recipes.push_back({"menu/FaceSad.pic", 40, 40, [](cairo_t* cr, int w, int h) {
                           Face(cr, w, h, -0.4, Colour{0.55, 0.70, 0.90});
                       }});
    recipes.push_back({"menu/FaceAngry.pic", 40, 40, [](cairo_t* cr, int w, int h) {
                           Face(cr, w, h, -1.0, Colour{0.95, 0.40, 0.30});
                       }});
    recipes.push_back({"menu/levelbar.pic", 90, 24, StatusBarRows});
    recipes.push_back({"menu/MoodBar.pic", 120, 20, StatusBarRows});
    recipes.push_back({"menu/BuzzLevel.pic", 100, 24, StatusBarRows});
    recipes.push_back({"menu/pin.pic", 16, 16, [](cairo_t* cr, int w, int h) {
                           cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 1, 0, 2 * M_PI);
                           Set(cr, kAmber);
                           cairo_fill(cr);
                       }});
    // The row icon of an activity: a small arrow button.
    recipes.push_back({"GameData/TaskIcons/next.pic", 96, 24,
                       [](cairo_t* cr, int w, int h) { ArrowButtons(cr, w, h, 1); }});

    static std::vector<std::string> paths;
    if (paths.empty())
        for (const char* name : kCitizens) {
            paths.push_back(std::string("GameData/Avatar/") + name + ".pic");
            paths.push_back(std::string("GameData/AvatarSmall/") + name + ".pic");
        }
    for (std::size_t i = 0; i < std::size(kCitizens); ++i) {
        const unsigned seed = static_cast<unsigned>(i) + 1;
        const auto portrait = [seed](cairo_t* cr, int w, int h) { Portrait(cr, w, h, seed); };
        recipes.push_back({paths[2 * i].c_str(), 100, 150, portrait});
        recipes.push_back({paths[2 * i + 1].c_str(), 48, 60, portrait});
    }

    const struct
    {
        const char* path;
        Colour colour;
        int shape;
    } items[] = {
        {"GameData/Items/Revolver.pic", {0.75, 0.75, 0.80}, 0},
        {"GameData/Items/Shotgun.pic", {0.55, 0.40, 0.25}, 0},
        {"GameData/Items/Knuckles.pic", {0.85, 0.70, 0.30}, 3},
        {"GameData/Items/Whisky.pic", {0.80, 0.50, 0.15}, 1},
        {"GameData/Business/Bakery_s.pic", {0.95, 0.80, 0.50}, 2},
        {"GameData/Business/Bar_s.pic", {0.60, 0.35, 0.20}, 2},
        {"GameData/Business/Casino_s.pic", {0.90, 0.20, 0.30}, 2},
    };
    for (const auto& item : items)
        recipes.push_back({item.path, 48, 48,
                           [item](cairo_t* cr, int w, int h) { Emblem(cr, w, h, item.colour, item.shape); }});
    const struct
    {
        const char* path;
        Colour sign;
    } fronts[] = {{"GameData/Business/Bakery.pic", {0.95, 0.80, 0.50}},
                  {"GameData/Business/Bar.pic", {0.60, 0.35, 0.20}},
                  {"GameData/Business/Casino.pic", {0.90, 0.20, 0.30}}};
    for (const auto& front : fronts)
        recipes.push_back(
            {front.path, 220, 165, [front](cairo_t* cr, int w, int h) { Storefront(cr, w, h, front.sign); }});
}

} // namespace pictures
