// The newspaper's queue of copied items.
#include "world/NewsQueue.h"

#include "core/Exception.h"
#include "world/Reply.h"

void NewsQueue::AddNews(Reply& reply, std::int32_t kind, std::int32_t subjectId)
{
    MessageText* variant = reply.GetChosen();
    if (!variant)
        KORV_THROW(u"Index out of range", u"Newspaper",
                   FormatParams("reply variant %d of %d", reply.ChosenIndex(),
                                static_cast<int>(reply.variants.size())));
    NewsItem item;
    item.text = variant->Format();
    item.mediaName = variant->mediaName;
    item.subjectId = subjectId;
    item.kind = kind;
    item.replyName = reply.name;
    item.variant = reply.ChosenIndex();
    // The same variant of the same reply waits only once. The text is compared too, because a
    // reply copy deleted with the day's contacts may leave its identifier to a new copy.
    const std::int32_t replyId = PersistState::IdOf(&reply);
    for (const NewsItem& queued : items_) {
        if (queued.replyId == replyId && queued.variant == item.variant && queued.text == item.text)
            return;
    }
    item.replyId = replyId;
    items_.push_back(std::move(item));
    dirty_ = true;
}

std::vector<NewsItem> NewsQueue::TakeItems()
{
    std::vector<NewsItem> taken;
    taken.swap(items_);
    return taken;
}

void NewsQueue::Clear()
{
    items_.clear();
    dirty_ = true;
}
