#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace relay {
class Envelope;
}

namespace TRB {

class AudioBuffer;

/// Turns a capture buffer's frames into talk messages. It keeps no pointer to the buffer, so the two may be
/// destroyed in either order. Thread-safe.
class TalkFeed {
public:
    /// Called on the capture thread; must not block.
    using Sink = std::function<void(relay::Envelope)>;

    ~TalkFeed() { detach(); }

    void attach(AudioBuffer& buffer, Sink sink);
    /// Once this returns, the sink is not called any more. False when nothing was attached.
    bool detach();

private:
    struct Gate {
        std::mutex mutex;
        Sink sink;
    };

    bool replaceGate(std::shared_ptr<Gate> gate);

    std::mutex m_mutex;
    std::shared_ptr<Gate> m_gate;
};

} // namespace TRB
