// A live view of one camera of the stand-in, played through all of the engine's plug-ins, to record from.
#pragma once

#include "Rig.h"
#include "base/Locked.h"
#include "tests/support/Environment.h"

#include <mutex>

namespace test {

class PlayedStream : public testing::Test {
protected:
    explicit PlayedStream(std::filesystem::path clip = clockClip())
        : m_clip(std::move(clip)), m_camera(m_clip, "alaw") {
        m_camera.feed.startLive();
        if (!m_driver.play(m_camera.feed.url()) || !waitUntil([&] { return m_player.shown().size() >= 10; }))
            throw std::runtime_error("the live view did not play");
    }

    /// As the client does, which registers for each recording.
    QM2Result startRecord(const std::filesystem::path& target) {
        m_driver->RegisterRecordCallback([this](const QM2RecordEvent& event) {
            const std::lock_guard lock(m_mutex);
            m_events.push_back(event);
        });
        return m_driver->StartRecord(target);
    }

    std::vector<QM2RecordEvent> events() { return zr::copyLocked(m_mutex, m_events); }
    bool has(QM2RecordEvent::Type type) {
        return std::ranges::any_of(events(), [&](const QM2RecordEvent& event) { return event.type == type; });
    }

    /// Records until the file is this long, and stops.
    std::filesystem::path record(uint32_t lengthMs) {
        const std::filesystem::path file = scratchFile(".mp4");
        EXPECT_EQ(startRecord(file), QM2_OK);
        EXPECT_TRUE(waitUntil([&] {
            const auto all = events();
            return !all.empty() && all.back().type == QM2RecordEvent::Length && all.back().lengthMs > lengthMs;
        }));
        EXPECT_EQ(m_driver->StopRecord(), QM2_OK);
        EXPECT_TRUE(waitUntil([&] { return has(QM2RecordEvent::Finished); }));
        return file;
    }

    const std::filesystem::path m_clip;
    Camera m_camera;
    ClockPlayer m_player;
    PlayerDriver& m_driver = m_player.driver;

private:
    std::mutex m_mutex;
    std::vector<QM2RecordEvent> m_events;
};

} // namespace test
