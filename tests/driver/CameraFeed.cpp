#include "CameraFeed.h"

namespace test {

QM2Setting CameraFeed::startRecording(uint32_t lengthMs) {
    constexpr int64_t kStartMs = 1'700'000'000'000;
    constexpr int64_t kDayMs = 86'400'000;
    Json::Value sections;
    sections[0][0] = kStartMs;
    sections[0][1] = kStartMs + kDayMs;
    m_standIn.control("timeline", json({{"id", m_cameraId}, {"sections", sections}}));
    m_client.startPlayback(kStartMs, kStartMs + lengthMs);
    // A period without length, as the client gives it for a card: the stream itself says when it ends.
    return {QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{kStartMs, kStartMs}}};
}

} // namespace test
