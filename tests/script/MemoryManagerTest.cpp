// Handles, reuse order, bounds and reference counts of the memory manager.
#include <algorithm>
#include <cstring>

#include "ScriptTestData.h"

namespace vesk::test {
namespace {

// Exercises the memory manager directly, without a virtual machine or a script. Blocks are named
// by integer handles, and the tests follow a handle from allocation through reads, writes and
// reference counting to its release and reuse. Handle 0 is the global block, which cannot be
// freed, so tests that free a block first allocate one to occupy that handle. Misuse is expected
// to surface as a RunTimeError, except that freeing or releasing a dead handle is quietly ignored.
class MemoryManagerTest : public EngineTest
{
};

// Handles 0 to 2999 fill the first chunk of 3000 slots. The next block gets handle 3000 and makes
// the table grow to 6000.
TEST_F(MemoryManagerTest, FirstHandleIsZeroAndTheTableGrowsByChunks)
{
    MemoryManager memory;
    EXPECT_EQ(memory.Allocate(4), 0);
    EXPECT_EQ(memory.Capacity(), 3000);
    for (int i = 1; i < 3000; ++i)
        memory.Allocate(1);
    EXPECT_EQ(memory.Capacity(), 3000);
    EXPECT_EQ(memory.Allocate(1), 3000);
    EXPECT_EQ(memory.Capacity(), 6000);
}

// Allocates empty blocks until the 1 MB limit refuses one, which happens only if the manager
// charges for more than the bytes asked for.
TEST_F(MemoryManagerTest, TheBoundCountsEveryBlocksOwnCost)
{
    VMSettings settings;
    settings.memoryLimitMB = 1;
    MemoryManager memory(&settings);
    // Empty blocks hold no bytes, yet each costs its keeping: they reach the bound too.
    std::int32_t made = 0;
    // Keeps the handle of the last block that was made: the refused call throws before it can
    // assign.
    std::int32_t last = -1;
    try {
        for (;;) {
            last = memory.Allocate(0);
            ++made;
        }
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.code, E0);
    }
    EXPECT_GT(made, 1000);
    // The limit divided by the cost of one block is the highest possible count; more would mean
    // that some block was charged less.
    EXPECT_LE(made, 1024 * 1024 / MemoryManager::kBlockOverhead);
    // The refused request must not remain in the total.
    EXPECT_LE(memory.TotalBytes(), memory.ByteLimit());
    EXPECT_THROW(memory.AllocateString("x"), RunTimeError);
    memory.Free(last); // room again for one block
    EXPECT_NO_THROW(memory.Allocate(0));
}

// The free list works as a stack: a is freed before b, so b is handed out first.
TEST_F(MemoryManagerTest, FreedHandlesComeBackLastFreedFirst)
{
    MemoryManager memory;
    memory.Allocate(4);
    const std::int32_t a = memory.Allocate(4);
    const std::int32_t b = memory.Allocate(4);
    memory.Free(a);
    memory.Free(b);
    EXPECT_EQ(memory.Allocate(4), b);
    EXPECT_EQ(memory.Allocate(4), a);
}

// Neither an explicit Free nor a Release without a matching AddRef may remove handle 0.
TEST_F(MemoryManagerTest, TheGlobalBlockIsNeverFreed)
{
    MemoryManager memory;
    memory.Allocate(8);
    memory.Free(0);
    EXPECT_NE(memory.Lookup(0), nullptr);
    memory.Release(0);
    EXPECT_NE(memory.Lookup(0), nullptr);
}

// Frees a block that still has one reference. With the setting off it goes at once and the later
// Release meets a dead handle; with it on the block survives until that Release drops the last
// reference. Both ways end with no block.
TEST_F(MemoryManagerTest, KeepReferencedBlocks)
{
    for (const bool keep : {false, true}) {
        VMSettings settings;
        settings.keepReferencedBlocks = keep ? 1 : 0;
        MemoryManager memory(&settings);
        memory.Allocate(8);
        const std::int32_t h = memory.Allocate(8);
        memory.AddRef(static_cast<Word>(h));
        memory.Free(h);
        EXPECT_EQ(memory.Lookup(h) != nullptr, keep);
        memory.Release(static_cast<Word>(h));
        EXPECT_EQ(memory.Lookup(h), nullptr);
    }
}

TEST_F(MemoryManagerTest, AccessOutsideABlockIsAnAccessViolation)
{
    MemoryManager memory;
    memory.Allocate(4); // the global block
    const std::int32_t h = memory.Allocate(1000);
    std::uint32_t w = 0;
    EXPECT_NO_THROW(memory.Read(h, 996, &w, 4));
    // Turns a call into its error code, or -1 if nothing was thrown, so each case below fits on
    // one line.
    const auto code = [&](auto f) {
        try {
            f();
        } catch (const RunTimeError& e) {
            return static_cast<int>(e.code);
        }
        return -1;
    };
    // Four bytes from 997 would end at 1001, one past the block, whereas the read at 996 ends
    // exactly at 1000.
    EXPECT_EQ(code([&] { memory.Read(h, 997, &w, 4); }), E25);
    EXPECT_EQ(code([&] { memory.Write(h, -1, &w, 4); }), E25);
    EXPECT_EQ(code([&] { memory.Read(5, 0, &w, 4); }), E25);    // never made
    EXPECT_EQ(code([&] { memory.Read(3000, 0, &w, 4); }), E25); // beyond the table
    EXPECT_EQ(code([&] { memory.Read(-1, 0, &w, 4); }), E25);
    // The size comes first and the handle second: this asks for 8 bytes in handle 7, which was
    // never made.
    EXPECT_EQ(code([&] { memory.Resize(8, 7); }), E25);
    // A bad size is reported as E0, unlike the bad handles and offsets above.
    EXPECT_EQ(code([&] { memory.Allocate(-5); }), E0);
    EXPECT_EQ(code([&] { memory.Allocate(MemoryManager::kMaxBlockSize + 1); }), E0);
    memory.Free(h);
    EXPECT_EQ(code([&] { memory.Read(h, 0, &w, 4); }), E25);
    EXPECT_NO_THROW(memory.Free(h)); // twice
    memory.Release(99999);           // ignored
}

// A string block is an 8-byte zero header, the text and a closing zero: "abc" takes 8 + 3 + 1 = 12
// bytes.
TEST_F(MemoryManagerTest, StringBlocksAndResize)
{
    MemoryManager memory;
    memory.Allocate(4);
    const std::int32_t h = memory.AllocateString("abc");
    const MemoryBlock* b = memory.Lookup(h);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->size, 12);
    const std::uint8_t expected[12] = {0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c', 0};
    EXPECT_EQ(std::memcmp(b->data.get(), expected, 12), 0);
    EXPECT_EQ(memory.ReadString(h), "abc");
    memory.AddRef(static_cast<Word>(h));
    // Resizing keeps the handle and its reference count but not the text, which reads as empty
    // afterwards.
    memory.Resize(20, h);
    EXPECT_EQ(memory.Lookup(h)->size, 20);
    EXPECT_EQ(memory.Lookup(h)->refCount, 1);
    EXPECT_EQ(memory.ReadString(h), "");
}

// Freed storage is used again for new blocks: a new block must still read all zero, a string
// block must hold exactly its header, text and zero byte, whatever was there before.
TEST_F(MemoryManagerTest, ReusedStorageIsCleared)
{
    MemoryManager memory;
    memory.Allocate(4);
    // No size exceeds the 100 bytes dirtied before, so a reused buffer would show its old 0xAB
    // bytes if it were not cleared.
    for (const std::int32_t size : {1, 12, 40, 100}) {
        const std::int32_t dirty = memory.Allocate(100);
        std::vector<std::uint8_t> junk(100, 0xAB);
        memory.Write(dirty, 0, junk.data(), 100);
        memory.Free(dirty);
        const std::int32_t fresh = memory.Allocate(size);
        const MemoryBlock* b = memory.Lookup(fresh);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->size, size);
        EXPECT_EQ(b->refCount, 0);
        EXPECT_TRUE(std::all_of(b->data.get(), b->data.get() + size, [](std::uint8_t c) { return c == 0; }))
            << size;
        memory.Free(fresh);

        const std::int32_t dirty2 = memory.Allocate(100);
        memory.Write(dirty2, 0, junk.data(), 100);
        memory.Free(dirty2);
        // Two parts are joined behind a single header: 8 + 2 + 2 + 1 = 13 bytes.
        const std::int32_t text = memory.AllocateString("ab", "cd");
        const std::uint8_t expected[13] = {0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c', 'd', 0};
        ASSERT_EQ(memory.Lookup(text)->size, 13);
        EXPECT_EQ(std::memcmp(memory.Lookup(text)->data.get(), expected, 13), 0);
        memory.Free(text);
    }
    // Each round frees what it made, so only the global block is left.
    EXPECT_EQ(memory.LiveBlocks(), 1);
}

// Joining may read from live blocks (the arguments of apiStrCat) while the result is made.
TEST_F(MemoryManagerTest, JoinedStringsAndViews)
{
    MemoryManager memory;
    memory.Allocate(4);
    const std::int32_t a = memory.AllocateString("left");
    const std::int32_t b = memory.AllocateString("");
    EXPECT_EQ(memory.StringView(a), "left");
    EXPECT_EQ(memory.StringView(b), "");
    const std::int32_t joined = memory.AllocateString(memory.StringView(a), memory.StringView(a));
    EXPECT_EQ(memory.ReadString(joined), "leftleft");
    // Overwrites the first three letters of "left"; the "y" and the old "t" behind the zero must
    // not show.
    const char stop[] = {'x', 0, 'y'};
    memory.Write(a, kBlockHeaderSize, stop, 3); // a zero inside ends the text
    EXPECT_EQ(memory.StringView(a), "x");
    memory.Free(b);
    EXPECT_THROW(memory.StringView(b), RunTimeError);
    EXPECT_THROW(memory.StringView(-1), RunTimeError);
    // Holds a header and nothing else, not even a closing zero, so the view has to stop at the
    // block's end.
    const std::int32_t tiny = memory.Allocate(kBlockHeaderSize);
    EXPECT_EQ(memory.StringView(tiny), "");
}

// The bits are process-wide, so a manager made without settings traces too, and the fixture's
// TearDown clears them for the next test.
TEST_F(MemoryManagerTest, TraceLines)
{
    SetTraceBits(kTraceMemory);
    MemoryManager memory;
    memory.Allocate(4);
    const std::int32_t h = memory.Allocate(4);
    memory.Free(h);
    const std::vector<std::string> expected = {"--> Page allocated: 0\n", "--> Page allocated: 1\n",
                                               "--> Page freed: 1\n"};
    EXPECT_EQ(console.lines, expected);
}

} // namespace
} // namespace vesk::test
