/*
 * Loads a player from the engine's plug-ins and drives it for tests and tools. Both public
 * constructors run the private one first, which connects the status log and makes the common
 * settings, and then add their own output: a window or a picture callback. play() follows the
 * opening by polling the state, whereas waitFor() asks the log and so also finds a status that has
 * already passed.
 */
#include "PlayerDriver.h"

#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <cstdlib>

namespace test {

modulehub::Hub openEngine() {
    return modulehub::open(builtFile("QM3Plugin.ini").c_str());
}

PlayerDriver::PlayerDriver()
    : m_hub(openEngine()), m_player(modulehub::create<IQM2Player>(m_hub.get(), fourcc::kPlayer, fourcc::kPlayer)) {
    if (!m_player)
        throw std::runtime_error("the player plug-in cannot be loaded");
    m_player->RegisterPlayerStatusCallback(m_log.callback());
    m_player->SetConfig({QM2_CFG_MODULEHUB_HDL, m_hub.get()});
    if (const char* level = std::getenv("ZDESK_ENGINE_LOG"))
        m_player->SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, std::atoi(level)});
    m_player->SetConfig({QM2_CFG_PLAYER_OPEN_PARAM, {.dwFlags = QM2_OPEN_BENCHMARK_DETAILS}});
    m_player->SetConfig({QM2_CFG_PLAYER_CODEC_MODE, false});
    m_player->SetConfig({QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, true});
}

PlayerDriver::PlayerDriver(const PlayerWindow& window) : PlayerDriver() {
    m_player->SetConfig({QM2_CFG_DISPLAY_PARAM, window.displayParam()});
}

PlayerDriver::PlayerDriver(QM2PictureCallback onPicture) : PlayerDriver() {
    m_player->SetConfig({QM2_CFG_PLAYER_PICTURE_CALLBACK, std::move(onPicture)});
    m_player->SetConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, 1}); // which makes the reader hand over the planes
}

bool PlayerDriver::play(const std::string& url) {
    m_openResult = m_player->Open(url);
    // Open can return while the source is still opening, so the state is polled until it moves on.
    // Any state but opened then gives false, and Play is not called.
    return m_openResult == QM2_OK && waitUntil([this] { return state() != QM2_STATE_PLAYER_OPENING; }) &&
           state() == QM2_STATE_PLAYER_OPENED && m_player->Play() == QM2_OK;
}

bool PlayerDriver::waitFor(uint32_t status) const {
    return waitUntil([&] { return m_log.saw(status); });
}

uint32_t PlayerDriver::state() const {
    uint32_t state = QM2_STATE_PLAYER_NONE;
    m_player->GetPlayerState(state);
    return state;
}

uint32_t PlayerDriver::positionMs() const {
    uint32_t positionMs = 0;
    m_player->GetPosition(positionMs);
    return positionMs;
}

} // namespace test
