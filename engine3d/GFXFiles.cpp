// Asset folders and path helpers.
#include "engine3d/GFXFiles.h"

#include "engine3d/Excep.h"

namespace {

// Stored folders end in a backslash, so BuildPath can make a path by plain joining: root, slot
// folder, then the file name cut from the incoming path. SetFolder and SetRoot bring their text
// into that form through AsFolder, and a slot number passes CheckSlot before it indexes the folder
// table. The three free helpers split a path at its last backslash or dot.
std::u16string AsFolder(std::u16string_view text)
{
    std::u16string folder(text.substr(0, kMaxGfxPath));
    if (!folder.empty() && folder.back() != u'\\') {
        // At the full 511 characters there is no room to append, so the last character gives way
        // to the backslash.
        if (folder.size() == kMaxGfxPath)
            folder.back() = u'\\';
        else
            folder += u'\\';
    }
    return folder;
}

void CheckSlot(int slot)
{
    if (slot < 0 || slot >= CGFXFilesStruct::kSlotCount)
        throw CExcep(u"There is no such asset folder. Index out of bound", CExcep::kMemory,
                     u"CGFXFilesStruct");
}

} // namespace

void CGFXFilesStruct::SetFolder(std::u16string_view folder, int slot)
{
    CheckSlot(slot);
    folders_[static_cast<std::size_t>(slot)] = AsFolder(folder);
}

void CGFXFilesStruct::SetRoot(std::optional<std::u16string_view> root)
{
    root_ = root ? AsFolder(*root) : std::u16string();
}

const std::u16string& CGFXFilesStruct::Folder(int slot) const
{
    CheckSlot(slot);
    return folders_[static_cast<std::size_t>(slot)];
}

void CGFXFilesStruct::BuildPath(std::u16string& path, int slot, bool useRoot) const
{
    const std::u16string name = GetFileName(path);
    std::u16string result = useRoot ? root_ : std::u16string();
    result += Folder(slot);
    result += name;
    if (result.size() > kMaxGfxPath)
        result.resize(kMaxGfxPath);
    path = std::move(result);
}

std::u16string GetFileName(std::u16string_view path)
{
    const std::size_t slash = path.rfind(u'\\');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string GetDirectoryName(std::u16string_view path)
{
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash));
}

std::u16string GetExtension(std::u16string_view path)
{
    const std::size_t dot = path.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(dot + 1));
}
