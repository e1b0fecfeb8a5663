#include "Memory.h"

#include <malloc.h>

namespace zr {

void ReturnFreedMemoryToTheSystem() {
    // glibc's starting values; setting them explicitly also ends their adaptation.
    constexpr int kLargeBlockBytes = 128 << 10;
    constexpr int kKeptFreeEndBytes = 128 << 10;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeEndBytes);
}

} // namespace zr
