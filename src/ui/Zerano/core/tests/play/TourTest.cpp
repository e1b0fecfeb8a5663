#include "PlayTest.h"
#include "src/ui/Zerano/core/support/Guarded.h"

using namespace test;
using testing::ElementsAre;

namespace {

constexpr int kNeverSeconds = 3600;

class Tour : public testing::Test, protected Viewer {
protected:
    Tour() : Viewer({.cameras = 10}) {
        core.SetCurrentSplitScreenMode(SPLIT_SCREEN_FOUR);
        // Looked at on the deciding thread, before a next cycle can begin, and kept there under a lock of our own:
        // handed over in a queued call, the tiles would travel under Qt's, which the thread sanitizer does not see.
        QObject::connect(
            &core, &ZrCore::signalUIStopPollEnable, &m_context,
            [this](bool cycleDone) {
                if (!cycleDone)
                    return;
                std::vector<int> shown = camerasIn(4);
                m_cycles.with([&](auto& cycles) { cycles.push_back(std::move(shown)); });
            },
            Qt::DirectConnection);
    }
    ~Tour() override { shutDown(); }

    /// The first four tiles at the end of each cycle so far.
    std::vector<std::vector<int>> cycles() const { return m_cycles.get(); }

private:
    Guarded<std::vector<std::vector<int>>> m_cycles;
    QObject m_context; // gone first, and with it the connection that fills the cycles
};

TEST_F(Tour, CyclesTenCamerasThroughFourTilesByItsTimer) {
    core.StartDevicePoll(1, cameras(10), false);
    ASSERT_SOON(cycles().size(), testing::Ge(4U));
    std::vector<std::vector<int>> first = cycles();
    first.resize(4);
    EXPECT_THAT(first, ElementsAre(ElementsAre(1, 2, 3, 4), ElementsAre(5, 6, 7, 8), ElementsAre(9, 10, 1, 2),
                                   ElementsAre(3, 4, 5, 6)));
    emit core.signalPauseDevicePoll();
    EXPECT_FALSE(core.IsPollTimerActive());
    EXPECT_SOON(playingCount(), 4);

    core.StopPollAndAttachDeviceAsync(camera(7), false);
    core.slotPollDevice(); // A cycle that was already due finds no tour.
    EXPECT_SOON(camerasIn(4), ElementsAre(7, 0, 0, 0));
    EXPECT_FALSE(core.IsDevicePolling());
}

TEST_F(Tour, TakesOverTheTilesAndKeepsToThePlayLimit) {
    core.SetMaxPlayCount(2);
    core.AttachDeviceList({camera(9), camera(10)});
    core.StartDevicePoll(kNeverSeconds, cameras(8), false);
    ASSERT_SOON(cycles(), ElementsAre(ElementsAre(3, 4, 5, 0)));
    EXPECT_FALSE(core.slotStopVideo(camera(9))) << "a notice about it must not hit the tour's tile";

    core.slotChangePollTime(POLL_TIME_180S);
    EXPECT_EQ(core.GetPollInterval(), 180'000);
    ASSERT_SOON(cycles().size(), 2U);
    EXPECT_THAT(cycles().back(), ElementsAre(6, 7, 8, 0));

    core.StartNewDevicePoll(kNeverSeconds, {camera(2)}, false);
    EXPECT_SOON(cycles().back(), ElementsAre(2, 0, 0, 0));
    EXPECT_SOON(core.IsPollTimerActive(), true);
    logOut();
    EXPECT_FALSE(core.IsDevicePolling() || core.IsPollTimerActive());
}

} // namespace
