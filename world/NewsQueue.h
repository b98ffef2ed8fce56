// The newspaper's queue: the items the scripts queued during the turn, kept as copies until the
// newspaper page is next built from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Reply;

// Kinds of items; the page has a slot for one headline and two articles.
enum NewsKind : std::int32_t
{
    kNewsHeadline = 0,
    kNewsArticle = 1,
    kNewsAdvertisement = 2,
    kNewsNone = 3,
};

// One queued item. Everything the page needs is copied when the item is queued, so a reply
// variant chosen anew or a deleted reply copy leaves the item intact; the subject is held by
// identifier and resolved when the page is built.
struct NewsItem
{
    std::u16string text;      // the variant's formatted text: the heading
    std::u16string mediaName; // the picture the article shows; empty for none
    std::int32_t subjectId = 0;
    std::int32_t kind = kNewsNone;
    // Which variant of which reply the item came from; the same variant is queued only once.
    std::u16string replyName;
    std::int32_t replyId = 0;
    std::int32_t variant = -1;
};

class NewsQueue
{
public:
    // Queues the reply's chosen variant, unless that variant already waits. A reply without a
    // chosen variant throws the out-of-range error.
    void AddNews(Reply& reply, std::int32_t kind, std::int32_t subjectId);
    // The end of each turn: the page must be rebuilt before it is drawn next. The queue stays.
    void ClearArticles() { dirty_ = true; }

    bool IsDirty() const { return dirty_; }
    // The newspaper page has laid out what the queue holds.
    void MarkBuilt() { dirty_ = false; }
    // The page's rebuild: hands over the queued items and empties the queue.
    std::vector<NewsItem> TakeItems();
    const std::vector<NewsItem>& Items() const { return items_; }

    // A game starts or loads: no items, page to be rebuilt.
    void Clear();

private:
    std::vector<NewsItem> items_;
    bool dirty_ = true;
};
