// The asset folders from which a scene finds its files, and the path helpers that cut a game path
// ("GameData\\Cities\\Korv1\\Res\\house.x") into folder, file name and extension.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Paths and folders hold at most this many characters; longer texts are cut.
constexpr std::size_t kMaxGfxPath = 511;

// The folder slots the engine reads.
enum GfxFolder : int
{
    kFolderMeshes = 2,     // .x files of mesh records
    kFolderParticles = 4,  // a scene's particle file
    kFolderTerrainTex = 6, // terrain textures
    kFolderLights = 7,     // a scene's light file
    kFolderTerrain = 16,   // a scene's terrain map
};

class CGFXFilesStruct
{
public:
    static constexpr int kSlotCount = 17;

    CGFXFilesStruct() = default;
    virtual ~CGFXFilesStruct() = default;

    // A non-empty folder gets a closing backslash when it has none. A slot outside 0..16 throws
    // CExcep code 3.
    void SetFolder(std::u16string_view folder, int slot);
    void SetRoot(std::optional<std::u16string_view> root);

    // Keeps the file-name part of path and puts root + the slot's folder before it (the root only
    // when it is set and useRoot is true).
    void BuildPath(std::u16string& path, int slot, bool useRoot) const;

    const std::u16string& Folder(int slot) const;
    const std::u16string& Root() const { return root_; }

private:
    std::array<std::u16string, kSlotCount> folders_;
    std::u16string root_;
};

// The text after the last backslash, or the whole path when it has none.
std::u16string GetFileName(std::u16string_view path);
// The text before the last backslash; empty when there is none.
std::u16string GetDirectoryName(std::u16string_view path);
// The text after the last '.'; empty when there is none.
std::u16string GetExtension(std::u16string_view path);
