// The 2D programs: Direct3D's pixel mapping for pretransformed vertices, texture stage 0 and the
// alpha test.
#include "platform/gfx/GlScreenPrograms.h"

#include <epoxy/gl.h>

#include "platform/gfx/Device.h"

namespace platform::gfx {

namespace {

// Tailored programs kept at most; stages beyond these draw with the general program.
constexpr std::size_t kMostVariants = 64;

// Each corner is scaled by w = 1/rhw and GL's perspective divide takes it out again, so the
// position stays put while uv and colour interpolate with perspective. With rhw 0.5, w is 2: all
// four clip coordinates double and the divide halves them back. An rhw of zero or less counts as w
// = 1, which also avoids dividing by zero.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosition; // x, y in Direct3D pixels, z 0..1, rhw
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform vec2 uScreen;
uniform float uFlipY; // -1 while drawing into a render-target texture, whose rows are top first
out vec4 vColour;
out vec2 vUv;
void main()
{
    // Direct3D puts pixel centres on integer coordinates, GL half a pixel further on.
    vec2 p = (aPosition.xy + 0.5) / uScreen;
    float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
    gl_Position = vec4(p.x * 2.0 - 1.0, (1.0 - p.y * 2.0) * uFlipY, aPosition.z * 2.0 - 1.0, 1.0) * w;
    vColour = aColour;
    vUv = aUv;
}
)";

const char* const kFragmentMain = R"(
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColour;
void main()
{
    // A stage that reads a missing texture reads the diffuse colour.
    vec4 texel = uHasTexture != 0 ? texture(uTexture, vUv) : vColour;
    vec3 rgb = StageOp(uColourStage, texel, vColour).rgb;
    float alpha = StageOp(uAlphaStage, texel, vColour).a;
    if (uAlphaTest != 0 && !AlphaPasses(uAlphaFunc, floor(alpha * 255.0 + 0.5), uAlphaRef))
        discard;
    fragColour = vec4(rgb, alpha);
}
)";

} // namespace

// The unique_ptrs free only the Program records, so the GL names have to be deleted here, while
// the context that made them is still current.
GlScreenPrograms::~GlScreenPrograms()
{
    // Programs exist only where a context did; without one GL cannot be called.
    if (general_)
        glDeleteProgram(general_->name);
    for (const auto& [key, program] : variants_)
        if (program)
            glDeleteProgram(program->name);
}

bool GlScreenPrograms::Init(std::string* error)
{
    general_ = Build(nullptr, error);
    return general_ != nullptr;
}

// Leaves the new program current on the context without touching current_, so a caller that relies
// on current_ has to reset it.
std::unique_ptr<GlScreenPrograms::Program> GlScreenPrograms::Build(const FragmentStage* fixed,
                                                                   std::string* error)
{
    const std::string fragment = "#version 330 core\n" + FragmentStageCode(fixed) + kFragmentMain;
    const GLuint name = BuildGlProgram(kVertexShader, fragment.c_str(), "2D shader", error);
    if (!name)
        return nullptr;
    auto program = std::make_unique<Program>();
    program->name = name;
    // In a tailored program the stage values are constants, so their locations come back as -1.
    // Use returns before uploading them, and GL ignores an upload to -1, which also covers a
    // uAlphaRef that the compiler dropped.
    auto at = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
    program->uFlipY = at("uFlipY");
    program->uAlphaRef = at("uAlphaRef");
    program->uHasTexture = at("uHasTexture");
    program->uColourStage = at("uColourStage");
    program->uAlphaStage = at("uAlphaStage");
    program->uAlphaTest = at("uAlphaTest");
    program->uAlphaFunc = at("uAlphaFunc");
    // glUniform writes to the current program, so this must precede the two uploads. Screen size
    // and texture unit never change afterwards and are set just this once.
    glUseProgram(name);
    glUniform2f(at("uScreen"), float(kBackBufferWidth), float(kBackBufferHeight));
    glUniform1i(at("uTexture"), 0);
    return program;
}

GlScreenPrograms::Program* GlScreenPrograms::Tailored(const FragmentStage& stage)
{
    const std::optional<std::uint32_t> key = FragmentStageKey(stage);
    if (!key)
        return nullptr;
    // Looked up before the limit is checked, so programs already made stay in use once the table
    // is full.
    if (const auto known = variants_.find(*key); known != variants_.end())
        return known->second.get();
    if (variants_.size() >= kMostVariants)
        return nullptr;
    // The subscript inserts a null entry first. If Build fails, that entry stays null, and the
    // next lookup returns it without compiling again; failed stages count towards the limit too.
    std::unique_ptr<Program>& made = variants_[*key];
    made = Build(&stage, nullptr);
    // Building made its program current.
    current_ = nullptr;
    return made.get();
}

void GlScreenPrograms::Use(const FragmentStage& stage, std::uint32_t alphaRef, float flipY)
{
    // This comes before the comparison with current_, because making a tailored program changes
    // GL's current program and clears current_.
    Program* program = tailored_ ? Tailored(stage) : nullptr;
    if (!program)
        program = general_.get();
    if (!program)
        return;
    if (current_ != program) {
        glUseProgram(program->name);
        current_ = program;
    }
    // Until its first use the record's defaults say nothing about GL: a fresh uniform holds 0,
    // while flipY here starts as 1. Without this flag a first draw with flipY 1 would skip the
    // upload and flatten all vertices to y = 0.
    const bool first = !program->known;
    program->known = true;
    if (first || program->flipY != flipY) {
        glUniform1f(program->uFlipY, flipY);
        program->flipY = flipY;
    }
    if (first || program->alphaRef != alphaRef) {
        glUniform1f(program->uAlphaRef, float(alphaRef));
        program->alphaRef = alphaRef;
    }
    // A tailored program is finished here, as its stage is compiled in. The general one goes on
    // only when the stage differs from the one last uploaded to it.
    if (program != general_.get() || (!first && program->stage == stage))
        return;
    // The general program takes the stage as uniforms.
    glUniform1i(program->uHasTexture, stage.hasTexture ? 1 : 0);
    glUniform3i(program->uColourStage, int(stage.stage[0]), int(stage.stage[1]), int(stage.stage[2]));
    glUniform3i(program->uAlphaStage, int(stage.stage[3]), int(stage.stage[4]), int(stage.stage[5]));
    glUniform1i(program->uAlphaTest, stage.alphaTest ? 1 : 0);
    glUniform1i(program->uAlphaFunc, int(stage.alphaFunc));
    program->stage = stage;
}

} // namespace platform::gfx
