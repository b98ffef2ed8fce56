// Particle emitters: spawning on a 100 ms timer, per-call motion and fading, drawing by frame.
#include "framework/graphic/Particles2D.h"

#include <algorithm>
#include <cmath>

#include "framework/graphic/Engine.h"

namespace graphic {

namespace {

// Runs particle emitters owned by a manager. UpdateAll moves the emitters that are not paused and
// lets the emitting ones spawn, while drawing is a separate call on each emitter. Particles age in
// Update but are removed only in Pass, reached through Draw or DropFaded, so an emitter given
// neither keeps its dead particles and stops spawning once it is at its maximum. The manager
// constructed last is the one Instance returns.
Particles2DManager* instance = nullptr;

} // namespace

Particles2D::Particles2D(int maximum, int burst, int image) : image_(image), maximum_(maximum), burst_(burst)
{
    Engine* engine = Engine::Instance();
    // Until SetFrameCount is called the whole picture is one frame; a missing picture leaves the
    // frame size at 0.
    if (const ImageRecord* picture = engine ? engine->GetImage(image) : nullptr) {
        frameHeight_ = picture->height;
        frameWidth_ = picture->width;
    }
    emissionTimer_.Start(kEmitInterval);
}

void Particles2D::SetFrameCount(int count)
{
    if (count < 1)
        return;
    Engine* engine = Engine::Instance();
    const ImageRecord* picture = engine ? engine->GetImage(image_) : nullptr;
    frameCount_ = count;
    frameWidth_ = picture ? picture->width : 0;
    // Integer division drops any remainder: a strip 256 high with 4 frames gives frames 64 high.
    frameHeight_ = picture ? picture->height / count : 0;
}

void Particles2D::Emit()
{
    if (!emissionTimer_.Tick())
        return;
    const int room = maximum_ - alive_;
    if (room <= 0)
        return;
    // The burst is cut to the free places: with a maximum of 10, 8 alive and a burst of 5, only 2
    // are spawned.
    const int count = std::min(burst_, room);
    for (int i = 0; i < count; ++i) {
        Particle2D particle;
        particle.frame = RandomRange(0, frameCount_);
        particle.x = static_cast<float>(RandomRange(spawnLeft, spawnRight));
        particle.y = static_cast<float>(RandomRange(spawnTop, spawnBottom));
        // Lives are drawn as whole hundredths because RandomRange works on integers. Update takes
        // 0.01 per call, so a life of 1.0 lasts about 100 calls.
        const auto shortest = static_cast<std::int32_t>(shortestLife * 100.0f);
        const auto longest = static_cast<std::int32_t>(longestLife * 100.0f);
        particle.life = static_cast<float>(RandomRange(shortest, longest)) * 0.01f;
        particles_.push_back(particle);
        ++alive_;
    }
}

void Particles2D::Update()
{
    // Dividing by the length makes speed the full step whatever the vector's size: direction (3,
    // 4) at speed 10 moves by (6, 8).
    const float length = std::sqrt(directionX * directionX + directionY * directionY);
    // A zero direction has no normal form: the particles only age.
    const float stepX = length > 0.0f ? directionX / length * speed : 0.0f;
    const float stepY = length > 0.0f ? directionY / length * speed : 0.0f;
    for (Particle2D& particle : particles_) {
        particle.x += stepX;
        particle.y += stepY;
        particle.life -= 0.01f;
    }
}

void Particles2D::Draw(int x, int y)
{
    Pass(Engine::Instance(), x, y);
}

void Particles2D::DropFaded()
{
    Pass(nullptr, 0, 0);
}

void Particles2D::Pass(Engine* engine, int x, int y)
{
    for (auto it = particles_.begin(); it != particles_.end();) {
        int alpha = 255;
        bool draw = true;
        if (fadeThreshold <= 0.0f) {
            // No fade range to divide by: full until the life is over, then removed unseen.
            if (it->life <= 0.0f) {
                alpha = 0;
                draw = false;
            }
        } else if (it->life <= fadeThreshold) {
            // With a threshold of 0.5, a life of 0.25 gives 127. Truncation makes the last sliver
            // of life 0, and an overdue life goes negative; both lead to removal below.
            alpha = static_cast<int>(it->life * 255.0f / fadeThreshold);
        }
        if (draw && engine) {
            const int top = it->frame * frameHeight_;
            const Point at{static_cast<float>(x) + it->x - static_cast<float>(frameWidth_ / 2),
                           static_cast<float>(y) + it->y - static_cast<float>(frameHeight_ / 2)};
            engine->DrawImageRegionAt(image_, at, Rect{0, top, frameWidth_, top + frameHeight_},
                                      std::max(alpha, 0));
        }
        if (alpha <= 0) {
            // erase returns the next particle, so the loop must not advance as well; alive_ has to
            // follow the list's size because Emit computes its room from it.
            it = particles_.erase(it);
            --alive_;
        } else {
            ++it;
        }
    }
}

Particles2DManager::Particles2DManager()
{
    instance = this;
}

Particles2DManager::~Particles2DManager()
{
    // A manager created later may have taken over the pointer, and it must stay registered.
    if (instance == this)
        instance = nullptr;
}

Particles2DManager* Particles2DManager::Instance()
{
    return instance;
}

int Particles2DManager::AddEmitter(int maximum, int burst, int image, bool started)
{
    auto emitter = std::make_unique<Particles2D>(maximum, burst, image);
    if (started) {
        emitter->emitting = true;
        emitter->visible = true;
        emitter->paused = false;
    }
    // Emitters are held by pointer, so one obtained from Get stays valid when the vector grows.
    // Single emitters are never removed, so indices hold until DeleteAll or Clear.
    emitters_.push_back(std::move(emitter));
    return static_cast<int>(emitters_.size()) - 1;
}

Particles2D* Particles2DManager::Get(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return emitters_[static_cast<std::size_t>(index)].get();
}

void Particles2DManager::SetPaused(int index, bool paused)
{
    if (Particles2D* emitter = Get(index))
        emitter->paused = paused;
}

void Particles2DManager::SetVisible(int index, bool visible)
{
    if (Particles2D* emitter = Get(index))
        emitter->visible = visible;
}

void Particles2DManager::StopEmitting(int index, bool stop)
{
    if (Particles2D* emitter = Get(index))
        emitter->emitting = !stop;
}

void Particles2DManager::UpdateAll()
{
    for (const auto& emitter : emitters_) {
        // Pausing stops movement and ageing but not spawning. Emitting comes second, so new
        // particles make their first step on the next call.
        if (!emitter->paused)
            emitter->Update();
        if (emitter->emitting)
            emitter->Emit();
    }
}

void Particles2DManager::DeleteAll()
{
    emitters_.clear();
}

void Particles2DManager::Clear()
{
    emitters_.clear();
    emitters_.shrink_to_fit();
}

} // namespace graphic
