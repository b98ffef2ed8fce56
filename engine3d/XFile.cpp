// The text ".x" reader: a tokeniser, then a parser that reads each data object by its counts.
#include "engine3d/XFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "engine3d/Excep.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

// Frames nest at most this deep; deeper files are refused rather than risking the stack.
constexpr int kMaxFrameDepth = 128;
// Tokenise starts behind these bytes, so the header never turns into tokens. CheckHeader has to
// run first, as it proves that the text is at least this long.
constexpr std::size_t kHeaderBytes = 16;

// Commas and semicolons have no kind of their own. They merely separate tokens, so the parser
// finds its way by counts and braces and not by punctuation.
enum class Tok
{
    Name,
    Number,
    String,
    Open,
    Close,
    Guid,
    End,
};

// The text is a view into the file's text, which must therefore outlive the tokens. The number
// counts only when the kind is Number: for the name "12ab" ParseNumber leaves 12 here although the
// token stays a Name.
struct Token
{
    Tok kind = Tok::End;
    std::string_view text;
    double number = 0.0;
    int line = 0;
};

// These are the characters that end a name or number. They match the ones Tokenise handles in its
// other branches, so a new separator has to be added in both places.
bool IsDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' || c == '{' || c == '}' ||
           c == '"' || c == '<' || c == '#' || c == '\0';
}

// The whole text must be one finite number. from_chars accepts no leading plus, so it is cut off
// first, and it stops quietly at the first foreign character, so the end is compared. "+2" and
// "1.5" pass, "12ab" does not, and names such as "inf" or "nan" stay names thanks to the isfinite
// test.
bool ParseNumber(std::string_view text, double& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Reads one file in one call of Run: the header is checked, the whole text is split into tokens,
// and the objects are read by recursive descent with position_ as the shared cursor. ParseFrame,
// ParseMesh and ParseMaterial start just behind the object's identifier and leave the cursor
// behind its closing brace. Meshes referred to by name and the tick rate are settled after the
// last token, since both may be written after the objects that need them.
class Parser
{
public:
    Parser(std::string_view text, std::u16string_view fileName) : text_(text), fileName_(fileName) {}

    CXFileData Run()
    {
        CheckHeader();
        Tokenise();
        CXFileData data;
        double ticksPerSecond = CAnimationSet::kDefaultTicksPerSecond;
        // Keeps a set's parts until the end of the file, because CAnimationSet takes the tick rate
        // in its constructor and that rate may still follow.
        struct PendingSet
        {
            std::string name;
            std::vector<CAnimation> animations;
        };
        std::vector<PendingSet> sets;
        while (Peek().kind != Tok::End) {
            const Token& token = Next();
            if (token.kind == Tok::Open) {
                SkipBody(); // a reference at the top level means nothing
                continue;
            }
            if (token.kind != Tok::Name)
                Fail(u"unexpected " + Describe(token) + u" outside every object");
            const std::string_view id = token.text;
            if (id == "template")
                SkipObject();
            else if (id == "Frame")
                data.frames.push_back(ParseFrame(1));
            else if (id == "Mesh")
                data.meshes.push_back(ParseMesh());
            else if (id == "Material")
                ParseNamedMaterial();
            else if (id == "AnimTicksPerSecond") {
                OpenObject();
                ticksPerSecond = ReadUint(u"ticks per second");
                CloseObject();
            } else if (id == "AnimationSet") {
                PendingSet set;
                set.name = OpenObject();
                set.animations = ParseAnimationSet();
                sets.push_back(std::move(set));
            } else
                SkipObject();
        }
        PlaceReferencedMeshes(data);
        // The tick rate holds for the whole file, wherever it is written.
        for (PendingSet& set : sets)
            data.animationSets.emplace_back(std::move(set.name), ticksPerSecond, std::move(set.animations));
        return data;
    }

private:
    // ---- Errors ----

    // The line is that of the token at fault: by default the one read last.
    [[noreturn]] void Fail(const std::u16string& what) const
    {
        // The cursor already stands behind the token that was taken, hence the minus one. At 0
        // nothing has been taken yet and the next token supplies the line.
        FailAt(position_ > 0 ? tokens_[position_ - 1] : Peek(), what);
    }
    // For a token that was looked at and not taken.
    [[noreturn]] void FailAtNext(const std::u16string& what) const { FailAt(Peek(), what); }

    [[noreturn]] void FailAt(const Token& token, const std::u16string& what) const
    {
        const int line = token.line;
        std::u16string message = u"Invalid .x file";
        if (!fileName_.empty())
            message += u" " + std::u16string(fileName_);
        message += u" (line " + platform::Utf8ToUtf16(std::to_string(line)) + u"): " + what;
        throw CFileExcep(message);
    }

    // Names, numbers and GUIDs are quoted up to 40 characters, which keeps the message short when
    // a damaged file yields one huge token.
    static std::u16string Describe(const Token& token)
    {
        switch (token.kind) {
        case Tok::Open:
            return u"'{'";
        case Tok::Close:
            return u"'}'";
        case Tok::End:
            return u"end of file";
        case Tok::String:
            return u"text";
        default:
            return u"'" + platform::CodePageToUtf16(token.text.substr(0, 40)) + u"'";
        }
    }

    // ---- Tokens ----

    void CheckHeader() const
    {
        // The length test must come first: substr(8, 4) below throws std::out_of_range for a text
        // shorter than 8 characters.
        if (text_.size() < kHeaderBytes || text_.substr(0, 4) != "xof ")
            throw CFileExcep(u"Invalid .x file " + std::u16string(fileName_) + u": the header is missing");
        const std::string_view format = text_.substr(8, 4);
        if (format != "txt ")
            throw CFileExcep(u"Invalid .x file " + std::u16string(fileName_) +
                             u": only the text form of .x files is read");
    }

    void Tokenise()
    {
        int line = 1;
        std::size_t i = kHeaderBytes;
        // The faulty text has not become a token, so there is none to take the line from. An End
        // token with the current line is pushed and made the next one for FailAtNext to report.
        auto failAt = [this, &line](const std::u16string& what) {
            tokens_.push_back({Tok::End, {}, 0.0, line});
            position_ = tokens_.size() - 1;
            FailAtNext(what);
        };
        while (i < text_.size()) {
            const char c = text_[i];
            if (c == '\n') {
                ++line;
                ++i;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';' || c == '\0')
                ++i;
            else if (c == '#' || (c == '/' && i + 1 < text_.size() && text_[i + 1] == '/')) {
                // Stops on the newline without taking it, so that the next round of the loop
                // counts the line.
                while (i < text_.size() && text_[i] != '\n')
                    ++i;
            } else if (c == '{' || c == '}') {
                tokens_.push_back({c == '{' ? Tok::Open : Tok::Close, text_.substr(i, 1), 0.0, line});
                ++i;
            } else if (c == '"' || c == '<') {
                const char close = c == '"' ? '"' : '>';
                // There are no escapes: the next quote ends a text, and backslashes in it stay as
                // written.
                const std::size_t end = text_.find(close, i + 1);
                if (end == std::string_view::npos)
                    failAt(c == '"' ? u"a text is not closed" : u"a GUID is not closed");
                const std::string_view inner = text_.substr(i + 1, end - i - 1);
                // Refusing a newline keeps the line count right, as the jump to end + 1 would pass
                // over it uncounted. It also stops a forgotten quote from swallowing the lines up
                // to the next one.
                if (inner.find('\n') != std::string_view::npos)
                    failAt(c == '"' ? u"a text is not closed on its line"
                                    : u"a GUID is not closed on its line");
                tokens_.push_back({c == '"' ? Tok::String : Tok::Guid, inner, 0.0, line});
                i = end + 1;
            } else {
                // The character at i is no delimiter here, since the branches above took those.
                // The token thus gets at least one character and the outer loop moves on.
                std::size_t end = i;
                while (end < text_.size() && !IsDelimiter(text_[end]))
                    ++end;
                Token token{Tok::Name, text_.substr(i, end - i), 0.0, line};
                if (ParseNumber(token.text, token.number))
                    token.kind = Tok::Number;
                tokens_.push_back(token);
                i = end;
            }
        }
        // Peek and Next depend on this last token: it gives the cursor a place to stop, even for a
        // file with nothing after its header.
        tokens_.push_back({Tok::End, {}, 0.0, line});
    }

    const Token& Peek() const { return tokens_[position_]; }
    // End is returned again and again without moving the cursor, so position_ stays inside
    // tokens_. A loop over tokens must therefore test for End itself, or it would not finish.
    const Token& Next()
    {
        const Token& token = tokens_[position_];
        if (token.kind != Tok::End)
            ++position_;
        return token;
    }
    // Tokens still to be read, not counting End. With 10 tokens plus End and the cursor at 4, this
    // is 11 - 1 - 4 = 6. The cursor stops at End, so the difference cannot wrap below 0.
    std::size_t Remaining() const { return tokens_.size() - 1 - position_; }

    // Looks before it takes, so that a failure reports the line of the offending token and not
    // that of the one before.
    void Expect(Tok kind, const char16_t* what)
    {
        if (Peek().kind != kind)
            FailAtNext(std::u16string(u"expected ") + what + u", found " + Describe(Peek()));
        Next();
    }

    float ReadFloat(const char16_t* what)
    {
        if (Peek().kind != Tok::Number)
            FailAtNext(std::u16string(u"expected a number for ") + what + u", found " + Describe(Peek()));
        const double value = Next().number;
        // The largest float is about 3.4e38, so this limit keeps the cast below within range.
        if (std::fabs(value) > 3.0e38)
            Fail(std::u16string(u"the number for ") + what + u" is out of range");
        return static_cast<float>(value);
    }

    // A double holds every 32-bit whole number exactly, so testing the parsed value is enough: "3"
    // and "3.0" pass, while -1, 2.5 and 4294967296 are refused. The token is taken after the tests
    // so that an error names it.
    std::uint32_t ReadUint(const char16_t* what)
    {
        if (Peek().kind != Tok::Number)
            FailAtNext(std::u16string(u"expected a whole number for ") + what + u", found " +
                       Describe(Peek()));
        const double value = Peek().number;
        if (value < 0.0 || value > 4294967295.0 || std::floor(value) != value)
            FailAtNext(std::u16string(u"expected a whole number for ") + what + u", found " +
                       Describe(Peek()));
        Next();
        return static_cast<std::uint32_t>(value);
    }

    // A count of items that each take at least `tokensPerItem` tokens: a count the rest of the
    // file cannot hold is refused before anything is allocated for it.
    std::uint32_t ReadCount(const char16_t* what, std::size_t tokensPerItem, std::size_t limit)
    {
        const std::uint32_t count = ReadUint(what);
        // The count is widened to size_t before the multiplication. For example, 1000 vertices of
        // 3 tokens need 3000 more tokens; with 2500 left the file is refused.
        if (count > limit || std::size_t{count} * tokensPerItem > Remaining())
            Fail(std::u16string(u"the count of ") + what + u" (" +
                 platform::Utf8ToUtf16(std::to_string(count)) + u") is larger than the file can hold");
        return count;
    }

    // ---- Objects ----

    // A frame that refers to a mesh written outside every frame ("{ Box }") holds that mesh where
    // the reference stands; the mesh then no longer stands alone. References to anything else
    // are left alone.
    void PlaceReferencedMeshes(CXFileData& data)
    {
        // Claimed meshes are marked and removed at the end. Until then the indices hold, and a
        // mesh that several frames refer to can be copied into each of them.
        std::vector<bool> claimed(data.meshes.size(), false);
        // Backwards, so that the places of a frame's earlier references stay where they were.
        for (auto reference = meshReferences_.rbegin(); reference != meshReferences_.rend(); ++reference) {
            // An empty name matches nothing, so a reference by GUID alone does not pick up an
            // unnamed mesh. When names repeat, the first mesh in the file wins.
            for (std::size_t i = 0; i < data.meshes.size(); ++i)
                if (!reference->name.empty() && data.meshes[i].name == reference->name) {
                    auto& meshes = reference->frame->meshes;
                    // Take a frame with reference A, a mesh M of its own, then reference B: the
                    // noted positions are 0 and 1. B goes in first, giving M, B; then A at 0 gives
                    // A, M, B, the order in the file.
                    meshes.insert(meshes.begin() + std::ptrdiff_t(reference->position), data.meshes[i]);
                    claimed[i] = true;
                    break;
                }
        }
        std::vector<CXMesh> standing;
        for (std::size_t i = 0; i < data.meshes.size(); ++i)
            if (!claimed[i])
                standing.push_back(std::move(data.meshes[i]));
        data.meshes = std::move(standing);
    }

    // After the identifier: the optional name, '{' and an optional GUID. Returns the name.
    std::string OpenObject()
    {
        std::string name;
        // A name such as "01" was tokenised as a number, so both kinds are accepted; the token's
        // text still has the original spelling.
        if (Peek().kind == Tok::Name || Peek().kind == Tok::Number)
            name = Next().text;
        Expect(Tok::Open, u"'{'");
        if (Peek().kind == Tok::Guid)
            Next();
        return name;
    }

    void CloseObject() { Expect(Tok::Close, u"'}'"); }

    // Skips up to and including the '}' that closes an object already opened.
    void SkipBody()
    {
        // Starts at 1 for the brace already read. Braces inside quoted texts are part of String
        // tokens and do not disturb the count.
        int depth = 1;
        while (depth > 0) {
            const Token& token = Next();
            if (token.kind == Tok::End)
                Fail(u"the file ends inside an object");
            if (token.kind == Tok::Open)
                ++depth;
            else if (token.kind == Tok::Close)
                --depth;
        }
    }

    void SkipObject()
    {
        OpenObject();
        SkipBody();
    }

    // A reference "{ name }" (the '{' already read): the name.
    std::string ReadReference()
    {
        // A reference by GUID alone gives an empty name. PlaceReferencedMeshes ignores such a
        // name, while a material list refuses it, because namedMaterials_ holds no empty names.
        std::string name;
        if (Peek().kind == Tok::Name || Peek().kind == Tok::Number)
            name = Next().text;
        if (Peek().kind == Tok::Guid)
            Next();
        CloseObject();
        return name;
    }

    // The children of a data object until its closing '}': each calls `child` with the
    // identifier, or `reference` with the name of a reference.
    template <typename Child, typename Reference> void ReadChildren(Child child, Reference reference)
    {
        // When child is called the cursor stands just behind the identifier. It must take the
        // whole object up to its closing brace, or the rest would be read as children of the
        // enclosing object.
        for (;;) {
            const Token& token = Next();
            switch (token.kind) {
            case Tok::Close:
                return;
            case Tok::Open:
                reference(ReadReference());
                break;
            case Tok::Name:
                child(token.text);
                break;
            case Tok::End:
                Fail(u"the file ends inside an object");
            // Numbers, texts and GUIDs end up here. This catches data left over when an object
            // holds more values than its count announced.
            default:
                Fail(u"unexpected " + Describe(token) + u" inside an object");
            }
        }
    }

    std::unique_ptr<CXFrame> ParseFrame(int depth)
    {
        // Run starts at depth 1 and every nested frame adds one, so 128 levels are read and the
        // 129th is refused before it recurses further.
        if (depth > kMaxFrameDepth)
            Fail(u"frames are nested too deeply");
        auto frame = std::make_unique<CXFrame>();
        frame->name = OpenObject();
        ReadChildren(
            [&](std::string_view id) {
                if (id == "FrameTransformMatrix") {
                    OpenObject();
                    // Fills the matrix row by row: the 13th number, k = 12, goes to m[3][0], which
                    // is the x translation in Direct3D's row-vector layout.
                    for (int k = 0; k < 16; ++k)
                        frame->transform.m[k / 4][k % 4] = ReadFloat(u"a frame matrix");
                    CloseObject();
                } else if (id == "Frame")
                    frame->children.push_back(ParseFrame(depth + 1));
                else if (id == "Mesh")
                    frame->meshes.push_back(ParseMesh());
                else if (id == "Material")
                    ParseNamedMaterial();
                else
                    SkipObject();
            },
            [&](const std::string& name) {
                // The mesh may be written later in the file, so the reference is just noted. The
                // current number of meshes is the place where it has to be inserted.
                meshReferences_.push_back({frame.get(), name, frame->meshes.size()});
            });
        return frame;
    }

    // A material, recorded by its name (when it has one) wherever it is written, so that later
    // material lists can refer to it.
    D3DXMATERIAL ParseNamedMaterial()
    {
        std::string name;
        D3DXMATERIAL material = ParseMaterial(name);
        // A later material with the same name replaces the earlier one for the lists that follow;
        // lists already read keep their own copies.
        if (!name.empty())
            namedMaterials_[name] = material;
        return material;
    }

    D3DXMATERIAL ParseMaterial(std::string& name)
    {
        name = OpenObject();
        D3DXMATERIAL material;
        D3DMATERIAL9& m = material.MatD3D;
        // Braces evaluate their elements from left to right, so the numbers are read in file
        // order. Passing these reads as ordinary function arguments would leave the order open.
        m.Diffuse = {ReadFloat(u"a material colour"), ReadFloat(u"a material colour"),
                     ReadFloat(u"a material colour"), ReadFloat(u"a material colour")};
        m.Power = ReadFloat(u"a material power");
        // The file gives three numbers each for the specular and emissive colours, so their alpha
        // is filled in as 1; the diffuse colour has four.
        m.Specular = {ReadFloat(u"a material colour"), ReadFloat(u"a material colour"),
                      ReadFloat(u"a material colour"), 1.0f};
        m.Emissive = {ReadFloat(u"a material colour"), ReadFloat(u"a material colour"),
                      ReadFloat(u"a material colour"), 1.0f};
        ReadChildren(
            [&](std::string_view id) {
                if (platform::EqualsNoCase(id, "TextureFilename")) {
                    OpenObject();
                    if (Peek().kind != Tok::String)
                        FailAtNext(u"expected the texture's file name, found " + Describe(Peek()));
                    material.pTextureFilename = Next().text;
                    CloseObject();
                } else
                    SkipObject();
            },
            [](const std::string&) {});
        return material;
    }

    // Reads the vertices and faces, which come first and in this order, then gathers normals,
    // texture coordinates and materials from the children. All indices are checked against their
    // counts while reading, because BuildMesh uses them unchecked.
    CXMesh ParseMesh()
    {
        CXMesh mesh;
        mesh.name = OpenObject();

        const std::uint32_t vertexCount = ReadCount(u"vertices", 3, CMeshData::kMaxVertices);
        std::vector<D3DXVECTOR3> positions(vertexCount);
        for (D3DXVECTOR3& p : positions)
            p = {ReadFloat(u"a vertex"), ReadFloat(u"a vertex"), ReadFloat(u"a vertex")};

        // Faces as written: corner lists, flat, with their start offsets.
        const std::uint32_t faceCount = ReadCount(u"faces", 4, CMeshData::kMaxFaces);
        // Has one entry more than there are faces, so that face f covers corners faceStart[f] up
        // to but not including faceStart[f + 1]. A triangle followed by a quad gives 0, 3, 7.
        std::vector<std::uint32_t> faceStart(faceCount + 1, 0);
        std::vector<std::uint32_t> corners;
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            const std::uint32_t n = ReadCount(u"face corners", 1, CMeshData::kMaxVertices);
            // BuildMesh subtracts 2 from the corner count in unsigned arithmetic, which would wrap
            // for a face of one corner.
            if (n < 3)
                Fail(u"a face has fewer than three corners");
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint32_t index = ReadUint(u"a face index");
                if (index >= vertexCount)
                    Fail(u"a face index is out of range");
                corners.push_back(index);
            }
            faceStart[f + 1] = static_cast<std::uint32_t>(corners.size());
        }

        std::vector<D3DXVECTOR3> normals;
        std::vector<std::uint32_t> normalCorners; // parallel to corners
        std::vector<D3DXVECTOR2> texCoords;
        std::vector<std::uint32_t> faceMaterials;
        ReadChildren(
            [&](std::string_view id) {
                if (id == "MeshNormals")
                    ParseNormals(faceStart, normals, normalCorners);
                else if (id == "MeshTextureCoords") {
                    OpenObject();
                    const std::uint32_t count = ReadCount(u"texture coordinates", 2, CMeshData::kMaxVertices);
                    // Texture coordinates have no indices of their own: BuildMesh looks them up by
                    // vertex number, so there must be one for every vertex.
                    if (count != vertexCount)
                        Fail(u"the texture coordinates do not match the vertices");
                    texCoords.resize(count);
                    for (D3DXVECTOR2& uv : texCoords)
                        uv = {ReadFloat(u"a texture coordinate"), ReadFloat(u"a texture coordinate")};
                    CloseObject();
                } else if (id == "MeshMaterialList")
                    ParseMaterialList(faceCount, faceMaterials, mesh.materials);
                else {
                    // The skinning data itself is skipped; the mesh just remembers that the file
                    // had some.
                    if (id == "SkinWeights" || id == "XSkinMeshHeader")
                        mesh.skinned = true;
                    SkipObject();
                }
            },
            [](const std::string&) {});

        // Runs after all the children, as they may come in any order and splitting vertices needs
        // the normals and texture coordinates together.
        BuildMesh(mesh.data, positions, faceStart, corners, normals, normalCorners, texCoords, faceMaterials);
        return mesh;
    }

    void ParseNormals(const std::vector<std::uint32_t>& faceStart, std::vector<D3DXVECTOR3>& normals,
                      std::vector<std::uint32_t>& normalCorners)
    {
        OpenObject();
        const std::uint32_t count = ReadCount(u"normals", 3, CMeshData::kMaxVertices);
        normals.resize(count);
        for (D3DXVECTOR3& n : normals)
            n = {ReadFloat(u"a normal"), ReadFloat(u"a normal"), ReadFloat(u"a normal")};
        const std::uint32_t faces = ReadCount(u"normal faces", 4, CMeshData::kMaxFaces);
        if (faces != faceStart.size() - 1)
            Fail(u"the normal faces do not match the faces");
        // A second normals block then replaces the first. Appending to it would break the match
        // between normalCorners and the face corners.
        normalCorners.clear();
        for (std::uint32_t f = 0; f < faces; ++f) {
            const std::uint32_t n = ReadUint(u"face corners");
            // Equal corner counts, face by face, make entry i of normalCorners belong to entry i
            // of the mesh's corners.
            if (n != faceStart[f + 1] - faceStart[f])
                Fail(u"a normal face does not match its face");
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint32_t index = ReadUint(u"a normal index");
                if (index >= count)
                    Fail(u"a normal index is out of range");
                normalCorners.push_back(index);
            }
        }
        CloseObject();
    }

    void ParseMaterialList(std::uint32_t faceCount, std::vector<std::uint32_t>& faceMaterials,
                           std::vector<D3DXMATERIAL>& materials)
    {
        OpenObject();
        const std::uint32_t materialCount = ReadCount(u"materials", 1, CMeshData::kMaxFaces);
        const std::uint32_t indexCount = ReadCount(u"material indices", 1, CMeshData::kMaxFaces);
        // Fewer indices than faces are allowed, even none; BuildMesh then supplies the missing
        // ones.
        if (indexCount > faceCount)
            Fail(u"the material list names more faces than the mesh has");
        faceMaterials.resize(indexCount);
        for (std::uint32_t& index : faceMaterials) {
            index = ReadUint(u"a material index");
            if (index >= materialCount)
                Fail(u"a material index is out of range");
        }
        // A mesh with a second material list would otherwise keep the first list's materials in
        // front, and the new indices would point at the wrong ones.
        materials.clear();
        ReadChildren(
            [&](std::string_view id) {
                if (id == "Material")
                    materials.push_back(ParseNamedMaterial());
                else
                    SkipObject();
            },
            [&](const std::string& name) {
                // Unlike a mesh, a material must be written before it is referred to, because the
                // name is looked up at once.
                const auto it = namedMaterials_.find(name);
                if (it == namedMaterials_.end())
                    Fail(u"the material '" + platform::CodePageToUtf16(name) + u"' is not defined");
                materials.push_back(it->second);
            });
        // The face indices were checked against the announced count, so they are valid for this
        // vector only if it holds exactly that many materials.
        if (materials.size() != materialCount)
            Fail(u"the material list holds a different number of materials than it names");
    }

    // Triangle fans per face, one vertex per distinct (position, normal) pair.
    void BuildMesh(CMeshData& out, const std::vector<D3DXVECTOR3>& positions,
                   const std::vector<std::uint32_t>& faceStart, const std::vector<std::uint32_t>& corners,
                   const std::vector<D3DXVECTOR3>& normals, const std::vector<std::uint32_t>& normalCorners,
                   const std::vector<D3DXVECTOR2>& texCoords, const std::vector<std::uint32_t>& faceMaterials)
    {
        const std::size_t faceCount = faceStart.size() - 1;
        std::size_t triangles = 0;
        // A face of n corners becomes n - 2 triangles: a triangle 1, a quad 2, a hexagon 4. The
        // total is known before any output is built, so an oversized mesh fails early.
        for (std::size_t f = 0; f < faceCount; ++f)
            triangles += faceStart[f + 1] - faceStart[f] - 2;
        if (triangles > CMeshData::kMaxFaces)
            Fail(u"the mesh has too many faces");

        out.positions = positions;
        out.texCoords = texCoords;
        // A mesh without a normals block, or with an empty one, takes the simple way: the vertices
        // stay as they are in the file and out.normals is left alone.
        const bool withNormals = !normals.empty() && normalCorners.size() == corners.size();
        // Holds the normal index each original vertex received first, or -1 for none yet. 64 bits
        // leave room for -1 beside every 32-bit index.
        std::vector<std::int64_t> assigned;
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> splits;
        if (withNormals) {
            out.normals.assign(positions.size(), D3DXVECTOR3());
            assigned.assign(positions.size(), -1);
        }
        // Returns the output vertex for a corner. The first normal seen at position v stays with
        // v, and an equal normal under another index shares it. A different one gets a new vertex,
        // once per pair. In a cube of 8 positions and 6 face normals, position 0 keeps number 0
        // for its first face and might become 8 and 9 for the other two; the cube ends up with 24
        // vertices.
        auto vertexOf = [&](std::size_t corner) -> std::uint32_t {
            const std::uint32_t v = corners[corner];
            if (!withNormals)
                return v;
            const std::uint32_t n = normalCorners[corner];
            if (assigned[v] < 0) {
                assigned[v] = n;
                out.normals[v] = normals[n];
                return v;
            }
            if (normals[static_cast<std::size_t>(assigned[v])] == normals[n])
                return v;
            // The size is read before anything is pushed, so it is the number the new vertex is
            // about to get. A pair already known keeps its old number.
            const auto [it, added] =
                splits.try_emplace({v, n}, static_cast<std::uint32_t>(out.positions.size()));
            if (added) {
                out.positions.push_back(positions[v]);
                out.normals.push_back(normals[n]);
                // Texture coordinates are either absent or parallel to the positions, so a split
                // vertex must copy its own or the arrays would drift apart.
                if (!out.texCoords.empty())
                    out.texCoords.push_back(texCoords[v]);
            }
            return it->second;
        };

        out.indices.reserve(3 * triangles);
        out.attributes.reserve(triangles);
        for (std::size_t f = 0; f < faceCount; ++f) {
            // A shorter material list repeats its last index.
            const std::uint32_t attribute = faceMaterials.empty()      ? 0
                                            : f < faceMaterials.size() ? faceMaterials[f]
                                                                       : faceMaterials.back();
            const std::uint32_t first = vertexOf(faceStart[f]);
            std::uint32_t previous = vertexOf(faceStart[f] + 1);
            // Every triangle shares the face's first corner: the quad a, b, c, d gives a, b, c and
            // a, c, d. The winding order of the file is kept.
            for (std::uint32_t k = faceStart[f] + 2; k < faceStart[f + 1]; ++k) {
                const std::uint32_t next = vertexOf(k);
                out.AddFace(first, previous, next, attribute);
                previous = next;
            }
        }
    }

    // Expects the set to be open already, since Run calls OpenObject to get its name; the closing
    // brace is taken here by ReadChildren.
    std::vector<CAnimation> ParseAnimationSet()
    {
        std::vector<CAnimation> animations;
        ReadChildren(
            [&](std::string_view id) {
                if (id == "Animation")
                    animations.push_back(ParseAnimation());
                else
                    SkipObject();
            },
            [](const std::string&) {});
        return animations;
    }

    CAnimation ParseAnimation()
    {
        CAnimation animation;
        OpenObject();
        ReadChildren(
            [&](std::string_view id) {
                if (id == "AnimationKey")
                    ParseKeys(animation);
                else if (id == "Frame") {
                    // A frame written in place of a reference names the animated frame.
                    animation.frameName = OpenObject();
                    SkipBody();
                } else
                    SkipObject();
            },
            [&](const std::string& name) { animation.frameName = name; });
        // Keys may be unordered or spread over several AnimationKey blocks, which append to the
        // same lists. The stable sort keeps keys of equal time in file order.
        auto byTime = [](const auto& a, const auto& b) { return a.Time < b.Time; };
        std::stable_sort(animation.scaleKeys.begin(), animation.scaleKeys.end(), byTime);
        std::stable_sort(animation.rotationKeys.begin(), animation.rotationKeys.end(), byTime);
        std::stable_sort(animation.translationKeys.begin(), animation.translationKeys.end(), byTime);
        return animation;
    }

    void ParseKeys(CAnimation& animation)
    {
        enum : std::uint32_t
        {
            kRotation = 0,
            kScale = 1,
            kPosition = 2,
            kMatrix = 4,
        };
        OpenObject();
        const std::uint32_t type = ReadUint(u"the key type");
        if (type != kRotation && type != kScale && type != kPosition && type != kMatrix)
            Fail(u"unknown animation key type " + platform::Utf8ToUtf16(std::to_string(type)));
        // A rotation has 4 values, a matrix 16, a scale or position 3. The time and the value
        // count come on top, so a rotation key takes 6 tokens.
        const std::uint32_t expected = type == kRotation ? 4 : type == kMatrix ? 16 : 3;
        const std::uint32_t count = ReadCount(u"keys", 2 + expected, CMeshData::kMaxFaces);
        for (std::uint32_t k = 0; k < count; ++k) {
            const float time = static_cast<float>(ReadUint(u"a key time"));
            if (ReadUint(u"the key's value count") != expected)
                Fail(u"a key has the wrong number of values for its type");
            // Sized for a matrix, the largest key. Shorter keys leave the rest unset, so a case
            // below must read no more than its expected count.
            float v[16];
            for (std::uint32_t i = 0; i < expected; ++i)
                v[i] = ReadFloat(u"a key value");
            switch (type) {
            case kRotation:
                // Written w first; the file's rotation is the conjugate of the frame's.
                animation.rotationKeys.push_back({time, D3DXQUATERNION(-v[1], -v[2], -v[3], v[0])});
                break;
            case kScale:
                animation.scaleKeys.push_back({time, D3DXVECTOR3(v[0], v[1], v[2])});
                break;
            case kPosition:
                animation.translationKeys.push_back({time, D3DXVECTOR3(v[0], v[1], v[2])});
                break;
            // Only matrix keys get here, as other types were refused above. One matrix yields a
            // key in all three lists at the same time, and its rotation is stored as decomposed,
            // without the conjugation that rotation keys need.
            default: {
                D3DXMATRIX m(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                             v[13], v[14], v[15]);
                D3DXVECTOR3 scale, translation;
                D3DXQUATERNION rotation;
                D3DXMatrixDecompose(&scale, &rotation, &translation, &m);
                animation.scaleKeys.push_back({time, scale});
                animation.rotationKeys.push_back({time, rotation});
                animation.translationKeys.push_back({time, translation});
            }
            }
        }
        CloseObject();
    }

    std::string_view text_;
    std::u16string_view fileName_;
    std::vector<Token> tokens_;
    std::size_t position_ = 0;
    std::map<std::string, D3DXMATERIAL> namedMaterials_;
    // Frames' references by name, resolved once the whole file is read: the frame, the name and
    // how many meshes of the frame came before the reference.
    struct MeshReference
    {
        // Stays valid until the references are resolved: ParseFrame makes the frame on the heap
        // and hands on its unique_ptr, so the frame itself does not move when its parent's list
        // grows.
        CXFrame* frame;
        std::string name;
        std::size_t position;
    };
    std::vector<MeshReference> meshReferences_;
};

} // namespace

// The parser lives just for this call, so the text and the name must stay alive no longer than
// that. The name serves error messages alone.
CXFileData ParseXFile(std::string_view text, std::u16string_view fileName)
{
    return Parser(text, fileName).Run();
}

CXFileData LoadXFile(std::u16string_view path)
{
    const auto bytes = platform::ReadWholeFile(platform::ResolvePath(path));
    if (!bytes)
        throw CFileExcep(u"Cannot open a specific file");
    // The view borrows from bytes, which lives until the parse is done. An empty file gets this
    // far and is then refused by CheckHeader.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return ParseXFile(text, path);
}
