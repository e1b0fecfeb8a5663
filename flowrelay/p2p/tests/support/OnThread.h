// Test code that must run on one of the library's threads.
#pragma once

#include <functional>

namespace TRBBase {
class thread;
}

namespace test {

/// Runs `work` on `thread` and returns once it has run; at once, without running it, when the thread is stopping.
void onThread(TRBBase::thread& thread, const std::function<void()>& work);

} // namespace test
