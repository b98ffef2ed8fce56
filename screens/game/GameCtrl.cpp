// The small game controls: typing, label buttons, hot pictures and the tutorial pointer.
#include "screens/game/GameCtrl.h"

#include <algorithm>
#include <cmath>

#include "framework/graphic/Engine.h"
#include "framework/media/VideoTexture.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"

namespace {

// Positions come from scenario and tutorial scripts: absurd or broken values must not overflow the
// conversion to pixels.
int ToPixels(float v)
{
    // NaN and infinities become 0. Other values are held within a billion either way, which fits
    // an int: 3e9 gives 1000000000.
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f)) : 0;
}

} // namespace

// ---- ChatCtrl ----

ChatCtrl::ChatCtrl(std::u16string_view name) : Label(name)
{
    // Interval 0: a character pair every frame.
    timer_.Start(0);
}

ChatCtrl::~ChatCtrl() = default;

void ChatCtrl::SetPlain(bool plain)
{
    plain_ = plain;
    SetPlainText(plain);
}

void ChatCtrl::SetText(std::u16string_view text)
{
    Label::SetText(text);
    // Typing copies from the text as the label laid it out, not from the argument. shown_ gets the
    // same length in null characters, so Update can write by index and ShownText can find the end.
    full_ = LaidOutText();
    shown_.assign(full_.size(), u'\0');
    shownCount_ = 0;
}

void ChatCtrl::Update()
{
    if (!timer_.Tick())
        return;
    // Up to two characters per tick, each with a sound. For "abc" the first tick gives "ab" and
    // the cursor, the second overwrites the cursor with "c"; no cursor follows the last character.
    for (int k = 0; k < 2 && shownCount_ < full_.size(); ++k) {
        const std::size_t i = shownCount_++;
        shown_[i] = full_[i];
        if (i + 1 < full_.size())
            shown_[i + 1] = cursorChar_;
        PlaySound(kSoundSelect);
    }
}

std::u16string_view ChatCtrl::ShownText() const
{
    const std::u16string_view all(shown_);
    // The typed part ends at the first null. Once everything is typed none is found, and substr
    // then takes the whole text.
    return all.substr(0, all.find(u'\0'));
}

void ChatCtrl::Draw(int panelX, int panelY, int fade)
{
    const float x = static_cast<float>(left_ + panelX);
    const float y = static_cast<float>(top_ + panelY);
    if (image_ >= 0)
        ui::DrawImageAt(image_, x, y, 255 - fade);
    ui::DrawText(font_, ShownText(), x + textOffsetX, y + textOffsetY, colour_, static_cast<int>(style_),
                 plain_);
}

// ---- LabelButton ----

LabelButton::LabelButton(std::u16string_view name) : Label(name), button_(std::make_unique<Button>(name)) {}

LabelButton::~LabelButton() = default;

void LabelButton::SetIconGap(int gap)
{
    gap_ = gap;
    Label::SetIconGap(gap);
    Layout();
}

Rect LabelButton::GetTextRect() const
{
    Rect r;
    // With left 100, a button 24 wide and a gap of 6 the text starts at 130. A text of height 16
    // beside a button of height 40 begins 12 below the top.
    r.left = ui::SaturatingAdd(left_, static_cast<long long>(button_->Width()) + gap_);
    r.top = ui::SaturatingAdd(top_, (button_->Height() - TextHeight()) / 2);
    r.right = right_;
    r.bottom = ui::SaturatingAdd(r.top, TextHeight());
    return r;
}

void LabelButton::SetIcon(int imageId)
{
    button_->SetImage(imageId);
    // Keeps the width and takes the new image's height; Layout then makes room if the text is
    // taller.
    Control::SetSize(Width(), button_->Height());
    Layout();
}

template <class F> void LabelButton::InTextArea(F&& work)
{
    // Label works on the control's own edges, so they are swapped for the text area while work
    // runs and put back afterwards. GetTextRect reads the same edges and must be called before
    // they change. Whatever work does to them is lost.
    const Rect own{left_, top_, right_, bottom_};
    const Rect area = GetTextRect();
    left_ = area.left;
    top_ = area.top;
    right_ = area.right;
    bottom_ = area.bottom;
    work();
    left_ = own.left;
    top_ = own.top;
    right_ = own.right;
    bottom_ = own.bottom;
}

void LabelButton::Layout()
{
    const int top = top_, bottom = bottom_;
    // The edges Label sets are undone on return, which is why the height is worked out separately
    // below.
    InTextArea([this] { Label::Layout(); });
    // The button decides the height; a text taller than the button (or a row without one) still
    // gets its whole height, so rows never overlap.
    bottom_ = ui::SaturatingAdd(top, std::max(button_->Height(), text_ ? TextHeight() : bottom - top));
}

void LabelButton::Draw(int panelX, int panelY, int fade)
{
    // The button's own position is not set in this class; the row's position reaches it through
    // the panel offset.
    button_->Draw(ui::SaturatingAdd(left_, panelX), ui::SaturatingAdd(top_, panelY), fade);
    InTextArea([&] { Label::Draw(panelX, panelY, fade); });
}

void LabelButton::OnMouseDown(int button, int x, int y)
{
    // The button belongs to this control and is in no panel, so mouse messages reach it only by
    // being passed on here.
    button_->OnMouseDown(button, x, y);
    Label::OnMouseDown(button, x, y);
}

void LabelButton::OnMouseUp(int button, int x, int y)
{
    button_->OnMouseUp(button, x, y);
    Label::OnMouseUp(button, x, y);
}

void LabelButton::OnMouseEnter()
{
    button_->OnMouseEnter();
    Label::OnMouseEnter();
}

void LabelButton::OnMouseLeave()
{
    button_->OnMouseLeave();
    Label::OnMouseLeave();
}

// ---- HotPicture ----

HotPicture::HotPicture(std::u16string_view name) : Picture(name)
{
    // It reacts to the mouse, so hit tests must find it.
    mouseTransparent_ = false;
}

void HotPicture::Place(bool hovered, bool pressed)
{
    // The displacement follows from the two states alone, so unpaired messages (a release
    // without a press, a leave while pressed) can never walk the picture away.
    auto shift = [this](bool h, bool p) { return (h ? -offset_ : 0) + (p ? offset_ : 0); };
    // The move is the new displacement minus the old. With an offset of 2, entering moves by -2
    // and pressing by +2, back to the start; leaving while pressed moves by +2 again, and the
    // release by -2 ends at the start.
    const int delta = shift(hovered, pressed) - shift(hovered_, pressed_);
    hovered_ = hovered;
    pressed_ = pressed;
    if (delta != 0)
        SetPos(left_ + delta, top_ + delta);
}

void HotPicture::OnMouseEnter()
{
    // The linked control follows entering and leaving only; presses and releases stay with this
    // picture.
    if (linked_)
        linked_->OnMouseEnter();
    Place(true, pressed_);
}

void HotPicture::OnMouseLeave()
{
    if (linked_)
        linked_->OnMouseLeave();
    Place(false, pressed_);
}

void HotPicture::OnMouseDown(int, int, int)
{
    Place(hovered_, true);
    PlaySound(kSoundPress);
}

void HotPicture::OnMouseUp(int button, int, int)
{
    // The picture moves back before the event goes out, so the click's handler finds it already
    // released.
    Place(hovered_, false);
    EventArgs args;
    args.button = button;
    FireEvent(kEventClick, args);
}

// ---- PointerCtrl ----

PointerCtrl::PointerCtrl(std::u16string_view name) : Control(name) {}

PointerCtrl::~PointerCtrl() = default;

void PointerCtrl::SetImage(int imageId)
{
    image_ = imageId;
    const Size size = ui::ImageSize(imageId);
    // The image holds four frames side by side, so the control is a quarter as wide: 128 pixels
    // give 32.
    SetSize(size.width / 4, size.height);
}

void PointerCtrl::SetTarget(float x, float y)
{
    // Direction 1 is for targets far to the right; a low target overrides it, so (950, 650) gets
    // 2. Fractions are cut first: a y of 600.5 counts as 600 and does not.
    direction_ = std::trunc(x) >= 940.0f ? 1 : 0;
    if (std::trunc(y) > 600.0f)
        direction_ = 2;
    targetX_ = x;
    targetY_ = y;
}

void PointerCtrl::Update()
{
    const graphic::Engine* engine = graphic::Engine::Instance();
    // The engine scales the speed by time; without one each update moves by the full speed.
    const float step = engine ? engine->TimeStep(speed_) : speed_;
    offset_ += step * static_cast<float>(sense_);
    // The offset swings between 0 and maxOffset_. It is set exactly to the limit at each turn, so
    // a long frame cannot carry it past.
    if (sense_ > 0 && offset_ >= maxOffset_) {
        offset_ = maxOffset_;
        sense_ = -1;
    } else if (sense_ < 0 && offset_ < 0.0f) {
        offset_ = 0.0f;
        sense_ = 1;
    }
    const float w = static_cast<float>(Width());
    const float h = static_cast<float>(Height());
    float x = 0.0f, y = 0.0f;
    switch (direction_) {
    case 1:
        // The pointer stands left of the target and swings away from it: target 950, width 32 and
        // offset 5 give 913, so its right edge is 5 short of the target.
        x = targetX_ - w - offset_;
        y = targetY_ - h / 2;
        break;
    case 2:
        x = targetX_ - w / 2;
        y = targetY_ - h - offset_;
        break;
    default:
        x = targetX_ + offset_;
        y = targetY_ - h / 2;
        break;
    }
    SetPos(ToPixels(x), ToPixels(y));
}

void PointerCtrl::Draw(int panelX, int panelY, int fade)
{
    if (image_ < 0)
        return;
    if (!attachedName.empty()) {
        const UIManager* manager = UIManager::Instance();
        // Looked up by name at every draw, so the pointer disappears with its control and no
        // pointer to a deleted one is kept.
        const Control* target = manager ? manager->FindControl(attachedName) : nullptr;
        if (!target || !target->IsVisible())
            return;
    }
    const int w = Width();
    // The direction picks the frame: with a width of 32, direction 2 takes the columns from 64 to
    // 96.
    const Rect src{direction_ * w, 0, (direction_ + 1) * w, Height()};
    const Rect dst{left_ + panelX, top_ + panelY, right_ + panelX, bottom_ + panelY};
    ui::DrawImageRegion(image_, dst, src, 255 - fade);
}

// ---- VideoCtrl ----

VideoCtrl::VideoCtrl(std::u16string_view name, bool loop, bool videoOnly)
    : Picture(name), video_(std::make_unique<VideoTexture>(videoOnly)), loop_(loop)
{
}

VideoCtrl::~VideoCtrl() = default;

void VideoCtrl::Open(std::u16string_view file)
{
    video_->Load(file);
    // The control takes the video's size only when one is known; otherwise it keeps the size it
    // had.
    if (const TextureRenderer* renderer = video_->Renderer())
        if (renderer->VideoWidth() > 0 && renderer->VideoHeight() > 0)
            SetSize(renderer->VideoWidth(), renderer->VideoHeight());
}

void VideoCtrl::Draw(int panelX, int panelY, int)
{
    // The panel's fade is not applied; the video is drawn in full colour.
    video_->Draw(left_ + panelX, top_ + panelY, Width(), Height(), 0xFFFFFFFF);
}

void VideoCtrl::Update()
{
    // A failed video reports its end every frame; rewinding it would only retry nothing.
    if (loop_ && video_->IsLoaded() && !video_->Failed() && video_->IsFinished())
        video_->Seek(0.0);
}

void VideoCtrl::Enable(bool enable)
{
    if (enable)
        video_->Play();
    else
        video_->Stop();
    Picture::Enable(enable);
}

void VideoCtrl::Show(bool show)
{
    // Show and Enable both start and stop playback, so the later of the two calls decides whether
    // it runs.
    if (show)
        video_->Play();
    else
        video_->Stop();
    Picture::Show(show);
}

// ---- ItemCtrl ----

namespace {
constexpr int kBoardTextLeft = 20;
constexpr int kBoardTextWidth = 150;
constexpr int kBoardTextHeight = 250;
constexpr int kNameTop = 90;
constexpr int kDescriptionGap = 110;
constexpr int kNameFont = 6;
constexpr int kDescriptionFont = 3;
} // namespace

ItemCtrl::ItemCtrl(std::u16string_view name)
    : Control(name), nameLabel_(std::make_unique<Label>(u"hd")), descLabel_(std::make_unique<Label>(u"desc"))
{
    nameLabel_->SetFont(kNameFont, 0);
    nameLabel_->SetWrap(true);
    descLabel_->SetFont(kDescriptionFont, 0);
    descLabel_->SetWrap(true);
}

ItemCtrl::~ItemCtrl() = default;

void ItemCtrl::SetItemSource(const std::vector<gameworld::WealthBoardItem>* items)
{
    // The list is not copied and must outlive its use here. The hovered index belonged to the old
    // list, so it is dropped.
    items_ = items;
    hovered_ = -1;
}

void ItemCtrl::SetFont(int fontId, std::uint32_t style)
{
    // Changes the description only; the name keeps the font from the constructor.
    descLabel_->SetFont(fontId, style);
}

void ItemCtrl::UnloadPictures()
{
    graphic::Engine* engine = graphic::Engine::Instance();
    if (!items_ || !engine)
        return;
    for (const gameworld::WealthBoardItem& item : *items_) {
        // Ids outside the engine's image range, such as -1, are skipped.
        for (int id : {item.picture2, item.picture0})
            if (id >= 0 && id < engine->ImageCount())
                engine->UnloadImage(id);
    }
}

void ItemCtrl::Draw(int panelX, int panelY, int fade)
{
    if (!items_)
        return;
    for (std::size_t i = 0; i < items_->size(); ++i) {
        const gameworld::WealthBoardItem& item = (*items_)[i];
        // A bought item keeps the picture that others show only under the mouse.
        const bool lit = static_cast<int>(i) == hovered_ || item.bought;
        ui::DrawImageAt(lit ? item.picture0 : item.picture2, static_cast<float>(ToPixels(item.x)),
                        static_cast<float>(ToPixels(item.y)), 255);
    }
    // The index dates from the last mouse move, and the list may have become shorter since.
    if (hovered_ < 0 || hovered_ >= static_cast<int>(items_->size()))
        return;
    const gameworld::WealthBoardItem& item = (*items_)[static_cast<std::size_t>(hovered_)];
    nameLabel_->SetSize(kBoardTextWidth, kBoardTextHeight);
    nameLabel_->SetText(item.name);
    // Centred in the text column: a name 100 wide starts at (150 - 100) / 2 + 20 = 45.
    nameLabel_->SetPos((kBoardTextWidth - nameLabel_->Width()) / 2 + kBoardTextLeft, kNameTop);
    nameLabel_->Draw(panelX, panelY, fade);
    // The name starts at 90, so this leaves 20 below it. A name 30 high puts the description at
    // 140 with 110 left for its height.
    const int descTop = nameLabel_->Height() + kDescriptionGap;
    descLabel_->SetPos(kBoardTextLeft, descTop);
    descLabel_->SetSize(kBoardTextWidth, kBoardTextHeight - descTop);
    descLabel_->SetText(item.description);
    descLabel_->Draw(panelX, panelY, fade);
}

void ItemCtrl::OnMouseMove(int x, int y)
{
    hovered_ = -1;
    if (!items_)
        return;
    // Later items are drawn over earlier ones, so the search runs backwards and finds the topmost.
    for (int i = static_cast<int>(items_->size()) - 1; i >= 0; --i) {
        const gameworld::WealthBoardItem& item = (*items_)[static_cast<std::size_t>(i)];
        const Size size = ui::ImageSize(item.picture0);
        const int left = ToPixels(item.x), top = ToPixels(item.y);
        // The edges do not count: an item at 100 with a width of 50 is hit from 101 to 149. The
        // size is that of picture0, even while picture2 is shown.
        if (left < x && x < ui::SaturatingAdd(left, size.width) && top < y &&
            y < ui::SaturatingAdd(top, size.height)) {
            hovered_ = i;
            return;
        }
    }
}

void ItemCtrl::OnMouseDown(int, int, int)
{
    // The press uses the item found by the last mouse move, not its own coordinates. Bought items
    // are reported too, so the receiver has to tell them apart.
    if (hovered_ < 0)
        return;
    EventArgs args;
    args.value = hovered_;
    FireEvent(kEventPick, args);
}
