#pragma once

#include "PlayReports.h"
#include "engine/include/QM2Player.h"

#include <mutex>

/// Turns one engine instance's statuses into the client's, logs them, and keeps its play reports.
///
/// Thread-safe. The callbacks run on the thread of the status, with no lock held.
class StatusTranslator {
public:
    using StatusCallback = std::function<void(const PlayerStatusInfo&)>;
    /// Gets a JSON report, or an empty text for an occasion that has none.
    using DataCollectionCallback = std::function<void(const std::string& report)>;

    void setStatusCallback(StatusCallback callback);
    void setDataCollectionCallback(DataCollectionCallback callback);
    /// Picks up the settings that bear on the reports.
    void noteSetting(const QM2Setting& setting);
    void noteOpen();

    /// `player` is the component that reported, or null when there is none.
    void PlaybackCB(const QM2PlayerCallbackData& engine, IQM2Player* player);

    bool hasStopped() const;
    /// Empty unless data is being collected.
    std::optional<int> firstVideoTime() const;

private:
    void log(const QM2PlayerCallbackData& engine, const PlayerStatusInfo& info);
    std::optional<std::string> report(const PlayerStatusInfo& info, IQM2Player* player) const;

    mutable std::mutex m_mutex;
    StatusCallback m_onStatus;
    DataCollectionCallback m_onReport;
    PlayReports m_reports;
    bool m_collecting = false;
    bool m_liveDynamicBuffer = false;
    int m_lastStatus = kPlayerStatusNone;
    bool m_bufferingLogged = false;
};
