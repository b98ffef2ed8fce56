// The 2D engine on the recording device: quads, textures, mirroring, loss and reset, timing, cursors.
#include <gtest/gtest.h>

#include <string>

#include "GraphicTestData.h"
#include "core/Exception.h"
#include "framework/graphic/DeviceResource.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/gfx/Input.h"
#include "world/Citizen.h"
#include "world/ImageRegistry.h"

namespace {

using platform::gfx::RecordedCall;
using Kind = platform::gfx::RecordedCall::Kind;
using graphic::ImageRecord;
using testdata::EngineFixture;

// Turns UTF-16 strings into UTF-8 so that comparisons use plain literals and a failed one prints
// readable text.
std::string Text(const std::u16string& s)
{
    return platform::Utf16ToUtf8(s);
}

class EngineTest : public EngineFixture
{
protected:
    // Writes a one-colour picture into the menu folder under the data root, then loads it by its
    // backslash name, the form in which the engine keeps and compares paths. A test can load the
    // same name again to reach the same record.
    int Picture(const std::string& name, int width, int height, std::uint32_t argb = 0xFFFFFFFF)
    {
        testdata::WritePicture(root / "menu" / name, width, height, argb);
        return engine->LoadImage(platform::Utf8ToUtf16("menu\\" + name), false);
    }
};

// The fraction of the position is dropped, not rounded: 10.7 becomes 10, and the left edge lands
// at 10 - 0.5 = 9.5. Rounding would give 10.5.
TEST_F(EngineTest, QuadOfPictureAtFractionalPositionCoversDirect3DPixels)
{
    const int id = Picture("quad.png", 64, 32);
    ASSERT_TRUE(engine->BeginFrame());
    engine->DrawImageAt(id, Point{10.7f, 20.2f}, 128);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // (x, y, u, v): x 10..74 and y 20..52 before the half-pixel shift.
    const float expected[6][4] = {{9.5f, 19.5f, 0, 0},  {73.5f, 19.5f, 1, 0}, {9.5f, 51.5f, 0, 1},
                                  {73.5f, 19.5f, 1, 0}, {73.5f, 51.5f, 1, 1}, {9.5f, 51.5f, 0, 1}};
    // Opacity 128 is 0x80 in the top byte of a white vertex colour. The six vertices are two
    // triangles, so index 0 is the top left corner, 1 the top right and 4 the bottom right; later
    // tests pick corners by these indices.
    testdata::ExpectQuad(*draws[0], expected, 0x80FFFFFFu);
}

TEST_F(EngineTest, PictureLoadedTwiceHasOneIdentifierAndOneTexture)
{
    const int first = Picture("twice.png", 8, 8);
    // The second load passes a different flag and still gets the first identifier, so the path
    // alone decides whether a picture is already known.
    EXPECT_EQ(engine->LoadImage(u"menu\\twice.png", true), first);
    ASSERT_TRUE(engine->BeginFrame());
    engine->DrawImageAt(first, Point{0, 0}, 255);
    engine->DrawImageAt(first, Point{5, 5}, 255);
    EXPECT_EQ(device->Count(Kind::CreateTexture), 1u);
    // The stage-0 texture is set once for both draws.
    EXPECT_EQ(device->Count(Kind::SetTexture), 1u);
    // Names are compared exactly: another spelling is another picture.
    EXPECT_NE(engine->LoadImage(u"MENU\\twice.png", false), first);
}

// Game objects' pictures (citizens, items, businesses) are engine pictures while the engine lives.
TEST_F(EngineTest, GameObjectPicturesBecomeEngineImages)
{
    const int known = Picture("face.png", 8, 8);
    ASSERT_NE(ImageRegistry::Installed(), nullptr);
    // The object holds just a path. Get() resolves it through the installed registry and has to
    // arrive at the identifier the engine already gave that path, not at a second record.
    ObjectPicture picture;
    picture.path = u"menu\\face.png";
    EXPECT_EQ(picture.Get(), known);
    EXPECT_EQ(ImageRegistry::Installed()->ImagePath(known), u"menu\\face.png");
    // An identifier nobody was given yields an empty path, while a path that cannot be loaded
    // makes Get() throw.
    EXPECT_EQ(ImageRegistry::Installed()->ImagePath(999), u"");
    ObjectPicture missing;
    missing.path = u"menu\\nosuch.png";
    EXPECT_THROW(missing.Get(), Exception);
    engine.reset();
    EXPECT_EQ(ImageRegistry::Installed(), nullptr) << "no registry outlives its engine";
}

TEST_F(EngineTest, MirroredCopySharesTextureAndFlipsCoordinates)
{
    const int source = Picture("mirror.png", 16, 8);
    // The flags are horizontal, then vertical. The mirrored quad keeps its corners and swaps its
    // texture coordinates: u runs from 1 to 0 across the top edge while v still starts at 0.
    const int copy = engine->MirrorImage(source, true, false);
    ASSERT_TRUE(engine->BeginFrame());
    engine->DrawImageAt(source, Point{0, 0}, 255);
    engine->DrawImageAt(copy, Point{0, 0}, 255);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1]->vertices[0].u, 1.0f);
    EXPECT_EQ(draws[1]->vertices[1].u, 0.0f);
    EXPECT_EQ(draws[1]->vertices[0].v, 0.0f);
    EXPECT_EQ(device->Count(Kind::CreateTexture), 1u);
    EXPECT_TRUE(engine->GetImage(copy)->shared);

    // Unloading the copy does nothing; unloading the source does not leave the copy dangling.
    engine->UnloadImage(copy);
    EXPECT_NE(engine->GetImage(source)->texture, nullptr);
    engine->UnloadImage(source);
    // Drawing the copy after its source was unloaded makes the texture again, and the source
    // record holds it once more. The count rises from 1 to 2, and both pictures share the new
    // texture.
    engine->DrawImageAt(copy, Point{0, 0}, 255);
    EXPECT_EQ(device->Count(Kind::CreateTexture), 2u);
    EXPECT_NE(engine->GetImage(source)->texture, nullptr);

    // With the source deleted, the copy draws from a texture of its own.
    engine->DeleteImage(source);
    // Deleting the source leaves nothing to share, so this draw makes the third texture and clears
    // the shared flag. The u check below shows that the mirroring survives the change of owner.
    engine->DrawImageAt(copy, Point{0, 0}, 255);
    EXPECT_EQ(device->Count(Kind::CreateTexture), 3u);
    EXPECT_FALSE(engine->GetImage(copy)->shared);
    EXPECT_EQ(Draws().back()->vertices[0].u, 1.0f);
}

// Identifiers are slots that are not handed out again. Code still holding the identifier of a
// deleted picture therefore draws nothing, instead of drawing whatever was loaded later.
TEST_F(EngineTest, DeletedPictureSlotStaysEmptyAndPathLoadsAgain)
{
    const int id = Picture("gone.png", 4, 4);
    const int mirror = engine->MirrorImage(id, false, true);
    engine->DeleteImage(mirror); // a copy's path is its source's: the source stays known
    EXPECT_EQ(engine->LoadImage(u"menu\\gone.png", false), id);
    engine->DeleteImage(id);
    EXPECT_EQ(engine->GetImage(id), nullptr);
    ASSERT_TRUE(engine->BeginFrame());
    // A deleted identifier and a negative one are both ignored without an exception, so callers
    // may draw with an identifier that no longer names a picture.
    engine->DrawImageAt(id, Point{0, 0}, 255);
    engine->DrawImageAt(-1, Point{0, 0}, 255);
    EXPECT_TRUE(Draws().empty());
    const int again = engine->LoadImage(u"menu\\gone.png", false);
    // The reloaded path gets an identifier beyond that of the mirror, the last one given out,
    // though two slots have been emptied by now.
    EXPECT_GT(again, mirror);
}

class SmallTextureEngineTest : public EngineTest
{
protected:
    // Limits textures to 2048 by 2048, so that a picture 3000 wide cannot be held at full size.
    void ConfigureDevice(platform::gfx::RecordingDevice& d) override { d.caps = {2048, 2048}; }
};

TEST_F(SmallTextureEngineTest, PictureWiderThanDeviceIsClampedAndDrawnWhole)
{
    const int id = Picture("wide.png", 3000, 100);
    ASSERT_TRUE(engine->BeginFrame());
    // After the target rectangle come the left, top, right and bottom edges of the source in
    // picture pixels. Callers keep using the size of the file, 3000 by 100, whatever size the
    // texture has.
    engine->DrawImageRegion(id, Rect{0, 0, 3000, 100}, 0, 0, 3000, 100, 255);
    const auto created = device->CallsOf(Kind::CreateTexture);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->width, 2048);
    EXPECT_EQ(created[0]->height, 100);
    const ImageRecord& image = *engine->GetImage(id);
    // The record keeps both sizes: width is that of the picture, textureWidth that of the device
    // texture. Just the axis over the limit shrinks, so the height stays 100.
    EXPECT_EQ(image.width, 3000);
    EXPECT_EQ(image.textureWidth, 2048);
    const auto& v = Draws().at(0)->vertices;
    EXPECT_FLOAT_EQ(v[1].u, 1.0f);
    EXPECT_FLOAT_EQ(v[4].v, 1.0f);
    EXPECT_FLOAT_EQ(v[1].x, 2999.5f);
    // Half the picture is half the texture.
    engine->DrawImageRegion(id, Rect{0, 0, 10, 10}, 1500, 0, 3000, 100, 255);
    // Source edge 1500 is scaled to 1500 * 2048 / 3000 = 1024 texels, which gives u = 0.5.
    // Dividing 1500 by the texture width directly would give about 0.73 and show the wrong part.
    EXPECT_FLOAT_EQ(Draws().back()->vertices[0].u, 1024.0f / 2048.0f);
}

TEST_F(EngineTest, BadPicturesAndIdentifiersAreReported)
{
    // This file exists but holds no picture. It has to give the same error as a missing file,
    // which is why both cases share one set of expectations.
    testdata::WriteBytes(root / "menu" / "junk.pic", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    struct Case
    {
        const char16_t* path;
    } cases[] = {{u"menu\\missing.pic"}, {u"menu\\junk.pic"}};
    for (const Case& c : cases) {
        try {
            engine->LoadImage(c.path, true);
            // Reached when nothing was thrown; without this line a silent success would pass the
            // test.
            ADD_FAILURE() << Text(c.path);
        } catch (const Exception& e) {
            EXPECT_EQ(Text(e.Description()),
                      "Cannot load image from file. Access denied or file does not exist.");
            EXPECT_EQ(Text(*e.Parameters()), "Filename: \"" + Text(c.path) + "\"");
            EXPECT_EQ(Text(e.SourceClass()), "graphic::Engine");
        }
    }
    try {
        // No picture has been loaded in this test, so 77 names no record. Unlike drawing, which
        // ignores an unknown identifier, mirroring one throws, since there is no source to copy.
        engine->MirrorImage(77, true, false);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(Text(e.Description()), "Cannot mirror an image. Image ID does not exist");
        EXPECT_EQ(Text(*e.Parameters()), "Image ID: 77");
    }
}

TEST_F(EngineTest, SecondEngineIsRefused)
{
    try {
        // The fixture already owns an engine, so this constructor has to throw.
        graphic::Engine second;
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(Text(e.Description()),
                  "graphic::Engine class is singleton and instantiating of second instance is prohibited");
    }
    // The refused constructor must leave the instance pointer alone; otherwise the rest of the
    // program would lose the engine that is still running.
    EXPECT_EQ(graphic::Engine::Instance(), engine.get());
}

TEST_F(EngineTest, FrameClearsAndSetsTheTwoDimensionalStates)
{
    using platform::gfx::RenderState;
    ASSERT_TRUE(engine->BeginFrame());
    const auto clears = device->CallsOf(Kind::Clear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0]->value, 7u);
    EXPECT_EQ(clears[0]->colour, 0xFF000000u);
    // With a reference of 1 and a greater-or-equal test, a pixel of alpha 0 is dropped and one of
    // alpha 1 or more goes on to blending.
    EXPECT_EQ(device->RenderStateValue(RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(device->RenderStateValue(RenderState::AlphaRef), 1u);
    EXPECT_EQ(device->RenderStateValue(RenderState::AlphaFunc),
              static_cast<std::uint32_t>(platform::gfx::Compare::GreaterEqual));
    EXPECT_EQ(device->RenderStateValue(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device->RenderStateValue(RenderState::ZEnable), 0u);
    // Passing true turns depth testing and depth writing on in the middle of a frame, where
    // BeginFrame() had left testing off for 2D drawing.
    engine->SetRenderStates(true);
    EXPECT_EQ(device->RenderStateValue(RenderState::ZEnable), 1u);
    EXPECT_EQ(device->RenderStateValue(RenderState::ZWriteEnable), 1u);
    engine->EndFrame();
    EXPECT_EQ(device->Count(Kind::Present), 1u);
}

TEST_F(EngineTest, ViewportIsTheRectangleOrTheWholeScreen)
{
    ASSERT_TRUE(engine->BeginFrame());
    // The width is |40 - 100| = 60 and the height |90 - 50| = 40. The origin stays at the left
    // value, so the viewport spans x 100 to 160, not 40 to 100.
    const Rect clip{100, 50, 40, 90}; // reversed edges give absolute extents
    engine->SetViewport(&clip);
    engine->SetViewport(nullptr);
    const auto calls = device->CallsOf(Kind::SetViewport);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]->viewport, (platform::gfx::Viewport{100, 50, 60, 40, 0.0f, 1.0f}));
    EXPECT_EQ(calls[1]->viewport, (platform::gfx::Viewport{0, 0, 1024, 768, 0.0f, 1.0f}));
}

// Records device callbacks. The test never registers it: constructing the base class does that,
// and destroying it takes it off the list again.
struct LoggingResource : graphic::DeviceResource
{
    LoggingResource(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void OnLostDevice() override { log.push_back(name + " lost"); }
    void OnResetDevice() override { log.push_back(name + " reset"); }
    std::string name;
    // Shared by several resources, so that one list shows the order of callbacks across them. The
    // vector must outlive each resource that refers to it, hence its declaration before them in
    // the test.
    std::vector<std::string>& log;
};

TEST_F(EngineTest, DeviceLossReleasesOnceAndRestoresOnceInRegistrationOrder)
{
    std::vector<std::string> log;
    LoggingResource a("a", log), b("b", log);
    {
        // Had this object stayed registered, the reset below would call into a destroyed resource,
        // or at least add its entries to the log.
        LoggingResource gone("gone", log); // unregisters itself when destroyed
    }
    const int id = Picture("kept.png", 4, 4);
    ASSERT_TRUE(engine->BeginFrame());
    engine->DrawImageAt(id, Point{0, 0}, 255);
    engine->EndFrame();

    // The device refuses two attempts and can be reset at the third. In the two frames between,
    // drawing and ending the frame must be harmless, because callers may go on without checking
    // the result of BeginFrame().
    device->SimulateDeviceLoss(2);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_FALSE(engine->BeginFrame()) << frame;
        EXPECT_TRUE(engine->IsDeviceLost());
        engine->DrawImageAt(id, Point{0, 0}, 255);
        engine->EndFrame();
    }
    // No resource is told of the loss while the device cannot be reset yet. Both callbacks come
    // within the BeginFrame() call that succeeds, so resources are not released once per failed
    // frame.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(engine->BeginFrame());
    EXPECT_FALSE(engine->IsDeviceLost());
    // All resources release before the first one restores. Direct3D 9 refuses a reset while
    // resources in default memory are still held, so the two rounds cannot be interleaved.
    EXPECT_EQ(log, (std::vector<std::string>{"a lost", "b lost", "a reset", "b reset"}));
    // Managed textures survive: the picture is not made again.
    engine->DrawImageAt(id, Point{0, 0}, 255);
    EXPECT_EQ(device->Count(Kind::CreateTexture), 1u);
    // One draw came before the loss and one after the reset; the two made while the device was
    // lost left no trace.
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(EngineTest, LossDuringFrameIsSeenAtPresentAndFailedResetThrows)
{
    ASSERT_TRUE(engine->BeginFrame());
    // Zero waiting frames and a failing reset: the loss happens after BeginFrame() has succeeded,
    // so EndFrame() is the first call that can notice it. The next BeginFrame() tries the reset at
    // once and throws.
    device->SimulateDeviceLoss(0, true);
    engine->EndFrame();
    EXPECT_TRUE(engine->IsDeviceLost());
    try {
        engine->BeginFrame();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(Text(e.Description()), "D3D Device cannot be reset. See parameters for detail.");
        EXPECT_NE(Text(*e.Parameters()).find("Back Buffer Width: 1024<br>Format: "), std::string::npos);
    }
}

// Speeds are meant for 50 frames a second and scale with the real frame time. A 40 ms frame
// doubles -2 to -4, and a 10 ms frame halves 4 to 2. A stall of 2000 ms would give a factor of
// 100, but it is held at 5, so -2 becomes -10 and objects do not leap across the screen.
TEST_F(EngineTest, TimeStepFollowsTheFrameFactorWithinFiveTimesTheSpeed)
{
    std::int64_t counter = 0;
    // The fake clock reads the local counter by reference, so the test moves time by adding to it.
    // With 1000 ticks a second, one tick is a millisecond.
    platform::SetHighResSource([&](std::int64_t& count, std::int64_t& frequency) {
        count = counter;
        frequency = 1000;
        return true;
    });
    struct Case
    {
        std::int64_t elapsed; // counter ticks of the frame, 1000 a second
        float speed;
        float expected;
    } cases[] = {
        {20, 3.0f, 3.0f},      // 50 frames a second
        {40, -2.0f, -4.0f},    // 25 frames a second
        {2000, -2.0f, -10.0f}, // a two-second stall
        {10, 4.0f, 2.0f},      // 100 frames a second
    };
    ASSERT_TRUE(engine->BeginFrame());
    engine->EndFrame(); // starts the measurement at the fake counter
    for (const Case& c : cases) {
        ASSERT_TRUE(engine->BeginFrame());
        // Time passes between the two calls, and EndFrame() takes the measurement, so TimeStep()
        // is asked after it.
        counter += c.elapsed;
        engine->EndFrame();
        EXPECT_FLOAT_EQ(engine->TimeStep(c.speed), c.expected) << c.elapsed;
    }
    // The source refers to a local variable and has to be taken out before that variable goes
    // away.
    platform::SetHighResSource({});
}

TEST_F(EngineTest, CursorFileWithThreeRecordsAndShortTail)
{
    testdata::WritePicture(root / "menu" / "arrow.png", 16, 16, 0xFFFFFFFF);
    testdata::WritePicture(root / "menu" / "hand.png", 20, 24, 0xFFFFFFFF);
    std::vector<std::uint8_t> file;
    for (const auto& record :
         {testdata::CursorRecord("menu\\arrow.png", 0, 0), testdata::CursorRecord("menu\\hand.png", 5, 2),
          testdata::CursorRecord("menu\\arrow.png", 8, 8)})
        file.insert(file.end(), record.begin(), record.end());
    file.insert(file.end(), 100, 'x'); // a short tail: dropped
    testdata::WriteBytes(root / "Cursors.cif", file);

    engine->LoadCursors(u"Cursors.cif");
    ASSERT_EQ(engine->Cursors().size(), 3u);
    // Loading selects the first cursor without a call to SetCursor().
    EXPECT_EQ(engine->CurrentCursor(), 0);
    EXPECT_EQ(engine->Cursors()[1]->hotspotX, 5);
    // Records 0 and 2 name the same file, so they share one picture and differ just in their
    // hotspots.
    EXPECT_EQ(engine->Cursors()[0]->image, engine->Cursors()[2]->image);

    struct Case
    {
        int index;
        // With three cursors, 3 is the first index past the end, and it falls back to cursor 0
        // just as 99 does. The value -1 is kept as it is and means that no cursor is drawn.
        int expected;
    } cases[] = {{2, 2}, {99, 0}, {3, 0}, {1, 1}, {-1, -1}};
    for (const Case& c : cases) {
        engine->SetCursor(c.index);
        EXPECT_EQ(engine->CurrentCursor(), c.expected) << c.index;
    }

    engine->ShowCursor(true);
    engine->SetCursor(1);
    // The picture is placed so that its hotspot lies on the pointer: 100 - 5 = 95 and 200 - 2 =
    // 198. The hand is 20 wide, so its right edge is at 115.
    platform::gfx::SetCursorPosition(100, 200);
    ASSERT_TRUE(engine->BeginFrame());
    engine->DrawCursor();
    // The second DrawCursor() must add nothing, which is why one draw is expected after two calls.
    engine->SetCursor(-1);
    engine->DrawCursor();
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0]->vertices[0].x, 95.0f - 0.5f);
    EXPECT_FLOAT_EQ(draws[0]->vertices[0].y, 198.0f - 0.5f);
    EXPECT_FLOAT_EQ(draws[0]->vertices[4].x, 115.0f - 0.5f);
}

TEST_F(EngineTest, CursorPathFillingItsFieldIsReadWithinTheRecord)
{
    // Reading has to stop at the 260 bytes of the path field, although the same letter goes on to
    // the end of the record. The length of the name in the error message shows where it stopped.
    std::vector<std::uint8_t> record(280, 'a'); // no terminator anywhere in the path field
    testdata::WriteBytes(root / "bad.cif", record);
    try {
        engine->LoadCursors(u"bad.cif");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(Text(*e.Parameters()), "Filename: \"" + std::string(260, 'a') + "\"");
    }
    try {
        engine->LoadCursors(u"none.cif");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(Text(e.Description()), "Curor info CIF file does not exist.");
        EXPECT_EQ(Text(*e.Parameters()), "CIF Filename: \"none.cif\"");
    }
}

TEST_F(EngineTest, StatisticsOverlayDrawsFiveLinesWithTheDefaultFont)
{
    engine->SetStatisticsOverlay(true);
    ASSERT_TRUE(engine->BeginFrame());
    // The test draws nothing itself, so the quads counted below all come from the overlay, which
    // is drawn before the frame ends.
    engine->EndFrame();
    EXPECT_GT(Draws().size(), 40u);
    EXPECT_EQ(Draws()[0]->vertices[0].diffuse, 0xFF000000u);
}

} // namespace
