// The GL device on a surfaceless EGL context: no window, no display, the same drawing code.
#include <epoxy/egl.h>

#include "platform/gfx/GlDevice.h"

namespace platform::gfx {

namespace {

// Owns the context that the GL device draws with. Open has to succeed before the surface is handed
// on; after a failed Open the destructor clears up whatever had been made.
class EglSurface : public GlSurface
{
public:
    ~EglSurface() override
    {
        if (display_ != EGL_NO_DISPLAY) {
            // Released first, because EGL puts off destroying a context for as long as it is
            // current on a thread.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT)
                eglDestroyContext(display_, context_);
            // The display stays initialised: EGL hands the same one out again, and terminating it
            // would unload the driver while its allocations still await the leak checker.
            eglReleaseThread();
        }
    }

    bool Open(std::string* error)
    {
        // Asked without a display, as these are client extensions that must be known before a
        // display can be requested. Either one is enough to go on.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") &&
            !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) {
            return Fail(error, "EGL has no surfaceless platform");
        }
        display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY)
            return Fail(error, "no surfaceless EGL display");
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            // Forgetting the display keeps the destructor from making EGL calls on one that was
            // never initialised.
            display_ = EGL_NO_DISPLAY;
            return Fail(error, "EGL does not initialise");
        }
        // A display's own extensions can be queried only once it is initialised.
        if (!epoxy_has_egl_extension(display_, "EGL_KHR_surfaceless_context"))
            return Fail(error, "EGL cannot make a context current without a surface");
        // EGL's default API is OpenGL ES, so desktop OpenGL has to be bound before the context is
        // created.
        if (!eglBindAPI(EGL_OPENGL_API))
            return Fail(error, "EGL offers no desktop OpenGL");
        // A surface type of 0 asks for no kind of surface. Left out, EGL would default to window
        // support, which configs on a surfaceless platform need not have.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display_, configAttributes, &config, 1, &count);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            3,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        // If no config matched, the context is requested without one. Should the driver not
        // support that, creation fails and is reported below.
        context_ = eglCreateContext(display_, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                    contextAttributes);
        if (context_ == EGL_NO_CONTEXT)
            return Fail(error, "EGL gives no OpenGL 3.3 core context");
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
            return Fail(error, "the EGL context cannot be made current");
        return true;
    }

    bool HasWindow() const override { return false; }
    // With no window to measure, the drawable counts as exactly the back buffer's size, so no
    // scaling arises.
    void DrawableSize(int& width, int& height) const override
    {
        width = kBackBufferWidth;
        height = kBackBufferHeight;
    }
    // There is nothing to present to, so a swap neither shows a frame nor waits.
    void SwapBuffers() override {}
    bool HasVSync() const override { return true; }

private:
    // Always returns false, so that Open can report and leave in one statement. The caller may
    // pass a null error.
    static bool Fail(std::string* error, const char* why)
    {
        if (error)
            *error = why;
        return false;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

} // namespace

// When Open succeeds, the context is current on the calling thread, which the GL device needs for
// its own calls. Ownership of the surface passes to that device; on failure the surface is
// destroyed here.
std::unique_ptr<Device> CreateHeadlessDevice(std::string* error)
{
    auto surface = std::make_unique<EglSurface>();
    if (!surface->Open(error))
        return nullptr;
    return CreateGlDevice(std::move(surface), error);
}

} // namespace platform::gfx
