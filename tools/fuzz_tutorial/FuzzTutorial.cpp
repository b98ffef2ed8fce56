// libFuzzer entry: any byte string as the tutorial file reads into some (maybe empty) script, and
// the tutorial window's cursor pages through all of it forwards and back without leaving it.
#include <cstddef>
#include <cstdint>

#include "core/Exception.h"
#include "screens/game/TutorialScript.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

int ReadOne(const std::uint8_t* data, std::size_t size)
{
    const auto path = fuzz::WriteScratch("tutorial_fuzz.txt", data, size);
    TutorialScript script;
    try {
        script.Load(path.u16string());
    } catch (const Exception&) {
        return 0;
    }
    std::size_t steps = 0;
    for (int group = 0; group < script.GroupCount(); ++group)
        steps += script.Group(group).steps.size();
    script.SetCursor(0);
    std::size_t forwards = 0;
    while (script.NextStep())
        if (++forwards > steps)
            fuzz::Fail("tutorial", "paging forwards gave more steps than the script has");
    std::size_t backwards = 0;
    while (script.PrevStep())
        if (++backwards > steps)
            fuzz::Fail("tutorial", "paging back gave more steps than the script has");
    (void)script.GroupName(script.GroupCount());
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(tutorial, fuzz::NoSetup, ReadOne);
