/*
 * Exercises the buffers and memory pools by comparing them with simple models and by checking
 * which addresses come back. The ring and queue tests run 20,000 random steps beside a deque that
 * holds what the buffer should hold, with a default-seeded generator so that each run is alike.
 * The others use short fixed sequences, a producer thread, or a pool that is made to run out of
 * memory.
 */
#include "base/Files.h"
#include "engine/common/buffers/CMBlockPool.h"
#include "engine/common/buffers/CMQueueBuffer.h"
#include "engine/common/buffers/CMRingBuffer.h"
#include "engine/common/buffers/CMemPool.h"
#include "tests/support/Environment.h"

#include <cstring>
#include <deque>
#include <gmock/gmock.h>
#include <random>
#include <thread>

namespace {

TEST(RingBuffer, BehavesLikeAQueueThatTakesWhateverFits) {
    constexpr uint32_t kCapacity = 1000;
    CMRingBuffer ring;
    ASSERT_EQ(ring.Alloc(kCapacity), 0);
    std::deque<uint8_t> model;
    std::minstd_rand random;
    for (int step = 0; step < 20'000; ++step) {
        // Every seventh step may ask for up to 1100 bytes, more than the ring can hold, to reach
        // the refusals.
        const uint32_t wanted = 1 + random() % (step % 7 == 0 ? kCapacity + 100 : 200);
        uint32_t length = 0;
        if (random() % 2) {
            const bool strict = random() % 2;
            const size_t room = kCapacity - model.size();
            uint8_t* to = ring.GetWritePtr(wanted, &length, strict);
            // A strict request gets the full length or null. Otherwise a pointer comes back while
            // there is any room, perhaps for fewer bytes than wanted.
            ASSERT_EQ(to != nullptr, strict ? wanted <= room : room > 0);
            ASSERT_TRUE(wanted <= room ? length == wanted : length <= room);
            std::generate_n(to, length, [&] { return model.emplace_back(random()); });
            ASSERT_EQ(ring.Commit(length), 0);
        } else if (const uint8_t* from = ring.GetReadPtr(wanted, &length)) {
            // A read yields all that is held, up to the wanted length, in one contiguous piece,
            // even after the data has wrapped.
            ASSERT_EQ(length, std::min<size_t>(wanted, model.size()));
            ASSERT_TRUE(std::equal(from, from + length, model.begin()));
            ASSERT_EQ(ring.Consume(length), 0);
            model.erase(model.begin(), model.begin() + length);
        }
        ASSERT_EQ(ring.GetDataLength(), model.size());
        // Consuming one byte too many must fail without removing anything; the next step's
        // comparison with the model would show a loss.
        ASSERT_EQ(ring.Consume(model.size() + 1), 1);
    }
}

TEST(RingBuffer, MarkersMoveWithTheirBytes) {
    CMRingBuffer ring;
    ring.Alloc(1000);
    uint32_t length = 0, marker = 0;
    CMRingBuffer::OnMarker(100, &ring);
    CMRingBuffer::OnMarker(900, &ring);
    ring.Commit(950);
    // After 800 of the 950 bytes are consumed, 150 remain and 850 are free, and the marker at 900
    // now lies at 100. A read of 100 bytes still reports it, one of 99 does not.
    ring.Consume(800);
    ring.GetWritePtr(0, &length, false);
    EXPECT_EQ(length, 850u);
    ring.GetReadPtr(100, &length, &marker);
    EXPECT_EQ(marker, 100u);
    ring.GetReadPtr(99, &length, &marker);
    EXPECT_EQ(marker, CMRingBuffer::kNoMarker);
}

TEST(QueueBuffer, AgreesWithAModelUnderRandomOperations) {
    constexpr int kUnits = 5;
    CMQueueBuffer queue;
    EXPECT_EQ(queue.Reset(), 5);
    ASSERT_EQ(queue.Init(kUnits, 100, false), 0);
    std::deque<QueueBufferUnit*> filled;
    int references = 0;
    std::minstd_rand random;
    for (int step = 0; step < 20'000; ++step) {
        const auto choice = random() % 100;
        if (choice < 30) {
            QueueBufferUnit* unit = queue.GetFreeUnit();
            ASSERT_EQ(unit != nullptr, filled.size() < kUnits);
            ASSERT_THAT(filled, testing::Not(testing::Contains(unit)));
            // Choices 25 to 29 hand the unit back unfilled, so it must become free again without
            // entering the queue.
            if (unit && queue.PutUnit(unit, choice < 25) == 0 && choice < 25)
                filled.push_back(unit);
        } else if (choice < 55) {
            ASSERT_EQ(queue.PeekFilled(), filled.empty() ? nullptr : filled.front());
            // Each successful peek takes a reference on the front unit, and it leaves the queue
            // when the last one is released.
            references += !filled.empty();
        } else if (choice < 99 && !filled.empty()) {
            references = std::max(0, references - 1);
            // The answer is 5 while references remain and 0 once the unit is free. A release
            // without an earlier peek frees it at once, hence the lower bound of 0.
            ASSERT_EQ(queue.ReleaseFilled(filled.front(), true), references > 0 ? 5 : 0);
            if (references == 0)
                filled.pop_front();
            // Releasing anything other than the front unit is refused with 2; with fewer than two
            // units null stands in for the wrong one.
            ASSERT_EQ(queue.ReleaseFilled(filled.size() > 1 ? filled.back() : nullptr, true), 2);
        } else {
            queue.Reset();
            filled.clear();
            references = 0;
        }
        ASSERT_EQ(queue.GetFilledCount(), std::ssize(filled));
        ASSERT_EQ(queue.IsFull(), filled.size() == kUnits);
    }
}

TEST(QueueBuffer, CarriesFramesBetweenThreadsInOrder) {
    constexpr int kFrames = 300, kSize = 1001;
    for (const bool separate : {false, true}) {
        CMQueueBuffer queue;
        queue.Init(8, kSize, separate);
        const auto await = [&](auto take) {
            QueueBufferUnit* unit = nullptr;
            while (!(unit = (queue.*take)()))
                std::this_thread::yield();
            return unit;
        };
        // Declared after the queue, the thread is joined before the queue is destroyed.
        const std::jthread producer([&] {
            for (int frame = 0; frame < kFrames; ++frame) {
                QueueBufferUnit* unit = await(&CMQueueBuffer::GetFreeUnit);
                std::memset(unit->data, frame, unit->capacity);
                queue.PutUnit(unit, true);
            }
        });
        for (int frame = 0; frame < kFrames; ++frame) {
            QueueBufferUnit* unit = await(&CMQueueBuffer::PeekFilled);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(unit->data) % 16, 0u);
            // The fill is the low byte of the frame number, so 256 and 0 look alike, but the eight
            // units cannot mix frames so far apart. EXPECT lets the loop go on after a failure;
            // leaving early would stop the releases, and the join would wait for a producer that
            // finds no free unit.
            EXPECT_EQ(std::count(unit->data, unit->data + kSize, uint8_t(frame)), kSize);
            queue.ReleaseFilled(unit, true);
        }
    }
}

TEST(PointerList, InsertsAndRemovesAnywhereAcrossBlocks) {
    char letters[] = "abcde";
    CMPtrListEx list(2);
    const auto c = list.AddTail(letters + 2);
    list.InsertAfter(list.AddHead(letters), letters + 1);
    // The list is now a, b, c, d, e; taking out c leaves d at index 2 and nothing at index 4.
    list.InsertBefore(list.InsertAfter(c, letters + 4), letters + 3);
    list.RemoveAt(list.Find(letters + 2));
    std::string backwards;
    for (auto at = list.GetTailPosition(); at;)
        backwards += *static_cast<char*>(CMPtrList::GetPrev(at));
    EXPECT_EQ(backwards, "edba");
    EXPECT_EQ(CMPtrList::GetAt(list.FindIndex(2)), letters + 3);
    EXPECT_EQ(list.FindIndex(4), nullptr);
}

TEST(BlockPool, OverflowsToTheHeapAndReusesInOrderOfFreeing) {
    CMBlockPool pool;
    ASSERT_EQ(pool.Init(16), 0);
    EXPECT_EQ(pool.Alloc(17), nullptr);
    std::vector<void*> blocks;
    // Takes one block more than the pool's own count, so the last one comes from the heap. Each is
    // written to its full 16 bytes.
    while (blocks.size() <= CMBlockPool::kBlockCount)
        std::memset(blocks.emplace_back(pool.Alloc(16)), 0xFF, 16);
    EXPECT_EQ(pool.Free(blocks.back()), 0);
    EXPECT_EQ(pool.Free(blocks[9]), 0);
    EXPECT_EQ(pool.Free(blocks[3]), 0);
    // A second free of the same block is refused with 1 and must not queue it twice. Blocks 9 and
    // 3 then return in the order of their freeing, while the heap block does not return.
    EXPECT_EQ(pool.Free(blocks[3]), 1);
    EXPECT_EQ(pool.Alloc(1), blocks[9]);
    EXPECT_EQ(pool.Alloc(1), blocks[3]);
}

TEST(MemPool, HandsOutZeroedBlocksAndMovesThemOnlyWhenOutgrown) {
    {
        CMemPool pool;
        pool.AttachStatistics(0xAB, test::scratchFolder().c_str());
        auto* block = static_cast<char*>(pool.Alloc(4079));
        std::strcpy(block, "used");
        pool.Free(block);
        // The freed block serves the smaller request too, and its old text must be gone.
        EXPECT_EQ(pool.Alloc(3000), block);
        EXPECT_STREQ(block, "");

        std::strcpy(block, "kept");
        // The block has room for 8000 bytes and stays where it is; 8184 is too much, so the
        // contents move to another one.
        EXPECT_EQ(pool.Realloc(block, 8000), block);
        auto* moved = static_cast<char*>(pool.Realloc(block, 8184));
        EXPECT_NE(moved, block);
        EXPECT_STREQ(moved, "kept");
        pool.Free(moved);
        EXPECT_EQ(pool.Alloc(size_t{1} << 31), nullptr);
    }
    // The braces above destroy the pool before its log is read. The id 0xAB becomes eight
    // hexadecimal digits in the file name.
    EXPECT_THAT(zr::readFile(test::scratchFolder() / "pool_000000ab.log").value(),
                testing::HasSubstr("[1]1\t total: 32768, in use 4096"));
}

/// A pool whose memory runs out after a given number of chunks.
class ScarcePool : public CMemPool {
public:
    explicit ScarcePool(int chunks) : m_chunksLeft(chunks) {}

private:
    std::unique_ptr<std::byte[]> newChunk(size_t bytes) override {
        // The count is tested before it drops, so with 2 the first two chunks are granted and the
        // third call throws.
        if (m_chunksLeft-- == 0)
            throw std::bad_alloc();
        return CMemPool::newChunk(bytes);
    }

    int m_chunksLeft;
};

TEST(MemPool, AnswersNullWhenMemoryRunsOut) {
    // Blocks of 100 bytes come four to a chunk, so eight of them use up both chunks.
    constexpr int kBlocksPerChunk = 4;
    ScarcePool pool(2);
    std::vector<void*> blocks;
    for (int i = 0; i < 2 * kBlocksPerChunk; ++i)
        blocks.push_back(pool.Alloc(100));
    EXPECT_THAT(blocks, testing::Not(testing::Contains(nullptr)));
    EXPECT_EQ(pool.Alloc(100), nullptr) << "the third chunk";
    EXPECT_EQ(pool.Realloc(blocks[0], 3000), blocks[0]) << "a block that is large enough stays";
    pool.Free(blocks[1]);
    EXPECT_EQ(pool.Alloc(100), blocks[1]) << "a freed block serves again";
}

} // namespace
