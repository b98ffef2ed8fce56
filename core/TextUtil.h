// Small text helpers: code page to wide text, whole text files, file tests, the clipboard.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Converts 8-bit text (up to its first zero byte) into dest, which holds at least its length + 1
// characters, and terminates it. Returns the number of characters converted.
std::size_t AnsiToWide(char16_t* dest, const char* text);

// The whole file as wide text: 8-bit files up to their first zero byte from the code page;
// UTF-16 files without their first code unit (the byte-order mark). Empty when unreadable.
std::u16string ReadTextFile(const std::filesystem::path& path, bool eightBit);

bool FileExists(const std::filesystem::path& path);

// Copies the clipboard's text into dest (cut to capacity - 1, terminated); dest stays unchanged
// when the clipboard holds no text.
void PasteFromClipboard(char16_t* dest, std::size_t capacity);
