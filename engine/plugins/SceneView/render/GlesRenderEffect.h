// One way of drawing the decoded picture: the plain view or one of the fisheye views.
#pragma once

#include "GlHelpers.h"
#include "Matrix.h"
#include "engine/include/QM2ConfigValues.h"

#include <cstring>
#include <vector>

/// What the renderer hands an effect for each frame.
struct EffectFrame {
    int displayWidth = 0;
    int displayHeight = 0;
    int videoWidth = 0;
    int videoHeight = 0;
    gles::PlaneTextures planes{};
    bool newScaleMode = false;
    int rotation = 0; ///< degrees: 0, 90, 180 or 270
};

/// The 264 bytes of view state that the application may save and give back. Each view lays out its own fields at
/// fixed little-endian offsets; the renderer owns the two words below.
class StatusRecord {
public:
    static constexpr size_t kRestoreFlag = 164;
    static constexpr size_t kMode = 260;

    float getFloat(size_t offset) const { return read<float>(offset); }
    int32_t getInt(size_t offset) const { return read<int32_t>(offset); }
    bool getBool(size_t offset) const { return getInt(offset) != 0; }
    void put(size_t offset, float value) { write(offset, value); }
    void put(size_t offset, int32_t value) { write(offset, value); }
    void put(size_t offset, bool value) { write(offset, int32_t{value}); }

    QM2FishEyeStatus bytes{};

private:
    template <typename T>
    T read(size_t offset) const {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    template <typename T>
    void write(size_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
};

/// The window size that an effect has set itself up for. Sizes of 10 pixels or less are not drawn; a zero width or
/// height keeps the previous set-up.
class WindowFit {
public:
    /// Runs `setUp(width, height)` for a new usable size; true while the effect may draw.
    template <typename SetUp>
    bool update(int width, int height, SetUp setUp) {
        if ((width != m_width || height != m_height || !m_ready) && width != 0 && height != 0) {
            m_ready = false;
            if (width > 10 && height > 10) {
                setUp(width, height);
                m_width = width;
                m_height = height;
                m_ready = true;
            }
        }
        return m_ready;
    }
    bool ready() const { return m_ready; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width = 0;
    int m_height = 0;
    bool m_ready = false;
};

/// An effect draws on the renderer's thread with its context current; gestures and settings reach it under the
/// renderer's lock, between frames, and only change plain values that the next frame reads.
class GlesRenderEffect {
public:
    virtual ~GlesRenderEffect();

    /// The class name that the effect's log lines begin with.
    virtual const char* name() const = 0;

    /// The picture size; 0 on success.
    virtual int Initialize(int width, int height) = 0;
    virtual void Render(const EffectFrame& frame) = 0;

    virtual void OnTouchDown(float, float) {}
    virtual void OnTouchUp(float, float) {}
    /// dX and dY are the move of the pinch's centre times 0.1.
    virtual void OnTouchPinch(float /*zoomRate*/, float /*dX*/, float /*dY*/) {}
    virtual void OnDoubleClick(float, float) {}
    virtual void OnTouchMove(float /*prevX*/, float /*prevY*/, float /*curX*/, float /*curY*/) {}
    /// One step of inertia.
    virtual void StartAcceleratedVelocity(float, float) {}
    virtual void SetFishEyeCruiseState(bool /*state*/, float /*velocity*/) {}
    /// 1 cruising, 0 not, -1 for a view without a cruise.
    virtual int GetFishEyeCruiseState() const { return -1; }
    virtual void SetDisBackGroundSts(bool, bool) {}
    virtual void SetInitAnimalSts(bool) {}
    virtual float GetScaleRatio() const { return 1.0f; }
    virtual void setScaleRatio(float) {}
    virtual void setMaxScale(float) {}
    virtual void setDistortion(const std::vector<double>*) {}
    virtual void setUiCallback(const QM2DisplayUiCallback*) {}
    /// True for a view whose frames differ even when nothing is touched.
    virtual bool animatesOnItsOwn() const { return false; }

    void setBackgroundColour(uint32_t rgb) { m_backgroundColour = rgb; }
    void SetEnableGLDepth(bool enable);

    /// The view state in its record, as often as the renderer wants to know whether the view has moved.
    QM2FishEyeStatus saveStatus() {
        saveCurrentStatus(m_status);
        return m_status.bytes;
    }
    /// QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS: the view state for the application, written into `record`.
    void reportStatus(QM2FishEyeStatus& record);
    /// QM2_CFG_DISPLAY_FE_CURRENTSTATUS: the record is kept whole, and the view's fields are taken from it.
    void restoreStatus(const QM2FishEyeStatus& record);

protected:
    /// Clears with the background colour, which is given to GL only when it changed.
    void ClearFrame();
    /// The plain view's notes of what it is told go to the normal log; the fisheye views' only to the verbose one.
    virtual bool notesAtNormalLevel() const { return false; }

    virtual void saveCurrentStatus(StatusRecord&) {}
    virtual void applyStatus(const StatusRecord&) {}

    StatusRecord m_status;

private:
    uint32_t m_appliedBackgroundColour = 0xFFFFFF;
    uint32_t m_backgroundColour = 0;
};

/// The UI callback's report of a state change.
void reportToUi(const QM2DisplayUiCallback* callback, uint32_t id, uint32_t value);
