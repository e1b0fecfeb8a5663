/*
 * Passes frames to the attached callback, preceded by both tracks' data once per attachment. The
 * lock is held during the callback, so attach waits for a frame being delivered.
 */
#include "RecordTap.h"

#include <utility>

namespace intake {

void RecordTap::attach(LPQM2SPLITTERRECORDCALLBACK callback) {
    const std::lock_guard lock(m_mutex);
    m_callback = std::move(callback);
    m_configNeeded = true;
}

void RecordTap::frameRead(const Mp4MuxFrame& frame) {
    const std::lock_guard lock(m_mutex);
    if (!m_callback)
        return;
    // Reached only with a callback, so frames read earlier do not use up the flag.
    if (std::exchange(m_configNeeded, false)) {
        const Tracks tracks = m_trackSource();
        m_hasAudio = tracks.hasAudio;
        _callbackFrameData({true, tracks.videoData});
        _callbackFrameData({false, tracks.audioData});
    }
    _callbackFrameData(frame);
}

void RecordTap::framesSkipped(bool video, const std::vector<Copy>& frames) {
    for (const Copy& frame : frames)
        frameRead({video, frame.bytes, frame.sync, frame.startMs, frame.spanMs});
}

void RecordTap::_callbackFrameData(Mp4MuxFrame frame) const {
    // Replaces a span that held the time: without sound, time 0 and span 5000 become 5000 and 33.
    constexpr std::uint32_t kAssumedSpanMs = 33;
    if (frame.data.empty())
        return;
    // Without sound, a live picture carries its time in its span.
    if (frame.dwTimeStamp == 0 && !m_hasAudio)
        frame.dwTimeStamp = std::exchange(frame.dwTimeSpan, kAssumedSpanMs);
    m_callback(frame);
}

} // namespace intake
