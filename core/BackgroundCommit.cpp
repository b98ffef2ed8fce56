// Committing a written record file on another thread.
#include "core/BackgroundCommit.h"

#include "core/Exception.h"
#include "platform/Files.h"

namespace kfile {

BackgroundCommit::BackgroundCommit(std::unique_ptr<platform::AtomicFile> file)
{
    done_ = std::async(std::launch::async, [file = std::move(file)]() noexcept {
        try {
            return file->Commit();
        } catch (...) {
            // Commit itself throws nothing but allocation failures: the temporary file goes.
            file->Abandon();
            return false;
        }
    });
}

BackgroundCommit& BackgroundCommit::operator=(BackgroundCommit&& other) noexcept
{
    if (done_.valid())
        done_.wait();
    done_ = std::move(other.done_);
    return *this;
}

BackgroundCommit::~BackgroundCommit()
{
    if (done_.valid())
        done_.wait();
}

void BackgroundCommit::Wait()
{
    if (!done_.valid())
        return;
    if (!done_.get())
        ThrowNotCompleted();
}

void BackgroundCommit::ThrowNotCompleted()
{
    KORV_THROW(u"File write operation is not completed", u"FileWriter", std::nullopt);
}

} // namespace kfile
