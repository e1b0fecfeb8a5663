#include "LiveGrid.h"

#include "Stage.h"
#include "src/ui/Zerano/models/CoreLog.h"

namespace {
constexpr int kNoTile = -1;

void logPlacement(const QString& deviceId, bool modeChanged, bool inList, bool fromLanList) {
    kLog.in("ZrCore::AttachDeviceSync")
        .info("AttachDeviceSync,deviceId:{},hasModeChange:{},attchInList:{},fromLanList:{}", deviceId, modeChanged,
              inList, fromLanList);
}
} // namespace

void LiveGrid::attach(const QString& deviceId, bool fromPlayback, bool fromLanList) {
    emit m_stage.core.signalEnableModeSwitch(false);
    logPlacement(deviceId, fromPlayback, false, fromLanList);
    const int placed = place({.deviceId = deviceId, .keepOthers = fromPlayback, .fromLanList = fromLanList});
    if (fromPlayback) {
        emit m_stage.core.signalVideoInfoChange();
        restart(placed);
    }
    emit m_stage.core.signalEnableModeSwitch(true);
}

void LiveGrid::attachList(const std::vector<QString>& deviceIds, bool fromPlayback) {
    emit m_stage.core.signalUIStopAllEnable(false);
    emit m_stage.core.signalEnableModeSwitch(false);
    if (fromPlayback)
        restart();
    bool modeChanged = fromPlayback;
    for (const QString& deviceId : deviceIds) {
        if (!hasFreeTile())
            break;
        logPlacement(deviceId, std::exchange(modeChanged, false), true, false);
        place({.deviceId = deviceId, .keepOthers = true, .inList = true});
    }
    emit m_stage.core.signalUIStopAllEnable(true);
    emit m_stage.core.signalEnableModeSwitch(true);
}

/// Returns the tile that was started, if one was.
int LiveGrid::place(const Request& request) {
    if (m_stage.leaving)
        return kNoTile;
    const std::optional<int> earlier = m_stage.placeOf(request.deviceId);
    if (earlier && *earlier < m_stage.visibleCount())
        return showInPlace(request, *earlier);

    int target = m_stage.selected;
    if (request.keepOthers && m_stage.live(target)->IsPlaying())
        target = nextFreeTile(target);
    m_stage.select(nextFreeTile(target));
    if (earlier) {
        m_stage.vacate(*earlier);
        m_stage.live(*earlier)->DetachDevice(true, true, true);
    }
    show(request, target);
    return target;
}

int LiveGrid::showInPlace(const Request& request, int index) {
    VideoManagerPlus& tile = *m_stage.live(index);
    const PLAY_STATUS_E status = tile.GetPlayStatus();
    if (status == PLAY_STATUS_LOADING || status == PLAY_STATUS_PLAYING || status == PLAY_STATUS_BUFFERING) {
        if (!request.inList)
            emit m_stage.core.signalDeviceAlreadyPlayInIndex(index);
        return kNoTile;
    }
    tile.SetFromLanList(request.fromLanList);
    if (tile.AttachDevice(request.deviceId, true, true) == zr::kStatusOk)
        tile.Play(true, false);
    return index;
}

void LiveGrid::show(const Request& request, int index) {
    VideoManagerPlus& tile = *m_stage.live(index);
    // A refused device keeps its tile too: the tile shows the reason, and a notice may revive it.
    m_stage.place(request.deviceId, index);
    tile.SetFromLanList(request.fromLanList);
    const bool attached = tile.AttachDevice(request.deviceId, true, true) == zr::kStatusOk;
    emit m_stage.core.signalVideoInfoChange();
    if (attached)
        tile.Play(true, false);
    if (attached && !request.fromLanList)
        emit m_stage.core.signalAddHistoryRecord(request.deviceId);
    if (!request.inList && m_stage.placedCount() == 1)
        emit m_stage.core.signalHasDevicePlay(true);
}

/// The first free visible tile after `index`, else the nearest before it, else the first tile.
int LiveGrid::nextFreeTile(int index) const {
    for (int later = index + 1; later < m_stage.visibleCount(); ++later) {
        if (!m_stage.live(later)->IsPlaying())
            return later;
    }
    for (int earlier = std::min(index, m_stage.visibleCount()) - 1; earlier > 0; --earlier) {
        if (!m_stage.live(earlier)->IsPlaying())
            return earlier;
    }
    return 0;
}

bool LiveGrid::hasFreeTile() const {
    return !m_stage.live(nextFreeTile(kNoTile))->IsPlaying();
}

void LiveGrid::stop(int index) {
    VideoManagerPlus* tile = m_stage.live(index);
    if (!tile || !tile->IsPlaying())
        return;
    m_stage.vacate(index);
    tile->DetachDevice(true, true, true);
    if (index == m_stage.selected)
        emit m_stage.core.signalVideoInfoChange();
    if (m_stage.placedCount() == 0)
        emit m_stage.core.signalHasDevicePlay(false);
}

void LiveGrid::clear() {
    m_stage.forEachLiveWithDevice([](VideoManagerPlus& tile) { tile.DetachDevice(true, true, false); });
    m_stage.vacateAll();
}

/// One tile after the other, so that each counts towards the play limit of the next.
void LiveGrid::restart(int exceptIndex) {
    for (VideoManagerPlus* tile : m_stage.liveTiles()) {
        const PLAY_STATUS_E status = tile->GetPlayStatus();
        if (!m_stage.leaving && tile->GetPlayerIndex() != exceptIndex && status != PLAY_STATUS_NONE &&
            status != PLAY_STATUS_PLAYING)
            tile->Play(true, true);
    }
}
