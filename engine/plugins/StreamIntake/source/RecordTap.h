#pragma once

#include "engine/include/Mp4MuxFrame.h"

#include <mutex>
#include <vector>

namespace intake {

/// Passes the frames that the player reads on to a recorder, behind the codec data of both tracks. Thread-safe.
class RecordTap {
public:
    struct Tracks {
        bool hasAudio = false;
        std::vector<std::uint8_t> audioData;
        std::vector<std::uint8_t> videoData;
    };
    using TrackSource = std::function<Tracks()>;
    /// A frame copied out of the source, which the player did not read.
    struct Copy {
        std::vector<std::uint8_t> bytes;
        bool sync = false;
        std::uint32_t startMs = 0;
        std::uint32_t spanMs = 0;
    };

    /// `tracks` is asked under this object's lock.
    explicit RecordTap(TrackSource tracks) : m_trackSource(std::move(tracks)) {}

    /// Once this returns, the old callback is not called again.
    void attach(LPQM2SPLITTERRECORDCALLBACK callback);
    void frameRead(const Mp4MuxFrame& frame);
    /// The frames that the player skipped, ahead of the one that it reads next.
    void framesSkipped(bool video, const std::vector<Copy>& frames);

private:
    void _callbackFrameData(Mp4MuxFrame frame) const;

    const TrackSource m_trackSource;
    std::mutex m_mutex;
    LPQM2SPLITTERRECORDCALLBACK m_callback;
    bool m_configNeeded = true;
    bool m_hasAudio = false;
};

} // namespace intake
