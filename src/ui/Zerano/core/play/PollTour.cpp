#include "PollTour.h"

#include "LiveGrid.h"
#include "Stage.h"
#include "src/ui/Zerano/models/CoreLog.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

const std::map<POLL_TIME_E, std::chrono::milliseconds> kPollIntervalMs{
    {POLL_TIME_30S, 30s}, {POLL_TIME_60S, 60s}, {POLL_TIME_90S, 90s}, {POLL_TIME_120S, 120s}, {POLL_TIME_180S, 180s}};

} // namespace

PollTour::PollTour(Stage& stage, LiveGrid& grid) : m_stage(stage), m_grid(grid) {
    QObject::connect(&stage.core, &ZrCore::signalStartDevicePoll, &m_timer, [this] { resume(); });
    QObject::connect(&stage.core, &ZrCore::signalPauseDevicePoll, &m_timer, &QTimer::stop);
    QObject::connect(&m_timer, &QTimer::timeout, &stage.core, &ZrCore::slotPollDevice);
}

std::vector<QString> PollTour::cycleAt(const std::vector<QString>& devices, size_t position, size_t tiles) {
    std::vector<QString> shown;
    for (size_t step = 0; step < devices.size() && shown.size() < tiles; ++step) {
        const QString& device = devices[(position + step) % devices.size()];
        if (std::ranges::find(shown, device) == shown.end())
            shown.push_back(device);
    }
    return shown;
}

void PollTour::begin(int intervalSeconds, std::vector<QString> devices, bool fromLanList) {
    kLog.info("StartDevicePollInternal");
    m_devices = std::move(devices);
    m_position = 0;
    m_fromLanList = fromLanList;
    m_exists = !m_devices.empty();
    if (!m_exists)
        return;

    // A plan without an interval must not cycle without a pause.
    const std::chrono::seconds interval = std::clamp<std::chrono::seconds>(1s * intervalSeconds, 1s, 24h);
    QMetaObject::invokeMethod(&m_timer, [this, interval] { m_timer.setInterval(interval); });
    emit m_stage.core.signalPollTimeChanged(static_cast<ZrUInt32>(interval.count()));
    emit m_stage.core.signalStartDevicePoll();
    emit m_stage.core.signalVideoInfoChange();
    cycle();
}

void PollTour::end() {
    emit m_stage.core.signalUIStopPollEnable(false);
    forget();
    m_grid.clear();
    m_stage.select(0);
    emit m_stage.core.signalUIStopPollEnable(true);
    emit m_stage.core.signalHasDevicePlay(false);
}

void PollTour::forget() {
    m_devices.clear();
    m_exists = false;
    // The start of this very tour may still be on its way to the timer.
    QMetaObject::invokeMethod(&m_timer, &QTimer::stop);
}

void PollTour::requestCycle() {
    if (m_cycleWaiting.exchange(true))
        return;
    m_stage.decide("slotPollDevice", [this] {
        m_cycleWaiting = false;
        cycle();
    });
}

void PollTour::resume() {
    if (m_exists)
        m_timer.start();
}

void PollTour::setInterval(POLL_TIME_E interval) {
    const auto found = kPollIntervalMs.find(interval);
    if (found == kPollIntervalMs.end())
        return;
    m_timer.setInterval(found->second);
    requestCycle();
}

void PollTour::cycle() {
    if (m_devices.empty() || m_stage.leaving)
        return;
    emit m_stage.core.signalUIStopPollEnable(false);

    const int visible = m_stage.visibleCount();
    for (int index = 0; index < visible; ++index)
        m_position = (m_position + (m_stage.live(index)->IsPlaying() ? 1 : 0)) % m_devices.size();
    const std::vector<QString> next =
        cycleAt(m_devices, m_position, static_cast<size_t>(std::min<int>(visible, m_stage.maxPlayCount)));

    // A tile that is filled again at once does not flash its empty face.
    m_stage.forEachLiveWithDevice(
        [&](VideoManagerPlus& tile) { tile.DetachDevice(tile.GetPlayerIndex() >= std::ssize(next), true, false); });
    m_stage.vacateAll();
    for (size_t index = 0; index < next.size() && !m_stage.leaving; ++index)
        show(next[index], static_cast<int>(index));

    emit m_stage.core.signalCurrentVideoChange(m_stage.selected, m_stage.selected);
    emit m_stage.core.signalUIStopPollEnable(true);
}

void PollTour::show(const QString& deviceId, int index) {
    VideoManagerPlus& tile = *m_stage.live(index);
    tile.SetFromLanList(m_fromLanList);
    if (tile.AttachDevice(deviceId, true, true) != zr::kStatusOk)
        return;
    if (!m_fromLanList)
        emit m_stage.core.signalAddHistoryRecord(deviceId);
    tile.Play(true, false);
}
