// Compiling and linking GLSL on the current context, and the texture stage 0 and alpha test code
// that the 2D and the 3D programs share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::gfx {

// The shader object, or 0 with "<what>: <log>" in error.
unsigned CompileGlShader(unsigned type, const char* source, const char* what, std::string* error);
// Links the two shaders into a new program and detaches them again, so that the caller may delete
// or reuse them; 0 with "<what>: <log>" in error when it does not link.
unsigned LinkGlProgram(unsigned vertexShader, unsigned fragmentShader, const char* what, std::string* error);
// Compiles both sources and links them; the shader objects are gone afterwards either way.
unsigned BuildGlProgram(const char* vertexSource, const char* fragmentSource, const char* what,
                        std::string* error);

// What the fragment stage computes: stage 0's colour and alpha operations (operation, argument 1,
// argument 2, as in TextureStageState's order), whether a texture is bound, and the alpha test.
struct FragmentStage
{
    std::array<std::uint32_t, 6> stage{};
    bool hasTexture = false;
    bool alphaTest = false;
    std::uint32_t alphaFunc = 7;

    bool operator==(const FragmentStage&) const = default;
};

// A number for each stage whose values all lie in their enumerations; none otherwise.
std::optional<std::uint32_t> FragmentStageKey(const FragmentStage& stage);

// GLSL that declares uHasTexture, uColourStage, uAlphaStage, uAlphaTest, uAlphaFunc and uAlphaRef,
// and defines StageOp (stage, texel, diffuse) and AlphaPasses (func, value, ref). Without a stage
// the first five are uniforms; with one they are constants of those values, so that the compiler
// folds the choices away and the pixels take the same arithmetic without the branches (which a
// software rasteriser pays for at every pixel). uAlphaRef stays a uniform.
std::string FragmentStageCode(const FragmentStage* fixed);

} // namespace platform::gfx
