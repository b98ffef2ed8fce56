// The one 2D graphics service: the device, frames, pictures by identifier, fonts, cursors, timing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dictionary.h"
#include "framework/graphic/Geometry.h"
#include "framework/graphic/PictureCoverage.h"

namespace platform::gfx {
class Device;
class Texture;
class Window;
} // namespace platform::gfx

namespace graphic {

class FontInfo;
class DeviceResource;
class EngineImageRegistry;
class PostProcess;

// Game paths hold at most this many characters (the path fields of the records).
constexpr std::size_t kMaxPath = 260;

// One picture under one identifier. Callers read width and height.
struct ImageRecord
{
    std::unique_ptr<platform::gfx::Texture> texture; // null while not loaded; always null when shared
    int width = 0, height = 0;                       // of the picture file
    std::u16string path;
    int textureWidth = 0, textureHeight = 0; // of the texture, smaller when clamped
    bool mirrorX = false, mirrorY = false;
    // A mirrored copy draws with its source's texture. It never holds that texture itself, so
    // unloading or deleting the source cannot leave it pointing at a released one: it asks the
    // source at every draw, and draws from its own copy of the file once the source is deleted.
    bool shared = false;
    int source = -1;
    // Its visible texels, known while its texture is the picture texel for texel.
    PictureCoverage coverage;
    bool opaque = false; // its texture has no texel below full alpha
};

// A cursor: its picture, the hot spot inside it, and the picture's identifier once loaded.
struct CursorRecord
{
    std::string path; // in the system code page
    int hotspotX = 0, hotspotY = 0;
    int image = -1;
};

class Engine
{
public:
    // Becomes the instance, and the game objects' picture registry; a second engine throws.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance();

    // Creates the OpenGL device on the game window (full screen or a 1024 x 768 window), then
    // finishes as UseDevice does.
    void CreateDevice(platform::gfx::Window* window, bool fullScreen);
    // Takes a device made elsewhere (the headless GL device, a test's recording device): reads its
    // limits, loads the post-processing effects when asked (a game window always has them), loads
    // font 0 and restores the device objects.
    void UseDevice(std::unique_ptr<platform::gfx::Device> device, bool withPostEffects = false);
    platform::gfx::Device* GetDevice() const { return device_.get(); }

    // False while the device is lost; then nothing may be drawn this frame.
    bool BeginFrame();
    void EndFrame();
    void SetRenderStates(bool for3D);
    // Null restores the whole screen. Used as a clipping rectangle for 2D drawing.
    void SetViewport(const Rect* rect);
    bool IsDeviceLost() const { return deviceLost_; }

    // A per-frame speed at 50 frames per second turned into this frame's distance, never more
    // than five times the speed.
    float TimeStep(float speed) const;
    float FrameRate() const { return frameRate_; }
    float FrameFactor() const { return frameFactor_; }

    // Pictures. An identifier indexes the image list; deleted images leave empty slots.
    int LoadImage(std::u16string_view path, bool loadNow);
    ImageRecord* GetImage(int id);
    int MirrorImage(int id, bool mirrorX, bool mirrorY);
    void UnloadImage(int id);
    void DeleteImage(int id);
    int ImageCount() const { return static_cast<int>(images_.size()); }
    // Whether the picture's texture is loaded and fully opaque, so that it hides what lies below.
    bool IsOpaque(int id);

    void DrawImageEx(int id, const Rect& dst, const Rect& src, std::uint32_t argb);
    void DrawImageAt(int id, Point pos, int alpha);
    void DrawImageRect(int id, const Rect& dst, int alpha);
    void DrawImageRegion(int id, const Rect& dst, int srcLeft, int srcTop, int srcRight, int srcBottom,
                         int alpha);
    void DrawImageRegionAt(int id, Point pos, const Rect& src, int alpha);
    void DrawImageRegionAtColor(int id, Point pos, int srcLeft, int srcTop, int srcRight, int srcBottom,
                                std::uint32_t argb);

    // Fonts: a name ending in "font" is a bitmap font file, anything else a system face.
    int LoadFont(std::u16string_view nameOrFace, int size, int flags);
    FontInfo* GetFont(int id) const;
    int FontCount() const { return static_cast<int>(fonts_.size()); }
    void DrawText(int fontId, const char16_t* text, Point pos, std::uint32_t argb, int style);

    // Cursors from a ".cif" file of 280-byte records.
    void LoadCursors(std::u16string_view cifPath);
    void SetCursor(int index);
    int CurrentCursor() const { return currentCursor_; }
    void ShowCursor(bool show) { drawCursor_ = show; }
    void DrawCursor();
    const std::vector<std::unique_ptr<CursorRecord>>& Cursors() const { return cursors_; }

    void SetStatisticsOverlay(bool on) { statistics_ = on; }
    void SetClearColor(std::uint32_t argb) { clearColor_ = argb; }
    int MaxTextureWidth() const { return maxTextureWidth_; }
    int MaxTextureHeight() const { return maxTextureHeight_; }

    // Drawing code that sets stage-0 textures itself (the atlas fonts, the 3D engine) calls this
    // so that the next picture sets its texture again.
    void ForgetCurrentTexture() { currentTexture_ = nullptr; }

    // The post-processing chain, loaded with the device; null on a device made without it. Its
    // render targets go and come back with the device.
    PostProcess* Post() const { return post_.get(); }
    // The 3D picture of a frame is drawn between these two, inside the frame that BeginFrame
    // opened: with the chain on (and shaders), it goes into the scene textures, the chain runs
    // over it and the result covers the back buffer; then the interface is drawn on top. With the
    // chain off, or without a chain, both do nothing and the picture is drawn directly.
    void BeginPostCapture();
    void EndPostCapture();
    // The chain's switch (the post-processing setting, "POSTFILTER ON" / "POSTFILTER OFF").
    void SetPostChainOn(bool on);
    bool PostChainOn() const;

    // Writes the back buffer as a PNG; false on failure.
    bool SaveScreenshot(const std::string& path);
    long FramesPresented() const { return framesPresented_; }

private:
    friend class DeviceResource;

    void FinishDeviceCreation();
    void ReleaseDeviceObjects();
    void RestoreDeviceObjects();
    void CreateTextureFor(ImageRecord& image);
    // The record whose texture this image draws with, its texture made if needed; null for none.
    ImageRecord* TextureOwner(int id);
    void DrawStatistics();
    void UpdateFrameFactor();
    void TakeRequestedScreenshot();
    // Narrows a texel-for-texel draw to the picture's visible part where the device says that
    // transparent texels draw nothing (the picture is the same, with fewer pixels to fill); false
    // when nothing is left to draw.
    bool TrimToCoverage(const ImageRecord& owner, Rect& dst, Rect& src) const;

    float frameRate_ = 0.0f;
    platform::gfx::Window* window_ = nullptr;
    bool deviceLost_ = true;
    int currentCursor_ = -1;
    bool drawCursor_ = false;
    std::unique_ptr<platform::gfx::Device> device_;
    std::unique_ptr<PostProcess> post_;
    std::unique_ptr<EngineImageRegistry> objectPictures_;
    platform::gfx::Texture* currentTexture_ = nullptr;
    std::vector<std::unique_ptr<ImageRecord>> images_;
    std::vector<std::unique_ptr<FontInfo>> fonts_;
    std::vector<DeviceResource*> resources_;
    std::vector<std::unique_ptr<CursorRecord>> cursors_;
    ZelUtil::Dictionary<int> imageNames_;
    bool statistics_ = false;
    std::uint32_t clearColor_ = 0xFF000000;
    int maxTextureWidth_ = 2048;
    int maxTextureHeight_ = 2048;

    // Released device objects wait for one restore, however many resets it takes.
    bool objectsReleased_ = false;

    // Frame rate over periods of more than a second.
    int framesCounted_ = 0;
    long framesPresented_ = 0;
    double lastRateTime_ = 0.0;

    // The frame factor: 1.0 at 50 frames per second.
    float rate_ = 50.0f;
    std::int64_t counterFrequency_ = 0;
    std::int64_t lastCounter_ = 0;
    float frameFactor_ = 1.0f;
};

} // namespace graphic
