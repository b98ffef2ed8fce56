// libFuzzer entry: any byte string as a ".x" mesh file parses or fails with a CExcep; every face of
// what parses names vertices the mesh has.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine3d/Excep.h"
#include "engine3d/XFile.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

// Checks what a reader of the mesh relies on: two faces must give exactly six indices, each below
// the vertex count, so that no lookup runs past the vertices.
void CheckMesh(const CXMesh& mesh)
{
    const CMeshData& data = mesh.data;
    if (data.indices.size() != 3 * data.GetNumFaces())
        fuzz::Fail("xfile", "a mesh has not three indices per face");
    for (std::uint32_t index : data.indices)
        if (index >= data.GetNumVertices())
            fuzz::Fail("xfile", "a face names a vertex the mesh does not have");
    // Normals and texture coordinates are optional, but a list that is present must have one entry
    // per vertex.
    if ((data.HasNormals() && data.normals.size() != data.GetNumVertices()) ||
        (data.HasTexCoords() && data.texCoords.size() != data.GetNumVertices()))
        fuzz::Fail("xfile", "a mesh's normals or texture coordinates do not match its vertices");
}

void CheckFrame(const CXFrame& frame)
{
    for (const CXMesh& mesh : frame.meshes)
        CheckMesh(mesh);
    for (const auto& child : frame.children)
        CheckFrame(*child);
}

int ParseOne(const std::uint8_t* data, std::size_t size)
{
    // Only CExcep counts as a proper refusal; any other exception leaves ParseOne and ends the run
    // as a finding.
    try {
        const CXFileData file =
            ParseXFile(std::string_view(reinterpret_cast<const char*>(data), size), u"fuzz.x");
        for (const auto& frame : file.frames)
            CheckFrame(*frame);
        // The file's own mesh list is separate from the frames' lists, so the walk above does not
        // cover it.
        for (const CXMesh& mesh : file.meshes)
            CheckMesh(mesh);
    } catch (const CExcep&) {
    }
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(xfile, fuzz::NoSetup, ParseOne);
