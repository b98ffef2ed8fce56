// Particle grids of a city ("PARMF" file): loaded and kept until the scene is cleared; nothing
// draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine3d/Resource.h"

// One grid cell: five words whose meaning the files do not tell; cleared to 0, 0, 0, -1, 0.
struct ParticleCell
{
    std::int32_t words[5] = {0, 0, 0, -1, 0};
};
static_assert(sizeof(ParticleCell) == 20);

class CParticles
{
public:
    static constexpr int kDefaultSize = 50;
    static constexpr int kDefaultCapacity = 50;

    CParticles() = default;
    virtual ~CParticles() = default;

    // A cleared grid of width x height cells. Failing to allocate throws CExcep code 3.
    void Alloc(int width, int height, int capacity);
    // Appends whole x-columns: cell (x, y) is at x * height + y, so the old cells stay in place.
    void Grow(int columns);
    void Clear();

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetCapacity() const { return capacity_; }
    const ParticleCell& Cell(int x, int y) const
    {
        return cells_.at(static_cast<std::size_t>(x) * height_ + y);
    }
    std::vector<ParticleCell>& Cells() { return cells_; }
    // The rectangle (left, top, right, bottom) of the grid's cells.
    const std::int32_t* Rect() const { return rect_; }

private:
    std::vector<ParticleCell> cells_;
    int width_ = 0;
    int height_ = 0;
    int counter_ = 0;
    int marker_ = -1;
    std::int32_t rect_[4] = {0, 0, -1, -1};
    int capacity_ = 0;
};

class CParticlesManager : public CResource
{
public:
    static constexpr std::size_t kInitialSlots = 10;
    static constexpr std::size_t kSlotStep = 2;

    CParticlesManager();

    // Reads the particle file: per system its name (unused) and its cells, widening the 50 x 50
    // grid when the stored block is larger.
    void Load(std::u16string_view path);
    CParticles& CreateSystem();
    void Add(std::unique_ptr<CParticles> system);
    // Deletes every system and starts an empty table of ten slots.
    void Reset();

    std::size_t GetCount() const { return systems_.size(); }
    std::size_t GetSlotCapacity() const { return slotCapacity_; }
    CParticles& GetSystem(std::size_t index) const { return *systems_.at(index); }

private:
    std::vector<std::unique_ptr<CParticles>> systems_;
    std::size_t slotCapacity_ = kInitialSlots;
};
