#pragma once

#include "PlayerWindow.h"
#include "StatusLog.h"
#include "adapters/modulehub/Component.h"
#include "engine/include/QM2Player.h"

namespace test {

/// A plug-in manager for the plug-ins that were built.
modulehub::Hub openEngine();

/// A player of the real plug-ins, set up as the client sets it up: software decoding, a buffered live view.
class PlayerDriver {
public:
    /// Draws into the window, which must outlive the driver.
    explicit PlayerDriver(const PlayerWindow& window);
    /// Needs no X server: `onPicture` gets each picture as packed I420 planes, on the player thread.
    explicit PlayerDriver(QM2PictureCallback onPicture);

    IQM2Player* operator->() const { return m_player.get(); }
    IQM2Player& player() const { return *m_player; }
    StatusLog& log() { return m_log; }

    /// Opens the URL and, once the source is ready, starts it. False when it cannot be opened.
    [[nodiscard]] bool play(const std::string& url);
    /// What the last play() had from Open.
    QM2Result openResult() const { return m_openResult; }
    /// Waits until the player reports this status, or has done so.
    [[nodiscard]] bool waitFor(uint32_t status) const;

    uint32_t state() const;
    uint32_t positionMs() const;

private:
    PlayerDriver();

    StatusLog m_log;
    QM2Result m_openResult = QM2_OK;
    modulehub::Hub m_hub;
    modulehub::Component<IQM2Player> m_player;
};

} // namespace test
