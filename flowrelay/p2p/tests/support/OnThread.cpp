#include "OnThread.h"

#include "flowrelay/p2p/base/Thread.h"

namespace test {

void onThread(TRBBase::thread& thread, const std::function<void()>& work) {
    struct job : TRBBase::messageHandler {
        explicit job(const std::function<void()>& work) : work(work) {}
        void onMessage(TRBBase::message&) override { work(); }
        const std::function<void()>& work;
    } handler(work);
    thread.send(&handler, 0);
}

} // namespace test
