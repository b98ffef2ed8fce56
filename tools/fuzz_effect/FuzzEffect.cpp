// libFuzzer entry: any byte string as a post-processing effect file reads or fails with an
// Exception; every pass of what reads builds a shader text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Exception.h"
#include "framework/graphic/PostEffectFile.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

int ParseOne(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const graphic::PostEffectSource effect = graphic::ParsePostEffect(text, "fuzz.fx");
        for (const graphic::PostTechniqueSource& technique : effect.techniques) {
            if (effect.Find(technique.name) == nullptr)
                fuzz::Fail("effect", "a technique read cannot be found by its name");
            for (const graphic::PostPassSource& pass : technique.passes)
                (void)graphic::BuildPassShader(technique, pass);
        }
    } catch (const Exception&) {
    }
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(effect, fuzz::NoSetup, ParseOne);
