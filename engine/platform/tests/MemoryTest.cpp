#include "engine/platform/PlatMemory.h"
#include "engine/platform/PlatString.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <vector>

namespace {

TEST(MemoryPool, ReusesFreedUnitsAndShrinksInPlace) {
    alignas(16) std::byte buffer[1040];
    PlatMemPool* pool = PlatMemPoolCreate(buffer, sizeof buffer);
    auto* a = static_cast<char*>(PlatMemAlloc(pool, 16));
    auto* b = static_cast<char*>(PlatMemAlloc(pool, 17));
    auto* rest = static_cast<char*>(PlatMemAlloc(pool, 29 * 32 - 16));
    EXPECT_EQ(b - a, 32);
    EXPECT_EQ(rest - b, 64);
    EXPECT_EQ(PlatMemAlloc(pool, 1), nullptr);
    EXPECT_EQ(PlatMemRealloc(pool, b, 100), nullptr);
    EXPECT_EQ(PlatMemRealloc(pool, b, 10), b);
    EXPECT_EQ(PlatMemAlloc(pool, SIZE_MAX), nullptr);
    EXPECT_EQ(PlatMemAlloc(pool, 1), b + 32);
}

TEST(MemoryPool, KeepsBlocksApartAndMergesBackIntoOne) {
    alignas(16) std::byte buffer[16 + 256 * 32];
    PlatMemPool* pool = PlatMemPoolCreate(buffer, sizeof buffer);
    std::vector<std::span<char>> slots(40);
    std::minstd_rand random;
    for (int step = 0; step < 20'000; ++step) {
        const char mark = static_cast<char>(random() % slots.size());
        std::span<char>& slot = slots[mark];
        ASSERT_EQ(std::ranges::count(slot, mark), std::ssize(slot)) << "overwritten before step " << step;
        const size_t size = 1 + random() % 500;
        if (random() % 3 == 0) {
            PlatMemFree(pool, std::exchange(slot, {}).data());
        } else if (void* block = slot.empty() ? PlatMemAlloc(pool, size) : PlatMemRealloc(pool, slot.data(), size)) {
            const size_t kept = std::min(size, slot.size());
            slot = {static_cast<char*>(block), size};
            std::ranges::fill(slot.subspan(kept), mark);
        }
    }
    for (const auto slot : slots)
        PlatMemFree(pool, slot.data());
    EXPECT_NE(PlatMemAlloc(pool, 256 * 32 - 16), nullptr);
}

TEST(Strings, ConvertUtf8WhateverTheLocale) {
    wchar_t wide[4];
    char narrow[8];
    EXPECT_EQ(PlatStrToWide(0, "a中", -1, wide, 4), 3);
    EXPECT_STREQ(wide, L"a中");
    EXPECT_EQ(PlatWideToStr(1, wide, -1, nullptr, 0), 5);
    EXPECT_EQ(PlatWideToStr(1, wide, -1, narrow, 4), 0);
    EXPECT_EQ(PlatStrToWide(2, "a", -1, wide, 4), 0);
    EXPECT_EQ(PlatStrToWide(0, "\xFF", -1, wide, 4), 0);
}

} // namespace
