// Direct3D 9's fixed-function vertex and pixel processing as one GLSL 3.30 program.
#include "platform/gfx/GlFixedFunction.h"

#include <cmath>
#include <cstring>

#include <epoxy/gl.h>

#include "platform/gfx/GlShaders.h"

namespace platform::gfx {

namespace {

// Vectors multiply matrices from the left here, so the matrices keep Direct3D's row-vector order.
// With a viewport 800 wide, clip.w / 800 moves x by 1/800 of normalised space, which is two units
// wide, hence half a pixel. The depth line sends z = 0 to -w and z = w to w. The eight-entry light
// arrays must agree with kMaxActiveLights, and the source and fog numbers with what ResolveSource
// and UploadLighting send. A light beyond its range returns before adding anything, while a spot
// outside its cone gets strength 0, which removes its ambient part too.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;  // white when the vertex has none
layout(location = 3) in vec4 aSpecular; // black when the vertex has none
layout(location = 4) in vec2 aTexCoord;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uViewport;
uniform float uFlipY;
uniform int uLighting;
uniform int uNormalize;
uniform int uSpecularEnable;
uniform ivec4 uSources; // diffuse, specular, ambient, emissive: 0 material, 1 vertex diffuse, 2 vertex specular
uniform vec4 uAmbient;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatSpecular;
uniform vec4 uMatEmissive;
uniform float uMatPower;
uniform int uLightCount;
uniform vec4 uLightPos[8];  // view space; w the light type (1 point, 2 spot, 3 directional)
uniform vec4 uLightDir[8];  // view space, normalised, the way the light shines
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightAtten[8]; // attenuation 0, 1, 2 and the range
uniform vec4 uLightSpot[8];  // cos(theta / 2), cos(phi / 2), falloff
uniform int uFog;            // 0 none, 1 exp, 2 exp2, 3 linear
uniform vec4 uFogParams;     // start, end, density, range fog
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vUv;
out float vFog;

vec4 Source(int which, vec4 material)
{
    return which == 1 ? aDiffuse : which == 2 ? aSpecular : material;
}

void Light(int i, vec3 P, vec3 N, vec3 toEye, inout vec3 ambient, inout vec3 diffuse, inout vec3 specular)
{
    int type = int(uLightPos[i].w + 0.5);
    vec3 L;
    float strength = 1.0;
    if (type == 3) {
        L = -uLightDir[i].xyz;
    } else {
        vec3 d = uLightPos[i].xyz - P;
        float dist = length(d);
        if (dist > uLightAtten[i].w)
            return; // out of range: no light at all, not even ambient
        L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);
        float falloff = uLightAtten[i].x + uLightAtten[i].y * dist + uLightAtten[i].z * dist * dist;
        strength = falloff > 0.0 ? 1.0 / falloff : 1.0;
        if (type == 2) {
            float rho = dot(-uLightDir[i].xyz, L);
            float inner = uLightSpot[i].x, outer = uLightSpot[i].y;
            if (rho <= outer)
                strength = 0.0;
            else if (rho < inner)
                strength *= pow(clamp((rho - outer) / max(inner - outer, 1e-6), 0.0, 1.0), uLightSpot[i].z);
        }
    }
    ambient += uLightAmbient[i].rgb * strength;
    float nl = dot(N, L);
    if (nl <= 0.0)
        return;
    diffuse += uLightDiffuse[i].rgb * nl * strength;
    if (uSpecularEnable != 0) {
        float nh = max(dot(N, normalize(L + toEye)), 0.0);
        specular += uLightSpecular[i].rgb * (nh > 0.0 ? pow(nh, uMatPower) : 0.0) * strength;
    }
}

void main()
{
    vec4 pv = vec4(aPosition, 1.0) * uWorldView;
    vec4 clip = pv * uProjection;
    // Direct3D puts pixel centres on integer coordinates, GL half a pixel further on; its clip
    // depth runs 0..w, GL's -w..w.
    clip.x += clip.w / uViewport.x;
    clip.y -= clip.w / uViewport.y;
    clip.y *= uFlipY;
    clip.z = clip.z * 2.0 - clip.w;
    gl_Position = clip;
    vUv = aTexCoord;

    if (uLighting != 0) {
        vec3 P = pv.xyz;
        vec3 N = aNormal * uNormalMatrix;
        if (uNormalize != 0 && dot(N, N) > 0.0)
            N = normalize(N);
        vec3 toEye = dot(P, P) > 0.0 ? -normalize(P) : vec3(0.0, 0.0, -1.0);
        vec3 ambient = uAmbient.rgb, diffuse = vec3(0.0), specular = vec3(0.0);
        for (int i = 0; i < uLightCount; ++i)
            Light(i, P, N, toEye, ambient, diffuse, specular);
        vec4 dcm = Source(uSources.x, uMatDiffuse);
        vec4 scm = Source(uSources.y, uMatSpecular);
        vec4 acm = Source(uSources.z, uMatAmbient);
        vec4 ecm = Source(uSources.w, uMatEmissive);
        vDiffuse = vec4(clamp(ecm.rgb + acm.rgb * ambient + dcm.rgb * diffuse, 0.0, 1.0), clamp(dcm.a, 0.0, 1.0));
        vSpecular = vec4(clamp(scm.rgb * specular, 0.0, 1.0), 0.0);
    } else {
        vDiffuse = aDiffuse;
        vSpecular = aSpecular;
    }

    vFog = 1.0;
    if (uFog != 0) {
        float d = uFogParams.w != 0.0 ? length(pv.xyz) : abs(pv.z);
        if (uFog == 3)
            vFog = uFogParams.y != uFogParams.x ? (uFogParams.y - d) / (uFogParams.y - uFogParams.x) : 1.0;
        else if (uFog == 1)
            vFog = exp(-d * uFogParams.z);
        else
            vFog = exp(-(d * uFogParams.z) * (d * uFogParams.z));
        vFog = clamp(vFog, 0.0, 1.0);
    }
}
)";

// After the shared fragment-stage code: fog and the specular colour.
const char* const kFragmentMain = R"(
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vUv;
in float vFog;
uniform sampler2D uTexture;
uniform int uSpecularEnable;
uniform vec4 uFogColour;
out vec4 fragColour;
void main()
{
    // Without a texture the stage passes the diffuse colour on, whatever its operation (so that
    // an untextured, lit mesh under MODULATE shows its lit colour, not its square).
    vec3 rgb = vDiffuse.rgb;
    float alpha = vDiffuse.a;
    if (uHasTexture != 0) {
        vec4 texel = texture(uTexture, vUv);
        rgb = StageOp(uColourStage, texel, vDiffuse).rgb;
        alpha = StageOp(uAlphaStage, texel, vDiffuse).a;
    }
    if (uAlphaTest != 0 && !AlphaPasses(uAlphaFunc, floor(alpha * 255.0 + 0.5), uAlphaRef))
        discard;
    if (uSpecularEnable != 0)
        rgb = clamp(rgb + vSpecular.rgb, 0.0, 1.0);
    fragColour = vec4(mix(uFogColour.rgb, rgb, vFog), alpha);
}
)";

// Acts on the program currently in use, so glUseProgram has to come first. GL ignores a location
// of -1.
void Colour(GLint location, const ColourValue& c)
{
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

// Splits a packed colour with alpha in the top byte: 0x80FF0000 becomes r = 1, g = 0, b = 0 and a
// = 128 / 255, about 0.502.
ColourValue FromArgb(std::uint32_t argb)
{
    return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
            float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f};
}

// Where lighting takes a material colour from, once the vertex's own colours are known.
int ResolveSource(const FixedFunctionInputs& in, RenderState state)
{
    // With vertex colours switched off, all four sources fall back to the material, whatever they
    // are set to.
    if (!in.State(RenderState::ColorVertex))
        return 0;
    const auto source = static_cast<MaterialSource>(in.State(state));
    if (source == MaterialSource::Colour1 && (in.fvf & kFvfDiffuse))
        return 1;
    if (source == MaterialSource::Colour2 && (in.fvf & kFvfSpecular))
        return 2;
    return 0;
}

// Row vector times matrix, with the translation in the fourth row. The fourth column is ignored
// and nothing is divided by w, so this suits affine matrices such as a view, not a projection.
Vector3 TransformPoint(const Vector3& p, const Matrix& m)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// Leaves out the translation row, since a direction has no position, and returns unit length
// because the shader uses the result directly in dot products for angles.
Vector3 TransformDirection(const Vector3& d, const Matrix& m)
{
    const Vector3 v{d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
                    d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
                    d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero direction is returned as it is, which avoids dividing by zero.
    return length > 0.0f ? Vector3{v.x / length, v.y / length, v.z / length} : v;
}

// Compares bytes, not values: 0.0 and -0.0 count as different, which costs one needless upload but
// never misses a change. T has to be plain data without pointers to contents that matter.
template <typename T> bool Same(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

// With row vectors the result applies a first and b second, so swapping the arguments gives a
// different transform. The product is built in a local, so out never overwrites an input that is
// still being read.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[r][k] * b.m[k][c];
            out.m[r][c] = sum;
        }
    return out;
}

// Normals need the inverse transpose to stay perpendicular to a surface under uneven scaling. For
// a scale of (2, 1, 1) the determinant is 2 and the result is the diagonal (0.5, 1, 1). Only the
// upper 3x3 part is read, so translation has no effect.
std::array<float, 9> NormalMatrix(const Matrix& m)
{
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A matrix that flattens space has no inverse. The zeros returned make every normal zero; the
    // shader then skips normalising it and gives no diffuse or specular light, leaving ambient and
    // emissive.
    if (std::fabs(det) < 1e-20f)
        return {};
    const float s = 1.0f / det;
    // The cofactor matrix over the determinant is the inverse transpose.
    return {(e * i - f * h) * s,  -(d * i - f * g) * s, (d * h - e * g) * s,
            -(b * i - c * h) * s, (a * i - c * g) * s,  -(a * h - b * g) * s,
            (b * f - c * e) * s,  -(a * f - c * d) * s, (a * e - b * d) * s};
}

// Deleting the program needs the GL context to be still current, so this object has to go before
// the context does.
GlFixedFunction::~GlFixedFunction()
{
    if (program_)
        glDeleteProgram(program_);
}

// Needs a current GL context. It builds the program, looks up each uniform once and sets ready_
// last, so Use does nothing until all of this has succeeded. It leaves the new program in use.
bool GlFixedFunction::Init(std::string* error)
{
    // The version line must come before any other code in the shader. The shared stage code goes
    // ahead of kFragmentMain because that part calls StageOp and AlphaPasses and reads uniforms it
    // does not declare itself.
    const std::string fragment = "#version 330 core\n" + FragmentStageCode(nullptr) + kFragmentMain;
    program_ = BuildGlProgram(kVertexShader, fragment.c_str(), "3D shader", error);
    if (!program_)
        return false;
    // Gives -1 for a uniform the linker dropped as unused; setting location -1 is a silent no-op,
    // so no lookup is checked.
    auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
    uWorldView_ = at("uWorldView");
    uProjection_ = at("uProjection");
    uNormalMatrix_ = at("uNormalMatrix");
    uViewport_ = at("uViewport");
    uFlipY_ = at("uFlipY");
    uLighting_ = at("uLighting");
    uNormalize_ = at("uNormalize");
    uSpecularEnable_ = at("uSpecularEnable");
    uSources_ = at("uSources");
    uAmbient_ = at("uAmbient");
    uMatDiffuse_ = at("uMatDiffuse");
    uMatAmbient_ = at("uMatAmbient");
    uMatSpecular_ = at("uMatSpecular");
    uMatEmissive_ = at("uMatEmissive");
    uMatPower_ = at("uMatPower");
    uLightCount_ = at("uLightCount");
    uLightPos_ = at("uLightPos");
    uLightDir_ = at("uLightDir");
    uLightDiffuse_ = at("uLightDiffuse");
    uLightSpecular_ = at("uLightSpecular");
    uLightAmbient_ = at("uLightAmbient");
    uLightAtten_ = at("uLightAtten");
    uLightSpot_ = at("uLightSpot");
    uFog_ = at("uFog");
    uFogParams_ = at("uFogParams");
    uFogColour_ = at("uFogColour");
    uHasTexture_ = at("uHasTexture");
    uColourStage_ = at("uColourStage");
    uAlphaStage_ = at("uAlphaStage");
    uAlphaTest_ = at("uAlphaTest");
    uAlphaFunc_ = at("uAlphaFunc");
    uAlphaRef_ = at("uAlphaRef");
    // glUniform calls write to the program in use, so this must precede setting the sampler. The
    // sampler stays on texture unit 0 from here on, and the texture to draw with has to be bound
    // there.
    glUseProgram(program_);
    glUniform1i(at("uTexture"), 0);
    ready_ = true;
    return true;
}

// Brings the program's uniforms in line with the inputs before a draw. Uniform values stay with
// the program object even while another program is in use, so comparing with last_ is enough to
// skip unchanged ones, provided nothing else writes to this program.
void GlFixedFunction::Use(const FixedFunctionInputs& in)
{
    if (!ready_)
        return;
    glUseProgram(program_);
    UploadTransforms(in);
    UploadLighting(in);
    UploadPixelStates(in);
    // Both are updated only after the three uploads, which still compare against the previous
    // inputs. first_ forces a full upload the first time, when last_ describes nothing that was
    // sent.
    first_ = false;
    last_ = in;
}

void GlFixedFunction::UploadTransforms(const FixedFunctionInputs& in)
{
    // World and view reach the shader only as their product, so a change in either one renews both
    // the combined matrix and the normal matrix derived from it.
    if (first_ || !Same(in.world, last_.world) || !Same(in.view, last_.view)) {
        const Matrix worldView = Multiply(in.world, in.view);
        // Row-major data, used with row vectors in the shader: uploaded transposed.
        glUniformMatrix4fv(uWorldView_, 1, GL_TRUE, &worldView.m[0][0]);
        const std::array<float, 9> normals = NormalMatrix(worldView);
        glUniformMatrix3fv(uNormalMatrix_, 1, GL_TRUE, normals.data());
    }
    if (first_ || !Same(in.projection, last_.projection))
        glUniformMatrix4fv(uProjection_, 1, GL_TRUE, &in.projection.m[0][0]);
    // The shader divides by both sizes for its half-pixel shift, so neither may be zero.
    if (first_ || in.viewportWidth != last_.viewportWidth || in.viewportHeight != last_.viewportHeight)
        glUniform2f(uViewport_, in.viewportWidth, in.viewportHeight);
    if (first_ || in.flipY != last_.flipY)
        glUniform1f(uFlipY_, in.flipY);
}

// Sends the cheap switches, the ambient colour and the fog on each call, but the material and the
// light arrays only when they differ from what the program holds.
void GlFixedFunction::UploadLighting(const FixedFunctionInputs& in)
{
    glUniform1i(uLighting_, in.State(RenderState::Lighting) ? 1 : 0);
    glUniform1i(uNormalize_, in.State(RenderState::NormalizeNormals) ? 1 : 0);
    // Both shader stages read this one uniform: the vertex stage to compute highlights, the
    // fragment stage to add the specular colour.
    glUniform1i(uSpecularEnable_, in.State(RenderState::SpecularEnable) ? 1 : 0);
    glUniform4i(uSources_, ResolveSource(in, RenderState::DiffuseMaterialSource),
                ResolveSource(in, RenderState::SpecularMaterialSource),
                ResolveSource(in, RenderState::AmbientMaterialSource),
                ResolveSource(in, RenderState::EmissiveMaterialSource));
    Colour(uAmbient_, FromArgb(in.State(RenderState::Ambient)));
    if (first_ || !Same(in.material, last_.material)) {
        Colour(uMatDiffuse_, in.material.diffuse);
        Colour(uMatAmbient_, in.material.ambient);
        Colour(uMatSpecular_, in.material.specular);
        Colour(uMatEmissive_, in.material.emissive);
        glUniform1f(uMatPower_, in.material.power);
    }
    // The view is part of the test because lights are sent in view space, so a camera move changes
    // them all. lightsUploaded_ covers a case last_ cannot: after a lit draw with lights A and an
    // unlit one with lights B, last_ holds B although the program still has A.
    const bool lightsChanged = !lightsUploaded_ || in.lightCount != last_.lightCount ||
                               !Same(in.lights, last_.lights) || !Same(in.view, last_.view);
    if (in.State(RenderState::Lighting) && lightsChanged) {
        // Unused slots stay zero and are sent along, but the shader loops only up to uLightCount.
        // The count must not exceed kMaxActiveLights, or the copies below would run past these
        // arrays.
        float pos[4 * kMaxActiveLights] = {}, dir[4 * kMaxActiveLights] = {},
                      diffuse[4 * kMaxActiveLights] = {}, specular[4 * kMaxActiveLights] = {},
                      ambient[4 * kMaxActiveLights] = {}, atten[4 * kMaxActiveLights] = {},
                      spot[4 * kMaxActiveLights] = {};
        for (int i = 0; i < in.lightCount; ++i) {
            const Light& light = in.lights[std::size_t(i)];
            const Vector3 p = TransformPoint(light.position, in.view);
            const Vector3 d = TransformDirection(light.direction, in.view);
            // Row order must match targets below. The type travels in the position's w, where the
            // shader rounds it back to an integer. Cone angles are full angles in radians, so they
            // are halved before the cosine: 60 and 90 degrees give 0.866 and 0.707. The inner
            // cosine is the larger one, and a point at 0.787, midway, gets half strength with a
            // falloff of 1.
            const float values[7][4] = {
                {p.x, p.y, p.z, float(static_cast<std::uint32_t>(light.type))},
                {d.x, d.y, d.z, 0.0f},
                {light.diffuse.r, light.diffuse.g, light.diffuse.b, light.diffuse.a},
                {light.specular.r, light.specular.g, light.specular.b, light.specular.a},
                {light.ambient.r, light.ambient.g, light.ambient.b, light.ambient.a},
                {light.attenuation0, light.attenuation1, light.attenuation2, light.range},
                {std::cos(light.theta / 2.0f), std::cos(light.phi / 2.0f), light.falloff, 0.0f},
            };
            float* targets[7] = {pos, dir, diffuse, specular, ambient, atten, spot};
            // Each light fills four floats per array, so light 2 lands in elements 8 to 11.
            for (int k = 0; k < 7; ++k)
                std::memcpy(targets[k] + 4 * i, values[k], sizeof values[k]);
        }
        glUniform1i(uLightCount_, in.lightCount);
        glUniform4fv(uLightPos_, kMaxActiveLights, pos);
        glUniform4fv(uLightDir_, kMaxActiveLights, dir);
        glUniform4fv(uLightDiffuse_, kMaxActiveLights, diffuse);
        glUniform4fv(uLightSpecular_, kMaxActiveLights, specular);
        glUniform4fv(uLightAmbient_, kMaxActiveLights, ambient);
        glUniform4fv(uLightAtten_, kMaxActiveLights, atten);
        glUniform4fv(uLightSpot_, kMaxActiveLights, spot);
        lightsUploaded_ = true;
    } else if (!in.State(RenderState::Lighting)) {
        // Unlit draws skip the lights; they are uploaded again when lighting comes back on.
        lightsUploaded_ = false;
    }
    const bool fogOn = in.State(RenderState::FogEnable) != 0;
    const auto mode = static_cast<FogMode>(in.State(RenderState::FogVertexMode));
    // Any mode other than None, Exp and Exp2 is treated as linear. These numbers are the shader's
    // own, not the values of FogMode.
    const int fog = !fogOn || mode == FogMode::None ? 0
                    : mode == FogMode::Exp          ? 1
                    : mode == FogMode::Exp2         ? 2
                                                    : 3;
    glUniform1i(uFog_, fog);
    // The render states are 32-bit integers, and these three carry the bit pattern of a float, so
    // a plain cast would give wrong numbers. In linear mode, start 10 and end 50 at distance 20
    // give (50 - 20) / 40 = 0.75, so three quarters of the pixel's own colour remains. The last
    // value selects true distance from the eye over depth alone.
    glUniform4f(uFogParams_, BitsToFloat(in.State(RenderState::FogStart)),
                BitsToFloat(in.State(RenderState::FogEnd)), BitsToFloat(in.State(RenderState::FogDensity)),
                in.State(RenderState::RangeFogEnable) ? 1.0f : 0.0f);
    Colour(uFogColour_, FromArgb(in.State(RenderState::FogColor)));
}

// Sends everything on each call without comparing. The first three stage values drive the colour
// StageOp and the last three the alpha one; with no texture the shader skips both and passes the
// diffuse colour on.
void GlFixedFunction::UploadPixelStates(const FixedFunctionInputs& in)
{
    glUniform1i(uHasTexture_, in.hasTexture ? 1 : 0);
    glUniform3i(uColourStage_, int(in.stage[0]), int(in.stage[1]), int(in.stage[2]));
    glUniform3i(uAlphaStage_, int(in.stage[3]), int(in.stage[4]), int(in.stage[5]));
    glUniform1i(uAlphaTest_, in.State(RenderState::AlphaTestEnable) ? 1 : 0);
    glUniform1i(uAlphaFunc_, int(in.State(RenderState::AlphaFunc)));
    // Only the low byte counts, and it stays on the 0 to 255 scale because the shader rounds alpha
    // to that scale before comparing: an alpha of 0.5 becomes 128 and equals a reference of 128.
    glUniform1f(uAlphaRef_, float(in.State(RenderState::AlphaRef) & 0xFF));
}

} // namespace platform::gfx
