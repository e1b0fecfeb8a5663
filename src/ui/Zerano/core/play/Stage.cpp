#include "Stage.h"

#include "src/ui/Zerano/models/CoreLog.h"

namespace {

VideoManagerPlus* tileAt(const std::vector<std::unique_ptr<VideoManagerPlus>>& tiles, int index) {
    return index >= 0 && index < std::ssize(tiles) ? tiles[static_cast<size_t>(index)].get() : nullptr;
}

} // namespace

Stage::Stage(ZrCore& owner)
    : core(owner), playback(zr::kPlaybackPlayerIndex, owner), eventList(zr::kEventListPlayerIndex, owner) {
    for (int index = 0; index < zr::kLiveTileCount; ++index)
        m_live.push_back(std::make_unique<VideoManagerPlus>(index, owner));
    for (const int index : {zr::kFirstWebPlayerIndex, zr::kSecondWebPlayerIndex})
        m_web.push_back(std::make_unique<VideoManagerPlus>(index, owner));
    forwardSignals();
}

/// The conditions are looked at on the GUI thread, when the news arrives there.
void Stage::forwardSignals() {
    using Source = VideoManagerPlus;
    const auto forwardStatusIn = [this](VIDEO_MODE shownIn, Source& tile) {
        QObject::connect(&tile, &Source::signalUIPlayStatusChange, &tile,
                         [this, shownIn](PLAY_STATUS_E status, const QVariant& reason) {
                             if (mode == shownIn)
                                 emit core.signalPlayStatusChange(status, reason);
                         });
    };

    for (Source* tile : allTiles()) {
        QObject::connect(tile, &Source::signalScreenShotFinish, &core, &ZrCore::signalScreenShotFinish);
        QObject::connect(tile, &Source::signalUIOpenAlreadySaveFile, &core, &ZrCore::signalUIOpenAlreadySaveFile);
        QObject::connect(tile, &Source::signalUIOpenDownloadAlreadySaveFile, &core,
                         &ZrCore::signalUIOpenDownloadAlreadySaveFile);
    }
    for (const auto& tile : m_live)
        forwardLiveSignals(*tile);
    for (const auto& tile : m_web)
        forwardStatusIn(VIDEO_MODE_LIVE, *tile);

    forwardStatusIn(VIDEO_MODE_PLAYBACK, playback);
    QObject::connect(&playback, &Source::signalUIMuteChange, &core, &ZrCore::signalUIMuteChange);
    QObject::connect(&playback, &Source::signalUIPlayRecord, &playback,
                     [this](ZrBoolean start, ZrStatus status, const QString& folder) {
                         emit core.signalRecordStatusChange(start, status, folder, true);
                     });
}

void Stage::forwardLiveSignals(VideoManagerPlus& tile) {
    using Source = VideoManagerPlus;
    const int index = tile.GetPlayerIndex();
    QObject::connect(&tile, &Source::signalUIPlayStatusChange, &tile,
                     [this, index](PLAY_STATUS_E status, const QVariant& reason) {
                         if (index == selected && mode == VIDEO_MODE_LIVE)
                             emit core.signalPlayStatusChange(status, reason);
                     });
    QObject::connect(&tile, &Source::signalUIPlayTalk, &tile, [this, index](ZrBoolean start, ZrStatus status) {
        if (index == selected)
            emit core.signalTalkStatusChange(start, status);
    });
    QObject::connect(&tile, &Source::signalUIMuteChange, &tile, [this, index](ZrBoolean mute) {
        if (index == selected)
            emit core.signalUIMuteChange(mute);
    });
    QObject::connect(&tile, &Source::signalUIPlayRecord, &tile,
                     [this, index](ZrBoolean start, ZrStatus status, const QString& folder) {
                         emit core.signalRecordStatusChange(start, status, folder, index == selected);
                     });
    QObject::connect(&tile, &Source::signalAddGbDeviceThumbnail, &core, &ZrCore::signalAddGbDeviceThumbnail);
}

std::vector<VideoManagerPlus*> Stage::liveTiles() const {
    std::vector<VideoManagerPlus*> tiles;
    for (const auto& tile : m_live)
        tiles.push_back(tile.get());
    return tiles;
}

std::vector<VideoManagerPlus*> Stage::allTiles() {
    std::vector<VideoManagerPlus*> tiles = liveTiles();
    tiles.insert(tiles.end(), {&playback, &eventList, web(0), web(1)});
    return tiles;
}

VideoManagerPlus* Stage::live(int index) const {
    return tileAt(m_live, index);
}

VideoManagerPlus* Stage::web(int index) const {
    return tileAt(m_web, index);
}

void Stage::decide(const char* name, TaskPool::Task task) {
    m_decisions.post([name, task = std::move(task)] {
        kLog.info("###m_pThreadPoolSingleTask,{} Start", name);
        task();
        kLog.info("###m_pThreadPoolSingleTask,{} End", name);
    });
}

void Stage::forEachLiveWithDevice(const TileAction& queueWork) const {
    for (const auto& tile : m_live) {
        if (tile->IsPlaying())
            queueWork(*tile);
    }
    for (const auto& tile : m_live)
        tile->WaitForQueued();
}

void Stage::detachEverything(bool notify) {
    // Also the tiles that look empty: an attach may still be in their queue.
    const std::vector<VideoManagerPlus*> tiles = allTiles();
    for (VideoManagerPlus* tile : tiles)
        tile->DetachDevice(notify, notify, false);
    for (VideoManagerPlus* tile : tiles)
        tile->WaitForQueued();
    vacateAll();
}

void Stage::place(const QString& deviceId, int index) {
    vacate(index);
    m_placed.with([&](auto& placed) { placed[deviceId] = index; });
}

void Stage::vacate(int index) {
    m_placed.with(
        [index](auto& placed) { std::erase_if(placed, [=](const auto& entry) { return entry.second == index; }); });
}

std::optional<int> Stage::placeOf(const QString& deviceId) const {
    return m_placed.with([&](const auto& placed) {
        const auto found = placed.find(deviceId);
        return found == placed.end() ? std::nullopt : std::optional(found->second);
    });
}
