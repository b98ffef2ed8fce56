// Shader compiling and linking, and the shared fragment-stage GLSL.
#include "platform/gfx/GlShaders.h"

#include <epoxy/gl.h>

namespace platform::gfx {

namespace {

// Operation 0 takes argument 1, 1 takes argument 2, 3 passes the diffuse colour and anything else
// multiplies the two. An argument of 0 is the texel, any other the diffuse colour. The numbers
// have to agree with the enumerations behind FragmentStage and with the ranges in
// FragmentStageKey.
const char* const kStageFunctions = R"(
vec4 StageArg(int which, vec4 texel, vec4 diffuse) { return which == 0 ? texel : diffuse; }
vec4 StageOp(ivec3 stage, vec4 texel, vec4 diffuse)
{
    if (stage.x == 3)
        return diffuse; // a disabled stage passes the diffuse colour on
    vec4 a = StageArg(stage.y, texel, diffuse);
    vec4 b = StageArg(stage.z, texel, diffuse);
    return stage.x == 0 ? a : stage.x == 1 ? b : a * b;
}
bool AlphaPasses(int func, float value, float ref)
{
    if (func == 0) return false;
    if (func == 1) return value < ref;
    if (func == 2) return value == ref;
    if (func == 3) return value <= ref;
    if (func == 4) return value > ref;
    if (func == 5) return value != ref;
    if (func == 6) return value >= ref;
    return true;
}
)";

// Names and types must match the constants that FragmentStageCode writes for a fixed stage, since
// the same shader body is compiled against either set.
const char* const kStageUniforms = R"(
uniform int uHasTexture;
uniform ivec3 uColourStage; // op, arg1, arg2
uniform ivec3 uAlphaStage;
uniform int uAlphaTest;
uniform int uAlphaFunc;
)";

// Writes three values as a GLSL constructor: {2, 0, 1} becomes "ivec3(2, 0, 1)". v must point at
// three readable values.
std::string Ivec3(const std::uint32_t* v)
{
    return "ivec3(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ")";
}

} // namespace

unsigned CompileGlShader(unsigned type, const char* source, const char* what, std::string* error)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts a longer log to fit and ends it with a null, so the text can be appended as a C
        // string.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error)
            *error = std::string(what) + ": " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned LinkGlProgram(unsigned vertexShader, unsigned fragmentShader, const char* what, std::string* error)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    // The linked program keeps its own executable. Were the shaders left attached, a later
    // glDeleteShader would only mark them, and they would live as long as the program.
    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error)
            *error = std::string(what) + ": " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Each step runs only if the one before it succeeded, so error holds the message of the first
// failure and is not overwritten by a later one.
unsigned BuildGlProgram(const char* vertexSource, const char* fragmentSource, const char* what,
                        std::string* error)
{
    const GLuint vs = CompileGlShader(GL_VERTEX_SHADER, vertexSource, what, error);
    const GLuint fs = vs ? CompileGlShader(GL_FRAGMENT_SHADER, fragmentSource, what, error) : 0;
    const GLuint program = vs && fs ? LinkGlProgram(vs, fs, what, error) : 0;
    // Reached on success and failure alike; GL silently ignores the name 0 of a shader that was
    // not made.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// Packs the values as digits of a mixed-radix number. Colour {2, 0, 1} gives 2, 4, 9; alpha {0, 0,
// 0} takes that to 36, 72, 144; with no alpha test and a texture bound it ends as 1152, 2304,
// 4609. There are 16 * 16 * 8 * 2 * 2 = 8192 possible keys, far inside 32 bits.
std::optional<std::uint32_t> FragmentStageKey(const FragmentStage& s)
{
    constexpr std::uint32_t kOps = 4, kArgs = 2, kFuncs = 8;
    std::uint32_t key = 0;
    for (int half = 0; half < 2; ++half) {
        const std::uint32_t* v = &s.stage[std::size_t(half) * 3];
        // A digit beyond its base would carry into its neighbour, and two different stages could
        // then share one key and so one program.
        if (v[0] >= kOps || v[1] >= kArgs || v[2] >= kArgs)
            return std::nullopt;
        key = key * kOps + v[0];
        key = key * kArgs + v[1];
        key = key * kArgs + v[2];
    }
    if (s.alphaFunc >= kFuncs)
        return std::nullopt;
    // With the test off the function has no effect, so it counts as 0 and stages that differ only
    // there share a program.
    key = key * kFuncs + (s.alphaTest ? s.alphaFunc : 0);
    key = key * 2 + (s.alphaTest ? 1 : 0);
    return key * 2 + (s.hasTexture ? 1 : 0);
}

std::string FragmentStageCode(const FragmentStage* fixed)
{
    std::string code;
    if (!fixed) {
        code = kStageUniforms;
    } else {
        // The text opens with a line break and has no #version, which the caller must put before
        // it.
        code = "\nconst int uHasTexture = " + std::to_string(fixed->hasTexture ? 1 : 0) +
               ";\nconst ivec3 uColourStage = " + Ivec3(&fixed->stage[0]) +
               ";\nconst ivec3 uAlphaStage = " + Ivec3(&fixed->stage[3]) +
               ";\nconst int uAlphaTest = " + std::to_string(fixed->alphaTest ? 1 : 0) +
               ";\nconst int uAlphaFunc = " + std::to_string(fixed->alphaFunc) + ";\n";
    }
    // Since the reference value is not part of FragmentStageKey, one tailored program has to serve
    // all of them.
    code += "uniform float uAlphaRef;\n";
    code += kStageFunctions;
    return code;
}

} // namespace platform::gfx
