// Where a picture goes in its window, and which part of it is shown. Pure geometry.
#pragma once

#include "engine/include/QM2ConfigValues.h"

#include <optional>

enum FitMode : uint32_t {
    kFitZoom = 0,    ///< at the zoom's scale, but never larger than the window
    kFitAspect = 1,  ///< as large as possible in the shape that the stream names
    kFitCif = 2,     ///< CIF and QCIF at 352x288, all else as large as possible
    kFitStretch = 4, ///< the whole window
    kFitCover = 5,   ///< the whole window, with what does not fit cut off
};

struct WindowArea {
    /// An empty rectangle takes the other's place, in `param` too. None when they do not overlap.
    static std::optional<WindowArea> check(QM2DisplayParam& param);

    QM2Rect clip;
    QM2Rect visible; ///< the clip rectangle's part on the screen
};

/// The scale asked for, until a layout remembers the one that it could give.
struct Zoom {
    uint32_t effectivePercent() const { return numerator != 0 ? numerator * 100 / denominator : percent; }

    uint32_t percent = 100;
    int64_t numerator = 0;
    int64_t denominator = 1;
};

struct LayoutOptions {
    uint32_t fitMode = kFitZoom;
    uint32_t rotation = 0;
    QM2Rect aspect;               ///< takes the place of the picture's shape, unless it is empty
    bool limitToViewport = false; ///< a picture larger than the viewport is cut off, not scaled
    Zoom zoom;
    QM2Size alignment{4, 4}; ///< the viewport's sides are multiples of these, which must not be 0
    /// A picture that would begin within kLeftEdgeSnap pixels of the window's left edge begins at it. So it is in the
    /// first window that the display was given.
    bool snapToLeftEdge = false;
};

inline constexpr int32_t kLeftEdgeSnap = 3;

struct Layout {
    /// Updates the zoom's remembered scale. The picture must not be empty.
    static Layout calculate(const QM2DisplayFrameInfo& picture, const WindowArea& area, LayoutOptions& options);

    QM2Size resampled; ///< the scaled picture, in its own orientation
    QM2Rect viewport;  ///< in the window
    QM2Rect source;    ///< the part of the picture to show: always inside it, and even all round
};

/// The fisheye mode that shows the picture as it is.
inline constexpr int32_t kFishEyeModePlain = 10;

/// The lens in pixels of a picture of `size`: the centre rounded, the radii cut.
QM2FishEyeParam lensInPixels(const QM2FishEyeParam& lens, QM2Size size);

/// The square around the lens circle. It lies inside `source` and is even all round, whatever the stream says.
QM2Rect fishEyeCrop(const QM2FishEyeParam& lens, QM2Size source, int32_t fishEyeMode);
