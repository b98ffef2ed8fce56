// graphic::Engine: device life, frames, pictures, drawing, cursors and frame timing.
#include "framework/graphic/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/Exception.h"
#include "core/Timer.h"
#include "framework/graphic/DeviceResource.h"
#include "framework/graphic/EngineImageRegistry.h"
#include "framework/graphic/Font.h"
#include "framework/graphic/PostProcess.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Input.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/Window.h"

namespace graphic {

namespace gfx = platform::gfx;

namespace {

constexpr char16_t kSourceClass[] = u"graphic::Engine";
// One record of the cursor file: a path field of 260 bytes, then the two hotspot numbers at
// offsets 260 and 264. LoadCursors does not read the bytes after them.
constexpr std::size_t kCursorRecordSize = 280;
constexpr std::size_t kCursorPathSize = 260;

// Set by the constructor and cleared at the end of the destructor. DeviceResource objects find the
// engine through it, so it must stay valid while the engine's own members are being released.
Engine* instance = nullptr;

// Reads the lowest byte first, whatever the machine's byte order: 2C 01 00 00 gives 300 and FF FF
// FF FF gives -1. The bytes are widened to unsigned before the shift, so a high top byte does not
// overflow a signed int.
std::int32_t ReadInt32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                     std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}

// Sums and differences of coordinates are made in 64 bits and pass through here, so that an
// extreme rectangle saturates instead of wrapping round.
int ClampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

[[noreturn]] void ThrowUnreadablePicture(std::u16string_view path)
{
    KORV_THROW(u"Cannot load image from file. Access denied or file does not exist.", kSourceClass,
               FormatParams("Filename: \"%s\"", platform::Utf16ToUtf8(path).c_str()));
}

// Compares the last four characters only, folding just A to Z: "normal_eng.FONT" and a bare "font"
// both match, while "Arial" does not. LoadFont picks the kind of font by this.
bool EndsWithFontNoCase(std::u16string_view name)
{
    if (name.size() < 4)
        return false;
    const std::u16string_view tail = name.substr(name.size() - 4);
    const char16_t* word = u"font";
    for (int i = 0; i < 4; ++i) {
        char16_t c = tail[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != word[i])
            return false;
    }
    return true;
}

} // namespace

Engine::Engine()
{
    // Thrown before anything is changed, so the first engine stays installed; the destructor does
    // not run for an object whose constructor threw.
    if (instance)
        KORV_THROW(u"graphic::Engine class is singleton and instantiating of second instance is prohibited",
                   kSourceClass, std::nullopt);
    instance = this;
    objectPictures_ = std::make_unique<EngineImageRegistry>(*this);
    ImageRegistry::Install(objectPictures_.get());
    images_.reserve(528);
    std::int64_t count = 0;
    // The starting count gives the first UpdateFrameFactor an earlier moment to measure from.
    if (platform::HighResCounter(count, counterFrequency_))
        lastCounter_ = count;
    lastRateTime_ = AppTimer(AppTimerCommand::AbsoluteTime);
}

Engine::~Engine()
{
    // Every texture goes before the device that made it.
    currentTexture_ = nullptr;
    post_.reset();
    images_.clear();
    fonts_.clear();
    cursors_.clear();
    device_.reset();
    // The registry is uninstalled only if it is still this engine's own, so one that was installed
    // later stays in place.
    if (ImageRegistry::Installed() == objectPictures_.get())
        ImageRegistry::Install(nullptr);
    if (instance == this)
        instance = nullptr;
}

Engine* Engine::Instance()
{
    return instance;
}

void Engine::CreateDevice(gfx::Window* window, bool fullScreen)
{
    window_ = window;
    // Without a window no device is tried, and this starting value leads to the second of the two
    // exceptions below.
    gfx::DeviceError error = gfx::DeviceError::NoGraphics;
    std::string detail;
    std::unique_ptr<gfx::Device> device;
    if (window)
        device = gfx::CreateWindowDevice(*window, fullScreen, &error, &detail);
    if (!device && error == gfx::DeviceError::NoFormat)
        KORV_THROW(u"Cannot initialize the D3D Device. Korvane only supports 32- or 16-bitdepth.",
                   kSourceClass, FormatParams("%s", detail.c_str()));
    if (!device)
        KORV_THROW(u"DirectX 9.0 is not installed. Application requies DirectX 9.0 to run correctly",
                   kSourceClass, FormatParams("%s", detail.c_str()));
    UseDevice(std::move(device), true);
}

// Takes over a device made by CreateDevice or elsewhere; it must not be null, since its limits are
// read at once. The limits come before any picture is loaded, because CreateTextureFor passes them
// to the picture loader.
void Engine::UseDevice(std::unique_ptr<gfx::Device> device, bool withPostEffects)
{
    device_ = std::move(device);
    const gfx::Caps caps = device_->GetCaps();
    maxTextureWidth_ = caps.maxTextureWidth;
    maxTextureHeight_ = caps.maxTextureHeight;
    // The chain's render targets are one of the device objects that a reset releases and restores.
    if (withPostEffects)
        post_ = std::make_unique<PostProcess>(*this);
    deviceLost_ = false;
    // On an engine with no fonts yet this one gets number 0, the font that DrawStatistics writes
    // with.
    LoadFont(u"Font\\normal_eng.font", 10, 1);
    // The first creation takes the same path as a reset: every font and registered resource gets
    // OnResetDevice once, including those registered before there was a device.
    RestoreDeviceObjects();
}

void Engine::BeginPostCapture()
{
    if (post_ && !deviceLost_)
        post_->BeginPostCapture();
}

void Engine::EndPostCapture()
{
    if (post_)
        post_->EndPostCapture();
}

void Engine::SetPostChainOn(bool on)
{
    if (post_)
        post_->chainOn = on;
}

bool Engine::PostChainOn() const
{
    return post_ && post_->chainOn;
}

// Runs once per loss: while the device waits for its reset, BeginFrame may come here every frame,
// and the flag keeps OnLostDevice from being called again until RestoreDeviceObjects has run.
void Engine::ReleaseDeviceObjects()
{
    if (objectsReleased_)
        return;
    objectsReleased_ = true;
    for (const auto& font : fonts_)
        font->OnLostDevice();
    // The loop walks a copy, because a callback that registers another resource would change
    // resources_ and invalidate the iterators. A newcomer is not called in this pass.
    const std::vector<DeviceResource*> resources = resources_;
    for (DeviceResource* resource : resources)
        resource->OnLostDevice();
}

// Goes in the same order as the release: fonts first, then the resources by registration. The flag
// is lowered first, so that a later loss releases them again.
void Engine::RestoreDeviceObjects()
{
    objectsReleased_ = false;
    for (const auto& font : fonts_)
        font->OnResetDevice();
    const std::vector<DeviceResource*> resources = resources_;
    for (DeviceResource* resource : resources)
        resource->OnResetDevice();
}

// Opens a frame and brings a lost device back when it can. On false no scene was begun and the
// frame's drawing should be skipped; on true EndFrame must follow, since it ends the scene and
// presents it.
bool Engine::BeginFrame()
{
    if (!device_)
        return false;
    switch (device_->TestCooperativeLevel()) {
    case gfx::DeviceStatus::Lost:
        // The flag makes the drawing calls and EndFrame return early until a later BeginFrame
        // finds the device usable.
        deviceLost_ = true;
        return false;
    case gfx::DeviceStatus::NotReset:
    case gfx::DeviceStatus::Failed: {
        deviceLost_ = true;
        // Direct3D 9 refuses a reset while objects in its default memory pool still exist, so
        // everything is let go before Reset and made again only after it succeeds.
        ReleaseDeviceObjects();
        const gfx::DeviceStatus status = device_->Reset();
        // Lost again during the reset: the objects stay released and the next frame tries once
        // more. A failure of any other kind throws.
        if (status == gfx::DeviceStatus::Lost)
            return false;
        if (status != gfx::DeviceStatus::Ok)
            KORV_THROW(u"D3D Device cannot be reset. See parameters for detail.", kSourceClass,
                       FormatParams("Back Buffer Width: %d<br>Format: %d<br>Windowed: %d<br>Stencil "
                                    "Format: %d<br>Buffer Count: %d<br> HWND: %d",
                                    gfx::kBackBufferWidth, 21, 0, 75, 1, window_ ? 1 : 0));
        deviceLost_ = false;
        RestoreDeviceObjects();
        break;
    }
    case gfx::DeviceStatus::Ok:
        deviceLost_ = false;
        break;
    }
    device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, clearColor_, 0.0f, 0);
    device_->BeginScene();
    SetRenderStates(false);
    // Forgets the texture of the last frame, so that the first picture binds its own again.
    currentTexture_ = nullptr;
    return true;
}

// Closes the frame in a fixed order: the statistics are drawn while the scene is open, a requested
// screenshot is taken before Present, and the frame factor is measured last, so that it includes
// the time spent in Present.
void Engine::EndFrame()
{
    if (deviceLost_ || !device_)
        return;
    ++framesCounted_;
    const double now = AppTimer(AppTimerCommand::AbsoluteTime);
    // The rate is an average over a little more than a second: 61 frames in 1.02 seconds give
    // about 59.8. Until the second has passed the old figure stays on show.
    if (now - lastRateTime_ > 1.0) {
        frameRate_ = static_cast<float>(framesCounted_ / (now - lastRateTime_));
        framesCounted_ = 0;
        lastRateTime_ = now;
    }
    if (statistics_)
        DrawStatistics();
    // Counted before the screenshot check, so the first frame has number 1.
    ++framesPresented_;
    TakeRequestedScreenshot();
    device_->EndScene();
    // A failed Present only marks the device as lost; the next BeginFrame asks for its state and
    // recovers it.
    if (!device_->Present())
        deviceLost_ = true;
    UpdateFrameFactor();
}

// Measures the last frame in units of the nominal frame, one second divided by rate_. With rate_
// at 60 and a frequency of 1000000, a frame of 33333 counts gives about 2.0. If the counter fails,
// the old factor stays.
void Engine::UpdateFrameFactor()
{
    std::int64_t count = 0;
    std::int64_t frequency = 0;
    if (!platform::HighResCounter(count, frequency) || frequency <= 0)
        return;
    counterFrequency_ = frequency;
    frameFactor_ = static_cast<float>(static_cast<double>(count - lastCounter_) /
                                      (static_cast<double>(frequency) / rate_));
    lastCounter_ = count;
}

// Scales a speed per nominal frame to the time that really passed, but to five frames' worth at
// most, so a long stall does not make things jump. A speed of -2 with a factor of 8 gives -10
// instead of -16.
float Engine::TimeStep(float speed) const
{
    const float magnitude = std::fabs(speed);
    const float step = std::min(magnitude * frameFactor_, 5.0f * magnitude);
    return speed < 0.0f ? -step : step;
}

void Engine::SetRenderStates(bool for3D)
{
    if (deviceLost_ || !device_)
        return;
    gfx::Device& d = *device_;
    // For 3D only the depth states change here; the other states stay as they were. The remembered
    // texture is dropped because 3D drawing may bind its own, and a picture drawn later must not
    // take the old one as still bound.
    if (for3D) {
        d.SetRenderState(gfx::RenderState::ZEnable, 1);
        d.SetRenderState(gfx::RenderState::ZWriteEnable, 1);
        currentTexture_ = nullptr;
        return;
    }
    auto value = [](auto e) { return static_cast<std::uint32_t>(e); };
    d.SetSamplerState(0, gfx::SamplerState::MagFilter, value(gfx::Filter::Linear));
    d.SetSamplerState(0, gfx::SamplerState::MinFilter, value(gfx::Filter::Linear));
    d.SetSamplerState(0, gfx::SamplerState::MipFilter, value(gfx::Filter::Point));
    d.SetRenderState(gfx::RenderState::ZEnable, 0);
    d.SetRenderState(gfx::RenderState::ZWriteEnable, 0);
    d.SetRenderState(gfx::RenderState::Lighting, 0);
    // Texture and vertex colour are multiplied in both colour and alpha, which is how the argb of
    // DrawImageEx tints and fades a picture.
    d.SetTextureStageState(0, gfx::TextureStageState::ColorOp, value(gfx::StageOp::Modulate));
    d.SetTextureStageState(0, gfx::TextureStageState::ColorArg1, value(gfx::StageArg::Texture));
    d.SetTextureStageState(0, gfx::TextureStageState::ColorArg2, value(gfx::StageArg::Diffuse));
    d.SetTextureStageState(0, gfx::TextureStageState::AlphaOp, value(gfx::StageOp::Modulate));
    d.SetTextureStageState(0, gfx::TextureStageState::AlphaArg1, value(gfx::StageArg::Texture));
    d.SetTextureStageState(0, gfx::TextureStageState::AlphaArg2, value(gfx::StageArg::Diffuse));
    d.SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(gfx::RenderState::SrcBlend, value(gfx::Blend::SrcAlpha));
    d.SetRenderState(gfx::RenderState::DestBlend, value(gfx::Blend::InvSrcAlpha));
    // With the reference 1 and GreaterEqual, pixels whose final alpha is 0 are discarded before
    // blending.
    d.SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
    d.SetRenderState(gfx::RenderState::AlphaRef, 1);
    d.SetRenderState(gfx::RenderState::AlphaFunc, value(gfx::Compare::GreaterEqual));
}

void Engine::SetViewport(const Rect* rect)
{
    if (deviceLost_ || !device_)
        return;
    // A null rectangle leaves the viewport at its default values. For a given one, width and
    // height are taken as absolute differences, so swapped edges still give a positive size
    // measured from left and top.
    gfx::Viewport viewport;
    if (rect) {
        viewport.x = rect->left;
        viewport.y = rect->top;
        viewport.width = ClampToInt(std::llabs(std::int64_t(rect->right) - rect->left));
        viewport.height = ClampToInt(std::llabs(std::int64_t(rect->bottom) - rect->top));
    }
    device_->SetViewport(viewport);
}

// ---- images

int Engine::LoadImage(std::u16string_view path, bool loadNow)
{
    // The same path gives the same number again and no second record, so users of one picture
    // share it, and DeleteImage takes it from all of them.
    if (int* known = imageNames_.Lookup(path); known && *known >= 0)
        return *known;
    auto image = std::make_unique<ImageRecord>();
    // Reads only the picture's information here, so width and height are known even if the pixels
    // are loaded much later. A file that cannot be read throws before any list is changed.
    const auto info = gfx::ReadPictureInfo(platform::ResolvePath(path));
    if (!info)
        ThrowUnreadablePicture(path);
    image->width = info->width;
    image->height = info->height;
    image->path = std::u16string(path.substr(0, kMaxPath));
    // Otherwise the texture is made by TextureOwner when the picture is first drawn.
    if (loadNow && device_)
        CreateTextureFor(*image);
    // The number is the index in images_. Deleting empties a slot without removing it, so numbers
    // already handed out keep their meaning and are not used again.
    const int id = static_cast<int>(images_.size());
    images_.push_back(std::move(image));
    // A deleted picture's name stays in the tree with -1; loading it again reuses that entry.
    if (int* forgotten = imageNames_.Lookup(path))
        *forgotten = id;
    else
        imageNames_.Insert(path, id);
    return id;
}

ImageRecord* Engine::GetImage(int id)
{
    if (id < 0 || id >= static_cast<int>(images_.size()))
        return nullptr;
    return images_[static_cast<std::size_t>(id)].get();
}

void Engine::CreateTextureFor(ImageRecord& image)
{
    if (!device_)
        return;
    // The loader gets the device's limits, so the texture can be smaller than the picture. The
    // record's width and height stay those of the file, and DrawImageEx converts between the two.
    const auto picture = gfx::LoadPicture(platform::ResolvePath(std::u16string_view(image.path)),
                                          maxTextureWidth_, maxTextureHeight_);
    if (!picture)
        ThrowUnreadablePicture(image.path);
    image.texture = device_->CreateTexture(picture->pixelWidth, picture->pixelHeight, picture->pixels);
    if (!image.texture)
        ThrowUnreadablePicture(image.path);
    image.textureWidth = image.texture->Width();
    image.textureHeight = image.texture->Height();
    // Coverage is kept in picture pixels, so it is recorded only when the loaded pixels match the
    // picture one to one. Without it TrimToCoverage leaves the rectangles alone.
    if (picture->pixelWidth == image.width && picture->pixelHeight == image.height)
        image.coverage = PictureCoverage(image.width, image.height, picture->pixels);
    image.opaque = std::all_of(picture->pixels.begin(), picture->pixels.end(),
                               [](std::uint32_t p) { return (p >> 24) == 0xFF; });
}

// Shrinks both rectangles to the part of the picture that has something to show, and returns false
// if there is none. This is allowed only for an unscaled draw inside the picture, on a device
// where transparent texels draw nothing. The caller must have checked that there is a device.
bool Engine::TrimToCoverage(const ImageRecord& owner, Rect& dst, Rect& src) const
{
    const bool texelForTexel = owner.coverage.Known() && src.left >= 0 && src.top >= 0 &&
                               src.left < src.right && src.top < src.bottom && src.right <= owner.width &&
                               src.bottom <= owner.height &&
                               std::int64_t(dst.right) - dst.left == std::int64_t(src.right) - src.left &&
                               std::int64_t(dst.bottom) - dst.top == std::int64_t(src.bottom) - src.top;
    if (!texelForTexel || !device_->TransparentTexelsDrawNothing())
        return true;
    const Rect covered = owner.coverage.Covered(src);
    if (covered.left >= covered.right || covered.top >= covered.bottom)
        return false;
    // Each edge moves by as much as in the source: if 0 to 64 is covered from 10 to 50, a target
    // of 100 to 164 becomes 110 to 150.
    dst = Rect{dst.left + (covered.left - src.left), dst.top + (covered.top - src.top),
               dst.right - (src.right - covered.right), dst.bottom - (src.bottom - covered.bottom)};
    src = covered;
    return true;
}

// Makes a new record with its own number that borrows the original's texture; the mirroring itself
// is done in DrawImageEx by swapping texture coordinates. The copy gets no entry in the name tree,
// so LoadImage does not return it.
int Engine::MirrorImage(int id, bool mirrorX, bool mirrorY)
{
    const ImageRecord* image = GetImage(id);
    if (!image)
        KORV_THROW(u"Cannot mirror an image. Image ID does not exist", kSourceClass,
                   FormatParams("Image ID: %d", id));
    auto copy = std::make_unique<ImageRecord>();
    copy->width = image->width;
    copy->height = image->height;
    copy->path = image->path;
    copy->textureWidth = image->textureWidth;
    copy->textureHeight = image->textureHeight;
    copy->mirrorX = mirrorX;
    copy->mirrorY = mirrorY;
    copy->shared = true;
    // A copy of a copy points at the first source, so TextureOwner has only one step to follow.
    copy->source = image->shared ? image->source : id;
    images_.push_back(std::move(copy));
    return static_cast<int>(images_.size()) - 1;
}

// Frees the texture but keeps the record, so the number stays valid and the next draw loads the
// picture again. A mirrored copy that shares a texture is left alone, as the texture belongs to
// its source.
void Engine::UnloadImage(int id)
{
    ImageRecord* image = GetImage(id);
    if (!image || image->shared || !image->texture)
        return;
    // A new texture could be given the freed one's address, and DrawImageEx would then skip
    // binding it.
    if (currentTexture_ == image->texture.get())
        currentTexture_ = nullptr;
    image->texture.reset();
}

void Engine::DeleteImage(int id)
{
    ImageRecord* image = GetImage(id);
    if (!image)
        return;
    if (currentTexture_ && currentTexture_ == image->texture.get())
        currentTexture_ = nullptr;
    // The name is forgotten only if it still leads to this number, so deleting a mirrored copy,
    // which has the same path, leaves the original's entry intact.
    if (int* named = imageNames_.Lookup(image->path); named && *named == id)
        *named = -1;
    images_[static_cast<std::size_t>(id)].reset();
}

// Answers from the texture's pixels as they were loaded, so a picture whose texture is not made
// yet counts as not opaque. A mirrored copy asks its source.
bool Engine::IsOpaque(int id)
{
    const ImageRecord* image = GetImage(id);
    if (!image)
        return false;
    const ImageRecord* owner = image->shared ? GetImage(image->source) : image;
    return owner && owner->texture && owner->opaque;
}

// Finds the record whose texture a picture is drawn with, and makes that texture if it is missing.
// An unreadable file therefore throws here, in the middle of drawing, and not only in LoadImage.
ImageRecord* Engine::TextureOwner(int id)
{
    ImageRecord* image = GetImage(id);
    if (!image)
        return nullptr;
    if (image->shared) {
        if (ImageRecord* source = GetImage(image->source); source && !source->shared) {
            if (!source->texture)
                CreateTextureFor(*source);
            return source;
        }
        // The source is gone: the copy now keeps a texture of its own.
        image->shared = false;
        image->source = -1;
    }
    if (!image->texture)
        CreateTextureFor(*image);
    return image;
}

// The other picture calls all end here. Sizes and mirroring come from the picture's own record,
// the texture from its owner, which differs for a mirrored copy.
void Engine::DrawImageEx(int id, const Rect& dst, const Rect& src, std::uint32_t argb)
{
    if (deviceLost_ || !device_)
        return;
    ImageRecord* image = GetImage(id);
    if (!image)
        return;
    ImageRecord* owner = TextureOwner(id);
    if (!owner || !owner->texture)
        return;
    const int texW = owner->textureWidth;
    const int texH = owner->textureHeight;
    Rect to = dst, from = src;
    // A mirrored picture is not trimmed: its covered part lies on the other side of the target,
    // and the shift in TrimToCoverage would move it wrongly.
    if (!image->mirrorX && !image->mirrorY && !TrimToCoverage(*owner, to, from))
        return;

    std::int64_t left = from.left, right = from.right, top = from.top, bottom = from.bottom;
    // Source rectangles are given in picture pixels. For a picture 4096 wide on a texture 2048
    // wide, a left edge of 1000 becomes 500. The products are 64-bit, so large coordinates do not
    // overflow.
    if (image->width > texW || image->height > texH) {
        left = left * texW / image->width;
        right = right * texW / image->width;
        top = top * texH / image->height;
        bottom = bottom * texH / image->height;
    }
    float uLeft = static_cast<float>(left) / static_cast<float>(texW);
    float uRight = static_cast<float>(right) / static_cast<float>(texW);
    float vTop = static_cast<float>(top) / static_cast<float>(texH);
    float vBottom = static_cast<float>(bottom) / static_cast<float>(texH);
    if (image->mirrorX)
        std::swap(uLeft, uRight);
    if (image->mirrorY)
        std::swap(vTop, vBottom);

    const float x0 = static_cast<float>(to.left);
    const float y0 = static_cast<float>(to.top);
    // A target with swapped edges is drawn from left and top with a positive size; it does not
    // flip the picture.
    const float x1 = static_cast<float>(to.left + std::llabs(std::int64_t(to.right) - to.left));
    const float y1 = static_cast<float>(to.top + std::llabs(std::int64_t(to.bottom) - to.top));
    // Texels map onto Direct3D pixel centres.
    auto vertex = [argb](float x, float y, float u, float v) {
        // Direct3D 9 puts pixel centres on whole coordinates, so the quad moves by half a pixel:
        // an edge at 100 goes to 99.5, and an unscaled picture stays sharp.
        return gfx::ScreenVertex{x - 0.5f, y - 0.5f, 0.0f, 1.0f, argb, u, v};
    };
    const gfx::ScreenVertex quad[6] = {
        vertex(x0, y0, uLeft, vTop),  vertex(x1, y0, uRight, vTop),    vertex(x0, y1, uLeft, vBottom),
        vertex(x1, y0, uRight, vTop), vertex(x1, y1, uRight, vBottom), vertex(x0, y1, uLeft, vBottom),
    };
    // Pictures drawn in a row from one texture bind it once. Whatever binds another texture must
    // clear currentTexture_, as SetRenderStates(true) does.
    if (owner->texture.get() != currentTexture_) {
        device_->SetTexture(0, owner->texture.get());
        currentTexture_ = owner->texture.get();
    }
    device_->DrawScreenPrimitive(gfx::PrimitiveType::TriangleList, 2, quad);
}

namespace {

std::uint32_t AlphaColour(int alpha)
{
    // White leaves the picture's colours unchanged, so only the fading remains: 128 gives
    // 0x80FFFFFF. Only the low byte counts, so 256 is fully transparent, like 0.
    return std::uint32_t(alpha & 0xFF) << 24 | 0xFFFFFF;
}

int Truncate(float v)
{
    // Converting a float outside the range of int is undefined in C++. The test is written as a
    // negation so that NaN, which fails every comparison, is caught too. Within the range the
    // fraction is dropped: 10.9 gives 10.
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int>(v);
}

// Truncates the position first and then adds the size, so the target is exactly as large as the
// source and TrimToCoverage can treat the draw as unscaled.
Rect At(Point pos, int width, int height)
{
    const int x = Truncate(pos.x);
    const int y = Truncate(pos.y);
    return Rect{x, y, ClampToInt(std::int64_t(x) + std::abs(width)),
                ClampToInt(std::int64_t(y) + std::abs(height))};
}

} // namespace

void Engine::DrawImageAt(int id, Point pos, int alpha)
{
    const ImageRecord* image = GetImage(id);
    if (!image)
        return;
    DrawImageEx(id, At(pos, image->width, image->height), Rect{0, 0, image->width, image->height},
                AlphaColour(alpha));
}

void Engine::DrawImageRect(int id, const Rect& dst, int alpha)
{
    const ImageRecord* image = GetImage(id);
    if (!image)
        return;
    DrawImageEx(id, dst, Rect{0, 0, image->width, image->height}, AlphaColour(alpha));
}

void Engine::DrawImageRegion(int id, const Rect& dst, int srcLeft, int srcTop, int srcRight, int srcBottom,
                             int alpha)
{
    DrawImageEx(id, dst, Rect{srcLeft, srcTop, srcRight, srcBottom}, AlphaColour(alpha));
}

void Engine::DrawImageRegionAt(int id, Point pos, const Rect& src, int alpha)
{
    DrawImageRegionAtColor(id, pos, src.left, src.top, src.right, src.bottom, AlphaColour(alpha));
}

void Engine::DrawImageRegionAtColor(int id, Point pos, int srcLeft, int srcTop, int srcRight, int srcBottom,
                                    std::uint32_t argb)
{
    const int width = ClampToInt(std::int64_t(srcRight) - srcLeft);
    const int height = ClampToInt(std::int64_t(srcBottom) - srcTop);
    DrawImageEx(id, At(pos, width, height), Rect{srcLeft, srcTop, srcRight, srcBottom}, argb);
}

// ---- fonts

int Engine::LoadFont(std::u16string_view nameOrFace, int size, int flags)
{
    // A name ending in "font" is a font file and gets a FontGraphInfo; other names go to FontInfo.
    // The number returned is the place in fonts_, so the order of loading decides the numbers that
    // DrawText takes.
    std::unique_ptr<FontInfo> font;
    if (EndsWithFontNoCase(nameOrFace))
        font = std::make_unique<FontGraphInfo>();
    else
        font = std::make_unique<FontInfo>();
    font->Load(device_.get(), nameOrFace, size, flags);
    fonts_.push_back(std::move(font));
    return static_cast<int>(fonts_.size()) - 1;
}

FontInfo* Engine::GetFont(int id) const
{
    if (id < 0 || id >= static_cast<int>(fonts_.size()))
        return nullptr;
    return fonts_[static_cast<std::size_t>(id)].get();
}

void Engine::DrawText(int fontId, const char16_t* text, Point pos, std::uint32_t argb, int style)
{
    if (deviceLost_ || !text)
        return;
    if (FontInfo* font = GetFont(fontId))
        font->Draw(text, pos, argb, style);
}

// ---- cursors

void Engine::LoadCursors(std::u16string_view cifPath)
{
    const auto bytes = platform::ReadWholeFile(platform::ResolvePath(cifPath));
    if (!bytes)
        KORV_THROW(u"Curor info CIF file does not exist.", kSourceClass,
                   FormatParams("CIF Filename: \"%s\"", platform::Utf16ToUtf8(cifPath).c_str()));
    // A short record at the end is dropped.
    const std::size_t records = bytes->size() / kCursorRecordSize;
    for (std::size_t r = 0; r < records; ++r) {
        const std::uint8_t* record = bytes->data() + r * kCursorRecordSize;
        const void* end = std::memchr(record, 0, kCursorPathSize);
        // A path that fills its whole field has no closing zero and is taken at its full length.
        const std::size_t length =
            end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - record) : kCursorPathSize;
        auto cursor = std::make_unique<CursorRecord>();
        cursor->path.assign(reinterpret_cast<const char*>(record), length);
        cursor->hotspotX = ReadInt32(record + 260);
        cursor->hotspotY = ReadInt32(record + 264);
        // Loaded with its texture at once. Cursors that name the same file share one picture but
        // keep their own hotspots.
        cursor->image = LoadImage(platform::CodePageToUtf16(cursor->path), true);
        cursors_.push_back(std::move(cursor));
    }
    currentCursor_ = 0;
    // Reached only when every cursor has loaded, since an unreadable picture throws before it; the
    // system's pointer then stays as it was.
    gfx::ShowSystemCursor(false);
}

void Engine::SetCursor(int index)
{
    // A number past the end falls back to the first cursor. A negative one is kept, and DrawCursor
    // then draws nothing.
    currentCursor_ = index < static_cast<int>(cursors_.size()) ? index : 0;
}

void Engine::DrawCursor()
{
    if (!drawCursor_ || currentCursor_ < 0 || currentCursor_ >= static_cast<int>(cursors_.size()))
        return;
    const CursorRecord& cursor = *cursors_[static_cast<std::size_t>(currentCursor_)];
    const gfx::MousePosition mouse = gfx::CursorPosition();
    DrawImageAt(
        cursor.image,
        Point{static_cast<float>(mouse.x - cursor.hotspotX), static_cast<float>(mouse.y - cursor.hotspotY)},
        255);
}

// ---- statistics and screenshots

void Engine::DrawStatistics()
{
    int cached = 0;
    // Deleted pictures leave null slots, and mirrored copies that share a texture hold none
    // themselves, so each texture counts once.
    for (const auto& image : images_)
        if (image && image->texture)
            ++cached;
    const std::uint64_t memory = device_->AvailableTextureMemory() >> 20;
    const struct
    {
        std::u16string text;
        float y;
    } lines[] = {
        {platform::FormatWide("Framerate: %3.2f fps", static_cast<double>(frameRate_)), 10.0f},
        {platform::FormatWide("Cached Textures:    %d", cached), 30.0f},
        {platform::FormatWide("Availiable Memory:  %dMb", static_cast<int>(memory)), 42.0f},
        {platform::FormatWide("Max Texture Width: %d", maxTextureWidth_), 54.0f},
        {platform::FormatWide("Max Texture Height: %d", maxTextureHeight_), 66.0f},
    };
    for (const auto& line : lines)
        DrawText(0, line.text.c_str(), Point{10.0f, line.y}, 0xFF000000, 0);
}

// Whole-program checks name a file and a frame (KORV_SCREENSHOT, KORV_SCREENSHOT_FRAME, default 1):
// that frame's back buffer is written before it is presented, so no timing can race it.
void Engine::TakeRequestedScreenshot()
{
    // The environment is read on the first call only, so later changes to it have no effect.
    static const char* const file = std::getenv("KORV_SCREENSHOT");
    if (!file || !*file)
        return;
    static const long frame = [] {
        const char* text = std::getenv("KORV_SCREENSHOT_FRAME");
        const long n = text ? std::strtol(text, nullptr, 10) : 1;
        // A text that is not a number reads as 0 and so means frame 1, like a negative one.
        return n > 0 ? n : 1;
    }();
    if (framesPresented_ == frame)
        SaveScreenshot(file);
}

bool Engine::SaveScreenshot(const std::string& path)
{
    if (!device_)
        return false;
    const std::vector<std::uint32_t> pixels = device_->ReadBackBuffer();
    return gfx::WritePng(path, gfx::kBackBufferWidth, gfx::kBackBufferHeight, pixels);
}

// ---- device resources

DeviceResource::DeviceResource()
{
    // An object made while there is no engine is not registered, and an engine made later does not
    // call it.
    if (Engine* engine = Engine::Instance())
        engine->resources_.push_back(this);
}

DeviceResource::~DeviceResource()
{
    // After the engine is gone there is no list to leave, so a resource may outlive it.
    if (Engine* engine = Engine::Instance())
        std::erase(engine->resources_, this);
}

} // namespace graphic
