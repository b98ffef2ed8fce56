// Particle grids and their file.
#include "engine3d/Particles.h"

#include <new>

#include "engine3d/Excep.h"
#include "engine3d/GFXFile.h"

namespace {

// Holds grids of fixed-size cells and fills them from a file. For each stored system, Load has
// CreateSystem allocate a default grid and hand it to the manager's table through Add; Grow then
// widens the grid if the stored block needs more columns, and the bytes are read straight over the
// cells. The manager owns the grids until Reset drops them. A failed allocation (std::bad_alloc)
// reaches callers as CExcep, with this helper serving the grids.
[[noreturn]] void GridAllocationFailed()
{
    throw CExcep(u"Cannot allocate particler buffer", CExcep::kMemory, u"CParticles");
}

} // namespace

void CParticles::Alloc(int width, int height, int capacity)
{
    if (width < 0 || height < 0)
        GridAllocationFailed();
    try {
        // Negative sizes are refused above, so the casts keep their values. The fields below are
        // set only after the allocation, so a failure leaves the old ones.
        cells_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ParticleCell());
    } catch (const std::bad_alloc&) {
        GridAllocationFailed();
    }
    width_ = width;
    height_ = height;
    counter_ = 0;
    marker_ = -1;
    rect_[0] = 0;
    rect_[1] = 0;
    rect_[2] = width - 1;
    rect_[3] = height - 1;
    capacity_ = capacity;
}

// Growing a 50 x 50 grid by 10 columns keeps cells 0 to 2499 and adds 2500 to 2999. If the
// allocation fails, the cells and width_ still match.
void CParticles::Grow(int columns)
{
    if (columns <= 0)
        return;
    const std::size_t newWidth = static_cast<std::size_t>(width_) + static_cast<std::size_t>(columns);
    try {
        // The new cells are zeroed, not cleared: they are filled from the file next.
        cells_.resize(newWidth * static_cast<std::size_t>(height_), ParticleCell{{0, 0, 0, 0, 0}});
    } catch (const std::bad_alloc&) {
        GridAllocationFailed();
    }
    width_ = static_cast<int>(newWidth);
    rect_[0] = 0;
    rect_[1] = 0;
    rect_[2] = width_ - 1;
    rect_[3] = height_ - 1;
}

void CParticles::Clear()
{
    for (ParticleCell& cell : cells_)
        cell = ParticleCell();
    counter_ = 0;
    marker_ = -1;
}

CParticlesManager::CParticlesManager()
{
    Reset();
}

void CParticlesManager::Reset()
{
    systems_.clear();
    try {
        systems_.reserve(kInitialSlots);
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot allocate particle buffer for installing particle system", CExcep::kMemory,
                     u"CParticle Manager");
    }
    slotCapacity_ = kInitialSlots;
}

CParticles& CParticlesManager::CreateSystem()
{
    std::unique_ptr<CParticles> system;
    try {
        system = std::make_unique<CParticles>();
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Not enough memory", CExcep::kMemory, u"CParticlesManager");
    }
    system->Alloc(CParticles::kDefaultSize, CParticles::kDefaultSize, CParticles::kDefaultCapacity);
    // The reference is taken before the pointer is moved away. It stays valid while the table
    // grows, as only the pointers move, and ends with Reset.
    CParticles& made = *system;
    Add(std::move(system));
    return made;
}

void CParticlesManager::Add(std::unique_ptr<CParticles> system)
{
    try {
        // slotCapacity_ is counted apart from the vector's own capacity: the eleventh system
        // raises it from 10 to 12.
        if (systems_.size() == slotCapacity_) {
            slotCapacity_ += kSlotStep;
            systems_.reserve(slotCapacity_);
        }
        systems_.push_back(std::move(system));
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Not enough memory", CExcep::kMemory, u"CParticleManager");
    }
}

void CParticlesManager::Load(std::u16string_view path)
{
    CGFXFileLoader loader;
    loader.OpenRead(path, gfxfile::kParticleTag);
    const std::int32_t count = loader.ReadInt();
    // A system takes at least its name field (8 bytes) and the two halves of its block (12).
    loader.CheckCount(count, 20);
    for (std::int32_t i = 0; i < count; ++i) {
        loader.ReadFileName();
        CParticles& system = CreateSystem();
        const std::uint32_t length = loader.ReadByteCount();
        // The block must be in the file before the grid is widened for it.
        if (length > loader.Remaining())
            throw CFileExcep(u"File read operation fails");
        // Columns enough for every stored byte, a last part-filled column included.
        const std::uint64_t columnBytes =
            static_cast<std::uint64_t>(system.GetHeight()) * sizeof(ParticleCell);
        // Rounds up: a column is 50 * 20 = 1000 bytes, so 50001 bytes need 51 columns and the grid
        // grows by 1.
        const std::uint64_t columns = (length + columnBytes - 1) / columnBytes;
        if (columns > static_cast<std::uint64_t>(system.GetWidth()))
            system.Grow(static_cast<int>(columns - static_cast<std::uint64_t>(system.GetWidth())));
        // data() must be fetched after Grow, which may move the cells. A shorter block leaves the
        // rest of the grid cleared.
        loader.ReadBytes(system.Cells().data(), length);
    }
    loader.Close();
}
