/*
 * Draws decoded pictures into real X11 windows and has ffmpeg's scaling of the same picture judge
 * both the window's content and the snapshot file. The fixture's open() hands the window to reader
 * and display, passes the reader's draw callback on to the display and reads the first picture;
 * DrawFrame then shows that one while tests resize, replace or destroy the window. One test also
 * draws on a second thread while the main one reads, closes and reopens.
 */
#include "ReaderFixture.h"
#include "base/CHandle.h"
#include "engine/include/QM2Display.h"
#include "tests/support/Desktop.h"

#include <thread>
#include <xcb/xcb.h>

using test::Image;

namespace {

constexpr double kGoodEnoughDb = 30;
/// A camera's 720p shrunk to the small tiles of a grid aliases a little more than libswscale's wide filter does.
constexpr double kGoodEnoughInAGridDb = 28;

/// A bare window in the screen's top left corner.
class Window {
public:
    Window(uint16_t width, uint16_t height)
        : m_connection(xcb_connect(nullptr, nullptr)), m_id(xcb_generate_id(get())) {
        // In the order of the mask bits: a black background and override-redirect, which keeps a
        // window manager from placing or sizing the window.
        const uint32_t blackAndUnmanaged[] = {0, 1};
        xcb_create_window(get(), XCB_COPY_FROM_PARENT, m_id, xcb_setup_roots_iterator(xcb_get_setup(get())).data->root,
                          0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, blackAndUnmanaged);
        xcb_map_window(get(), m_id);
        resize(width, height);
    }

    void resize(uint16_t width, uint16_t height) {
        const uint32_t size[] = {width, height};
        m_param = {m_id, {0, 0, width, height}};
        // Waits until the server has handled the request, so that a picture drawn next meets the
        // new size.
        xcb_request_check(
            get(), xcb_configure_window_checked(get(), m_id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size));
    }

    void destroy() { xcb_request_check(get(), xcb_destroy_window_checked(get(), m_id)); }
    const QM2DisplayParam& param() const { return m_param; }

    Image content() const {
        Image image{m_param.screen.width(), m_param.screen.height()};
        const auto request =
            xcb_get_image(get(), XCB_IMAGE_FORMAT_Z_PIXMAP, m_id, 0, 0, image.width, image.height, ~0u);
        const zr::CHandle<xcb_get_image_reply_t, std::free> reply(xcb_get_image_reply(get(), request, nullptr));
        const auto* bgrx = reinterpret_cast<const char*>(xcb_get_image_data(reply.get()));
        // The server's pixels are taken as blue, green, red and a filler byte, and stored as RGB.
        for (int i = 0; i < image.width * image.height; ++i, bgrx += 4)
            image.pixels += {bgrx[2], bgrx[1], bgrx[0]};
        return image;
    }

private:
    xcb_connection_t* get() const { return m_connection.get(); }

    // Declared ahead of m_id, whose initialiser already needs the connection.
    zr::CHandle<xcb_connection_t, xcb_disconnect> m_connection;
    uint32_t m_id;
    QM2DisplayParam m_param;
};

/// A reader and a display, wired as the player wires them.
class Presenting : public ReaderFixture {
protected:
    void open(const Window& window, const std::filesystem::path& clip) {
        m_source.append(m_clip = clip);
        // The reader is told of the window before it opens; with a window that is gone, opening
        // fails.
        m_reader->SetConfig({QM2_CFG_DISPLAY_PARAM, window.param()});
        ASSERT_EQ(m_reader->Open(m_source), QM2_OK);
        ASSERT_EQ(m_display->Init(window.param()), QM2_OK);
        m_display->SetDisplayParam({QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK,
                                    configValue(*m_reader, QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK)});
        ASSERT_EQ(read(), QM2_OK);
    }

    QM2Result snapshot(const std::string& path) {
        QM2SnapshotRequest request{path};
        return m_reader->GetConfig({QM2_CFG_CODEC_SNAPSHOT, request});
    }

    /// Draws the picture in hand, which must be the clip's first, and has ffmpeg judge window and snapshot. Without
    /// `shown`, the window is of the picture's shape, or nearly, and the picture fills it.
    void expectToShowFirstPicture(const Window& window, const std::string& shown = "",
                                  double goodEnoughDb = kGoodEnoughDb) {
        const QM2Rect size = window.param().screen;
        const Image expected = Image::load(m_clip, shown.empty() ? "scale=" + std::to_string(size.width()) + ":" +
                                                                       std::to_string(size.height())
                                                                 : shown);
        ASSERT_EQ(m_display->DrawFrame(m_picture, false), QM2_OK);
        double quality = 0;
        // The picture may reach the window after DrawFrame returns, so this polls. 20 dB only
        // tells that it has arrived; the next check sets the real bar.
        EXPECT_TRUE(test::waitUntil([&] { return (quality = psnr(window.content(), expected)) > 20; }));
        EXPECT_GE(quality, goodEnoughDb) << size.width();

        const auto file = test::scratchFile(".jpg");
        ASSERT_EQ(snapshot(file), QM2_OK);
        // The snapshot is held against the same image as the window, so it must show the bars as
        // well.
        EXPECT_GE(psnr(Image::load(file), expected), goodEnoughDb) << size.width();
    }

    std::filesystem::path m_clip;
    modulehub::Component<IQM2Display> m_display =
        modulehub::create<IQM2Display>(m_hub.get(), fourcc::kDisplay, fourcc::kDisplay);
};

TEST_F(Presenting, FollowsTheWindowAsItGrowsAndShrinks) {
    test::desktop();
    Window window(640, 360);
    open(window, test::makeVideoClip({.width = 1280, .height = 720, .frames = 2}));
    EXPECT_NE(snapshot(test::scratchFile(".jpg")), QM2_OK) << "nothing has been shown yet";
    // A square window shows the wide picture between bars above and below.
    const std::tuple<int, int, std::string> sizes[] = {
        {640, 360, ""}, {1601, 901, ""}, {402, 400, "scale=402:226,pad=402:400:0:86"}};
    // At 402 wide the 16:9 picture is 226 high. Of the 174 rows left in the nearly square window,
    // 86 lie above it and 88 below. 1601x901 covers odd sizes.
    for (const auto& [width, height, shown] : sizes) {
        window.resize(width, height);
        expectToShowFirstPicture(window, shown);
    }
    EXPECT_NE(snapshot(""), QM2_OK);
    EXPECT_NE(snapshot(test::scratchFolder() / "missing" / "a.jpg"), QM2_OK);

    // A window of one pixel leaves hardly any room to scale to; the drawing after it must still be
    // right.
    window.resize(1, 1);
    m_display->DrawFrame(m_picture, true);
    window.resize(320, 180);
    expectToShowFirstPicture(window);
}

/// The tiles of a grid of one, four, nine and sixteen on a screen of 1920x1080, and the small tiles of the client's own
/// wall of sixteen, each showing a camera's 720p.
TEST_F(Presenting, ShowsACamerasPictureAsFfmpegScalesItInEveryTileOfTheGrid) {
    test::desktop();
    Window window(1920, 1080);
    open(window, test::makeVideoClip({.width = 1280, .height = 720, .frames = 2}));
    // The last tile is slightly narrower than 16:9, which would be 256x144, and the picture is
    // still expected to fill it.
    const std::pair<int, int> tiles[] = {{1920, 1080}, {960, 540}, {640, 360}, {480, 270}, {254, 144}};
    for (const auto& [width, height] : tiles) {
        window.resize(width, height);
        expectToShowFirstPicture(window, "", kGoodEnoughInAGridDb);
    }
}

TEST_F(Presenting, HonoursTheStreamsRangeAndMatrixWithoutSharedMemory) {
    const test::Process server(
        {"Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24", "-extension", "MIT-SHM", "-nolisten", "tcp"});
    // The server writes the number of the display it chose, followed by a newline; waiting for
    // that newline keeps std::stoi from reading half a number.
    ASSERT_TRUE(test::waitUntil([&] { return server.output().ends_with('\n'); }));
    // Copied, as setenv may invalidate getenv's pointer, and put back at the end for the tests
    // that follow.
    const std::string usualDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", (":" + std::to_string(std::stoi(server.output()))).c_str(), 1);
    const Window window(701, 500);
    open(window, test::ffmpegMake({"-f", "lavfi", "-i", "smptehdbars=size=640x360", "-frames:v", "1", "-pix_fmt",
                                   "yuvj420p", "-colorspace", "bt709", "-c:v", "libx264", "-x264-params", "aud=1"},
                                  ".h264"));
    // 701 wide at 16:9 gives 394 rows, with 52 above and 54 below in a window of 500.
    expectToShowFirstPicture(window, "scale=701:394,pad=701:500:0:52");
    setenv("DISPLAY", usualDisplay.c_str(), 1);
}

TEST_F(Presenting, KeepsItsPictureAcrossASeekAndFollowsToAnotherWindow) {
    test::desktop();
    Window first(320, 180);
    open(first, test::makeVideoClip());
    uint32_t position = 1000;
    m_reader->SeekVideo(position);

    // With the display switched off, drawing must leave nothing that a snapshot could take.
    m_reader->SetConfig({QM2_CFG_DISPLAY_STATUS, false});
    m_display->DrawFrame(m_picture, true);
    EXPECT_NE(snapshot(test::scratchFile(".jpg")), QM2_OK);
    m_reader->SetConfig({QM2_CFG_DISPLAY_STATUS, true});

    first.destroy();
    // Drawing to a destroyed window is not an error, and the picture in hand survives that and the
    // seek: it must appear in the second window.
    EXPECT_EQ(m_display->DrawFrame(m_picture, true), QM2_OK);
    const Window second(480, 270);
    m_reader->SetConfig({QM2_CFG_DISPLAY_PARAM, second.param()});
    expectToShowFirstPicture(second);

    m_reader->Close();
    m_reader->SetConfig({QM2_CFG_DISPLAY_PARAM, first.param()});
    EXPECT_EQ(m_reader->Open(m_source), QM2_ERR_MEDIACODEC_VIDEO_UNSUPPORTED);
}

TEST_F(Presenting, DrawsOnAnotherThreadDuringSnapshotsAndReopeningAndLeavesNothingOpen) {
    test::desktop();
    const Window window(200, 120);
    // Counted with the window's connection already open, so that it is in both counts.
    const size_t descriptors = test::descriptorCount();
    m_source.append(test::makeVideoClip({.width = 160, .height = 90, .frames = 10, .bFrames = 3}));
    m_source.script.push_back({QM2_ERR_SPLITER_CODEINFO_CHANGED});
    open(window, test::makeVideoClip());
    {
        // Captures its own copy of the picture, as read() overwrites m_picture on the main thread.
        // Leaving the block stops and joins the thread, so the last Close() and the count run
        // without it.
        const std::jthread drawer([&, picture = m_picture](std::stop_token stop) {
            while (!stop.stop_requested()) {
                m_display->DrawFrame(picture, true);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        for (int round = 0; round < 5; ++round) {
            // A restart notice only marks the change between the two clips, so reading goes on
            // until the end or another answer.
            for (QM2Result result = read(); result == QM2_OK || result == QM2_ERR_MEDIACODEC_RESTART; result = read())
                snapshot(test::scratchFolder() / "racing.jpg");
            m_reader->Close();
            m_source.next = 0;
            m_reader->Open(m_source);
        }
    }
    m_reader->Close();
    EXPECT_EQ(test::descriptorCount(), descriptors);
}

} // namespace
