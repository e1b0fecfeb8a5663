/*
 * Applies a controller's settings to its engine before opening, and takes the engine down in two
 * steps, closing it before destroying it.
 */
#include "HRXPlayer.h"

#include "src/core/ZrSettingsHub/PlayerConfig.h"
#include "src/ui/Zerano/player/PlayerLog.h"

void HRXPlayer::configureEngine(const HRXPlayerDataSource& source, const PlayerSettings& settings) {
    const auto timeoutMs = static_cast<std::uint32_t>(settings.playTimeout.count());
    SetLogLevel(source.getLogLevel());
    SetConnRecvTimeOut(timeoutMs, timeoutMs);
    // Every decode mode other than software passes true.
    SetPlayerCodecMode(zr::GetDecodeMode() != zr::PLAYER_DECODE_MODE_SOFTWARE);
    SetHttpsCertFile(source.getCertificatePath());
    SetConfig({QM2_CFG_DISPLAY_FE_PLATFORM, 0});
    SetConfig({QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, true});
}

void HRXPlayer::ReleasePlayer() {
    kLog.info("Close start");
    Close();
    kLog.info("Close end");
    kLog.info("DestroyPlayer start");
    DestroyPlayer();
    kLog.info("DestroyPlayer end");
}
