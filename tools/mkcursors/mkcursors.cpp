// mkcursors: writes a cursor file, one 280-byte record per cursor.
//
//   mkcursors OUT.cif PICTURE HOTX HOTY [PICTURE HOTX HOTY ...]
//
// PICTURE is the game path of the cursor's picture ("cursors\\arrow.pic"), at most 259 characters.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"

int main(int argc, char** argv)
{
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: mkcursors OUT.cif PICTURE HOTX HOTY [PICTURE HOTX HOTY ...]\n");
        return 2;
    }
    std::vector<std::uint8_t> file;
    for (int i = 2; i + 2 < argc; i += 3) {
        const std::string path = platform::Utf16ToCodePage(platform::Utf8ToUtf16(argv[i]));
        if (path.size() >= 260) {
            std::fprintf(stderr, "mkcursors: the path %s is too long\n", argv[i]);
            return 1;
        }
        std::vector<std::uint8_t> record(280, 0);
        std::memcpy(record.data(), path.data(), path.size());
        const std::int32_t fields[3] = {std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), -1};
        for (int f = 0; f < 3; ++f)
            for (int b = 0; b < 4; ++b)
                record[260 + 4 * std::size_t(f) + b] =
                    static_cast<std::uint8_t>(std::uint32_t(fields[f]) >> (8 * b));
        file.insert(file.end(), record.begin(), record.end());
    }
    if (!platform::WriteWholeFileAtomically(argv[1], file)) {
        std::fprintf(stderr, "mkcursors: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
