#pragma once

#include "WorkBuffer.h"
#include "engine/include/QM2Config.h"

#include <memory>

struct RendererSetup {
    QM2Window window = 0;
    const WorkBuffer* pictures = nullptr; ///< outlives the renderer, and holds the first picture already
    QM2Size sourceSize;
    QM2Size pictureSize; ///< of the first picture: in a fisheye mode, the source cropped to the lens
    uint32_t rotationDegree = 0;
};

/// Draws the work buffer into one window. The window layer makes one call at a time, never while it holds the work
/// buffer's lock: the lasting settings, init, then pictures, gestures and further settings. For another window it
/// makes another renderer.
class IQM2VideoRenderer {
public:
    virtual ~IQM2VideoRenderer() = default;

    virtual QM2Result init(const RendererSetup& setup) = 0;
    /// The work buffer holds a new picture, perhaps of another size.
    virtual void render() = 0;

    virtual QM2Result setConfig(const QM2Setting& setting) = 0;
    virtual QM2Result getConfig(const QM2Query& query) = 0;
};

using RendererFactory = std::function<std::unique_ptr<IQM2VideoRenderer>()>;
