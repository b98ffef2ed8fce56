// The game's data root and the one resolver from game paths ("menu\\Back.pic") to real files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder that game paths are relative to (the game's working folder). Defaults to the
// current directory.
void SetDataRoot(const std::filesystem::path& root);
const std::filesystem::path& DataRoot();

// Maps a game path to a real one: '\\' separates parts, and each part that exists is found
// without regard to case. Parts that do not exist are kept as written, so the result also serves
// for files about to be created. A relative path is taken under the data root; an absolute one
// stands for itself.
std::filesystem::path ResolvePath(std::string_view gamePath);
std::filesystem::path ResolvePath(std::u16string_view gamePath);

// The names (not paths) of the files in a game folder that match a wildcard pattern ('*', '?',
// case-insensitive), sorted case-insensitively so that every run sees the same order.
// A missing folder gives an empty list.
std::vector<std::string> ListFolder(std::string_view gameFolder, std::string_view pattern);

bool WildcardMatch(std::string_view pattern, std::string_view name);

// True when a path from outside (a typed name, a path stored in a save) names a place inside the
// data root: relative, with no ".." part.
bool IsConfinedPath(std::string_view gamePath);

} // namespace platform
