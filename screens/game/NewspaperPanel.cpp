// The newspaper control, its articles and the newspaper page.
#include "screens/game/NewspaperPanel.h"

#include <algorithm>

#include "core/Timer.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UISound.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "screens/game/GameUIManager.h"

// Builds a newspaper page from queued news and draws it. A draw first rebuilds the page if its
// articles were cleared or the source reports a change: a random layout is picked, news and then
// fillers go into slots by kind, and each enabled slot gets an article. An article fixes its text,
// picture and random body lines when it is set, so later draws repeat the same page. Articles
// refer to the newspaper's own line pictures, which are loaded before the first article is made.
const std::array<std::u16string_view, 14> NewspaperPanel::kPictures{
    u"menu\\Newspaperbk.pic",    u"menu\\CloseNP.pic",        u"menu\\npstartline_0.pic",
    u"menu\\npstartline_1.pic",  u"menu\\npstartline_2.pic",  u"menu\\npstartline_3.pic",
    u"menu\\npnormalline_0.pic", u"menu\\npnormalline_1.pic", u"menu\\npnormalline_2.pic",
    u"menu\\npnormalline_3.pic", u"menu\\npendline_0.pic",    u"menu\\npendline_1.pic",
    u"menu\\npendline_2.pic",    u"menu\\npendline_3.pic",
};

namespace {

constexpr int kColumnGap = 10;
constexpr int kHeadlineFont = 7;
constexpr int kArticleFont = 8;

constexpr NewspaperLayoutSlot Headline(int x, int y, int w, int h)
{
    // The picture area is two columns wide and 13 lines high; both a byline and a picture are
    // allowed.
    return {true, x, y, w, h, 2, 13, kHeadlineFont, true, true};
}
constexpr NewspaperLayoutSlot Column(int x, int y, int w, int h, bool picture)
{
    // One picture column of ten lines, and no byline even when the item has a subject.
    return {true, x, y, w, h, 1, 10, kArticleFont, false, picture};
}
// The two slots without a kind are off in every layout.
constexpr NewspaperLayoutSlot kOff{false, 0, 0, 0, 0, 0, 0, kArticleFont, false, false};

// Holds no state of its own, so one shared instance can serve any number of newspapers.
class GameNewsSource : public NewsSource
{
public:
    std::vector<gameworld::NewsText> TakeItems() override { return gameworld::TakeNews(); }
    bool Stale() override { return gameworld::NewsPageStale(); }
    void Built() override { gameworld::NewsPageBuilt(); }
    bool ChooseFiller(std::u16string_view replyName, int tries,
                      const std::function<bool(std::u16string_view)>& taken,
                      gameworld::NewsText& out) override
    {
        return gameworld::ChooseNewsFiller(replyName, tries, taken, out);
    }
};

// FillSlots skips slots of kind 3 before it asks for a filler, so it does not reach the empty
// name.
std::u16string_view FillerReply(int kind)
{
    switch (kind) {
    case 0:
        return u"NP_Headline";
    case 1:
        return u"NP_Article";
    case 2:
        return u"NP_Advertisement";
    default:
        return {};
    }
}

// pattern holds one %d: the picture's number.
void LoadLines(std::array<int, 4>& ids, const char* pattern)
{
    // The numbers 0 to 3 must match the file names in kPictures and the range RandomLine picks
    // from.
    for (int i = 0; i < 4; ++i)
        ids[static_cast<std::size_t>(i)] = LoadPagePicture(platform::FormatWide(pattern, i));
}

} // namespace

NewsSource& WorldNewsSource()
{
    static GameNewsSource source;
    return source;
}

// --- Article -------------------------------------------------------------------------------

Article::Article(const NewsLinePictures& lines) : lines_(lines), heading_(std::make_unique<Label>(u"heading"))
{
    heading_->SetWrap(true);
    heading_->SetFont(kHeadlineFont, 0);
}

Article::~Article()
{
    ReleasePicture();
}

void Article::ReleasePicture()
{
    // Unloaded, not deleted: the same picture may be another article's or another page's.
    if (picture_ >= 0)
        if (graphic::Engine* engine = graphic::Engine::Instance())
            engine->UnloadImage(picture_);
    // Forgetting the id keeps a later call, from Set or the destructor, from unloading the same
    // picture twice.
    picture_ = -1;
}

void Article::Set(const gameworld::NewsText& item, const NewspaperLayoutSlot& record)
{
    item_ = item;
    x_ = record.x;
    y_ = record.y;
    width_ = record.width;
    height_ = record.height;
    pictureColumns_ = record.pictureColumns;
    pictureLines_ = record.pictureLines;
    headingFont_ = record.headingFont;
    // Must come before picture_ is overwritten, or the old id would be lost and its picture never
    // unloaded.
    ReleasePicture();
    if (record.picture && !item.picture.empty())
        picture_ = LoadPagePicture(item.picture);
    heading_->SetWrap(true);
    heading_->SetFont(headingFont_, 0);
    // Layout reads the stored item, sizes and picture id and measures the heading, so all of these
    // must be in place first.
    Layout();
    byline_.clear();
    bylineWidth_ = 0;
    if (item.hasSubject && record.byline) {
        byline_ = platform::FillFormat(u"- by %s", {std::u16string_view(item.subjectName)});
        if (byline_.size() > kMaxByline)
            byline_.resize(kMaxByline);
        // Measured after the cut, so that the width Draw uses for right alignment belongs to the
        // text really drawn.
        bylineWidth_ = ui::MeasureText(kBylineFont, byline_, 0).width;
    }
}

// Counts the body lines that fit: rows times columns, less the space for heading, byline and
// picture. For example, a 290 by 155 slot with lines of 135 by 10 has 15 rows and 2 columns, so 30
// lines. A heading 20 high takes (20 + 10) / 10 * 2 = 6, and a picture of 1 column and 10 lines
// takes 11, leaving 13.
void Article::Layout()
{
    const int lineWidth = lines_.lineWidth;
    const int lineHeight = lines_.lineHeight;
    // Without a line picture of any height there are no rows to lay out.
    const int rows = lineHeight > 0 ? height_ / lineHeight : 0;
    // The gap keeps the divisor above zero even when the line width is 0.
    columns_ = width_ / (lineWidth + kColumnGap);
    columnHeight_ = lineHeight * rows;
    lineCount_ = rows * columns_;
    // The gap only separates columns, so the one after the last column is taken off.
    columnAreaWidth_ = (lineWidth + kColumnGap) * columns_ - kColumnGap;

    // Size and text are both set before the heading's height is read below.
    heading_->SetSize(columnAreaWidth_, columnHeight_);
    heading_->SetText(item_.heading);
    if (lineHeight > 0)
        lineCount_ -= (heading_->Height() + lineHeight) / lineHeight * columns_;
    if (item_.hasSubject)
        lineCount_ -= 2 * columns_;
    if (picture_ >= 0)
        lineCount_ -= (pictureLines_ + 1) * pictureColumns_;
    // Takes off 0 to 2 lines, so a body of 13 ends up with 11 to 13.
    if (lineCount_ > 6)
        lineCount_ -= RandomRange(0, 3);
    // The last paragraph may add one end line after n; both must fit the body.
    lineCount_ = std::clamp(lineCount_, 0, kMaxBody - 1);
    // The count is never negative here: where heading and picture need more than the whole area,
    // the body is simply empty.
    MakeBody(lineCount_);
}

int Article::RandomLine(const std::array<int, 4>& pictures) const
{
    // The upper bound is exclusive, which keeps the index within 0 to 3.
    return pictures[static_cast<std::size_t>(RandomRange(0, 4))];
}

// Makes paragraphs of 2 to 5 lines: a start line, normal lines and an end line. When only one line
// is left, the paragraph is closed early with an end line. A paragraph that starts on the last
// line still gets its end line: n = 3 with two paragraphs of 2 stores start, end, start, end, four
// pictures in all.
void Article::MakeBody(int n)
{
    body_.clear();
    int position = 0;
    while (position < n) {
        const int k = RandomRange(2, 6);
        body_.push_back(RandomLine(lines_.start));
        ++position;
        bool finished = false;
        for (int i = 0; i < k - 2; ++i) {
            if (position >= n - 1) {
                body_.push_back(RandomLine(lines_.end));
                ++position;
                finished = true;
                break;
            }
            body_.push_back(RandomLine(lines_.normal));
            ++position;
        }
        if (finished)
            break;
        body_.push_back(RandomLine(lines_.end));
        ++position;
    }
}

void Article::Draw(int x0, int y0)
{
    const int x = x0 + x_;
    const int y = y0 + y_;
    const int lineWidth = lines_.lineWidth;
    const int lineHeight = lines_.lineHeight;
    heading_->Draw(x, y, 0);
    // Leaves one line's height free below the heading, the same space Layout subtracted.
    int bodyTop = y + heading_->Height() + lineHeight;
    if (!byline_.empty()) {
        // Right-aligned to the edge of the last column.
        ui::DrawText(kBylineFont, byline_, static_cast<float>(x + columnAreaWidth_ - bylineWidth_),
                     static_cast<float>(bodyTop), kBylineColour, 0);
        bodyTop += lineHeight;
    }
    int belowPicture = bodyTop;
    if (picture_ >= 0) {
        ui::DrawImageRect(
            picture_, Rect{x, bodyTop, x + pictureColumns_ * lineWidth, bodyTop + pictureLines_ * lineHeight},
            255);
        // The extra line is the gap under the picture, counted by Layout as pictureLines_ + 1.
        belowPicture = bodyTop + (pictureLines_ + 1) * lineHeight;
    }
    // Heading, byline and picture need no line height, so they are already drawn at this point.
    if (lineHeight <= 0)
        return;
    int column = 0;
    int lineX = x;
    int lineY = picture_ >= 0 ? belowPicture : bodyTop;
    // Leaves out the end line that MakeBody may have added beyond the count.
    const int drawn = std::min<int>(lineCount_, static_cast<int>(body_.size()));
    for (int i = 0; i < drawn; ++i) {
        ui::DrawImageAt(body_[static_cast<std::size_t>(i)], static_cast<float>(lineX),
                        static_cast<float>(lineY), 255);
        lineY += lineHeight;
        if (lineY >= y + columnHeight_) {
            ++column;
            lineX += lineWidth + kColumnGap;
            // Columns under the picture start below it, the others at the top of the body. With a
            // one-column picture, column 0 starts below it and column 1 beside it.
            lineY = (picture_ >= 0 && column < pictureColumns_) ? belowPicture : bodyTop;
        }
    }
}

// --- Newspaper -----------------------------------------------------------------------------

const std::array<std::array<NewspaperLayoutSlot, Newspaper::kSlots>, Newspaper::kLayouts>
    Newspaper::kLayoutSlots{{
        {Headline(0, 0, 580, 250), Column(0, 265, 290, 155, true), Column(290, 265, 290, 155, false), kOff,
         kOff},
        {Headline(0, 0, 390, 410), Column(390, 0, 200, 195, true), Column(390, 205, 200, 200, false), kOff,
         kOff},
        {Headline(190, 0, 390, 410), Column(0, 0, 200, 195, true), Column(0, 205, 200, 200, false), kOff,
         kOff},
    }};

Newspaper::Newspaper(std::u16string_view name) : Control(name), source_(&WorldNewsSource())
{
    LoadLines(lines_.start, "menu\\npstartline_%d.pic");
    LoadLines(lines_.normal, "menu\\npnormalline_%d.pic");
    LoadLines(lines_.end, "menu\\npendline_%d.pic");
    // One normal line gives the size that Layout and Draw use for start and end lines too.
    const Size size = ui::ImageSize(lines_.normal[0]);
    lines_.lineWidth = std::max(0, size.width);
    lines_.lineHeight = std::max(0, size.height);
}

Newspaper::~Newspaper() = default;

void Newspaper::ClearArticles()
{
    for (auto& article : articles_)
        article.reset();
    // Makes the next draw rebuild the page, even if the source reports no change.
    dirty_ = true;
}

void Newspaper::FillSlots()
{
    // Kind 3 marks a free slot in the steps below, so a slot just reset must have that kind.
    for (auto& slot : slots_)
        slot = gameworld::NewsText{};
    // This empties the queue, so an item that finds no slot below is not offered again.
    std::vector<gameworld::NewsText> queued = source_->TakeItems();
    // Within a kind, queue order decides. Of three items of kind 1, the first two take slots 1 and
    // 2 and the third is dropped.
    for (int kind = 0; kind <= 3; ++kind) {
        for (const gameworld::NewsText& item : queued) {
            if (item.kind != kind)
                continue;
            for (int s = 0; s < kSlots; ++s) {
                auto& slot = slots_[static_cast<std::size_t>(s)];
                if (kSlotKinds[static_cast<std::size_t>(s)] == kind && slot.kind == 3) {
                    slot = item;
                    break;
                }
            }
        }
    }
    // Compares with news and with fillers placed so far, so the second article's filler also
    // avoids the first one's heading.
    const auto taken = [this](std::u16string_view heading) {
        return std::any_of(slots_.begin(), slots_.end(), [&](const gameworld::NewsText& slot) {
            return slot.kind != 3 && slot.heading == heading;
        });
    };
    for (int s = 0; s < kSlots; ++s) {
        auto& slot = slots_[static_cast<std::size_t>(s)];
        const int kind = kSlotKinds[static_cast<std::size_t>(s)];
        if (slot.kind != 3 || kind == 3)
            continue;
        gameworld::NewsText filler;
        // A scenario without the filler reply leaves the slot's article without words.
        source_->ChooseFiller(FillerReply(kind), kFillerTries, taken, filler);
        filler.kind = kind;
        filler.hasSubject = false;
        filler.subjectName.clear();
        // Stored before the next slot is handled, because taken looks at the slots themselves.
        slot = std::move(filler);
    }
}

void Newspaper::Rebuild()
{
    layout_ = RandomRange(0, kLayouts);
    ClearArticles();
    FillSlots();
    const auto& layout = kLayoutSlots[static_cast<std::size_t>(layout_)];
    for (int s = 0; s < kSlots; ++s) {
        if (!layout[static_cast<std::size_t>(s)].enabled)
            continue;
        auto article = std::make_unique<Article>(lines_);
        article->Set(slots_[static_cast<std::size_t>(s)], layout[static_cast<std::size_t>(s)]);
        articles_[static_cast<std::size_t>(s)] = std::move(article);
    }
    // Must follow ClearArticles, which sets the mark.
    dirty_ = false;
    // Without this call the game's source would stay stale, and each draw would lay out a new
    // random page.
    source_->Built();
}

void Newspaper::Draw(int panelX, int panelY, int fade)
{
    (void)fade;
    if (dirty_ || source_->Stale())
        Rebuild();
    for (const auto& article : articles_)
        if (article)
            article->Draw(left_ + panelX, top_ + panelY);
}

// --- NewspaperPanel ------------------------------------------------------------------------

void NewspaperPanel::Build()
{
    CreatePanel(u"np", LoadPagePicture(u"menu\\Newspaperbk.pic"), 200, 60);
    auto newspaper = std::make_unique<Newspaper>(u"newspaper");
    newspaper->SetPos(120, 50);
    newspaper->SetSize(580, 410);
    // The panel takes ownership; newspaper_ is a plain pointer for access.
    newspaper_ = GetPanel()->Add(std::move(newspaper));
    Button* close = CreateButton(u"close", LoadPagePicture(u"menu\\CloseNP.pic"), 610, 30,
                                 LoadPageSound(ui::kPressSound), -1);
    // OnClose casts this address back to the page, so the page must outlive the button's clicks.
    close->SetHandler(kEventClick, &NewspaperPanel::OnClose, reinterpret_cast<std::uintptr_t>(this));
}

void NewspaperPanel::OnEvent(int event)
{
    if (event == 1)
        ++openings;
}

void NewspaperPanel::OnClose(std::u16string_view, const EventArgs& args)
{
    if (auto* page = reinterpret_cast<NewspaperPanel*>(args.param))
        page->Close();
}

void NewspaperPanel::Close()
{
    GameUIManager* pages = GameUIManager::Instance();
    // Without an active request nothing is ended, so a repeated close cannot end a modal loop that
    // belongs to something else.
    if (!pages || !pages->RequestActive())
        return;
    if (UIManager* ui = UIManager::Instance())
        ui->EndModal(0);
    // The request is ended even when there is no UI manager.
    pages->EndRequest();
}
