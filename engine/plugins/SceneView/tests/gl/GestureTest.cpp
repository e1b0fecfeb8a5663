/*
 * Sends touches, pinches, double clicks and settings to the renderer and checks how each view
 * answers, frame by frame. Most checks read numbers out of the status record at fixed byte
 * offsets, so they depend on the layout that the mode on show gives it. Animations advance with
 * drawn frames, so the frame counts are part of what is tested: several tests stop just before an
 * animation ends and again just after. Others look at the callback's messages, the log, the mode
 * or whole pictures.
 */
#include "GlFixture.h"
#include "engine/include/QM2Config.h"
#include "engine/platform/PlatLog.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

namespace {

using gltest::DirectRenderer;
using gltest::PolarChart;
using testing::FloatNear;

constexpr test::Rect kWindow{100, 100, 640, 360};

/// A view in a mode of its own, stepped frame by frame, read through the status record that callers may save.
class Gestures : public testing::Test {
protected:
    // One flag drives the background and the start animation, and both are off unless asked for.
    // The frame at the end means that a test starts from a view that has already been drawn in its
    // mode.
    void show(int mode, bool background = false) {
        m_view.renderer.SetFishEyeMode(mode);
        m_view.renderer.SetDisBackGroundSts(background, background);
        m_view.renderer.SetInitAnimalSts(background);
        m_view.frame();
    }

    QM2FishEyeStatus status() {
        QM2FishEyeStatus record{};
        m_view.renderer.GetConfig({QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS, record});
        return record;
    }
    // Offsets count bytes, and copying them out avoids any demand on alignment. Each call fetches
    // a new record, so two reads around a gesture can be compared.
    float floatAt(size_t offset) {
        const QM2FishEyeStatus record = status();
        float value = 0;
        std::memcpy(&value, record.data() + offset, sizeof value);
        return value;
    }
    int32_t intAt(size_t offset) {
        const QM2FishEyeStatus record = status();
        int32_t value = 0;
        std::memcpy(&value, record.data() + offset, sizeof value);
        return value;
    }
    // No frame is drawn between the three events, so a test decides itself whether one follows.
    void drag(float fromX, float fromY, float toX, float toY) {
        m_view.renderer.OnTouchDown(fromX, fromY);
        m_view.renderer.OnTouchMove(fromX, fromY, toX, toY);
        m_view.renderer.OnTouchUp(toX, toY);
    }

    DirectRenderer m_view{kWindow, PolarChart::picture()};
    std::vector<std::pair<uint32_t, uint32_t>> m_messages;
    // Messages are collected only in tests that hand this to the renderer through
    // QM2_CFG_DISPLAY_UICALLBACK.
    QM2DisplayUiCallback m_callback = [this](uint32_t id, uint32_t value) { m_messages.emplace_back(id, value); };
};

// Offsets of the status record, as each view lays it out.
constexpr size_t kPlainScale = 168, kPlainTransX = 140;
constexpr size_t kSideTz = 80, kSideAngle = 132;
constexpr size_t kSphereCamZ = 0, kSphereRotZ = 32, kSphereZAngle = 96, kSphereRoam = 208;
constexpr size_t kQuadAngle = 96, kQuadEnlarged = 172, kQuadBig = 212;
constexpr size_t kWallCamZ = 0;

TEST_F(Gestures, PlainViewZoomsByDoubleClickAndPinchAndReportsEdges) {
    m_view.renderer.setConfig({QM2_CFG_DISPLAY_UICALLBACK, m_callback});
    m_view.frame();
    m_view.renderer.OnDoubleClick(320, 180);
    // After 49 steps the scale is 1 + 49 * 0.06 = 3.94, still short of the limit.
    m_view.frame(49);
    EXPECT_LT(floatAt(kPlainScale), 4.0f);
    m_view.frame(2);
    EXPECT_FLOAT_EQ(floatAt(kPlainScale), 4.0f); // 1 to 4 by 0.06 a frame, the last step held at the limit

    m_view.renderer.OnDoubleClick(320, 180);
    m_view.frame(52);
    EXPECT_FLOAT_EQ(floatAt(kPlainScale), 1.0f);
    m_view.renderer.OnTouchPinch(1.5f, 320, 180);
    m_view.renderer.OnTouchPinch(1.5f, 320, 180);
    m_view.frame();
    // Pinch factors are not multiplied into the scale: two of 1.5 take it from 1 to 1.11 and not
    // to 2.25.
    EXPECT_THAT(floatAt(kPlainScale), FloatNear(1.11f, 1e-5f));

    // At scale 1 the picture has nowhere to go: a clear drag to the right reports the right edge.
    m_view.renderer.OnTouchPinch(0.5f, 320, 180);
    m_view.renderer.OnTouchPinch(0.5f, 320, 180);
    m_view.frame();
    drag(300, 180, 400, 185);
    EXPECT_THAT(m_messages, testing::Contains(std::pair{QM2_CFG_DISPLAY_EDGE_REACHED.id, 8u}));
    m_view.frame();

    // The setting is in percent, so 200 doubles the picture and gives the next drag room to move
    // it.
    m_view.renderer.setConfig({QM2_CFG_DISPLAY_SCALE_RATIO, 200u});
    m_view.frame();
    drag(200, 180, 300, 180);
    m_view.frame();
    EXPECT_THAT(floatAt(kPlainTransX), FloatNear(0.2f, 1e-5f));
}

TEST_F(Gestures, CylinderSideZoomsTurnsAndCruises) {
    m_view.renderer.setConfig({QM2_CFG_DISPLAY_UICALLBACK, m_callback});
    show(2);
    m_view.renderer.OnDoubleClick(320, 180);
    m_view.frame(42);
    EXPECT_GT(floatAt(kSideTz), -0.85f);
    m_view.frame();
    EXPECT_FLOAT_EQ(floatAt(kSideTz), -0.85f);

    const float before = floatAt(kSideAngle);
    drag(100, 100, 200, 100);
    // A drag of 100 pixels turns the view by 0.225, and the record shows it without another frame.
    EXPECT_THAT(floatAt(kSideAngle) - before, FloatNear(0.225f, 1e-5f));

    m_view.renderer.SetFishEyeCruiseState(true);
    m_view.frame();
    const float cruising = floatAt(kSideAngle);
    m_view.frame(100);
    // The cruise turns by 0.0021375 a frame, against the direction of the drag above.
    EXPECT_THAT(floatAt(kSideAngle) - cruising, FloatNear(-0.21375f, 1e-4f));
    m_view.renderer.OnTouchDown(10, 10);
    m_view.frame();
    // The match is exact in number and order, so the double click and the drag must have sent
    // nothing.
    EXPECT_THAT(m_messages, testing::ElementsAre(std::pair{QM2_CFG_DISPLAY_CRUISE_STATE_CHANGED.id, 1u},
                                                 std::pair{QM2_CFG_DISPLAY_CRUISE_STATE_CHANGED.id, 0u}));
}

TEST_F(Gestures, NoteTheirSetUpAndTheStateAskedOfThemInTheLog) {
    PlatLogSetLevel(kPlatLogVerbose);
    testing::internal::CaptureStderr();
    show(2);
    status();
    const std::string lines = testing::internal::GetCapturedStderr();
    // The level goes back to silent before the checks, so later tests do not inherit the verbose
    // log.
    PlatLogSetLevel(kPlatLogSilent);
    EXPECT_THAT(lines, testing::HasSubstr("[VideoRender] CylinderSide::Initialize in\n"));
    EXPECT_THAT(lines, testing::HasSubstr("CylinderSide::SetEnableGLDepth enable :0"));
    EXPECT_THAT(lines, testing::HasSubstr("CylinderSide::GetConfig, QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS, pValue = "));
    EXPECT_THAT(lines, testing::Not(testing::HasSubstr("get mnZoom error")));
}

TEST_F(Gestures, InertiaDecaysFrameByFrameAndStops) {
    show(2);
    const float before = floatAt(kSideAngle);
    m_view.renderer.OnTouchMoveVelocity(1000, 0);
    // Each frame takes a tenth off the velocity and turns by what is left, until both axes fall below 0.5.
    double expected = before;
    // The first frame turns by 900 * 0.00012375, about 0.111. The velocity stays at 0.5 or more
    // for 72 frames, about 1.113 in all, so 200 frames are enough. The casts round each step to
    // single precision.
    for (float velocity = 1000; (velocity = static_cast<float>(velocity * 0.9)) >= 0.5f;)
        expected = static_cast<float>(expected + velocity * 0.00012375000759959234);
    m_view.frame(200);
    EXPECT_THAT(floatAt(kSideAngle), FloatNear(static_cast<float>(expected), 1e-4f));
    EXPECT_FALSE(m_view.renderer.needsFrame());

    m_view.renderer.OnTouchMoveVelocity(0.05f, -0.08f); // too slow to arm
    // A frame is asked for even though the velocity is too low to turn anything.
    EXPECT_TRUE(m_view.renderer.needsFrame());
    m_view.frame();
    EXPECT_FLOAT_EQ(floatAt(kSideAngle), static_cast<float>(expected));
}

TEST_F(Gestures, HalfSphereFliesOutThenRoamsWhereTheDoubleClickPoints) {
    // The mode is set directly because show() would switch off the start animation that is under
    // test.
    m_view.renderer.SetFishEyeMode(1);
    m_view.frame(64);
    EXPECT_LT(floatAt(kSphereCamZ), 7.1f);
    m_view.frame(2);
    EXPECT_THAT(floatAt(kSphereCamZ), FloatNear(7.1f, 1e-5f));
    // One turn and a little in 65 frames: 7.9 x 45.6 degrees.
    EXPECT_THAT(floatAt(kSphereZAngle), FloatNear(0.24f, 0.01f));

    const float overviewAngle = floatAt(kSphereZAngle);
    // The hundredth of a pixel keeps the point off the vertical line through the centre. Over 100
    // pixels it costs about 0.006 degrees, well within the tolerance below.
    m_view.renderer.OnDoubleClick(320.01f, 280); // straight below the centre: 180 degrees
    m_view.frame(43);
    EXPECT_EQ(intAt(kSphereRoam), 1);
    EXPECT_THAT(floatAt(kSphereCamZ), FloatNear(2.0f, 1e-5f));
    EXPECT_THAT(floatAt(kSphereRotZ), FloatNear(-45.560596f, 1e-4f));
    // std::fmod keeps the sign of its first argument, so 720 is added first: a difference of -180
    // becomes 540 and then 180.
    EXPECT_THAT(std::fmod(floatAt(kSphereZAngle) - overviewAngle + 720, 360.0f), FloatNear(180.0f, 0.05f));

    // Tilted past the roam pose while the finger is down, it springs back a degree a frame once released.
    m_view.renderer.OnTouchDown(320, 100);
    m_view.frame();
    m_view.renderer.OnTouchMove(320, 100, 320, 300);
    m_view.frame();
    EXPECT_LT(floatAt(kSphereRotZ), -46.0f);
    m_view.renderer.OnTouchUp(320, 300);
    m_view.frame(60);
    EXPECT_THAT(floatAt(kSphereRotZ), FloatNear(-45.560596f, 1e-4f));
}

TEST_F(Gestures, MultiViewEnlargesAQuadrantAndToursEachOnItsOwn) {
    show(3);
    m_view.renderer.OnDoubleClick(320, 180); // on both bounds: the top left quadrant
    m_view.frame();
    // Index 1 is the top left quadrant, as the indices run from the bottom left over the top left.
    EXPECT_EQ(intAt(kQuadEnlarged), 1);
    EXPECT_EQ(intAt(kQuadBig), 1);
    m_view.renderer.OnDoubleClick(10, 10);
    m_view.renderer.SetFishEyeCruiseState(true);
    m_view.frame();
    const float start = floatAt(kQuadAngle);
    m_view.frame(10);
    // The cruise steps once for every quadrant drawn.
    EXPECT_THAT(floatAt(kQuadAngle) - start, FloatNear(40 * 0.043269236f, 1e-3f));
    m_view.renderer.OnTouchDown(100, 300); // the bottom left quadrant stops; the others tour on
    const float stopped = floatAt(kQuadAngle), touring = floatAt(kQuadAngle + 4);
    m_view.frame(10);
    EXPECT_FLOAT_EQ(floatAt(kQuadAngle), stopped);
    // The others still make 40 steps in 10 frames, so the stopped quadrant goes on counting as one
    // that is drawn.
    EXPECT_THAT(floatAt(kQuadAngle + 4) - touring, FloatNear(40 * 0.043269236f, 1e-3f));
}

TEST_F(Gestures, KeepTheirAngleWhenPointedAtTheExactCentre) {
    show(4);
    // A touch away from the centre comes first, so that there is an angle to keep.
    m_view.renderer.OnTouchDown(100, 100);
    m_view.frame();
    const float angle = floatAt(kQuadAngle);
    m_view.renderer.OnTouchDown(160, 180); // the map's centre: no direction, the closest zoom
    m_view.frame();
    EXPECT_FLOAT_EQ(floatAt(kQuadAngle), angle);
    EXPECT_THAT(floatAt(80), FloatNear(4.5560596f, 1e-5f));

    show(1);
    m_view.frame(70);
    m_view.renderer.OnDoubleClick(320, 180);
    m_view.frame(45);
    // The exact centre gives no direction, yet the angle must stay a number and the view must
    // still start to roam.
    EXPECT_TRUE(std::isfinite(floatAt(kSphereZAngle)));
    EXPECT_EQ(intAt(kSphereRoam), 1);
}

TEST_F(Gestures, WallTwoViewSnapsToATappedEdgeAndKeepsItsAnglesWithinTheLimit) {
    show(8);
    constexpr size_t kYaw = 96, kPitch = 112;
    m_view.renderer.OnTouchDown(319, 180); // just left of the window's middle, at mid height
    m_view.frame();
    EXPECT_FLOAT_EQ(floatAt(kYaw), 50.4f);
    EXPECT_FLOAT_EQ(floatAt(kPitch), 0.0f);
    // 40 moves of 60 pixels ask for far more than the limit allows.
    for (int step = 0; step < 40; ++step)
        m_view.renderer.OnTouchMove(500, 100, 500, 160); // down on the steerable panel, again and again
    m_view.frame();
    EXPECT_LE(std::abs(floatAt(kYaw)) + std::abs(floatAt(kPitch)), 50.4f + 1e-3f);
    // Shows that the moves did tilt the view. The limit alone would also hold at the starting yaw
    // of 50.4 with no tilt.
    EXPECT_LT(floatAt(kPitch), -10.0f);
}

TEST_F(Gestures, MultiViewMapSpringsBackAfterAPullDown) {
    show(4);
    constexpr size_t kTilt = 32;
    m_view.renderer.OnTouchDown(500, 100); // the detail's half
    m_view.frame();
    for (int step = 0; step < 30; ++step)
        m_view.renderer.OnTouchMove(500, 100, 500, 160);
    m_view.frame();
    EXPECT_THAT(floatAt(kTilt), FloatNear(-65.9005966f, 1e-3f)); // as low as the detail goes
    m_view.renderer.OnTouchUp(500, 160);
    // The way back is about 20.34 degrees, so 20 frames leave a third of a degree for the next
    // one.
    m_view.frame(20);
    EXPECT_LT(floatAt(kTilt), -45.5605965f);
    m_view.frame();
    EXPECT_FLOAT_EQ(floatAt(kTilt), -45.5605965f); // a degree a frame, the last step held at rest
}

TEST_F(Gestures, RestoresAQuadrantIndexOnlyWithinTheFour) {
    show(3);
    QM2FishEyeStatus record = status();
    const int32_t outside = 7;
    std::memcpy(record.data() + kQuadBig, &outside, sizeof outside);
    m_view.renderer.setConfig({QM2_CFG_DISPLAY_FE_CURRENTSTATUS, record});
    EXPECT_EQ(intAt(kQuadBig), 3);
}

TEST_F(Gestures, WallViewAnimatesBetweenItsStates) {
    show(9);
    m_view.renderer.OnDoubleClick(320, 180);
    m_view.frame(59);
    EXPECT_THAT(floatAt(kWallCamZ), FloatNear(3.0499935f, 1e-5f));
    // More frames must not carry the camera past its goal.
    m_view.frame(5);
    EXPECT_THAT(floatAt(kWallCamZ), FloatNear(3.0499935f, 1e-5f));
    m_view.renderer.OnDoubleClick(320, 180);
    m_view.frame(80);
    EXPECT_FLOAT_EQ(floatAt(kWallCamZ), 6.0f);
}

TEST_F(Gestures, PlainScaleReadsBackWithinItsLimitsAndOutlivesOtherModes) {
    const auto scale = [&] {
        uint32_t percent = 0;
        m_view.renderer.GetConfig({QM2_CFG_DISPLAY_SCALE_RATIO, percent});
        return percent;
    };
    // The limits of 100 and 400 percent are the scales 1 and 4 of the double click. The list ends
    // with 200 because the last line of the test expects that value to have survived.
    for (const auto& [given, read] : {std::pair{150u, 150u}, {50u, 100u}, {900u, 400u}, {200u, 200u}}) {
        m_view.renderer.setConfig({QM2_CFG_DISPLAY_SCALE_RATIO, given});
        EXPECT_EQ(scale(), read) << given;
    }
    const QM2FishEyeStatus plain = status();

    // A record of the plain view means nothing to the side view; the plain view keeps its zoom meanwhile.
    show(2);
    const QM2FishEyeStatus side = status();
    m_view.renderer.setConfig({QM2_CFG_DISPLAY_FE_CURRENTSTATUS, plain});
    m_view.frame();
    EXPECT_EQ(status(), side);
    // These are the nearest numbers outside the modes 0 to 10.
    for (const int refused : {11, -1}) {
        m_view.renderer.SetFishEyeMode(refused);
        EXPECT_EQ(m_view.renderer.fishEyeMode(), 2) << refused;
    }
    show(0);
    EXPECT_EQ(scale(), 200u);
}

TEST_F(Gestures, ModeCycleShowsTheSideViewTheHalfSphereAndTheFourWayViewInTurn) {
    std::vector<int> switches; // call count and the mode it switched to
    for (int call = 1; call <= 1600; ++call)
        if (m_view.renderer.cycleModes())
            switches.push_back(call * 100 + m_view.renderer.fishEyeMode());
    // Each entry is the call times 100 plus the new mode, so 40002 is a switch to mode 2 on call
    // 400. The switches come every 400 calls, and the last call of the loop makes the fourth.
    EXPECT_THAT(switches, testing::ElementsAre(40002, 80001, 120003, 160002));
}

TEST_F(Gestures, ASavedViewStateRestoresTheSamePicture) {
    for (const int mode : {3, 5, 9}) {
        show(mode);
        drag(100, 100, 160, 130);
        m_view.renderer.OnTouchPinch(1.5f, 200, 200);
        m_view.frame(3);
        const QM2FishEyeStatus saved = status();
        const test::Image before = m_view.frameUntil([](const test::Image&) { return true; });

        DirectRenderer other{kWindow, PolarChart::picture()};
        other.renderer.SetFishEyeMode(mode);
        other.frame();
        // The second view has drawn a frame in the same mode before it gets the record, as a
        // record from another mode would be ignored.
        other.renderer.setConfig({QM2_CFG_DISPLAY_FE_CURRENTSTATUS, saved});
        // The pictures must agree in every pixel, so the status record has to carry all that the
        // drag and the pinch changed in the view.
        const test::Image after = other.frameUntil([&](const test::Image& screen) { return screen == before; });
        EXPECT_EQ(after, before) << "mode " << mode;
        m_view.renderer.SetFishEyeMode(0);
    }
}

} // namespace
