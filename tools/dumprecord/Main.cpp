// dumprecord: prints any record file as text, for diffs and bug reports.
//
//   dumprecord FILE
//
// The first line is the file's identifier; then one field a line: "n 42", "f 1.5", "s "text""
// (texts in UTF-8, with \", \\, \n, \r and \t escaped). Exits 1 on a file that does not read.
#include <cstdio>
#include <string>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "platform/Text.h"

namespace {

std::string Quote(const std::u16string& text)
{
    std::string out = "\"";
    for (char c : platform::Utf16ToUtf8(text)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dumprecord FILE\n");
        return 2;
    }
    const auto identifier = kfile::FileLoader::ReadIdentifier(argv[1]);
    if (!identifier) {
        std::fprintf(stderr, "dumprecord: %s: not a record file\n", argv[1]);
        return 1;
    }
    try {
        kfile::FileLoader loader;
        loader.Open(argv[1], *identifier);
        std::printf("%s\n", identifier->c_str());
        while (const auto tag = loader.PeekTag()) {
            switch (*tag) {
            case kfile::kTagInt:
                std::printf("n %d\n", loader.ReadInt());
                break;
            case kfile::kTagFloat:
                std::printf("f %.9g\n", static_cast<double>(loader.ReadFloat()));
                break;
            case kfile::kTagString:
                std::printf("s %s\n", Quote(loader.ReadString()).c_str());
                break;
            default:
                std::fprintf(stderr, "dumprecord: %s: unknown field tag 0x%08X with %llu bytes left\n",
                             argv[1], *tag, static_cast<unsigned long long>(loader.Remaining()));
                return 1;
            }
        }
        if (loader.Remaining() > 0) {
            std::fprintf(stderr, "dumprecord: %s: %llu stray bytes at the end\n", argv[1],
                         static_cast<unsigned long long>(loader.Remaining()));
            return 1;
        }
    } catch (const Exception& error) {
        std::fprintf(stderr, "dumprecord: %s: %s\n", argv[1], error.Summary().c_str());
        return 1;
    }
    return 0;
}
