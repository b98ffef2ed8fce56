// libFuzzer entry: any byte string as a music or video file opens or is refused with a reason,
// whatever FFmpeg's probe makes of it; only the whitelisted containers and local files open.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/MediaStream.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

// Takes the pictures of a video and drops them.
class NoSink : public platform::audio::FrameSink
{
public:
    void DeliverFrame(const std::uint8_t*, int) override {}
};

int OpenOne(const std::uint8_t* data, std::size_t size)
{
    static NoSink sink;
    const auto path = fuzz::WriteScratch("fuzz.media", data, size);
    platform::audio::MediaOptions options;
    options.video = &sink;
    std::string error;
    auto stream = platform::audio::MediaStream::Open(path, options, &error);
    if (!stream && error.empty())
        fuzz::Fail("media", "a refused file gave no reason");
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(media, fuzz::NoSetup, OpenOne);
