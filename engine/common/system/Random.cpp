/*
 * Every number starts in generator(), whose thread_local engine is seeded from random_device on a
 * thread's first call. Random32 spreads its output over 32 bits, RandomBelow takes a remainder of
 * that, and the text functions pick characters by it.
 */
#include "Random.h"

#include <algorithm>
#include <random>
#include <string_view>

namespace {

std::minstd_rand& generator() {
    thread_local std::minstd_rand engine(std::random_device{}());
    return engine;
}

char* fill(char* buffer, size_t length, std::string_view alphabet) {
    char* end = std::generate_n(buffer, length, [&] { return alphabet[RandomBelow(alphabet.size())]; });
    *end = '\0';
    return end;
}

} // namespace

uint32_t Random32() {
    return std::uniform_int_distribution<uint32_t>()(generator());
}

uint32_t RandomBelow(uint32_t limit) {
    return Random32() % limit;
}

char* RandomDigits(char* buffer, size_t length) {
    if (length > 0)
        fill(buffer, length, "0123456789");
    return buffer;
}

char* RandomString(char* buffer, size_t length) {
    // The 62 letters and digits plus a second 01 make 64, which divides 2^32, so the remainder
    // favours no position; 0 and 1 come up twice as often as the others.
    return fill(buffer, length, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01");
}

int RandSeed(uint32_t seed) {
    generator().seed(seed);
    return 0;
}

int Rand() {
    return static_cast<int>(RandomBelow(INT16_MAX + 1));
}
