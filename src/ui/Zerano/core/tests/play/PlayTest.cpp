/*
 * Builds the shared ground for tests that check video by looking at the screen. A screen lays out
 * one native child window per place, and the viewer hands these to the client's video managers,
 * records each status they announce and then signs in. Camera pictures are generated clips of a
 * plain colour above a blinking strip, so reading back two pixels of a place tells which camera it
 * shows and whether the picture moves. The checks poll until a match or a timeout, because playing
 * starts asynchronously.
 */
#include "PlayTest.h"

#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "tests/support/Media.h"

#include <QScreen>
#include <QTest>

namespace test {
namespace {

constexpr int kColumns = 4;
constexpr QSize kPlaceSize(320, 180);
constexpr int kColourTolerance = 12;

// The clip lasts two seconds, 50 frames at 25 a second. The lower half is painted black, then
// white over it for frames 0 to 4 of each ten, so it changes every 0.2 seconds.
std::filesystem::path clipOf(Rgb colour) {
    const std::string hex = QColor(colour.red, colour.green, colour.blue).name().toStdString();
    return ffmpegMake({"-f", "lavfi", "-i",
                       "color=" + hex + ":160x90:25,drawbox=0:ih/2:iw:ih/2:black:fill," +
                           "drawbox=0:ih/2:iw:ih/2:white:fill:enable='lt(mod(n,10),5)'",
                       "-frames:v", "50", "-c:v", "libx264", "-g", "10", "-bf", "0"},
                      ".mp4");
}

/// Writes the player settings, which are read only once, and returns the stand-in's arguments.
Command prepareStart(const ViewerOptions& options) {
    // This runs while the arguments of the Client base are evaluated, so the file is in place
    // before the client is constructed.
    zr::writeFile(zr::configFolder() / "player_config.json",
                  json({{"PlayerPlayTimeout", Json::Int64(options.playTimeout.count())}}).toStyledString());
    return {"--cameras", std::to_string(options.cameras), "--media", clipOf({0, 0, 200})};
}

} // namespace

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "status " << shown.status << " reason " << shown.reason;
}

Screen::Screen() {
    for (int place = 0; place <= kPlaybackPlace; ++place) {
        // The playback place has the index just after the live tiles, hence the inclusive bound.
        m_places.append(new QWidget(&m_window));
        // Each place needs a window handle of its own, both to play into and to be grabbed
        // separately.
        m_places.last()->setAttribute(Qt::WA_NativeWindow);
        // Keeps Qt from painting the widget's background over the video.
        m_places.last()->setUpdatesEnabled(false);
        // Places fill rows of four: place 5 lies in column 1 of row 1, at (320, 180).
        m_places.last()->setGeometry(
            {QPoint(place % kColumns * kPlaceSize.width(), place / kColumns * kPlaceSize.height()), kPlaceSize});
    }
    m_window.setWindowFlag(Qt::BypassWindowManagerHint);
    m_window.setGeometry(m_window.childrenRect());
    m_window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window, std::chrono::milliseconds(kPatience).count()));
}

std::pair<Rgb, Rgb> Screen::coloursOf(int place) const {
    // Reads the pixels from the screen, since the video is not drawn by the widget and rendering
    // that would miss it.
    const QImage picture = m_window.screen()->grabWindow(windowOf(place)).toImage();
    const auto at = [&](int y) {
        const QColor colour = picture.pixelColor(picture.width() / 2, y);
        return Rgb{colour.red(), colour.green(), colour.blue()};
    };
    // The middle of each half, away from the edge between them: rows 45 and 135 of a picture 180
    // high.
    return {at(picture.height() / 4), at(picture.height() * 3 / 4)};
}

Viewer::Viewer(const ViewerOptions& options) : Client(prepareStart(options), options.discovery) {
    for (int place = 0; place <= kPlaybackPlace; ++place) {
        VideoManagerPlus* source = place == kPlaybackPlace ? core.GetPlaybackVideoManager() : &tile(place);
        source->SetPlayWnd(windowOf(place));
        // The listener is the last member, so it is destroyed first and takes the connections with
        // it before the vector they fill is gone.
        QObject::connect(source, &VideoManagerPlus::signalUIPlayStatusChange, &m_listener,
                         [this, place](PLAY_STATUS_E status, const QVariant& reason) {
                             m_announced[static_cast<size_t>(place)].push_back({status, reason.toInt()});
                         });
    }
    if (options.relayPing.count() > 0)
        standIn.control("relay", json({{"pingIntervalMs", Json::Int64(options.relayPing.count())}}));
    // Signing in comes last, when windows, listeners and the relay's interval are set.
    signIn();
}

void Viewer::paint(const QString& deviceId, Rgb colour) const {
    standIn.control("camera", json({{"id", deviceId.toStdString()}, {"clip", clipOf(colour).string()}}));
}

testing::AssertionResult Viewer::showsLive(int place, Rgb colour) const {
    // The strip has to be seen black and then white. A frozen picture can match just one of the
    // two, so it fails.
    for (const Rgb strip : {Rgb{0, 0, 0}, Rgb{255, 255, 255}}) {
        Rgb top;
        const auto matches = [&] {
            Rgb bottom;
            std::tie(top, bottom) = coloursOf(place);
            return distance(top, colour) < kColourTolerance && distance(bottom, strip) < kColourTolerance;
        };
        if (!waitUntil(matches)) {
            return testing::AssertionFailure() << "place " << place << " shows " << top.red << ',' << top.green << ','
                                               << top.blue << " after " << testing::PrintToString(announced(place));
        }
    }
    return testing::AssertionSuccess();
}

std::vector<int> Viewer::camerasIn(int tiles) const {
    std::vector<int> numbers;
    // The last two characters of the device id are the camera's number; an empty id converts to 0.
    for (int index = 0; index < tiles; ++index)
        numbers.push_back(tile(index).GetDeviceId().right(2).toInt());
    return numbers;
}

int Viewer::playingCount() const {
    int count = 0;
    for (int index = 0; index < zr::kLiveTileCount; ++index)
        count += tile(index).GetPlayStatus() == PLAY_STATUS_PLAYING ? 1 : 0;
    return count;
}

std::vector<QString> Viewer::cameras(int count) {
    std::vector<QString> ids;
    for (int number = 1; number <= count; ++number)
        ids.push_back(camera(number));
    return ids;
}

} // namespace test
