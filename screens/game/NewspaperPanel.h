// The newspaper page: the control that lays the day's queued items out as a headline and two
// articles (bodies drawn as columns of line pictures), the articles themselves, and the modal page.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/Control.h"
#include "screens/game/GameUI.h"
#include "screens/game/WorldAccess.h"

class Label;

// Where the page's items come from: the running game, or a test's fake.
class NewsSource
{
public:
    virtual ~NewsSource() = default;
    // The queued items, in queue order; the queue is empty afterwards.
    virtual std::vector<gameworld::NewsText> TakeItems() = 0;
    // Something changed since Built: the page must be rebuilt.
    virtual bool Stale() = 0;
    virtual void Built() = 0;
    // A filler from the named reply whose heading taken refuses, if one comes within tries.
    virtual bool ChooseFiller(std::u16string_view replyName, int tries,
                              const std::function<bool(std::u16string_view)>& taken,
                              gameworld::NewsText& out) = 0;
};

// The running game's news queue and filler replies.
NewsSource& WorldNewsSource();

struct NewspaperLayoutSlot
{
    bool enabled = false;
    int x = 0, y = 0, width = 0, height = 0;
    int pictureColumns = 0, pictureLines = 0;
    int headingFont = 8;
    bool byline = false;
    bool picture = false;
};

// The line pictures every article draws its body with, and their size.
struct NewsLinePictures
{
    std::array<int, 4> start{-1, -1, -1, -1};
    std::array<int, 4> normal{-1, -1, -1, -1};
    std::array<int, 4> end{-1, -1, -1, -1};
    int lineWidth = 0, lineHeight = 0;
};

class Article
{
public:
    // The body never holds more line pictures than this.
    static constexpr int kMaxBody = 300;
    static constexpr std::size_t kMaxByline = 255;
    static constexpr int kBylineFont = 3;
    static constexpr std::uint32_t kBylineColour = 0xFF000000;

    explicit Article(const NewsLinePictures& lines);
    virtual ~Article();
    Article(const Article&) = delete;
    Article& operator=(const Article&) = delete;

    virtual void Set(const gameworld::NewsText& item, const NewspaperLayoutSlot& record);
    virtual void Layout();
    virtual void Draw(int x0, int y0);

    const gameworld::NewsText& Item() const { return item_; }
    Label& Heading() const { return *heading_; }
    const std::u16string& Byline() const { return byline_; }
    int PictureId() const { return picture_; }
    // The line pictures of the body; only the first LineCount are drawn.
    const std::vector<int>& Body() const { return body_; }
    int LineCount() const { return lineCount_; }
    int Columns() const { return columns_; }
    int ColumnAreaWidth() const { return columnAreaWidth_; }
    int ColumnHeight() const { return columnHeight_; }

private:
    void MakeBody(int n);
    int RandomLine(const std::array<int, 4>& pictures) const;
    void ReleasePicture();

    const NewsLinePictures& lines_;
    gameworld::NewsText item_;
    int picture_ = -1;
    std::unique_ptr<Label> heading_;
    std::u16string byline_;
    int bylineWidth_ = 0;
    std::vector<int> body_;
    int x_ = 0, y_ = 0, headingFont_ = 8, lineCount_ = 0, width_ = 0, height_ = 0;
    int columns_ = 0, columnAreaWidth_ = 0, columnHeight_ = 0, pictureColumns_ = 0, pictureLines_ = 0;
};

class Newspaper : public Control
{
public:
    static constexpr int kSlots = 5;
    static constexpr int kLayouts = 3;
    static constexpr int kFillerTries = 50;
    static constexpr std::array<int, kSlots> kSlotKinds{0, 1, 1, 3, 3};
    static const std::array<std::array<NewspaperLayoutSlot, kSlots>, kLayouts> kLayoutSlots;

    // Loads the line pictures; the page is built at the first draw.
    explicit Newspaper(std::u16string_view name);
    ~Newspaper() override;

    // The source the page reads; the running game unless a test sets another.
    void SetSource(NewsSource* source) { source_ = source ? source : &WorldNewsSource(); }
    // Deletes the articles; the next draw builds the page anew. The queue stays.
    void ClearArticles();
    // Picks a layout and builds the page from the queue and the fillers.
    void Rebuild();
    void Draw(int panelX, int panelY, int fade) override;

    bool IsDirty() const { return dirty_; }
    int CurrentLayout() const { return layout_; }
    const gameworld::NewsText& Slot(int i) const { return slots_.at(static_cast<std::size_t>(i)); }
    Article* ArticleAt(int i) const { return articles_.at(static_cast<std::size_t>(i)).get(); }
    const NewsLinePictures& Lines() const { return lines_; }

private:
    void FillSlots();

    NewsSource* source_;
    bool dirty_ = true;
    std::array<gameworld::NewsText, kSlots> slots_{};
    std::array<std::unique_ptr<Article>, kSlots> articles_{};
    int layout_ = 0;
    NewsLinePictures lines_;
};

// Page 14, shown modally from the toolbar or key N.
class NewspaperPanel : public GameUI
{
public:
    static const std::array<std::u16string_view, 14> kPictures;

    void Build() override;
    void OnEvent(int event) override;
    // The close button: ends the modal loop and the page manager's request.
    static void OnClose(std::u16string_view name, const EventArgs& args);
    void Close();

    Newspaper* GetNewspaper() const { return newspaper_; }
    int openings = 0;

private:
    Newspaper* newspaper_ = nullptr;
};
