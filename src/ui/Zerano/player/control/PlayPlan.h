#pragma once

#include "HRXPlayerDataSource.h"

#include <atomic>
#include <optional>

enum class PlayMode {
    None = 0,
    Live = 1,
    Window = 2,         ///< One playback window, or a local file.
    CameraPlayback = 3, ///< Recordings streamed by the camera.
    CloudSections = 5,  ///< Recordings in the cloud, one region after the other.
};

/// Decides what a controller plays: the mode, the window, the URL, and the recorded sections still to come.
/// Not thread-safe, but for mode() and startTime().
class PlayPlan {
public:
    PlayPlan(HRXPlayerDataSource& source, bool relayOnly) : m_source(source), m_relayOnly(relayOnly) {}

    void planLive();
    void planFile(const std::string& path);
    /// Keeps the mode. `host` is a cloud region's, or empty.
    void planPlayback(const std::string& host, std::int64_t start, std::int64_t end);
    /// A non-empty `playUrl` asks for the cloud's recordings. May end up live.
    void planSeek(const std::optional<std::string>& playUrl, std::int64_t position, std::int64_t end);

    /// Moves on to the next queued section, if there is one.
    std::optional<RecordSection> advance();
    /// Whether the end of the source is the end of the play.
    bool sectionsDone() const { return m_sectionQueue.empty(); }

    PlayMode mode() const { return m_playMode; }
    std::int64_t startTime() const { return m_startTime; }
    /// 0 for an open end.
    std::int64_t endTime() const { return m_endTime; }
    std::string url() const;

private:
    void reset(std::int64_t start, std::int64_t end);
    void findGbSections();

    HRXPlayerDataSource& m_source;
    const bool m_relayOnly;

    std::atomic<PlayMode> m_playMode{PlayMode::None};
    std::atomic<std::int64_t> m_startTime{0};
    std::int64_t m_endTime = 0;
    std::string m_sectionHost;
    std::string m_localPath;
    std::deque<RecordSection> m_sectionQueue; ///< Those after the one being played.
};
