#pragma once

#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "tests/support/Image.h"

#include <QWidget>

namespace test {

/// A tile's status as it announced it, with the reason of a failure.
struct Shown {
    PLAY_STATUS_E status = PLAY_STATUS_NONE;
    int reason = 0;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& shown, std::ostream* out);

inline constexpr Shown kPlaying{PLAY_STATUS_PLAYING};
constexpr Shown failed(int reason) {
    return {PLAY_STATUS_FAILED, reason};
}

/// A window with a place for each of the sixteen live tiles and for the playback tile.
class Screen {
public:
    static constexpr int kPlaybackPlace = zr::kLiveTileCount;

    Screen();
    WId windowOf(int place) const { return m_places.at(place)->winId(); }
    /// The colours that the X server shows in the upper and the lower half of a place.
    std::pair<Rgb, Rgb> coloursOf(int place) const;

private:
    QWidget m_window;
    QList<QWidget*> m_places;
};

struct ViewerOptions {
    int cameras = 4;
    std::chrono::seconds playTimeout = kPatience;
    /// The relay's keep-alive interval, which also decides how soon a silent relay is given up; 0 keeps its own.
    std::chrono::milliseconds relayPing{};
    ZrDataCore::LanDiscovery discovery = ZrDataCore::LanDiscovery::Off;
};

/// A signed-in client whose tiles play into a screen. The screen is the first base: it outlives the plays.
class Viewer : public Screen, public Client {
public:
    explicit Viewer(const ViewerOptions& options = {});

    /// Has a camera send this colour, above a strip that blinks.
    void paint(const QString& deviceId, Rgb colour) const;
    /// Waits until the place shows moving pictures of that camera.
    testing::AssertionResult showsLive(int place, Rgb colour) const;

    VideoManagerPlus& tile(int index) const { return *core.GetVideoManager(index); }
    /// All that a tile has announced, oldest first.
    const std::vector<Shown>& announced(int place) const { return m_announced.at(static_cast<size_t>(place)); }
    Shown shown(int place) const { return announced(place).back(); }
    /// The numbers of the cameras in the first tiles; 0 for an empty tile.
    std::vector<int> camerasIn(int tiles) const;
    int playingCount() const;
    static std::vector<QString> cameras(int count);

private:
    std::vector<std::vector<Shown>> m_announced{kPlaybackPlace + 1, {Shown()}};
    QObject m_listener;
};

} // namespace test
