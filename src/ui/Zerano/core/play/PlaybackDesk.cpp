#include "PlaybackDesk.h"

#include "Stage.h"
#include "src/ui/Zerano/core/requests/MgrNetOrbet.h"
#include "src/ui/Zerano/models/CoreLog.h"
#include "src/ui/Zerano/player/DeviceCalls.h"

namespace {

constexpr ZrInt64 kRecordingProbeMs = 3'600'000;

/// The cloud knows many kinds of event that the timeline has no mark for.
bool isUnmarkedEvent(const SPECIFIC_REGION& event) {
    constexpr int kFirstUnmarkedType = 4;
    constexpr int kOtherMarkedType = 1502;
    return event.type >= kFirstUnmarkedType && event.type != kOtherMarkedType;
}

enum class Events { Wanted, NotNeeded };

/// Fills `period` from the timeline that the tile plays from. A failed request leaves its list empty; of the cloud's
/// section list, the status is returned.
ZrStatus fetchRecordings(const VideoManagerPlus& tile, RecordedDay& period, Events events) {
    const ZR_DEVICE_INFO device = tile.GetDeviceInfo();
    if (device.deviceId.empty())
        return zr::kStatusOk;
    ZrStatus listed = zr::kStatusOk;
    if (tile.GetTimeLineType() == VIEW_TIMELINE_SERVER) {
        listed = MgrNetOrbet::RequestSectionList(device, period.start, period.end, period.sections);
        if (events == Events::Wanted)
            MgrNetOrbet::RequestEventList(device, period.start, period.end, period.events);
        std::erase_if(period.events, isUnmarkedEvent);
    } else if (SdCardTimeline card;
               tile.GetTimeLineType() == VIEW_TIMELINE_SDCARD &&
               zr::GetTimelineSectionList(device, period.start, period.end, card) == zr::kStatusOk) {
        period.sections = std::move(card.sections);
        period.events = std::move(card.events);
        zr::ReleaseTimelineList(&card);
    }
    return listed;
}

} // namespace

PlaybackDesk::PlaybackDesk(Stage& stage) : m_stage(stage) {
    QObject::connect(&stage.core, &ZrCore::signalCheckAndSetCurrentPlaybackTime, &m_guiContext,
                     [this](ZrInt64 reached, bool eventClip) { catchUp(reached, eventClip); });
    QObject::connect(&stage.playback, &VideoManagerPlus::signalRetryWithoutPosition, &m_guiContext,
                     [this] { m_stage.decide("RetryPlay", [this] { loadChosenDay(); }); });
}

void PlaybackDesk::open(const QString& deviceId, bool fromLanList, Day day) {
    abandonLoads();
    VideoManagerPlus& tile = m_stage.playback;
    if (day == Day::Today || tile.GetDeviceId() != deviceId)
        m_chosenDate.set({});
    tile.SetFromLanList(fromLanList);
    if (!m_stage.leaving && tile.AttachDevice(deviceId, false, true) == zr::kStatusOk)
        loadChosenDay();
}

void PlaybackDesk::loadChosenDay() {
    if (!m_stage.playback.IsPlaying())
        return;
    if (const QDate chosen = m_chosenDate.get(); chosen.isValid()) {
        loadDayAsync(chosen);
        return;
    }
    const int utcOffset = m_stage.playback.GetUtcOffsetSeconds();
    emit m_stage.core.signalVideoInfoChange();
    emit m_stage.core.signalChangePlaybackUtcOffset(utcOffset);
    loadDayAsync(QDateTime::currentDateTime().toOffsetFromUtc(utcOffset).date());
}

void PlaybackDesk::close(bool notify) {
    abandonLoads();
    m_stage.playback.DetachDevice(notify, true, true);
}

void PlaybackDesk::abandonLoads() {
    const std::lock_guard lock(m_loadMutex);
    ++m_latestLoad;
}

void PlaybackDesk::finishWork() {
    abandonLoads();
    m_loads.waitUntilIdle();
    m_seeks.waitUntilIdle();
}

void PlaybackDesk::loadDayAsync(QDate date) {
    m_loads.post([this, date, serial = ++m_latestLoad] { load(date, serial); });
}

void PlaybackDesk::load(QDate date, std::uint64_t serial) {
    VideoManagerPlus& tile = m_stage.playback;
    std::unique_lock lock(m_loadMutex);
    if (serial != m_latestLoad)
        return;
    kLog.info("SetCurrentPlaybackDateSync,date:{}", date.toString(Qt::ISODate).toStdString());
    m_chosenDate.set(date);
    emit m_stage.core.signalGetSectionAndEventListStart();
    tile.Stop(false, true);
    emit tile.signalUIPlayStatusChange(PLAY_STATUS_LOADING, {});
    RecordedDay day = RecordedDay::of(date, tile.GetUtcOffsetSeconds());
    m_day.set(day);

    lock.unlock();
    const ZrStatus listed = fetchRecordings(tile, day, Events::Wanted);
    day.trimSections();
    lock.lock();
    if (serial == m_latestLoad)
        show(day, listed);
}

void PlaybackDesk::show(const RecordedDay& day, ZrStatus listed) {
    VideoManagerPlus& tile = m_stage.playback;
    m_day.set(day);
    if (day.sections.empty() && listed != zr::kStatusOk) {
        // An empty list that did not come says nothing of the day: the user may ask again.
        kLog.error("RequestSectionList fail,ret:{}", listed);
        tile.SetPlayStatus(PLAY_STATUS_FAILED, zr::kErrorRecordingListFailed);
        emit tile.signalUIChangeTimelineDate(day.start);
        tile.FailWithoutPosition(zr::kErrorRecordingListFailed);
    } else if (day.sections.empty()) {
        tile.SetPlayStatus(PLAY_STATUS_FAILED, zr::kErrorNoRecording);
        emit tile.signalUIChangeTimelineDate(day.start);
        tile.Seek(0, false, false);
    } else {
        tile.SetPlaybackInfo(day.latest().startTime, day.latest().endTime);
        tile.Seek(day.latest().startTime, true, false);
    }
    emit m_stage.core.signalGetSectionAndEventListFinish(day.sections, day.events);
}

bool PlaybackDesk::hasRecordingAt(ZrInt64 start, ZrInt64 end) const {
    RecordedDay probe;
    probe.start = start;
    probe.end = start + kRecordingProbeMs;
    fetchRecordings(m_stage.playback, probe, Events::NotNeeded);
    // The download begins in the earliest section that reaches into the range.
    std::erase_if(probe.sections, [start](const SPECIFIC_REGION& section) { return section.endTime <= start; });
    const int earliest = static_cast<int>(probe.sections.size()) - 1;
    return probe.contains(earliest, start) || probe.contains(earliest, end);
}

void PlaybackDesk::seek(ZrInt64 time, bool eventClip) {
    VideoManagerPlus& tile = eventClip ? m_stage.eventList : m_stage.playback;
    if (!tile.IsPlaying())
        return;
    SeekSlot& slot = slotOf(eventClip);
    slot.wanted = time;
    if (std::exchange(slot.seeking, true))
        return;
    m_seeks.post([this, &tile, time, eventClip] {
        tile.Seek(time, eventClip || m_stage.core.IsTimeInSection(time), true);
        emit m_stage.core.signalCheckAndSetCurrentPlaybackTime(time, eventClip);
    });
}

void PlaybackDesk::catchUp(ZrInt64 reached, bool eventClip) {
    SeekSlot& slot = slotOf(eventClip);
    slot.seeking = false;
    if (slot.wanted != reached)
        seek(slot.wanted, eventClip);
}
