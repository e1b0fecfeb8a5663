#pragma once

#include <mutex>
#include <optional>

#include "StatusReporter.h"
#include "engine/include/QM2Setting.h"

/// Follows a clip that has advertisements between its parts. Everything plays on one total
/// timeline, but the client counts only the content, and hears when an advertisement comes and
/// goes. Without segments both timelines are the same. Any thread.
class SegmentTracker {
public:
    explicit SegmentTracker(StatusReporter& reporter) : m_reporter(reporter) {}

    void setSegments(QM2SegmentList segments);

    uint32_t GetMediaPosition(uint32_t totalMs) const;
    uint32_t totalPosition(uint32_t mediaMs) const;
    /// How long all the advertisements last together, in milliseconds.
    uint32_t advertisementTotal() const;
    bool isInAdvertisement() const;

    /// Playback is now at this time; announces what that changes.
    void UpdateCurrentSourceInfo(uint32_t totalMs);
    /// Playback is over: ends the advertisement that was announced, if any.
    void finish(bool completed);

    /// The QM2_CFG_PLAYER_CURRENT_ADS ids.
    QM2Result GetConfig(const QM2Query& query, uint32_t totalMs) const;

private:
    /// The advertisements that play in a row at one place of the content, as one segment.
    std::optional<QM2Segment> breakAt(uint32_t totalMs) const;
    void CheckMultiSrcPlayingStatus(uint32_t totalMs);
    void endAdvertisement(uint32_t how);

    StatusReporter& m_reporter;

    mutable std::mutex m_mutex;
    QM2SegmentList m_advertisements;
    std::optional<QM2Segment> m_currentBreak;
    QM2Segment m_announced;
    bool m_announcedIsPlaying = false;
};
