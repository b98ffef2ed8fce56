// Small helpers shared by the game objects: key comparison, texts of the code page, and the one
// check that every count read from a record file goes through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kfile {
class FileLoader;
}

namespace world {

// Keys of scenarios compare ignoring ASCII case ("Pol" finds "pol").
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// The 8-bit text of the system code page, for script function names.
std::string ToCodePage(std::u16string_view text);

// UTF-8 text of a wide text, for error parameters.
std::string ToUtf8(std::u16string_view text);

// Throws the record file's field error for a value that cannot be right (a negative or impossible
// count, an unknown type code): a corrupt file is refused before anything is allocated for it.
[[noreturn]] void ThrowBadField(std::u16string_view sourceClass);

// Reads a count of records that each take at least minBytesPerRecord bytes in the file. A negative
// count, or one that the rest of the file cannot hold, is refused with ThrowBadField.
std::int32_t ReadCount(kfile::FileLoader& file, std::uint32_t minBytesPerRecord,
                       std::u16string_view sourceClass);

// Smallest sizes of fields in a record file (tag and value), for ReadCount.
inline constexpr std::uint32_t kIntFieldBytes = 8;
inline constexpr std::uint32_t kStringFieldBytes = 8;

} // namespace world
