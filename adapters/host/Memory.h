#pragma once

#include "base/Export.h"

/// How the process's allocator treats memory that is freed.
namespace zr {

/// Makes large blocks come straight from the system and go back to it when freed, and the allocator's pools give
/// back a free end of more than a few pages.
///
/// glibc's own default adapts: once a large block has been freed it serves blocks of that size from the pool of the
/// thread that asks, and keeps up to twice that much free in each pool. Players open and close all day, each with
/// buffers of several MiB on threads that come and go with it, so the pools of those threads would keep the buffers
/// of players long closed. Call once, early, before the threads start; any thread.
ZR_EXPORT void ReturnFreedMemoryToTheSystem();

} // namespace zr
