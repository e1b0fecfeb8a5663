#pragma once

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/support/Guarded.h"
#include "src/ui/Zerano/core/support/TaskPool.h"

#include <atomic>
#include <climits>
#include <map>
#include <optional>

/// What ZrCore's parts share: the tiles, how they are laid out, and the one thread on which it is decided what they
/// show. Any thread may read it.
class Stage {
public:
    using TileAction = std::function<void(VideoManagerPlus&)>;

    /// The stream session of the event-list and web-page tiles, apart from that of the other tiles.
    static constexpr const char* kSecondViewSuffix = "#2";

    explicit Stage(ZrCore& owner);

    std::vector<VideoManagerPlus*> liveTiles() const;
    /// Null for an index out of range.
    VideoManagerPlus* live(int index) const;
    VideoManagerPlus* web(int index) const;
    VideoManagerPlus& selectedLive() const { return *live(selected); }
    /// The playback tile in playback mode, else the selected live tile.
    VideoManagerPlus& current() { return mode == VIDEO_MODE_PLAYBACK ? playback : selectedLive(); }
    int visibleCount() const { return side * side; }

    /// Queues work behind every earlier decision, so that none of them interleave.
    void decide(const char* name, TaskPool::Task task);
    void finishDeciding() { m_decisions.waitUntilIdle(); }

    // These two have every tile work at once and wait for all; not on the GUI thread but at shut-down.
    void forEachLiveWithDevice(const TileAction& queueWork) const;
    void detachEverything(bool notify);

    /// Selects a live tile and announces it, also when it was selected before.
    void select(int index) { emit core.signalCurrentVideoChange(selected.exchange(index), index); }

    // Which live tile was given which device. A tour's devices are not listed.
    void place(const QString& deviceId, int index);
    void vacate(int index);
    void vacateAll() { m_placed.set({}); }
    std::optional<int> placeOf(const QString& deviceId) const;
    size_t placedCount() const {
        return m_placed.with([](const auto& placed) { return placed.size(); });
    }

    ZrCore& core;
    std::atomic<VIDEO_MODE> mode{VIDEO_MODE_LIVE};
    std::atomic<SPLIT_SCREEN_MODE> side{SPLIT_SCREEN_ONE};
    std::atomic<int> selected{0};
    std::atomic<int> maxPlayCount{INT_MAX};
    /// Above 0 while logging out or shutting down, when nothing more is attached.
    std::atomic<int> leaving{0};
    VideoManagerPlus playback;
    VideoManagerPlus eventList;

private:
    void forwardSignals();
    void forwardLiveSignals(VideoManagerPlus& tile);
    std::vector<VideoManagerPlus*> allTiles();

    std::vector<std::unique_ptr<VideoManagerPlus>> m_live;
    std::vector<std::unique_ptr<VideoManagerPlus>> m_web;
    Guarded<std::map<QString, int>> m_placed;
    TaskPool m_decisions{1};
};
