// The last step of writing a record file, finished on another thread: flushing the temporary
// file to disk and renaming it over the target take longer than writing the bytes did.
#pragma once

#include <future>
#include <memory>

namespace platform {
class AtomicFile;
}

namespace kfile {

class BackgroundCommit
{
public:
    BackgroundCommit() = default;
    // Starts committing the file (its bytes all written) on its own thread.
    explicit BackgroundCommit(std::unique_ptr<platform::AtomicFile> file);
    BackgroundCommit(BackgroundCommit&&) noexcept = default;
    // Waits for the commit it replaces: two commits of one target must finish in order.
    BackgroundCommit& operator=(BackgroundCommit&& other) noexcept;
    // Waits; a failure nobody asked for is lost, so owners call Wait first.
    ~BackgroundCommit();

    bool Pending() const { return done_.valid(); }
    // Waits until the commit has finished; throws when it failed (the target is then as it was
    // before). Returns at once when nothing is pending; a failure is reported once.
    void Wait();

    [[noreturn]] static void ThrowNotCompleted();

private:
    std::future<bool> done_;
};

} // namespace kfile
