#include "EnduranceRuns.h"

#include "WgtVideoTest.h"
#include "src/common/ZrBase/Files.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/core/tile/VideoManagerPlus.h"

#include <QCoreApplication>
#include <QDebug>

#include <condition_variable>

namespace {

constexpr int kLongPauseSeconds = 120;

/// False when the pause was cut short.
bool pauseFor(std::chrono::milliseconds length, std::stop_token stop) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_for(lock, stop, length, [] { return false; });
    return !stop.stop_requested();
}

} // namespace

EnduranceRuns::EnduranceRuns(WgtVideoTest* panel, VideoManagerPlus* manager) : QObject(panel), m_manager(manager) {
    connect(qApp, &QCoreApplication::aboutToQuit, this, &EnduranceRuns::stopAll);
    connect(panel, &WgtVideoTest::signalStopTest, this, [this](int count) { start(count, {stopSteps()}); });
    connect(panel, &WgtVideoTest::signalRecordTest, this, [this](int count) { start(count, {recordSteps()}); });
    connect(panel, &WgtVideoTest::signalScreenShotTest, this, [this](int count) { start(count, {snapshotSteps()}); });
    connect(panel, &WgtVideoTest::signalTalkTest, this, [this](int count) { start(count, {talkSteps()}); });
    connect(panel, &WgtVideoTest::signalSeekTest, this,
            [this](int count, ZrInt64 time) { start(count, {seekSteps(time)}); });
    connect(panel, &WgtVideoTest::signalDownloadTest, this,
            [this](int count, ZrInt64 time, int total) { start(count, {downloadSteps(time, total)}); });
    connect(panel, &WgtVideoTest::signalCombineTest, this, [this](int count) {
        start(count, {snapshotSteps(), recordSteps(), talkSteps()});
    });
}

EnduranceRuns::Steps EnduranceRuns::stopSteps() const {
    return {
        {" Start Stop,try time:", [this](int) { m_manager->Stop(true, true); }, " End Stop,try time:", 1},
        {" Start RetryPlay,try time:", [this](int) { m_manager->RetryPlay(false); }, " End RetryPlay,try time:", 20}};
}

EnduranceRuns::Steps EnduranceRuns::recordSteps() const {
    return {{"Start Record,try time:", [this](int) { m_manager->StartRecord(true); }, nullptr, kLongPauseSeconds},
            {"Stop Record,try time:", [this](int) { m_manager->StopRecord(true); }, nullptr, 1}};
}

EnduranceRuns::Steps EnduranceRuns::snapshotSteps() const {
    const QString stem = QString::fromStdString(localConfigInstance()->GetCapturePath() + "/" +
                                                zr::safeFileName(m_manager->GetDeviceId().toStdString()));
    const auto snapshot = [this, stem](int iteration) {
        m_manager->Snapshot(stem + "-" + QString::number(iteration) + ".jpg", true);
    };
    return {{" Start Snapshot,try time:", snapshot, nullptr, 1}};
}

EnduranceRuns::Steps EnduranceRuns::downloadSteps(ZrInt64 startSeconds, int totalSeconds) const {
    const auto download = [=, this](int) {
        m_manager->DownloadVideo(startSeconds * 1000, (startSeconds + totalSeconds) * 1000, true);
    };
    return {{"begin DownloadVideo,try time:", download, "End DownloadVideo,try time:", kLongPauseSeconds},
            {"begin StopDownloadVideo,try time:", [this](int) { m_manager->StopDownloadVideo(true); },
             "End StopDownloadVideo,try time:", 2}};
}

EnduranceRuns::Steps EnduranceRuns::seekSteps(ZrInt64 startSeconds) const {
    const auto seek = [=, this](int) { m_manager->Seek(startSeconds * 1000, true, true); };
    return {{"begin Seek,try time:", seek, "End Seek,try time:", kLongPauseSeconds}};
}

EnduranceRuns::Steps EnduranceRuns::talkSteps() const {
    return {{"Start Talk,try time:", [this](int) { m_manager->StartTalk(true); }, nullptr, kLongPauseSeconds},
            {"Stop Talk,try time:", [this](int) { m_manager->StopTalk(true); }, nullptr, 1}};
}

void EnduranceRuns::start(int count, const std::vector<Steps>& parts) {
    Steps steps;
    for (const Steps& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    m_threads.emplace_back([this, count, steps, second = m_second](std::stop_token stop) {
        for (int iteration = 0; iteration < count; ++iteration) {
            for (const Step& step : steps) {
                perform(step, iteration);
                if (!pauseFor(step.pauseSeconds * second, stop))
                    return;
            }
        }
    });
}

void EnduranceRuns::perform(const Step& step, int iteration) const {
    qDebug() << "@@##index:" << m_manager->GetPlayerIndex() << step.before << iteration;
    step.action(iteration);
    if (step.after)
        qDebug() << "@@##index:" << m_manager->GetPlayerIndex() << step.after << iteration;
}
