#pragma once

#include <optional>

#include "StatusReporter.h"
#include "engine/include/QM2MediaOutputStream.h"

/// Reports the cues of a clip's text track when their time comes, and takes them away when it is
/// over. Not thread-safe: the player calls it under its step mutex.
class TimedText {
public:
    TimedText(IQM2MediaOutputStream& stream, StatusReporter& reporter) : m_stream(stream), m_reporter(reporter) {}

    void UpdateTextFrame(uint32_t clockMs);
    /// The clock has jumped: the next update seeks the track.
    void restart();
    /// Reports the current cue again, for a window that was repainted.
    void repeat();
    const QM2TextCue& current() const { return m_current; }

private:
    std::optional<QM2TextCue> GetTextFrame();
    void show(QM2TextCue cue);

    IQM2MediaOutputStream& m_stream;
    StatusReporter& m_reporter;
    bool m_seekPending = false;
    QM2TextCue m_current;
    std::optional<QM2TextCue> m_next;
    std::vector<uint8_t> m_buffer;
};
