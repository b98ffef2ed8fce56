// The 2D particle emitters on a fake clock and the recording device: emission, motion, fading.
#include <gtest/gtest.h>

#include <cstdint>

#include "GraphicTestData.h"
#include "core/Timer.h"
#include "framework/graphic/Particles2D.h"
#include "platform/Clock.h"

namespace {

using graphic::Particles2D;
using graphic::Particles2DManager;

class Particles2DTest : public testdata::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        platform::SetTickSource([this] { return now; });
        ResetRandom();
        testdata::WritePicture(root / "menu" / "smoke.png", 16, 64, 0xFFFFFFFF);
        image = engine->LoadImage(u"menu\\smoke.png", false);
    }

    void TearDown() override
    {
        platform::SetTickSource({});
        EngineFixture::TearDown();
    }

    // One frame of the application, the clock moved on by ms first.
    void Frame(std::uint32_t ms)
    {
        now += ms;
        manager.UpdateAll();
    }

    std::uint32_t now = 1000;
    int image = -1;
    Particles2DManager manager;
};

TEST_F(Particles2DTest, ManagerIsTheInstanceAndStartsEmittersOnRequest)
{
    EXPECT_EQ(Particles2DManager::Instance(), &manager);
    const int idle = manager.AddEmitter(10, 1, image, false);
    const int started = manager.AddEmitter(10, 1, image, true);
    EXPECT_EQ(idle, 0);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(manager.Get(idle)->emitting || manager.Get(idle)->visible || manager.Get(idle)->paused);
    EXPECT_TRUE(manager.Get(started)->emitting && manager.Get(started)->visible);
    EXPECT_EQ(manager.Get(2), nullptr);
    EXPECT_EQ(manager.Get(-1), nullptr);
    manager.SetPaused(5, true); // an unknown index changes nothing
    manager.StopEmitting(started, true);
    EXPECT_FALSE(manager.Get(started)->emitting);
    manager.Clear();
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(Particles2DTest, EmissionAddsAtMostBurstEveryIntervalUpToMaximum)
{
    const int id = manager.AddEmitter(150, 2, image, true);
    Particles2D* emitter = manager.Get(id);
    emitter->shortestLife = emitter->longestLife = 100.0f; // none fades during the test
    struct Case
    {
        std::uint32_t ms;
        int alive;
    };
    const Case cases[] = {
        {50, 0},  // the first interval has not passed
        {50, 2},  // 100 ms: one burst
        {99, 2},  // not yet the next
        {1, 4},   // 200 ms
        {1000, 6} // a long frame is still one burst
    };
    for (const Case& c : cases) {
        Frame(c.ms);
        EXPECT_EQ(emitter->Alive(), c.alive) << "after " << c.ms << " ms more";
    }
    for (int i = 0; i < 200; ++i)
        Frame(100);
    EXPECT_EQ(emitter->Alive(), 150);
    EXPECT_EQ(emitter->List().size(), 150u);
    EXPECT_FALSE(emitter->IsEmpty());
}

TEST_F(Particles2DTest, SpawnedParticlesLieInTheRectangleWithLivesAndFramesInRange)
{
    struct Case
    {
        int left, top, right, bottom;
        float shortest, longest;
    };
    const Case cases[] = {
        {450, 750, 500, 800, 1.0f, 1.0f},
        {10, 300, 20, 300, 0.5f, 2.0f}, // top equals bottom: every particle on that line
        {7, 8, 7, 9, 1.25f, 1.5f},      // left equals right
    };
    for (const Case& c : cases) {
        manager.DeleteAll();
        const int id = manager.AddEmitter(40, 40, image, true);
        Particles2D* emitter = manager.Get(id);
        emitter->SetFrameCount(4);
        emitter->spawnLeft = c.left;
        emitter->spawnTop = c.top;
        emitter->spawnRight = c.right;
        emitter->spawnBottom = c.bottom;
        emitter->shortestLife = c.shortest;
        emitter->longestLife = c.longest;
        emitter->paused = true; // no motion
        Frame(100);
        ASSERT_EQ(emitter->Alive(), 40);
        for (const auto& p : emitter->List()) {
            EXPECT_GE(p.x, float(c.left));
            EXPECT_LE(p.x, float(c.right == c.left ? c.left : c.right - 1));
            EXPECT_GE(p.y, float(c.top));
            EXPECT_LE(p.y, float(c.bottom == c.top ? c.top : c.bottom - 1));
            EXPECT_GE(p.life, c.shortest - 1e-4f);
            EXPECT_LE(p.life, c.longest + 1e-4f);
            EXPECT_GE(p.frame, 0);
            EXPECT_LT(p.frame, 4);
        }
    }
}

TEST_F(Particles2DTest, UpdateMovesAlongTheNormalisedDirectionPerCall)
{
    struct Case
    {
        float dx, dy, speed;
        float stepX, stepY;
    };
    const Case cases[] = {
        {0, -1, 2, 0, -2},
        {3, 4, 5, 3, 4}, // normalised first
        {0, 0, 5, 0, 0}, // no direction: no motion, no NaN
        {-10, 0, 1.5f, -1.5f, 0},
    };
    // DropFaded, for an emitter under an opaque picture, removes what Draw removes and draws nothing.
    for (const bool drawn : {true, false})
        for (const Case& c : cases) {
            manager.DeleteAll();
            Particles2D* emitter = manager.Get(manager.AddEmitter(1, 1, image, true));
            emitter->directionX = c.dx;
            emitter->directionY = c.dy;
            emitter->speed = c.speed;
            Frame(100); // spawns one particle after moving nothing
            ASSERT_EQ(emitter->Alive(), 1);
            const auto start = emitter->List().front();
            // The step is per call, whatever time passed.
            Frame(1);
            Frame(500);
            const auto& p = emitter->List().front();
            EXPECT_FLOAT_EQ(p.x, start.x + 2 * c.stepX) << c.dx << "," << c.dy;
            EXPECT_FLOAT_EQ(p.y, start.y + 2 * c.stepY) << c.dx << "," << c.dy;
            EXPECT_NEAR(p.life, start.life - 0.02f, 1e-5f);
        }
}

TEST_F(Particles2DTest, PausedEmitterFreezesParticlesButSpawnsUntilFull)
{
    Particles2D* emitter = manager.Get(manager.AddEmitter(3, 1, image, true));
    emitter->speed = 4;
    Frame(100);
    manager.SetPaused(0, true);
    const auto frozen = emitter->List().front();
    for (int i = 0; i < 10; ++i)
        Frame(100);
    EXPECT_EQ(emitter->Alive(), 3);
    EXPECT_EQ(emitter->List().front().y, frozen.y);
    EXPECT_EQ(emitter->List().front().life, frozen.life);
}

TEST_F(Particles2DTest, DrawFadesBelowThresholdAndRemovesInvisibleParticles)
{
    struct Case
    {
        float threshold, life;
        int drawnAlpha; // -1: not drawn
        bool removed;
    };
    const Case cases[] = {
        {3.0f, 1.5f, 127, false},  {0.5f, 0.9f, 255, false}, // above the threshold
        {0.5f, 0.25f, 127, false}, {0.5f, 0.001f, 0, true},  // drawn at 0, then gone
        {0.5f, -0.2f, 0, true},                              // a negative alpha counts as 0
        {0.0f, 0.3f, 255, false},                            // no fade range: full until its life is over
        {0.0f, 0.0f, -1, true}, // ... and then removed unseen, never divided by zero
        {-1.0f, -0.5f, -1, true},
    };
    // DropFaded, for an emitter under an opaque picture, removes what Draw removes and draws nothing.
    for (const bool drawn : {true, false})
        for (const Case& c : cases) {
            manager.DeleteAll();
            Particles2D* emitter = manager.Get(manager.AddEmitter(1, 1, image, true));
            emitter->SetFrameCount(4); // 16 x 16 frames
            emitter->shortestLife = emitter->longestLife = c.life + 0.01f;
            emitter->fadeThreshold = c.threshold;
            emitter->spawnLeft = emitter->spawnRight = 100;
            emitter->spawnTop = emitter->spawnBottom = 200;
            Frame(100);
            ASSERT_EQ(emitter->Alive(), 1);
            Frame(1); // ages it by 0.01 to the life of the case
            manager.StopEmitting(0, true);
            device->calls.clear();
            ASSERT_TRUE(engine->BeginFrame());
            if (drawn)
                emitter->Draw(10, 20);
            else
                emitter->DropFaded();
            const auto draws = Draws();
            if (c.drawnAlpha < 0 || !drawn) {
                EXPECT_TRUE(draws.empty()) << c.threshold << " " << c.life;
            } else {
                ASSERT_EQ(draws.size(), 1u) << c.threshold << " " << c.life;
                EXPECT_EQ(draws[0]->vertices[0].diffuse >> 24, std::uint32_t(c.drawnAlpha)) << c.life;
                // Centred on (10 + 100, 20 + 200), frame 8 pixels either side, half-pixel shift.
                EXPECT_FLOAT_EQ(draws[0]->vertices[0].x, 102.0f - 0.5f);
                EXPECT_FLOAT_EQ(draws[0]->vertices[0].y, 212.0f - 0.5f);
                const int frame = emitter->List().empty() ? -1 : emitter->List().front().frame;
                if (frame >= 0) {
                    EXPECT_FLOAT_EQ(draws[0]->vertices[0].v, float(frame * 16) / 64.0f);
                }
            }
            EXPECT_EQ(emitter->IsEmpty(), c.removed) << c.threshold << " " << c.life;
        }
}

TEST_F(Particles2DTest, UndrawnEmitterStopsSpawningWhenFull)
{
    Particles2D* emitter = manager.Get(manager.AddEmitter(4, 3, image, true));
    emitter->shortestLife = emitter->longestLife = 0.02f;
    for (int i = 0; i < 20; ++i)
        Frame(100);
    // Lives run out, but only drawing removes particles.
    EXPECT_EQ(emitter->Alive(), 4);
    ASSERT_TRUE(engine->BeginFrame());
    emitter->Draw(0, 0);
    EXPECT_TRUE(emitter->IsEmpty());
}

} // namespace
