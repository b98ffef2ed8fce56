// The compiler's file input and output, through the engine's installed file stream, so that a
// host that installs its own stream sees the compiler's reads and writes too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk::vesk_compile {

// The whole file; a file larger than maxBytes is refused (CompileError) before it is read.
// Engine errors (VMExcep E1 and the like) pass through.
std::string ReadSourceFile(const std::string& path, std::size_t maxBytes);
void WriteOutputFile(const std::string& path, std::string_view text);

} // namespace vesk::vesk_compile
