// Per-user folders under the XDG base directories, created private to the user.
#include "platform/UserFolders.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {

// $xdgVariable when it holds an absolute path, else $HOME/fallback; empty when neither is set.
fs::path BaseFolder(const char* xdgVariable, const char* fallback)
{
    // A relative value is passed over as if unset, as the XDG rules ask.
    if (const char* dir = std::getenv(xdgVariable); dir && *dir && dir[0] == '/')
        return fs::path(dir);
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / fallback;
    return {};
}

} // namespace

bool CreatePrivateFolder(const fs::path& folder)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    // Parents come first because mkdir makes one level only. The root is its own parent, and the
    // comparison ends the recursion there.
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !CreatePrivateFolder(folder.parent_path()))
        return false;
    if (mkdir(folder.c_str(), 0700) == 0)
        return true;
    // mkdir also fails when the folder has appeared meanwhile, or when a trailing slash made the
    // recursion create it already; both count as success.
    return fs::is_directory(folder, ec);
}

fs::path SaveFolder(std::string_view editionTitle)
{
    // The override is used as it stands, without the edition's subfolder. If it cannot be created
    // the result is empty, with no fallback to the XDG folder.
    if (const char* dir = std::getenv("KORV_SAVE_DIR"); dir && *dir)
        return CreatePrivateFolder(dir) ? fs::path(dir) : fs::path();
    fs::path base = BaseFolder("XDG_DATA_HOME", ".local/share");
    if (base.empty())
        return {};
    fs::path folder = base / "Omrilo" / std::string(editionTitle);
    return CreatePrivateFolder(folder) ? folder : fs::path();
}

fs::path ConfigFolder()
{
    // As with the save folder, a set override that fails does not fall back.
    if (const char* dir = std::getenv("KORV_CONFIG_DIR"); dir && *dir)
        return CreatePrivateFolder(dir) ? fs::path(dir) : fs::path();
    fs::path base = BaseFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty())
        return {};
    fs::path folder = base / "korvane";
    return CreatePrivateFolder(folder) ? folder : fs::path();
}

} // namespace platform
