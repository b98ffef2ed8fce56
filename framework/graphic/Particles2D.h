// Screen-space particle emitters: many small copies of one picture, spawned in a rectangle, moving
// in one direction and fading out; and the manager that owns and advances every emitter.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "core/Timer.h"

namespace graphic {

class Engine;

// The behaviour every particle emitter offers.
class Particles
{
public:
    Particles() = default;
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;
    virtual ~Particles() = default;

    // Spawns new particles when the emission interval has passed.
    virtual void Emit() = 0;
    // Moves every particle one step and ages it.
    virtual void Update() = 0;
    virtual bool IsEmpty() const = 0;
    // Draws every particle relative to (x, y) and removes the ones that have faded out.
    virtual void Draw(int x, int y) = 0;
};

// One particle: the screen position of its centre, its remaining life and its picture frame.
struct Particle2D
{
    float x = 0.0f, y = 0.0f;
    float life = 0.0f;
    int frame = 0;
};

// An emitter of one picture, a vertical strip of equal frames. The owner may set speed,
// direction, lives, fade threshold and the spawn rectangle directly after creating it.
class Particles2D : public Particles
{
public:
    // Emission interval, in milliseconds.
    static constexpr std::uint32_t kEmitInterval = 100;

    // The picture must be loaded in the graphic engine; its size gives the frame size.
    Particles2D(int maximum, int burst, int image);

    // Divides the picture's height into count frames; a count below 1 is ignored.
    void SetFrameCount(int count);

    void Emit() override;
    void Update() override;
    bool IsEmpty() const override { return alive_ < 1; }
    void Draw(int x, int y) override;
    // What Draw does to the particles, without drawing them: for an emitter that lies under an
    // opaque picture, so that its smoke goes on exactly as if it were drawn.
    void DropFaded();

    int Alive() const { return alive_; }
    const std::list<Particle2D>& List() const { return particles_; }
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }
    int FrameCount() const { return frameCount_; }
    int Image() const { return image_; }
    int Maximum() const { return maximum_; }
    int Burst() const { return burst_; }

    bool emitting = false;
    bool paused = false;
    bool visible = false;
    // Normalised when used; (0, 0) does not move.
    float directionX = 0.0f, directionY = -1.0f;
    // Pixels per update call (not scaled by the frame time).
    float speed = 0.0f;
    float shortestLife = 1.0f, longestLife = 1.0f;
    // Below this life a particle fades out; at or below 0 particles do not fade and are removed
    // unseen once their life is over.
    float fadeThreshold = 0.5f;
    // x is drawn from [left, right), y from [top, bottom); equal bounds give that bound.
    int spawnLeft = 450, spawnTop = 750, spawnRight = 500, spawnBottom = 800;

private:
    // Draws with the engine (none: draws nothing), then removes the faded particles.
    void Pass(Engine* engine, int x, int y);

    int image_;
    int maximum_;
    std::list<Particle2D> particles_; // in order of creation
    int burst_;
    int frameHeight_ = 0, frameWidth_ = 0;
    int frameCount_ = 1;
    int alive_ = 0;
    Timer emissionTimer_;
};

// Owns every emitter; an emitter's index is its identifier.
class Particles2DManager
{
public:
    // Becomes the instance returned by Instance.
    Particles2DManager();
    ~Particles2DManager();
    Particles2DManager(const Particles2DManager&) = delete;
    Particles2DManager& operator=(const Particles2DManager&) = delete;

    static Particles2DManager* Instance();

    // A started emitter is emitting and visible at once.
    int AddEmitter(int maximum, int burst, int image, bool started);
    // Null for an index that AddEmitter did not return.
    Particles2D* Get(int index) const;
    void SetPaused(int index, bool paused);
    void SetVisible(int index, bool visible);
    void StopEmitting(int index, bool stop);
    int Count() const { return static_cast<int>(emitters_.size()); }

    // Once per frame outside the intro: every emitter moves unless paused, then emits.
    void UpdateAll();
    void DeleteAll();
    // At shut-down: deletes every emitter and frees the list.
    void Clear();

private:
    std::vector<std::unique_ptr<Particles2D>> emitters_;
};

} // namespace graphic
