#pragma once

#include "engine/include/QM2Media.h"

#include <optional>

/// Gives pictures their times. They leave the decoder in the order of display, so each takes the earliest time that
/// is still waiting; that is right whether a camera stamps its frames in the order of decoding or of display.
class PresentationTimes {
public:
    /// Notes a frame that goes into the decoder. Returns the ticket that its picture will carry.
    int64_t add(QM2FrameTime time);

    /// The time of the picture with this ticket; none for an unknown one. The span reaches to the next time waiting.
    /// `reorders` says that the stream's pictures may overtake each other.
    std::optional<QM2FrameTime> take(int64_t ticket, bool reorders);

    void clear();

private:
    int64_t m_nextTicket = 0;
    uint32_t m_lastSpan = 0;
    // Both ascending, and equally long.
    std::vector<int64_t> m_tickets;
    std::vector<uint32_t> m_starts;
};
