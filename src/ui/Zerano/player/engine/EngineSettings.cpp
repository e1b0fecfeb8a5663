#include "EngineSettings.h"

#include <algorithm>

namespace {

constexpr QM2ConfigId kYuvBufferIds[] = {QM2_CFG_DISPLAY_YUV_BUFFER, QM2_CFG_DISPLAY_YUV_BUFFER_LEN,
                                         QM2_CFG_DISPLAY_YUV_BUFFER_MUTEX};
constexpr QM2ConfigId kSourceIds[] = {QM2_CFG_HTTPHEADERS, QM2_CFG_SPLITTER_IPCAMERA_TIMELINE,
                                      QM2_CFG_SPLITTER_HTTPS_CERT_FILE, QM2_CFG_SPLITTER_REQUEST_ID};

bool isAmong(QM2ConfigId id, std::span<const QM2ConfigId> ids) {
    return std::ranges::find(ids, id) != ids.end();
}

} // namespace

EngineSettings::EngineSettings()
    : m_always{
          {QM2_CFG_PLAYER_OPEN_PARAM, {.dwFlags = QM2_OPEN_BENCHMARK_DETAILS}},
          {QM2_CFG_DISPLAY_PARAM, {}},
          {QM2_CFG_DISPLAY_OPENGLES_SUPPORT, false},
          {QM2_CFG_DISPLAY_UITOUCH_VELOCITY, {}},
          {QM2_CFG_DISPLAY_UITOUCH_MOVE_VELOCITY, {}},
          {QM2_CFG_DISPLAY_UITOUCH_AUTOCURISE, 0},
          {QM2_CFG_DISPLAY_AUTOCURISE_VELOCITY, 0.0F},
          {QM2_CFG_DISPLAY_UITOUCH_DOUBLETAP, {}},
          {QM2_CFG_DISPLAY_OPENGL_FULLVIEW, false},
          {QM2_CFG_DISPLAY_FISHEYE_MODE, 0},
          {QM2_CFG_DISPLAY_FE_BASE_ANIMATION, false},
          {QM2_CFG_DISPLAY_FE_BG_CLOUD, true},
          {QM2_CFG_DISPLAY_FE_BG_STAR, true},
          {QM2_CFG_SPLITER_NETWORK_PARAM, {.values = {}}},
          {QM2_CFG_PLAYER_CODEC_MODE, true},
          {QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT, false},
          {QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE, 1.0F},
          {QM2_CFG_COMMON_AUDIO_OUTPUT_SETTING, 1},
          {QM2_CFG_SPLITER_P2P_DISUSE_TURN, false},
          {QM2_CFG_COMMON_DATA_COLLECTION, false},
          {QM2_CFG_DISPLAY_FE_PLATFORM, 0},
          {QM2_CFG_DISPLAY_SCALE_RATIO, 100},
          {QM2_CFG_DISPLAY_MAX_SCALE, 400},
          {QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, false},
          {QM2_CFG_SPLITER_CONN_TIMEOUT, 15000},
          {QM2_CFG_SPLITER_RECV_TIMEOUT, 30000},
          {QM2_CFG_SPLITER_RECONNECT_COUNT, 0},
          {QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER, false},
          {QM2_CFG_DISPLAY_FONT_PATH, ""},
          {QM2_CFG_DISPLAY_FACE_OPTION, 0},
          {QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN, 3000},
      } {}

void EngineSettings::keep(const QM2Setting& setting) {
    const QM2ConfigId id = setting.id();
    if (id == QM2_CFG_DISPLAY_UITOUCH_DOUBLETAP)
        return;

    if (const auto kept = std::ranges::find(m_always, id, &QM2Setting::id); kept != m_always.end()) {
        *kept = setting;
    } else if (id == QM2_CFG_SPLITTER_IPCAMERA_TIMELINE) {
        m_whenGiven.try_emplace(id, setting);
    } else if (id == QM2_CFG_DISPLAY_FE_CURRENTSTATUS || isAmong(id, kSourceIds) || isAmong(id, kYuvBufferIds)) {
        m_whenGiven.insert_or_assign(id, setting);
    }
}

void EngineSettings::applyTo(IQM2Player& player) const {
    for (const QM2Setting& setting : m_always)
        player.SetConfig(setting);
    for (const auto& [id, setting] : m_whenGiven) {
        if (!isAmong(id, kYuvBufferIds) || hasYuvBuffer())
            player.SetConfig(setting);
    }
}

bool EngineSettings::hasYuvBuffer() const {
    const auto isSet = [this](auto key) {
        const auto kept = m_whenGiven.find(key);
        return kept != m_whenGiven.end() && kept->second.get(key);
    };
    return isSet(QM2_CFG_DISPLAY_YUV_BUFFER) && isSet(QM2_CFG_DISPLAY_YUV_BUFFER_LEN) &&
           isSet(QM2_CFG_DISPLAY_YUV_BUFFER_MUTEX);
}

void EngineSettings::forgetOnStop() {
    keep({QM2_CFG_DISPLAY_FE_BASE_ANIMATION, false});
    m_whenGiven.erase(QM2_CFG_DISPLAY_FE_CURRENTSTATUS);
}

void EngineSettings::forgetOnClose() {
    std::erase_if(m_whenGiven, [](const auto& kept) { return kept.first != QM2_CFG_DISPLAY_FE_CURRENTSTATUS; });
    keep({QM2_CFG_DISPLAY_FONT_PATH, ""});
    keep({QM2_CFG_DISPLAY_UITOUCH_VELOCITY, {}});
    keep({QM2_CFG_DISPLAY_UITOUCH_MOVE_VELOCITY, {}});
}
