// The post-processing effect files: our own line-based text format with one GLSL fragment shader
// per pass, read into the annotations the effect chain needs.
//
// A file ("system\PP_*.fx") reads:
//
//   # a comment line
//   technique PostProcess
//   nRenderTarget 1                 chain the passes write: 0 colour, 1 normal, 2 position
//   Parameter0 g_fThreshold         a uniform the chain sets from its entry (Parameter0, Parameter1)
//   Parameter0Desc Bright threshold
//   Parameter0Size 1                components, 1..4 (float, vec2, vec3, vec4)
//   Parameter0Def 0.6               default value, up to four numbers
//   pass Down
//   fScaleX 0.25                    the pass draws a quad scaled by these (1 when absent)
//   fScaleY 0.25
//   output COLOR0                   outputs the pass writes, COLOR0..COLOR2
//   glsl
//   void main() { COLOR0 = texture(g_txSrcColor, TEXCOORD0); }
//   endglsl
//
// The shader sees a generated prelude: the texture coordinates TEXCOORD0 and TEXCOORD1, the
// samplers g_txSrcColor, g_txSrcNormal, g_txSrcPosition, g_txSrcVelocity, g_txSceneColor,
// g_txSceneNormal, g_txScenePosition, g_txSceneVelocity, the declared parameters and one output
// vec4 COLORn per "output" line.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace graphic {

// Longest effect file accepted, in bytes; anything larger is refused as invalid.
constexpr std::size_t kMaxEffectFileSize = 1 << 20;
constexpr int kMaxPostPasses = 16;
constexpr int kPostOutputs = 3;

// The eight texture parameters, in the order source colour, normal, position, velocity, then
// scene colour, normal, position, velocity.
extern const std::array<const char*, 8> kPostTextureNames;

struct PostPassSource
{
    std::string name;
    float scaleX = 1.0f, scaleY = 1.0f;
    std::array<bool, kPostOutputs> writes = {false, false, false};
    std::string glsl;
    int glslLine = 0; // first line of the shader in the file, for compiler messages
};

struct PostParameterSource
{
    std::string name; // empty: the parameter is not used
    std::u16string description;
    int size = 0;
    std::array<float, 4> defaults = {0, 0, 0, 0};
};

struct PostTechniqueSource
{
    std::string name;
    int renderTarget = 0;
    std::array<PostParameterSource, 2> parameters;
    std::vector<PostPassSource> passes;
};

struct PostEffectSource
{
    std::vector<PostTechniqueSource> techniques;

    // Null when the file has no technique of that name.
    const PostTechniqueSource* Find(std::string_view technique) const;
};

// Reads an effect's text; throws Exception "Post-processing effect file is invalid." with the file
// name, the line and what is wrong as its parameters.
PostEffectSource ParsePostEffect(std::string_view text, std::string_view fileName);

// Reads the effect file at a game path; a missing or unreadable file throws Exception
// "Cannot load post-processing effect file." with the path.
PostEffectSource LoadPostEffectFile(std::string_view gamePath);

// The complete GLSL 3.30 fragment shader of one pass: the prelude, then the pass's code.
std::string BuildPassShader(const PostTechniqueSource& technique, const PostPassSource& pass);

} // namespace graphic
