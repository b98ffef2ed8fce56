// The path resolver: game paths with backslashes, found without regard to case under the data root.
#include "platform/Paths.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "platform/Text.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Turns game paths into real ones by walking them part by part from the data root and matching
// each part against the folder on disk. ListFolder resolves its folder the same way and then
// filters and sorts the names; IsConfinedPath judges the text alone, with the same splitting into
// parts. The root is shared state, so a path resolved before SetDataRoot keeps the old root.
fs::path& Root()
{
    static fs::path root = fs::path(".");
    return root;
}

std::vector<std::string_view> SplitParts(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The loop runs one step past the end so that the last part is added as well. Empty parts are
    // skipped: "menu//Back.pic" gives "menu" and "Back.pic".
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (i > start)
                parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The entry of folder whose name equals part without regard to case; the exact name wins.
std::optional<std::string> FindNoCase(const fs::path& folder, std::string_view part)
{
    std::error_code ec;
    if (fs::exists(folder / fs::path(std::string(part)), ec))
        return std::string(part);
    std::optional<std::string> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Folder order is unspecified, so among several names that differ only in case the
        // smallest is taken, which keeps the result the same between runs.
        if (EqualsNoCase(name, part) && (!found || name < *found))
            found = name;
    }
    return found;
}

} // namespace

void SetDataRoot(const fs::path& root)
{
    Root() = root;
}

const fs::path& DataRoot()
{
    return Root();
}

fs::path ResolvePath(std::string_view gamePath)
{
    // Only a leading '/' makes a path absolute; a leading backslash just yields an empty part, and
    // the path stays under the root.
    const bool absolute = !gamePath.empty() && gamePath.front() == '/';
    fs::path result = absolute ? fs::path("/") : Root();
    bool searching = true;
    for (std::string_view part : SplitParts(gamePath)) {
        if (part == "." || part == "..") {
            result /= std::string(part);
            continue;
        }
        if (searching) {
            if (auto name = FindNoCase(result, part)) {
                result /= *name;
                continue;
            }
            // Nothing can be found below a part that does not exist, so the remaining ones are
            // appended without reading folders.
            searching = false;
        }
        result /= std::string(part);
    }
    return result;
}

fs::path ResolvePath(std::u16string_view gamePath)
{
    return ResolvePath(Utf16ToUtf8(gamePath));
}

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    // Iterative match with one backtrack point for the last '*'.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || ToLowerAscii(pattern[p]) == ToLowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last '*' takes one more character and matching resumes behind it.
            // With "*.pic" and "a.b.pic" the first '.' fits but 'b' is not 'p', so the '*' grows
            // until it covers "a.b".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up; what remains of the pattern may only be '*', which also matches
    // nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> ListFolder(std::string_view gameFolder, std::string_view pattern)
{
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path folder = ResolvePath(gameFolder);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that one entry whose type cannot be read is skipped without
        // ending the listing.
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (WildcardMatch(pattern, name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareNoCase(a, b);
        // Names equal apart from case are ordered by their exact bytes; otherwise their order
        // would be left to the sort.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

bool IsConfinedPath(std::string_view gamePath)
{
    if (gamePath.empty() || gamePath.front() == '/' || gamePath.front() == '\\')
        return false;
    // Refuses drive prefixes such as "C:".
    if (gamePath.size() >= 2 && gamePath[1] == ':')
        return false;
    for (std::string_view part : SplitParts(gamePath)) {
        // Any ".." part is refused, even where the path would stay inside, as in "a/../b"; a name
        // like "a..b" passes.
        if (part == "..")
            return false;
    }
    return true;
}

} // namespace platform
