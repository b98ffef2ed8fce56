// The effect file reader: sections, annotations and GLSL blocks, every field checked.
#include "framework/graphic/PostEffectFile.h"

#include <charconv>
#include <cmath>

#include "core/Exception.h"
#include "framework/graphic/Engine.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace graphic {

// Reads a line-based description of post-processing techniques and builds the GLSL text of a pass
// from it. Reader holds one open technique and one open pass; the next keyword or the end of the
// text closes them, and closing checks each as a whole before moving it into its parent. A failed
// check throws with the file name and line, so no partial result is returned. BuildPassShader
// relies on those checks, above all on the parameter sizes. The sampler names here are declared in
// every built shader and therefore refused by IsIdentifier.
const std::array<const char*, 8> kPostTextureNames = {
    "g_txSrcColor",   "g_txSrcNormal",   "g_txSrcPosition",   "g_txSrcVelocity",
    "g_txSceneColor", "g_txSceneNormal", "g_txScenePosition", "g_txSceneVelocity"};

namespace {

constexpr char16_t kSourceClass[] = u"graphic::PostEffectFile";
// Scales beyond this are no quad the screen can hold.
constexpr float kMaxPassScale = 64.0f;

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return is stripped only at the end, which lets files with CRLF line ends read
    // like those with LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Accepts 1 to 64 ASCII letters, digits and underscores, not starting with a digit. Parameter
// names are pasted into a uniform declaration, so anything beyond a single token would change the
// generated shader.
bool IsIdentifier(std::string_view s)
{
    if (s.empty() || s.size() > 64 || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    // Names of the prelude and GLSL's reserved prefix cannot be parameters.
    if (s.starts_with("gl_") || s.starts_with("COLOR") || s.starts_with("TEXCOORD"))
        return false;
    for (const char* texture : kPostTextureNames)
        if (s == texture)
            return false;
    return true;
}

// A single-use parser: Read moves the result out at the end. The text and file name are held as
// views and must outlive it.
class Reader
{
public:
    Reader(std::string_view text, std::string_view fileName) : text_(text), fileName_(fileName) {}

    PostEffectSource Read()
    {
        if (text_.size() > kMaxEffectFileSize)
            Fail("the file is larger than 1 MB");
        while (NextLine()) {
            const std::string_view line = Trim(line_);
            if (line.empty() || line.front() == '#')
                continue;
            // The first blank ends the key and the trimmed rest is the value. A line without a
            // blank is all key with an empty value, so a bare "pass" opens a pass without a name.
            const std::size_t space = line.find_first_of(" \t");
            const std::string_view key = line.substr(0, space);
            const std::string_view value = space == std::string_view::npos ? "" : Trim(line.substr(space));
            Apply(key, value);
        }
        // No keyword ends the last technique, so the end of the text has to close it.
        FinishTechnique();
        if (effect_.techniques.empty())
            Fail("the file has no technique");
        return std::move(effect_);
    }

private:
    [[noreturn]] void Fail(const std::string& why) const
    {
        // The view need not end in a zero, so the file name is printed with an explicit length.
        KORV_THROW(u"Post-processing effect file is invalid.", kSourceClass,
                   FormatParams("File: \"%.*s\" line %d: %s", int(fileName_.size()), fileName_.data(),
                                lineNumber_, why.c_str()));
    }

    bool NextLine()
    {
        if (pos_ >= text_.size())
            return false;
        const std::size_t end = text_.find('\n', pos_);
        line_ = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        // A last line without a newline is still returned, and a final newline adds no empty line:
        // "a\nb" and "a\nb\n" both give two lines. Numbers therefore start at 1 for the first line
        // read.
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        ++lineNumber_;
        return true;
    }

    void Apply(std::string_view key, std::string_view value)
    {
        if (key == "technique") {
            // The open technique must be stored before technique_ is overwritten below.
            FinishTechnique();
            if (!IsIdentifier(value))
                Fail("the technique needs a name");
            technique_ = PostTechniqueSource{};
            technique_.name = value;
            inTechnique_ = true;
            return;
        }
        if (!inTechnique_)
            Fail("'" + std::string(key) + "' comes before any technique");
        if (key == "pass") {
            // Storing the previous pass first makes the count below cover all earlier passes, so
            // the seventeenth is the one refused.
            FinishPass();
            if (int(technique_.passes.size()) >= kMaxPostPasses)
                Fail("more than 16 passes");
            pass_ = PostPassSource{};
            pass_.name = value;
            inPass_ = true;
            return;
        }
        // Once a pass is open, every key other than "technique" and "pass" belongs to it, so a
        // technique's own annotations must stand before its first pass.
        if (inPass_) {
            ApplyPass(key, value);
            return;
        }
        ApplyTechnique(key, value);
    }

    void ApplyTechnique(std::string_view key, std::string_view value)
    {
        if (key == "nRenderTarget") {
            const int target = Int(value);
            if (target < 0 || target > 2)
                Fail("nRenderTarget must be 0, 1 or 2");
            technique_.renderTarget = target;
            return;
        }
        // The length test comes first so that key[9] exists. "Parameter1Size" selects
        // parameters[1] with the field "Size", and "Parameter1" alone sets the name.
        if (key.size() >= 10 && key.starts_with("Parameter") && (key[9] == '0' || key[9] == '1')) {
            PostParameterSource& parameter = technique_.parameters[std::size_t(key[9] - '0')];
            const std::string_view field = key.substr(10);
            if (field.empty()) {
                if (!IsIdentifier(value))
                    Fail("'" + std::string(value) + "' cannot name a parameter");
                parameter.name = value;
            } else if (field == "Desc") {
                // The description field holds 260 characters with its terminator.
                parameter.description = platform::Utf8ToUtf16(value.substr(0, kMaxPath - 1));
            } else if (field == "Size") {
                const int size = Int(value);
                if (size < 1 || size > 4)
                    Fail("a parameter has 1 to 4 components");
                parameter.size = size;
            } else if (field == "Def") {
                parameter.defaults = Floats(value);
            } else {
                Fail("unknown annotation '" + std::string(key) + "'");
            }
            return;
        }
        Fail("unknown annotation '" + std::string(key) + "'");
    }

    void ApplyPass(std::string_view key, std::string_view value)
    {
        if (key == "fScaleX" || key == "fScaleY") {
            const float scale = Float(value);
            if (!(scale > 0.0f) || scale > kMaxPassScale)
                Fail(std::string(key) + " must be above 0 and at most 64");
            (key == "fScaleX" ? pass_.scaleX : pass_.scaleY) = scale;
        } else if (key == "output") {
            // The length test guards value[5]; "COLOR1" then marks writes[1]. A pass may list
            // several outputs on separate lines.
            if (value.size() != 6 || !value.starts_with("COLOR") || value[5] < '0' || value[5] > '2')
                Fail("outputs are COLOR0, COLOR1 or COLOR2");
            pass_.writes[std::size_t(value[5] - '0')] = true;
        } else if (key == "glsl") {
            // Emptiness can serve as the "no shader yet" test because ReadGlsl refuses a block
            // that holds only blanks.
            if (!pass_.glsl.empty())
                Fail("the pass has two shaders");
            ReadGlsl();
        } else {
            Fail("unknown pass annotation '" + std::string(key) + "'");
        }
    }

    void ReadGlsl()
    {
        const int start = lineNumber_;
        pass_.glslLine = start + 1;
        // Lines are taken straight from NextLine, past the comment and blank filter in Read, so
        // preprocessor lines starting with '#' survive and line numbers stay in step with the
        // file.
        while (NextLine()) {
            if (Trim(line_) == "endglsl") {
                if (pass_.glsl.find_first_not_of(" \t\r\n") == std::string::npos)
                    Fail("the pass's shader is empty");
                return;
            }
            pass_.glsl.append(line_);
            pass_.glsl.push_back('\n');
        }
        // By now the counter stands at the end of the file; it is set back so that the message
        // points to the unclosed "glsl" line.
        lineNumber_ = start;
        Fail("the shader has no 'endglsl'");
    }

    void FinishPass()
    {
        if (!inPass_)
            return;
        inPass_ = false;
        // ReadGlsl rejects blank blocks itself, so an empty text here means the pass had no "glsl"
        // line at all.
        if (pass_.glsl.empty())
            Fail("pass '" + pass_.name + "' has no shader");
        bool writes = false;
        for (bool w : pass_.writes)
            writes = writes || w;
        if (!writes)
            Fail("pass '" + pass_.name + "' writes no output");
        // The moved-from pass_ is not read again until Apply assigns a fresh one.
        technique_.passes.push_back(std::move(pass_));
    }

    void FinishTechnique()
    {
        if (!inTechnique_)
            return;
        // The last pass must be stored before the check for an empty pass list.
        FinishPass();
        inTechnique_ = false;
        if (technique_.passes.empty())
            Fail("technique '" + technique_.name + "' has no pass");
        // Order within a technique is free, so a name may come before its size and the pair can be
        // checked only here. Fields of a parameter without a name are ignored.
        for (const PostParameterSource& parameter : technique_.parameters)
            if (!parameter.name.empty() && parameter.size == 0)
                Fail("parameter '" + parameter.name + "' has no size");
        effect_.techniques.push_back(std::move(technique_));
    }

    int Int(std::string_view value) const
    {
        int result = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
        // The whole value must be consumed, so "2x", an empty value and a number too large for int
        // all fail.
        if (error != std::errc() || end != value.data() + value.size())
            Fail("'" + std::string(value) + "' is not a whole number");
        return result;
    }

    float Float(std::string_view value) const
    {
        float result = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
        // from_chars also reads "inf" and "nan", which the finiteness test turns away.
        if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(result))
            Fail("'" + std::string(value) + "' is not a number");
        return result;
    }

    std::array<float, 4> Floats(std::string_view value) const
    {
        // Components not given stay 0: "1 0.5" gives {1, 0.5, 0, 0}. The count is not compared
        // with the parameter's size.
        std::array<float, 4> out = {0, 0, 0, 0};
        std::size_t count = 0;
        while (!value.empty()) {
            const std::size_t space = value.find_first_of(" \t");
            // Tested before the write, so a fifth value never reaches the array.
            if (count == out.size())
                Fail("more than four default values");
            out[count++] = Float(value.substr(0, space));
            value = space == std::string_view::npos ? "" : Trim(value.substr(space));
        }
        if (count == 0)
            Fail("the default value is missing");
        return out;
    }

    std::string_view text_;
    std::string_view fileName_;
    std::size_t pos_ = 0;
    std::string_view line_;
    int lineNumber_ = 0;
    PostEffectSource effect_;
    PostTechniqueSource technique_;
    PostPassSource pass_;
    bool inTechnique_ = false;
    bool inPass_ = false;
};

} // namespace

const PostTechniqueSource* PostEffectSource::Find(std::string_view technique) const
{
    // The first match wins if a name occurs twice. The pointer leads into the vector and lasts
    // only while that is unchanged.
    for (const PostTechniqueSource& t : techniques)
        if (t.name == technique)
            return &t;
    return nullptr;
}

PostEffectSource ParsePostEffect(std::string_view text, std::string_view fileName)
{
    return Reader(text, fileName).Read();
}

PostEffectSource LoadPostEffectFile(std::string_view gamePath)
{
    const auto bytes = platform::ReadWholeFile(platform::ResolvePath(gamePath));
    if (!bytes)
        KORV_THROW(u"Cannot load post-processing effect file.", kSourceClass,
                   FormatParams("Filename: \"%.*s\"", int(gamePath.size()), gamePath.data()));
    // The text is a view of bytes, which stays alive until parsing has returned.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return ParsePostEffect(text, gamePath);
}

std::string BuildPassShader(const PostTechniqueSource& technique, const PostPassSource& pass)
{
    static const char* const kTypes[] = {"float", "vec2", "vec3", "vec4"};
    // GLSL requires the version directive to come before any declaration, so it opens the text.
    std::string out = "#version 330 core\nin vec2 TEXCOORD0;\nin vec2 TEXCOORD1;\n";
    for (const char* texture : kPostTextureNames)
        out += std::string("uniform sampler2D ") + texture + ";\n";
    // The size picks the type by size - 1, so 3 gives vec3. A named parameter of size 0 would
    // index before the table, which FinishTechnique rules out for parsed sources.
    for (const PostParameterSource& parameter : technique.parameters)
        if (!parameter.name.empty())
            out += std::string("uniform ") + kTypes[parameter.size - 1] + " " + parameter.name + ";\n";
    // Only outputs the pass listed are declared, each at the location of its own number; a shader
    // that assigns to another COLOR name does not compile.
    for (int i = 0; i < kPostOutputs; ++i)
        if (pass.writes[std::size_t(i)])
            out += "layout(location = " + std::to_string(i) + ") out vec4 COLOR" + std::to_string(i) + ";\n";
    // Compiler messages then name the line of the effect file.
    out += "#line " + std::to_string(pass.glslLine) + "\n";
    // Must follow the line directive directly, since that directive numbers the very next line.
    out += pass.glsl;
    return out;
}

} // namespace graphic
