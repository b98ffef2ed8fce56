// Where the harnesses that need the sample data find it: the build's gamedata, or $KORV_GAMEDATA.
#pragma once

#include <cstdlib>

#include "core/StringTable.h"
#include "platform/Paths.h"

#ifndef KORV_FUZZ_GAMEDATA
#define KORV_FUZZ_GAMEDATA "gamedata"
#endif

namespace fuzz {

inline void UseGameData()
{
    const char* data = std::getenv("KORV_GAMEDATA");
    platform::SetDataRoot(data && *data ? data : KORV_FUZZ_GAMEDATA);
}

// The program's one character set, made on first use (the replay test runs several harnesses in
// one process, and a second character set is refused).
inline CharSet& TheCharSet()
{
    static CharSet* const set = CharSet::Exists() ? &CharSet::Instance() : new CharSet();
    return *set;
}

} // namespace fuzz
