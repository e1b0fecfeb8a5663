#pragma once

#include "WorkBuffer.h"
#include "engine/include/QM2Config.h"

#include <memory>
#include <span>

struct RendererSetup {
    QM2Window window = 0;
    const WorkBuffer* pictures = nullptr; ///< outlives the renderer, and holds the first picture already
    QM2Size sourceSize;
    QM2Size pictureSize; ///< of the first picture: in a fisheye mode, the source cropped to the lens
    uint32_t rotationDegree = 0;
};

/// Draws the work buffer into one window. The window layer makes one call at a time, never while it holds the work
/// buffer's lock: the lasting settings, init, then pictures, gestures and further settings. For another window it
/// makes another renderer, or ends this one's drawing with setRender(false) and calls init again.
class IQM2VideoRenderer {
public:
    virtual ~IQM2VideoRenderer() = default;

    virtual QM2Result setConfig(const QM2Setting& setting) = 0;
    virtual QM2Result getConfig(const QM2Query& query) = 0;

    /// The work buffer holds a new picture, perhaps of another size.
    virtual void render() = 0;
    /// Draws the caller's planes in the place of the work buffer's, until the next picture of either kind. They must
    /// stay valid and unchanged until then, or until the renderer ends.
    virtual void render(const Planes& picture) = 0;
    /// Compressed data, which this renderer cannot draw: it is only noted.
    virtual void render(std::span<const uint8_t> data) = 0;

    virtual QM2Result init(const RendererSetup& setup) = 0;
    /// false ends the drawing for good: the context is released and the render thread ended. true does nothing.
    virtual void setRender(bool render) = 0;
    /// Releases the drawing context but keeps the render thread; the renderer then reports itself not initialised.
    virtual void Reset() = 0;
    /// While hidden, nothing is drawn or captured and mode changes wait.
    virtual void Show(bool show) = 0;
};

using RendererFactory = std::function<std::unique_ptr<IQM2VideoRenderer>()>;
