/*
 * Repeats player actions such as recording, seeking or talking in order to strain a tile's video
 * manager. A signal of the test panel picks a plan, the plan turns the manager into a list of
 * steps, and `start` runs that list `count` times on a new thread. Each step logs, acts and then
 * pauses, and the pause is where a stop request takes effect. The actions run on the worker
 * threads and hold a raw pointer to the manager, so the threads must be joined before it goes.
 */
#include "EnduranceRuns.h"

#include "WgtVideoTest.h"
#include "base/Files.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/core/tile/VideoManagerPlus.h"

#include <QCoreApplication>
#include <QDebug>

#include <condition_variable>

namespace {

// Counted in the run's own seconds: with a second set to 1 ms, the pause lasts 120 ms.
constexpr int kLongPauseSeconds = 120;

/// False when the pause was cut short.
bool pauseFor(std::chrono::milliseconds length, std::stop_token stop) {
    // Nothing notifies this local condition and its predicate stays false, so the wait ends only
    // when the time is up or the stop token wakes it. A plain sleep would hold up quitting for as
    // long as two minutes.
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_for(lock, stop, length, [] { return false; });
    return !stop.stop_requested();
}

} // namespace

EnduranceRuns::EnduranceRuns(WgtVideoTest* panel, std::function<VideoManagerPlus*()> manager)
    : QObject(panel), m_manager(std::move(manager)) {
    using Manager = VideoManagerPlus*;
    // Clearing the threads asks one after another to stop and joins it, so quitting waits for an
    // action that is under way.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &EnduranceRuns::stopAll);
    connect(panel, &WgtVideoTest::signalStopTest, this, [this](int count) {
        start(count, [](Manager manager) { return std::vector<Steps>{stopSteps(manager)}; });
    });
    connect(panel, &WgtVideoTest::signalRecordTest, this, [this](int count) {
        start(count, [](Manager manager) { return std::vector<Steps>{recordSteps(manager)}; });
    });
    connect(panel, &WgtVideoTest::signalScreenShotTest, this, [this](int count) {
        start(count, [](Manager manager) { return std::vector<Steps>{snapshotSteps(manager)}; });
    });
    connect(panel, &WgtVideoTest::signalTalkTest, this, [this](int count) {
        start(count, [](Manager manager) { return std::vector<Steps>{talkSteps(manager)}; });
    });
    connect(panel, &WgtVideoTest::signalSeekTest, this, [this](int count, ZrInt64 time) {
        start(count, [time](Manager manager) { return std::vector<Steps>{seekSteps(manager, time)}; });
    });
    connect(panel, &WgtVideoTest::signalDownloadTest, this, [this](int count, ZrInt64 time, int total) {
        start(count,
              [time, total](Manager manager) { return std::vector<Steps>{downloadSteps(manager, time, total)}; });
    });
    connect(panel, &WgtVideoTest::signalCombineTest, this, [this](int count) {
        // The parts run one after another in a single thread, not side by side. One loop pauses
        // for 1 + 121 + 121 = 243 seconds.
        start(count, [](Manager manager) {
            return std::vector<Steps>{snapshotSteps(manager), recordSteps(manager), talkSteps(manager)};
        });
    });
}

EnduranceRuns::Steps EnduranceRuns::stopSteps(VideoManagerPlus* manager) {
    return {
        {" Start Stop,try time:", [manager](int) { manager->Stop(true, true); }, " End Stop,try time:", 1},
        {" Start RetryPlay,try time:", [manager](int) { manager->RetryPlay(false); }, " End RetryPlay,try time:", 20}};
}

EnduranceRuns::Steps EnduranceRuns::recordSteps(VideoManagerPlus* manager) {
    return {{"Start Record,try time:", [manager](int) { manager->StartRecord(true); }, nullptr, kLongPauseSeconds},
            {"Stop Record,try time:", [manager](int) { manager->StopRecord(true); }, nullptr, 1}};
}

EnduranceRuns::Steps EnduranceRuns::snapshotSteps(VideoManagerPlus* manager) {
    // The folder of the user's snapshots stands in for a fixed one.
    const QString stem = QString::fromStdString(localConfigInstance()->GetCapturePath() + "/" +
                                                zr::safeFileName(manager->GetDeviceId().toStdString()));
    // The loop number keeps the pictures of one run apart, as in -0.jpg and -1.jpg. Another run
    // counts from 0 again.
    const auto snapshot = [manager, stem](int iteration) {
        manager->Snapshot(stem + "-" + QString::number(iteration) + ".jpg", true);
    };
    return {{" Start Snapshot,try time:", snapshot, nullptr, 1}};
}

EnduranceRuns::Steps EnduranceRuns::downloadSteps(VideoManagerPlus* manager, ZrInt64 startSeconds, int totalSeconds) {
    const auto download = [=](int) {
        // The manager takes milliseconds: a start of 1000 and a total of 60 give 1000000 to
        // 1060000. The start's wider type carries the sums, so they don't overflow an int.
        manager->DownloadVideo(startSeconds * 1000, (startSeconds + totalSeconds) * 1000, true);
    };
    return {{"begin DownloadVideo,try time:", download, "End DownloadVideo,try time:", kLongPauseSeconds},
            {"begin StopDownloadVideo,try time:", [manager](int) { manager->StopDownloadVideo(true); },
             "End StopDownloadVideo,try time:", 2}};
}

EnduranceRuns::Steps EnduranceRuns::seekSteps(VideoManagerPlus* manager, ZrInt64 startSeconds) {
    const auto seek = [=](int) { manager->Seek(startSeconds * 1000, true, true); };
    return {{"begin Seek,try time:", seek, "End Seek,try time:", kLongPauseSeconds}};
}

EnduranceRuns::Steps EnduranceRuns::talkSteps(VideoManagerPlus* manager) {
    return {{"Start Talk,try time:", [manager](int) { manager->StartTalk(true); }, nullptr, kLongPauseSeconds},
            {"Stop Talk,try time:", [manager](int) { manager->StopTalk(true); }, nullptr, 1}};
}

void EnduranceRuns::start(int count, const Plan& plan) {
    VideoManagerPlus* manager = m_manager();
    if (!manager) {
        qDebug() << "@@##no player to test";
        return;
    }
    // Joins the plan's parts into one list, in their order, before the thread exists; the thread
    // then works on its own copy.
    Steps steps;
    for (const Steps& part : plan(manager))
        steps.insert(steps.end(), part.begin(), part.end());
    // Counted before the thread starts, so that activeRuns includes the run at once and the
    // thread's decrement can't come first.
    ++m_activeRuns;
    // The length of a second and the player index are fixed here, so a later setSecond leaves this
    // run alone. A finished thread stays in the list until stopAll.
    m_threads.emplace_back(
        [this, count, steps, second = m_second, index = manager->GetPlayerIndex()](std::stop_token stop) {
            for (int iteration = 0; iteration < count && !stop.stop_requested(); ++iteration) {
                for (const Step& step : steps) {
                    perform(step, index, iteration);
                    // Leaves only the inner loop and skips the remaining steps; the outer
                    // condition then sees the same stop request and ends the run.
                    if (!pauseFor(step.pauseSeconds * second, stop))
                        break;
                }
            }
            --m_activeRuns;
        });
}

void EnduranceRuns::perform(const Step& step, int playerIndex, int iteration) {
    // The step's text in quotes, so that its leading blank shows.
    qDebug() << "@@##index:" << playerIndex << QString(step.before) << iteration;
    step.action(iteration);
    // Recording, snapshots and talk have no closing text and write just the first line.
    if (step.after)
        qDebug() << "@@##index:" << playerIndex << QString(step.after) << iteration;
}
