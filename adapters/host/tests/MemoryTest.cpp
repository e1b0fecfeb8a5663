#include "adapters/host/Memory.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMiB = 1 << 20;

/// What a tour does to the allocator: a wall of players opens, each on threads of its own with buffers of several
/// MiB that the stream fills, and closes again.
void cycleLikeATour(int cycles) {
    constexpr int kPlayers = 16;
    constexpr std::size_t kBufferSizes[] = {10 * kMiB, 3 * kMiB, kMiB / 2};
    for (int cycle = 0; cycle < cycles; ++cycle) {
        std::vector<std::thread> players;
        for (int player = 0; player < kPlayers; ++player) {
            players.emplace_back([&] {
                std::vector<std::unique_ptr<char[]>> buffers;
                for (const std::size_t size : kBufferSizes) {
                    buffers.push_back(std::make_unique_for_overwrite<char[]>(size));
                    std::fill_n(buffers.back().get(), size, char(cycle));
                }
            });
        }
        for (std::thread& player : players)
            player.join();
    }
}

TEST(Memory, PlayersThatCloseGiveTheirBuffersBack) {
    zr::ReturnFreedMemoryToTheSystem();
    const std::size_t before = test::residentAnonymousBytes();
    cycleLikeATour(6);
    const std::size_t after = test::residentAnonymousBytes();
    // Without it, each of the pools that the players' threads used keeps a player's buffers: some 200 MiB here.
    EXPECT_LT(after, before + 16 * kMiB) << before / kMiB << " MiB before, " << after / kMiB << " MiB after";
}

} // namespace
