// The programs of the GL device's pretransformed (2D) draws: one general program that reads texture
// stage 0 and the alpha test from uniforms, and programs tailored to the stage states in use,
// made on first use. The general program's branches are paid for at every pixel by a software
// rasteriser; a tailored one computes the same values with the branches folded away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/GlShaders.h"

namespace platform::gfx {

class GlScreenPrograms
{
public:
    GlScreenPrograms() = default;
    GlScreenPrograms(const GlScreenPrograms&) = delete;
    GlScreenPrograms& operator=(const GlScreenPrograms&) = delete;
    ~GlScreenPrograms();

    // Compiles and links the general program on the current context; false with the reason.
    bool Init(std::string* error);
    // Makes the program for these states current and brings its uniforms up to them. flipY is -1
    // while drawing into a render-target texture, whose rows are stored top first.
    void Use(const FragmentStage& stage, std::uint32_t alphaRef, float flipY);
    // Another program was made current: the next Use makes its own current again.
    void Forget() { current_ = nullptr; }
    // Off, every draw uses the general program (to measure what tailoring saves).
    void SetTailored(bool on) { tailored_ = on; }

private:
    struct Program
    {
        unsigned name = 0;
        int uFlipY = -1, uAlphaRef = -1;
        int uHasTexture = -1, uColourStage = -1, uAlphaStage = -1, uAlphaTest = -1, uAlphaFunc = -1;
        // What its uniforms hold; nothing is known before the first Use.
        bool known = false;
        float flipY = 1.0f;
        std::uint32_t alphaRef = 0;
        FragmentStage stage;
    };

    // A program for the stage (the general one for none); null with the reason when it fails.
    static std::unique_ptr<Program> Build(const FragmentStage* fixed, std::string* error);
    // The tailored program for the stage, made on first use; null where there is none.
    Program* Tailored(const FragmentStage& stage);

    std::unique_ptr<Program> general_;
    // Null entries remember stages whose program failed, so they are not compiled again.
    std::unordered_map<std::uint32_t, std::unique_ptr<Program>> variants_;
    Program* current_ = nullptr;
    bool tailored_ = true;
};

} // namespace platform::gfx
