// The 3D engine's error record, its file variant, and the one check of Direct3D-style result codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Exception.h"
#include "core/SourceLocation.h"

// The one error type of the 3D engine. It is an Exception, so one that escapes the city map still
// reaches the entry point's error log; the engine's own callers catch it by its code.
class CExcep : public Exception
{
public:
    // Codes by category.
    enum : std::int32_t
    {
        kSyntax = 1, // custom data syntax; an engine singleton registered twice
        kFile = 2,   // file errors (CFileExcep)
        kMemory = 3, // memory, an index out of range, a missing singleton or scene record
        kDevice = 5, // a failed device call
    };

    CExcep(std::u16string_view description, std::int32_t code, std::u16string_view source,
           SourceLocation where = SourceLocation::Current());
    virtual ~CExcep() = default;

    const std::u16string& GetDescription() const { return Description(); }
    const std::u16string& GetSource() const { return SourceClass(); }
    std::int32_t GetCode() const { return code_; }

private:
    std::int32_t code_;
};

// A failure to open or read a file: source "File Exception", code 2.
class CFileExcep : public CExcep
{
public:
    explicit CFileExcep(std::u16string_view description, SourceLocation where = SourceLocation::Current());
};

// A device result code, negative on failure, as Direct3D's HRESULT.
using HRESULT = std::int32_t;

// Does nothing for hr >= 0; throws CExcep (the error's text, code 5, source "D3DError") otherwise.
void CheckD3DResult(HRESULT hr, SourceLocation where = SourceLocation::Current());

// The text of a device result code, as DXGetErrorDescription9 gave it for the codes the engine meets.
std::u16string DXGetErrorDescription9W(HRESULT hr);
