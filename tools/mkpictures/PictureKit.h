// The picture maker's drawing kit: the palette, the shapes and the control strips that several
// groups of pictures share, and the recipe that names a picture and draws it.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace pictures {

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

// One picture: its path under the data root ('/' separated), its size, and how to draw it.
struct PictureRecipe
{
    const char* path;
    int width, height;
    std::function<void(cairo_t*, int, int)> draw;
};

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

// The look of a control in one state of its strip.
enum class Look
{
    Normal,
    Hover,
    Pressed,
    Disabled
};
constexpr Look kLooks[4] = {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled};

void Set(cairo_t* cr, Colour c);
Colour Lit(Colour c, double by);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills the current path and strokes its edge over the fill: the framed look of the panels,
// wells, badges and plates.
void FillAndEdge(cairo_t* cr, Colour fill, double lineWidth, Colour edge);
// An outlined shape: dark edge, light fill, as cursors need on any ground.
void FillOutlined(cairo_t* cr, Colour fill);
// A control's plate in one state: rounded, shaded top to bottom, brass-edged.
void Plate(cairo_t* cr, double x, double y, double w, double h, double r, Look look);
// A triangle pointing up (0), right (1), down (2) or left (3), centred in a cell.
void ArrowHead(cairo_t* cr, double x, double y, double size, int direction, Colour c);
// Card and chip lettering as strokes (digits and A J Q K), no font needed.
void StrokeText(cairo_t* cr, const std::string& text, double x, double y, double height);
double StrokeTextWidth(const std::string& text, double height);

// Whole pictures that several groups use (each draws the given size).
void MenuBack(cairo_t* cr, int w, int h);
void Panel(cairo_t* cr, int w, int h, double alpha);
void DialogBox(cairo_t* cr, int w, int h);
void ButtonStrip(cairo_t* cr, int w, int h);
void VerticalArrows(cairo_t* cr, int w, int h);
void HorizontalArrows(cairo_t* cr, int w, int h);
void CheckStrip(cairo_t* cr, int w, int h);
void Well(cairo_t* cr, int w, int h);
void ListWell(cairo_t* cr, int w, int h);
void StatusBarRows(cairo_t* cr, int w, int h);
void TrackVertical(cairo_t* cr, int w, int h);
void TrackHorizontal(cairo_t* cr, int w, int h);
void ThumbPair(cairo_t* cr, int w, int h);
void ThumbPairStacked(cairo_t* cr, int w, int h);
void Tooltip(cairo_t* cr, int w, int h);
void OkButton(cairo_t* cr, int w, int h);
void CloseButton(cairo_t* cr, int w, int h);
void LeftArrowStrip(cairo_t* cr, int w, int h);
void RightArrowStrip(cairo_t* cr, int w, int h);
void SmokePuffs(cairo_t* cr, int w, int h);
void AvatarPortrait(cairo_t* cr, int w, int h);
void SkillBadge(cairo_t* cr, int w, int h);
// A citizen's portrait, different for every seed.
void CitizenPortrait(cairo_t* cr, int w, int h, unsigned seed, bool female);
// A word centred in the box from x to x + w, its baseline at y, in bold DejaVu Sans.
void Caption(cairo_t* cr, const std::string& text, double x, double y, double w, double size, Colour colour);

// The groups of pictures, one file each: every function appends its group's recipes.
void AddBasicPictures(std::vector<PictureRecipe>& recipes);
void AddCardTablePictures(std::vector<PictureRecipe>& recipes);
void AddGameFramePictures(std::vector<PictureRecipe>& recipes);
void AddNewspaperPictures(std::vector<PictureRecipe>& recipes);
void AddTutorialPictures(std::vector<PictureRecipe>& recipes);
void AddLedgerPagePictures(std::vector<PictureRecipe>& recipes);
void AddWorldPictures(std::vector<PictureRecipe>& recipes);
void AddFrontEndPictures(std::vector<PictureRecipe>& recipes);
void AddDirectoryPictures(std::vector<PictureRecipe>& recipes);
void AddGangWarPictures(std::vector<PictureRecipe>& recipes);
void AddCityMapPictures(std::vector<PictureRecipe>& recipes);
// The city's textures; a path ending in ".dds" is written as a DirectDraw Surface.
void AddCityPictures(std::vector<PictureRecipe>& recipes);
void AddTalkPictures(std::vector<PictureRecipe>& recipes);

} // namespace pictures
