// The GL program that stands in for Direct3D 9's fixed-function pipeline in the GL device's 3D
// draws: transforms, per-vertex lighting with material colour sources, vertex fog, texture stage 0
// and the alpha test. It uploads only what changed since the last draw.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/Device.h"

namespace platform::gfx {

// Everything a 3D draw's shading depends on.
struct FixedFunctionInputs
{
    Matrix world, view, projection;
    Material material;
    std::array<Light, kMaxActiveLights> lights{};
    int lightCount = 0;
    std::array<std::uint32_t, static_cast<int>(RenderState::Count)> states{};
    std::array<std::uint32_t, static_cast<int>(TextureStageState::Count)> stage{};
    bool hasTexture = false;
    std::uint32_t fvf = 0;
    float viewportWidth = kBackBufferWidth, viewportHeight = kBackBufferHeight;
    float flipY = 1.0f; // -1 while drawing into a render-target texture, whose rows are top first

    std::uint32_t State(RenderState state) const { return states[static_cast<int>(state)]; }
};

class GlFixedFunction
{
public:
    // Attribute locations of the program's inputs.
    enum Attribute : unsigned
    {
        kPosition = 0,
        kNormal = 1,
        kDiffuse = 2,
        kSpecular = 3,
        kTexCoord = 4,
    };

    GlFixedFunction() = default;
    GlFixedFunction(const GlFixedFunction&) = delete;
    GlFixedFunction& operator=(const GlFixedFunction&) = delete;
    ~GlFixedFunction();

    // Compiles and links the program on the current context; false with the reason otherwise.
    bool Init(std::string* error);
    // Makes the program current and brings its uniforms up to the inputs.
    void Use(const FixedFunctionInputs& inputs);

private:
    void UploadTransforms(const FixedFunctionInputs& in);
    void UploadLighting(const FixedFunctionInputs& in);
    void UploadPixelStates(const FixedFunctionInputs& in);

    unsigned program_ = 0;
    bool ready_ = false;
    bool first_ = true;
    bool lightsUploaded_ = false;
    FixedFunctionInputs last_;
    // Uniform locations.
    int uWorldView_ = -1, uProjection_ = -1, uNormalMatrix_ = -1, uViewport_ = -1, uFlipY_ = -1;
    int uLighting_ = -1, uNormalize_ = -1, uSpecularEnable_ = -1, uSources_ = -1, uAmbient_ = -1;
    int uMatDiffuse_ = -1, uMatAmbient_ = -1, uMatSpecular_ = -1, uMatEmissive_ = -1, uMatPower_ = -1;
    int uLightCount_ = -1, uLightPos_ = -1, uLightDir_ = -1, uLightDiffuse_ = -1, uLightSpecular_ = -1,
        uLightAmbient_ = -1, uLightAtten_ = -1, uLightSpot_ = -1;
    int uFog_ = -1, uFogParams_ = -1, uFogColour_ = -1;
    int uHasTexture_ = -1, uColourStage_ = -1, uAlphaStage_ = -1, uAlphaTest_ = -1, uAlphaFunc_ = -1,
        uAlphaRef_ = -1;
};

// Row-vector products and the normal matrix, as the program needs them.
Matrix Multiply(const Matrix& a, const Matrix& b);
// The inverse transpose of the upper 3 x 3 of m (normals move by it); zero when m is singular.
std::array<float, 9> NormalMatrix(const Matrix& m);

} // namespace platform::gfx
