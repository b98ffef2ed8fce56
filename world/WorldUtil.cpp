// Helpers shared by the game objects.
#include "world/WorldUtil.h"

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "platform/Text.h"

namespace world {

namespace {
char16_t FoldAscii(char16_t c)
{
    // Only A to Z change: u'C' is offset 2, so it gives u'c'. Accented letters pass through and
    // still compare case-sensitively.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
} // namespace

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    // Equal lengths also keep b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

std::string ToCodePage(std::u16string_view text)
{
    return platform::Utf16ToCodePage(text);
}

std::string ToUtf8(std::u16string_view text)
{
    return platform::Utf16ToUtf8(text);
}

void ThrowBadField(std::u16string_view sourceClass)
{
    KORV_THROW(u"Field type read from disk is different from field type requested", sourceClass,
               std::nullopt);
}

std::int32_t ReadCount(kfile::FileLoader& file, std::uint32_t minBytesPerRecord,
                       std::u16string_view sourceClass)
{
    const std::int32_t count = file.ReadInt();
    // This test cannot lean on the size check below, which is skipped when minBytesPerRecord is 0.
    if (count < 0)
        ThrowBadField(sourceClass);
    // The 64-bit product cannot wrap: 0x20000000 records of 8 bytes would come to 0 in 32 bits and
    // pass.
    if (minBytesPerRecord > 0 && static_cast<std::uint64_t>(count) * minBytesPerRecord > file.Remaining())
        ThrowBadField(sourceClass);
    return count;
}

} // namespace world
