// The 3D engine's error records.
#include "engine3d/Excep.h"

#include "platform/Format.h"

// Turns failures into exceptions that carry a text, a category code, a source name and a place.
// CheckD3DResult takes a result code, gets its text from DXGetErrorDescription9W and throws
// CExcep. The location is handed down through each constructor, so the record keeps the one
// supplied at the throw or check.
CExcep::CExcep(std::u16string_view description, std::int32_t code, std::u16string_view source,
               SourceLocation where)
    : Exception(description, source, std::nullopt, where.Line(), where.FileName()), code_(code)
{
}

CFileExcep::CFileExcep(std::u16string_view description, SourceLocation where)
    : CExcep(description, kFile, u"File Exception", where)
{
}

void CheckD3DResult(HRESULT hr, SourceLocation where)
{
    // Failure codes have the top bit set, so 0x88760868 is negative as a signed 32-bit value.
    if (hr >= 0)
        return;
    throw CExcep(DXGetErrorDescription9W(hr), CExcep::kDevice, u"D3DError", where);
}

std::u16string DXGetErrorDescription9W(HRESULT hr)
{
    struct Entry
    {
        std::uint32_t code;
        const char16_t* text;
    };
    static constexpr Entry kTexts[] = {
        {0x88760868u, u"Device lost"},
        {0x88760869u, u"Device not reset"},
        {0x8876086Cu, u"Invalid call"},
        {0x8876017Cu, u"Out of video memory"},
        {0x88760827u, u"Driver internal error"},
        {0x8876086Au, u"Not available"},
        {0x88760866u, u"Not found"},
        {0x80004005u, u"Undetermined error"},
        {0x8007000Eu, u"Ran out of memory"},
        {0x80070057u, u"An invalid parameter was passed to the returning function"},
        {0x80004001u, u"Not implemented"},
        {0x88760B59u, u"The file is not a valid X file"},
    };
    const auto code = static_cast<std::uint32_t>(hr);
    for (const Entry& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    // A code outside the table still gets a text: 0x80004002 gives "Unknown error 0x80004002".
    return platform::FormatWide("Unknown error 0x%08X", code);
}
