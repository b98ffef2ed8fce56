// The game's entry point.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Exception.h"
#include "core/Resources.h"
#include "platform/Paths.h"
#include "platform/Text.h"

int main(int argc, char** argv)
{
    try {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
                platform::SetDataRoot(argv[++i]);
            else if (std::strcmp(argv[i], "--version") == 0)
                break;
        }
        std::printf("%s\n", platform::Utf16ToUtf8(LoadResourceString(kResWindowTitle)).c_str());
        return 0;
    } catch (const Exception& error) {
        return ReportFatalError(error);
    }
}
