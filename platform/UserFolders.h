// Per-user folders for saved games and settings, never open to other users.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// $KORV_SAVE_DIR when set; else $XDG_DATA_HOME/Omrilo/<editionTitle> (default ~/.local/share).
// Created with mode 0700 where missing. Empty when no such folder can be had.
std::filesystem::path SaveFolder(std::string_view editionTitle);

// $KORV_CONFIG_DIR when set; else $XDG_CONFIG_HOME/korvane (default ~/.config). Created 0700.
std::filesystem::path ConfigFolder();

// Creates a folder and its missing parents with mode 0700; an existing folder stays unchanged.
bool CreatePrivateFolder(const std::filesystem::path& folder);

} // namespace platform
