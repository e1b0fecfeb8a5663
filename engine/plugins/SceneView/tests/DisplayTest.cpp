/*
 * Drives a whole CQM2SceneView, and in the last fixture a WinDisplay by itself, with tiny pictures
 * and checks the return codes, the pixels and the order of events. The factories given to them
 * make RecordingRenderers, which write into one Rendered record owned by the fixture. Picture
 * bytes equal their own offsets, so an expected pixel list reads as a list of source positions.
 * Renderers are numbered as they are made, which lets the event names tell a renderer that was
 * kept from one that was replaced.
 */
#include "engine/plugins/SceneView/display/CQM2SceneView.h"
#include "tests/support/EngineLog.h"

#include <future>
#include <gmock/gmock.h>
#include <numeric>
#include <thread>

using testing::ElementsAre;
using namespace std::chrono_literals;

namespace {

constexpr QM2DisplayParam kTile{7, {0, 0, 640, 360}};
/// Long, so that a switch that goes on without a picture shows in the order of the events.
constexpr auto kSwitchWait = 10s;

/// What the renderers of one display have been given.
struct Rendered {
    // Returned by the init() of every renderer on this record, so a test sets it to make the next
    // one fail.
    QM2Result initResult = QM2_OK;
    std::vector<QM2Window> windows;
    std::vector<uint32_t> rotations; ///< at init, like the windows
    std::vector<QM2ConfigId> settings;
    uint32_t scaleRatio = 0;
    // The last picture drawn, as packed bytes; still empty if no picture has reached a renderer.
    std::vector<uint8_t> pixels;
    // Supplies the renderers' names. Resetting the whole record starts the count at 0 again.
    int made = 0;
    std::vector<std::string> events; ///< "render 1", "hide 0": what each renderer was told, repeats left out
};

/// The renderers of both layers record into one list, from the player's and the client's threads.
std::mutex g_eventLock;

// Drops an event equal to the one before it, so a loop that draws an unknown number of times still
// leaves a single "render 0". An event that comes back after a different one is recorded again.
// The lock covers the event list, not the other fields of the record.
void note(Rendered& record, std::string event) {
    const std::lock_guard lock(g_eventLock);
    if (record.events.empty() || record.events.back() != event)
        record.events.push_back(std::move(event));
}

class RecordingRenderer final : public IQM2VideoRenderer {
public:
    explicit RecordingRenderer(Rendered& record) : m_record(record), m_name(std::to_string(record.made++)) {}
    // The "end" event shows when a layer lets go of its renderer, which the tests on sharing a
    // window depend on.
    ~RecordingRenderer() override { note(m_record, "end " + m_name); }

    // Keeps the picture buffer that render() reads from, so it has to run before the first
    // render(). The window and rotation are recorded even when the result is a failure.
    QM2Result init(const RendererSetup& setup) override {
        m_pictures = setup.pictures;
        m_record.windows.push_back(setup.window);
        m_record.rotations.push_back(setup.rotationDegree);
        return m_record.initResult;
    }
    void render() override {
        note(m_record, "render " + m_name);
        // Copies packedBytes() from the start of the Y plane, which counts on U and V following it
        // directly. A 4x4 picture gives 16 + 4 + 4 = 24 bytes.
        m_pictures->read([this](const Planes& planes, uint64_t) {
            m_record.pixels.assign(planes.data[0], planes.data[0] + planes.packedBytes());
        });
    }
    QM2Result setConfig(const QM2Setting& setting) override {
        // Records the id of each setting in order of arrival, repeats included, so that tests can
        // count them.
        m_record.settings.push_back(setting.id());
        setting.take(QM2_CFG_DISPLAY_SCALE_RATIO, m_record.scaleRatio);
        return QM2_OK;
    }
    // Leaves the query unanswered but reports success; the event is what the tests look for.
    QM2Result getConfig(const QM2Query&) override {
        note(m_record, "ask " + m_name);
        return QM2_OK;
    }
    void render(const Planes&) override {}
    void render(std::span<const uint8_t>) override {}
    void setRender(bool) override {}
    void Reset() override {}
    void Show(bool show) override { note(m_record, (show ? "show " : "hide ") + m_name); }

private:
    Rendered& m_record;
    const std::string m_name;
    const WorkBuffer* m_pictures = nullptr;
};

// A display that is initialised and ready to draw. Drawing goes through the public calls, with the
// recording renderers standing where the OpenGL ones would be.
class Display : public testing::Test {
protected:
    Display() {
        std::iota(m_bytes.begin(), m_bytes.end(), 0);
        set({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
        m_display.Init(kTile);
    }

    QM2Result set(const QM2Setting& setting) { return m_display.SetDisplayParam(setting); }
    QM2Result draw() { return m_display.DrawFrame(m_picture, false); }

    /// An 8x4 picture whose every byte is its own offset: Y from 0, U from 32, V from 40.
    std::vector<uint8_t> m_bytes = std::vector<uint8_t>(48);
    QM2Picture m_picture{m_bytes.data(), {8, 4, 48, QM2_COLOR_SPACE_YUV420PL}};
    Rendered m_rendered;
    // Declared last so that it is destroyed first: its renderers still write their "end" events
    // into m_rendered as they go.
    CQM2SceneView m_display{[this] { return std::make_unique<RecordingRenderer>(m_rendered); }, kSwitchWait};
};

TEST_F(Display, RefusesWhatMakesNoSense) {
    // The fixture has already initialised the display, so a second Init without an Uninit is a
    // state error.
    EXPECT_EQ(m_display.Init(kTile), QM2_ERR_DISPLAY_STATE);
    EXPECT_EQ(set({QM2_CFG_COMMON_ROTATION, 45}), QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(set({QM2_CFG_COMMON_ORIENTATION_MODE, 3}), QM2_ERR_UNSUPPORTED);
    EXPECT_EQ(set({QM2_CFG_DISPLAY_ZOOM, 801}), QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(set({QM2_CFG_MODULEHUB_HDL, nullptr}), QM2_ERR_UNSUPPORTED);
    EXPECT_EQ(m_display.DrawFrame({m_bytes.data(), {}}, false), QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(m_display.DrawFrame({m_bytes.data(), m_picture.info, true}, false), QM2_ERR_INVALID_PARAM);

    m_display.Uninit();
    EXPECT_EQ(draw(), QM2_ERR_NOT_READY);
    // The second rectangle begins at x = 10, where the first one ends, so the two share no area.
    // The refusal must not spoil the display: the plain Init after it succeeds.
    EXPECT_EQ(m_display.Init({7, {0, 0, 10, 10}, {10, 0, 20, 10}}), QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(m_display.Init(kTile), QM2_OK);
    EXPECT_EQ(draw(), QM2_OK);
}

TEST_F(Display, LeavesPlainVideoToTheReaderWhileShown) {
    // The callback's error doubles as a marker: getting it back from draw() proves that the
    // callback's result is passed through.
    int calls = 0;
    set({QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK, [&](const void*) { return ++calls, QM2_ERR_OVERFLOW; }});
    EXPECT_EQ(draw(), QM2_ERR_OVERFLOW);
    set({QM2_CFG_DISPLAY_STATUS, false});
    // While the display is switched off, the picture is accepted but reaches neither the callback
    // nor a renderer.
    EXPECT_EQ(draw(), QM2_OK);
    EXPECT_THAT(m_rendered.windows, ElementsAre());

    set({QM2_CFG_DISPLAY_STATUS, true});
    set({QM2_CFG_DISPLAY_FISHEYE_MODE, 1});
    // A fisheye mode takes the picture away from the callback, whose count therefore stays at 1,
    // and sends it to a renderer.
    EXPECT_EQ(draw(), QM2_OK);
    EXPECT_EQ(calls, 1);
    // The centred 4x4 square of the 8x4 picture: luma columns 2 to 5 of each row, beginning at 2,
    // 10, 18 and 26, then chroma columns 1 and 2 of both rows of U (from 32) and V (from 40).
    EXPECT_THAT(m_rendered.pixels, ElementsAre(2, 3, 4, 5, 10, 11, 12, 13, 18, 19, 20, 21, 26, 27, 28, 29, 33, 34, 37,
                                               38, 41, 42, 45, 46));
}

TEST_F(Display, CopiesOnlyThePartThatCoversTheWindow) {
    set({QM2_CFG_DISPLAY_FIT_MODE, kFitCover});
    set({QM2_CFG_DISPLAY_PARAM, {7, {0, 0, 400, 100}}});
    ASSERT_EQ(draw(), QM2_OK);
    // A 400x100 window is 4:1, so 8x4 is cut to 8x2. The expected part is the two upper luma rows
    // with the one chroma row that belongs to them, 32 to 35 and 40 to 43.
    EXPECT_THAT(m_rendered.pixels,
                ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 32, 33, 34, 35, 40, 41, 42, 43));
}

TEST_F(Display, ReportsAFailedRendererAndGivesEachNewOneTheLastingSettings) {
    // Both settings are made while the overlay is off and no renderer exists, so they can reach a
    // later renderer only if they were kept.
    m_display.ShowDisplayOverlay(false);
    set({QM2_CFG_DISPLAY_SCALE_RATIO, 250});
    set({QM2_CFG_DISPLAY_UITOUCH_DOWN, {}});
    m_display.ShowDisplayOverlay(true);

    m_rendered.initResult = QM2_ERR_UNKOWN;
    EXPECT_EQ(draw(), QM2_ERR_DISPLAY_INIT);
    // Clears the failure along with everything recorded so far, so the lists below cover the draws
    // from here on.
    m_rendered = {};
    EXPECT_EQ(draw(), QM2_OK);
    set({QM2_CFG_DISPLAY_PARAM, {7, {0, 0, 100, 100}}});
    EXPECT_EQ(draw(), QM2_OK);
    set({QM2_CFG_DISPLAY_PARAM, {8, {0, 0, 100, 100}}});
    EXPECT_EQ(draw(), QM2_OK);
    // Three draws, two renderers: the new rectangle in window 7 keeps the renderer, and window 8
    // needs a new one.
    EXPECT_THAT(m_rendered.windows, ElementsAre(7, 8));
    EXPECT_EQ(m_rendered.scaleRatio, 250u);

    set({QM2_CFG_DISPLAY_UITOUCH_DOWN, {}});
    // The single touch is the one sent just above, to a running renderer. The earlier touch must
    // not be replayed to new renderers, unlike the scale ratio.
    EXPECT_EQ(std::ranges::count(m_rendered.settings, QM2_CFG_DISPLAY_UITOUCH_DOWN.id), 1);
}

TEST_F(Display, HandsPicturesToTheApplicationIfTheyFit) {
    std::vector<uint8_t> buffer(48);
    std::mutex lock;
    set({QM2_CFG_DISPLAY_YUV_BUFFER, buffer.data()});
    set({QM2_CFG_DISPLAY_YUV_BUFFER_MUTEX, &lock});
    set({QM2_CFG_DISPLAY_YUV_BUFFER_LEN, 47});
    // The picture takes 48 bytes, so a buffer of 47 is refused and one of exactly 48 is accepted.
    EXPECT_EQ(draw(), QM2_ERR_OUTPUT_TOO_SMALL);
    set({QM2_CFG_DISPLAY_YUV_BUFFER_LEN, 48});
    EXPECT_EQ(draw(), QM2_OK);
    EXPECT_EQ(buffer, m_bytes);
    // Pictures that go to the application's buffer are not drawn as well.
    EXPECT_THAT(m_rendered.pixels, ElementsAre());
}

TEST_F(Display, RepaintsFromTheIdleHalfOfASharedSource) {
    // Two 2x2 pictures lie in the same bytes, with a stride of 8 for luma and 4 for chroma. The
    // second half, whose flag is false, starts at 4, 34 and 42.
    const uint8_t* bytes = m_bytes.data();
    SharedFrameSource source{
        {2, 2}, 8, 4, {true, false}, {{{bytes, bytes, bytes}, {bytes + 4, bytes + 34, bytes + 42}}}};
    set({QM2_CFG_COMMON_SHARED_MEMORY, &source});
    set({QM2_CFG_DISPLAY_LAST_FRAME, {nullptr, {2, 2, 6, QM2_COLOR_SPACE_YUV420PL}}});
    // No picture is passed in, so the repaint comes from the switch alone. Luma 4, 5 and, one
    // stride further, 12, 13 belong to the second half; the first would have given 0, 1, 8, 9.
    m_display.ShowDisplayOverlay(false);
    EXPECT_THAT(m_rendered.pixels, ElementsAre(4, 5, 12, 13, 34, 42));
}

// One window takes one EGL surface: the playing layer's renderer goes before the paused layer draws, and the switch
// returns once it has.
TEST_F(Display, HandsTheWindowToThePausedLayerAndWaitsForItsPicture) {
    ASSERT_EQ(draw(), QM2_OK);
    // The call blocks until the other layer has drawn, so it runs on its own thread while this one
    // goes on supplying pictures.
    auto switched = std::async(std::launch::async, [this] { return set({QM2_CFG_DISPLAY_SWITCH_HANDLE, false}); });
    while (switched.wait_for(0s) != std::future_status::ready)
        ASSERT_EQ(draw(), QM2_OK);
    EXPECT_EQ(switched.get(), QM2_OK);
    // A subset check, because how many pictures are drawn before the switch takes hold depends on
    // timing.
    EXPECT_THAT(m_rendered.events, testing::IsSupersetOf({"hide 0", "end 0", "render 1"}));
    // Index of the first such event, or the length of the list if it is missing; the check above
    // reports a missing one.
    const auto at = [&](const char* event) {
        return std::distance(m_rendered.events.begin(), std::ranges::find(m_rendered.events, event));
    };
    EXPECT_LT(at("end 0"), at("render 1"));
    EXPECT_THAT(m_rendered.windows, ElementsAre(7, 7));

    // The switch holds until it is undone, whatever the player asks for.
    EXPECT_EQ(m_display.ShowDisplayOverlay(false), QM2_ERR_UNKOWN);
    EXPECT_EQ(m_display.ShowDisplayOverlay(true), QM2_OK);
    EXPECT_EQ(set({QM2_CFG_DISPLAY_SWITCH_HANDLE, true}), QM2_OK);
    EXPECT_EQ(draw(), QM2_OK);
    // Going back makes a third renderer, number 2, instead of reviving number 0, and the paused
    // layer's renderer is gone before it draws.
    EXPECT_THAT(std::vector(m_rendered.events.end() - 3, m_rendered.events.end()),
                ElementsAre("hide 1", "end 1", "render 2"));
}

// A fisheye view's pan and zoom go on in the paused picture.
TEST_F(Display, GivesThePausedLayerTheViewThatThePlayingOneShowed) {
    set({QM2_CFG_DISPLAY_FISHEYE_MODE, 9});
    ASSERT_EQ(draw(), QM2_OK);
    m_display.ShowDisplayOverlay(false);
    // The view has to be asked for between hiding and destroying the renderer, since it is lost
    // with the renderer. No second renderer exists yet; the next draw makes it.
    EXPECT_THAT(m_rendered.events, ElementsAre("render 0", "hide 0", "ask 0", "end 0"));
    // Emptied so that a status found below can only have been given to the new renderer.
    m_rendered.settings.clear();
    ASSERT_EQ(draw(), QM2_OK);
    EXPECT_THAT(m_rendered.settings, testing::Contains(QM2_CFG_DISPLAY_FE_CURRENTSTATUS.id));
    EXPECT_EQ(m_rendered.events.back(), "render 1");
}

TEST_F(Display, SwitchesToThePausedLayerAfterTheWaitWithoutAPicture) {
    // A display of its own with a wait of 1 ms, as the fixture's 10 seconds would hold up the
    // test. It shares the fixture's record.
    CQM2SceneView display{[this] { return std::make_unique<RecordingRenderer>(m_rendered); }, 1ms};
    display.SetDisplayParam({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
    display.Init(kTile);
    display.DrawFrame(m_picture, false);
    // Nothing draws during the switch, so it ends by the timeout and still reports success. The
    // events stop at "end 0": the old renderer is gone and no new one has drawn.
    EXPECT_EQ(display.SetDisplayParam({QM2_CFG_DISPLAY_SWITCH_HANDLE, false}), QM2_OK);
    EXPECT_THAT(m_rendered.events, ElementsAre("render 0", "hide 0", "end 0"));
}

// A colour type, the result of drawing with it and the packed bytes that the renderer should then
// hold, empty for a refused type.
struct ColourCase {
    uint32_t colourType;
    QM2Result result;
    std::vector<uint8_t> drawn;
};

class DisplayColours : public Display, public testing::WithParamInterface<ColourCase> {};

// The 8x4 picture's chroma is read as 4:2:0 planes, as V and U by turns, or not at all.
TEST_P(DisplayColours, DrawsEachColourTypeAsItsPlanesLie) {
    // The bytes stay as they are and the colour type alone changes, so the cases differ just in
    // how the same 16 chroma bytes are read.
    m_picture.info.dwCSType = GetParam().colourType;
    EXPECT_EQ(draw(), GetParam().result);
    EXPECT_EQ(m_rendered.pixels, GetParam().drawn);
}

// The untouched luma, 0 to 31, followed by the given chroma, eight bytes of U and then eight of V.
std::vector<uint8_t> lumaThen(std::vector<uint8_t> chroma) {
    std::vector<uint8_t> bytes(32);
    std::iota(bytes.begin(), bytes.end(), 0);
    bytes.insert(bytes.end(), chroma.begin(), chroma.end());
    return bytes;
}

// For type 8, byte 32 is the first V and byte 33 the first U, so unweaving the pairs puts the odd
// offsets first, as U, and the even ones after them, as V.
INSTANTIATE_TEST_SUITE_P(
    Types, DisplayColours,
    testing::Values(ColourCase{QM2_COLOR_SPACE_YUV420PL, QM2_OK,
                               lumaThen({32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47})},
                    ColourCase{8, QM2_OK, lumaThen({33, 35, 37, 39, 41, 43, 45, 47, 32, 34, 36, 38, 40, 42, 44, 46})},
                    ColourCase{0x8001, QM2_ERR_UNSUPPORTED, {}},
                    ColourCase{QM2_COLOR_SPACE_YUV422, QM2_ERR_UNSUPPORTED, {}},
                    ColourCase{2, QM2_ERR_UNSUPPORTED, {}}));

TEST_F(Display, ReportsTheZoomThatItCouldGive) {
    set({QM2_CFG_DISPLAY_FRAMEINFO, {1920, 1080}});
    EXPECT_EQ(set({QM2_CFG_DISPLAY_ZOOM, 200}), QM2_OK);
    uint32_t percent = 0;
    m_display.GetDisplayParam({QM2_CFG_DISPLAY_ZOOM, percent});
    // The window is 640 wide, so 1920 pixels fit at 640 / 1920 = 33 percent. The 200 is accepted,
    // but reading it back gives the zoom that was possible.
    EXPECT_EQ(percent, 33u);
}

using test::engineLog;

// The 8x4 picture turned on its side is shown 4 wide and 8 tall, the whole of it; the layer has not turned it itself.
TEST_F(Display, PlacesTheViewportInTheScaledPictureAndReadsBackHowTheLayerTurnedIt) {
    set({QM2_CFG_COMMON_ROTATION, 90});
    EXPECT_THAT(engineLog([this] { draw(); }), testing::HasSubstr("==pp==Crop region 0,0,4,8 turned 180"));
    set({QM2_CFG_COMMON_ROTATION, 0});
    EXPECT_THAT(engineLog([this] { draw(); }), testing::HasSubstr("==pp==Crop region 0,0,8,4 turned 0"));
}

TEST_F(Display, LogsTheSettingsThatItTakesAndHandsOn) {
    // One capture spans both settings and the draw, since the frame line appears when the picture
    // is handed on to a layer.
    const std::string lines = engineLog([this] {
        set({QM2_CFG_DISPLAY_FISHEYE_MODE, 3});
        set({QM2_CFG_DISPLAY_FULLSCREEN, 1});
        draw();
    });
    EXPECT_THAT(lines, testing::HasSubstr("QM2SceneViewNew::SetDisplayParam, m_lFishEyeMode = 0x3.\n"));
    EXPECT_THAT(lines, testing::HasSubstr("::SetDisplayParam MSG--::Set fullscreen 1\n"));
    EXPECT_THAT(lines, testing::HasSubstr(
                           "[VideoRender]WinDisplaySetParam WIN_DISPLAY_PARAM_FRAMEINFO width=8,height=4,stride=8,"
                           "sliceheight=4\n"));
}

// A 6x4 picture in a window 10 wide begins 2 from its left edge, and its viewport, 4 wide, 4 from it; in the first
// window the picture begins at the edge, and its viewport is 8 wide.
TEST_F(Display, LaysOutANewWindowAtOnceAndFromTheLeftEdgeOnlyInTheFirst) {
    m_picture.info = {6, 4, 36, QM2_COLOR_SPACE_YUV420PL};
    // Sets the window and returns the logged text from "viewport=" to the end of its line, or an
    // empty string if no layout was logged. No draw is involved, which is how the test shows that
    // the layout happens at once.
    const auto viewportFor = [&](const QM2DisplayParam& param) {
        const std::string lines = engineLog([&] { EXPECT_EQ(set({QM2_CFG_DISPLAY_PARAM, param}), QM2_OK); });
        const size_t at = lines.find("viewport=");
        return at == std::string::npos ? std::string() : lines.substr(at, lines.find('\n', at) - at);
    };
    EXPECT_EQ(viewportFor({7, {0, 0, 10, 4}}), "") << "nothing to lay out before the first picture";
    ASSERT_EQ(draw(), QM2_OK);
    EXPECT_EQ(viewportFor({7, {0, 0, 10, 5}}), "viewport=0,0,8,4");
    m_rendered.events.clear();
    EXPECT_EQ(viewportFor({8, {0, 0, 10, 4}}), "viewport=4,0,4,4");
    EXPECT_THAT(m_rendered.events, ElementsAre("end 0")) << "the renderer of the old window goes at once";
    // Returning to window 7 brings the left edge back: the rule goes with the first window, not
    // with the first layout.
    EXPECT_EQ(viewportFor({7, {0, 0, 10, 4}}), "viewport=0,0,8,4");
}

TEST_F(Display, TakesGesturesAndShutdownWhileItDraws) {
    // The client changes settings and tears the display down while this thread draws. The jthread
    // joins when the test ends, also when an assertion leaves it early.
    const std::jthread client([this] {
        for (int round = 0; round < 500; ++round) {
            set({QM2_CFG_DISPLAY_FISHEYE_MODE, round % 11});
            set({QM2_CFG_DISPLAY_UITOUCH_MOVED, {}});
            m_display.Uninit();
            m_display.Init(kTile);
        }
    });
    for (int round = 0; round < 2000; ++round)
        ASSERT_THAT(draw(), testing::AnyOf(QM2_OK, QM2_ERR_NOT_READY));
}

/// A display whose layers the test can look into, and whose making of them can fail.
class DisplayLayers : public testing::Test {
protected:
    // Leaves Init to each test, so that m_failing can be filled before the first layer is made.
    DisplayLayers() {
        std::iota(m_bytes.begin(), m_bytes.end(), 0);
        m_display.SetDisplayParam({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
    }

    QM2Result draw() { return m_display.DrawFrame(m_picture, false); }

    std::vector<uint8_t> m_bytes = std::vector<uint8_t>(48);
    QM2Picture m_picture{m_bytes.data(), {8, 4, 48, QM2_COLOR_SPACE_YUV420PL}};
    Rendered m_rendered;
    std::vector<int> m_failing; ///< the makings, counted from 0, that give no layer
    int m_tries = 0;
    std::vector<WinDisplay*> m_made; ///< high, then low, at each Init; valid until Uninit
    // Naming LayerFactory selects the constructor that takes whole layers instead of renderers.
    // m_tries counts failed makings too, while m_made receives just the layers that exist; the
    // display owns those, and m_made merely points at them.
    CQM2SceneView m_display{CQM2SceneView::LayerFactory([this]() -> std::unique_ptr<WinDisplay> {
                                if (std::ranges::count(m_failing, m_tries++) > 0)
                                    return nullptr;
                                auto layer = std::make_unique<WinDisplay>(
                                    [this] { return std::make_unique<RecordingRenderer>(m_rendered); });
                                m_made.push_back(layer.get());
                                return layer;
                            }),
                            kSwitchWait};
};

TEST_F(DisplayLayers, HasNoDisplayWithoutALowLayerAndLetsItStandInForAMissingHighOne) {
    // The first Init makes 0, the high layer, and fails at 1, the low one, so there is no display.
    // The second fails at 2, the high layer, and gets its low layer from 3.
    m_failing = {1, 2};
    EXPECT_EQ(m_display.Init(kTile), QM2_ERR_DISPLAY_INIT);
    EXPECT_EQ(draw(), QM2_ERR_NOT_READY);

    // The low layer alone is never hidden, and is given what was set before it was there.
    m_made.clear();
    ASSERT_EQ(m_display.Init(kTile), QM2_OK);
    ASSERT_EQ(m_made.size(), 1u);
    m_display.ShowDisplayOverlay(false);
    EXPECT_EQ(draw(), QM2_OK);
    EXPECT_EQ(m_display.SetDisplayParam({QM2_CFG_DISPLAY_SWITCH_HANDLE, false}), QM2_OK);
    EXPECT_EQ(draw(), QM2_OK);
    // One renderer, never hidden or ended, serves both draws, although the overlay and the handle
    // were both switched in between.
    EXPECT_THAT(m_rendered.events, ElementsAre("render 0"));
}

TEST_F(DisplayLayers, InitialisesEachLayerAtItsFirstViewportAndUpdatesItAfterwards) {
    ASSERT_EQ(m_display.Init(kTile), QM2_OK);
    ASSERT_EQ(m_made.size(), 2u);
    WinDisplay& high = *m_made[0];
    EXPECT_FALSE(high.needsUpdate());
    draw();
    // The first viewport leaves the layer waiting until the client sends QM2_CFG_DISPLAY_UPDATE.
    EXPECT_TRUE(high.needsUpdate());
    EXPECT_EQ(m_display.SetDisplayParam({QM2_CFG_DISPLAY_UPDATE}), QM2_OK);
    EXPECT_FALSE(high.needsUpdate());

    m_display.SetDisplayParam({QM2_CFG_DISPLAY_PARAM, {7, {0, 0, 320, 180}}});
    draw();
    // After that first time, a new rectangle no longer leaves an update pending for the client.
    EXPECT_FALSE(high.needsUpdate());
    EXPECT_FALSE(m_made[1]->needsUpdate());
}

// The layer is told of the picture before its first renderer, which starts at the picture's own rotation.
TEST_F(DisplayLayers, StartsARendererAtTheRotationOfThePictureRecord) {
    ASSERT_EQ(m_display.Init(kTile), QM2_OK);
    m_picture.info.dwRotationDegree = 90;
    ASSERT_EQ(draw(), QM2_OK);
    EXPECT_THAT(m_rendered.rotations, ElementsAre(90));
}

// A single WinDisplay without a CQM2SceneView around it: the tests themselves supply the viewport
// and the picture record that blit() relies on.
class WindowLayer : public testing::Test {
protected:
    WindowLayer() {
        std::iota(m_bytes.begin(), m_bytes.end(), 0);
        m_layer.SetParam({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
        setViewport(kWide);
        m_layer.SetParam({WIN_DISPLAY_PARAM_FRAMEINFO, {8, 4, 48, QM2_COLOR_SPACE_YUV420PL}});
    }

    QM2Result blit() { return m_layer.Blit(Planes::ofPacked(m_bytes.data(), {8, 4}), kColourCodePlanar, {}); }
    void setViewport(const Viewport& viewport) { m_layer.SetParam({WIN_DISPLAY_PARAM_VIEWPORT, viewport}); }
    Viewport viewport() {
        Viewport kept;
        m_layer.GetParam({WIN_DISPLAY_PARAM_VIEWPORT, kept});
        return kept;
    }

    static constexpr Viewport kWide{7, 0, 2, 0, {0, 0, 640, 360}};
    std::vector<uint8_t> m_bytes = std::vector<uint8_t>(48);
    Rendered m_rendered;
    WinDisplay m_layer{[this] { return std::make_unique<RecordingRenderer>(m_rendered); }};
};

TEST_F(WindowLayer, KeepsTheLastViewportWithAnAreaAndARendererForItsWindow) {
    const Viewport turned{7, 90, 4, 1, {2, 4, 322, 184}, {1, 2, 3, 4, 5, 6}};
    setViewport(turned);
    // Left and right are both 2, so there is no area, and the whole viewport is ignored, including
    // its window 8.
    setViewport({8, 0, 2, 0, {2, 4, 2, 184}});
    EXPECT_EQ(viewport(), turned);
    blit();
    setViewport(kWide);
    blit();
    // Two draws under two different viewports of window 7 share one renderer.
    EXPECT_THAT(m_rendered.windows, ElementsAre(7));

    setViewport({8, 0, 2, 0, {0, 0, 64, 36}});
    blit();
    setViewport({});
    setViewport(turned);
    blit();
    // Renderers follow the window: 8 needs a new one, and returning to 7 does not find the first
    // one again. The empty viewport in between adds nothing.
    EXPECT_THAT(m_rendered.windows, ElementsAre(7, 8, 7));

    OutputDescription output;
    m_layer.GetParam({WIN_DISPLAY_PARAM_OUTPUT, output});
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_THAT((std::array{output.widthAlignment, output.heightAlignment, output.formatIndex}), ElementsAre(4, 4, 5));
}

TEST_F(WindowLayer, NeedsAnUpdateAfterEachViewportEvenWithoutAnArea) {
    // Settles the viewport set by the constructor, so the flag checked next comes from the new
    // one.
    m_layer.Update();
    setViewport({7, 0, 2, 0, {0, 0, 0, 36}});
    EXPECT_TRUE(m_layer.needsUpdate());
    m_layer.Update();
    EXPECT_FALSE(m_layer.needsUpdate());
    // The viewport without width asked for an update but did not replace the one that was kept.
    EXPECT_EQ(viewport(), kWide);
}

TEST_F(WindowLayer, StartsItsRendererAtThePictureRecordsRotationAndRefusesPlanesNarrowerThanIt) {
    m_layer.SetParam({WIN_DISPLAY_PARAM_FRAMEINFO, {8, 4, 48, QM2_COLOR_SPACE_YUV420PL, 270}});
    EXPECT_EQ(blit(), QM2_OK);
    EXPECT_THAT(m_rendered.rotations, ElementsAre(270));

    // The record now says 16 wide, while blit() still passes planes 8 wide.
    m_layer.SetParam({WIN_DISPLAY_PARAM_FRAMEINFO, {16, 4, 96, QM2_COLOR_SPACE_YUV420PL}});
    // Emptied so that the check below shows that nothing was drawn after the refusal.
    m_rendered.pixels.clear();
    EXPECT_EQ(blit(), QM2_ERR_INVALID_PARAM);
    EXPECT_THAT(m_rendered.pixels, ElementsAre());
}

TEST_F(WindowLayer, SetsItsRendererUpAgainWhenThePicturesChangeTheirSource) {
    blit();
    m_layer.SetParam({WIN_DISPLAY_PARAM_CONTINUOUS, true});
    blit();
    m_layer.SetParam({WIN_DISPLAY_PARAM_CONTINUOUS, true});
    blit();
    // Changing to continuous pictures costs a second renderer; setting the same value again does
    // not cost a third.
    EXPECT_THAT(m_rendered.windows, ElementsAre(7, 7));
}

TEST_F(WindowLayer, DropsPicturesWhileHidden) {
    // Show() and the display status each hide the layer on their own. Show(true) comes before the
    // status is turned off, so the second draw tests the status alone.
    m_layer.Show(false);
    EXPECT_EQ(blit(), QM2_OK);
    m_layer.Show(true);
    m_layer.SetParam({QM2_CFG_DISPLAY_STATUS, false});
    EXPECT_EQ(blit(), QM2_OK);
    // Dropped pictures count as success, and they do not even cause a renderer to be made.
    EXPECT_THAT(m_rendered.windows, ElementsAre());

    m_layer.SetParam({QM2_CFG_DISPLAY_STATUS, true});
    EXPECT_EQ(blit(), QM2_OK);
    EXPECT_EQ(m_rendered.pixels, m_bytes);
}

} // namespace
