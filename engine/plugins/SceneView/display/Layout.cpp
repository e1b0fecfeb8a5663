/*
 * Calculates where a picture lies in its window and which part of it is shown. Layout::calculate
 * turns the picture's sides to the way they appear on the screen, picks a size by the fit mode,
 * places that size in the visible area, and then works back to the part of the source that fills
 * it. The area has to come from WindowArea::check, which rejects an empty one. Nothing is stored
 * between calls but the zoom, whose reached scale is written back into the caller's options. The
 * fisheye crop is a separate calculation that shares the clamping at the end.
 */
#include "Layout.h"

#include <algorithm>
#include <cmath>

namespace {

/// Wide, so that products of two lengths cannot overflow.
struct Extent {
    int64_t width = 0;
    int64_t height = 0;

    Extent turnedIf(bool turned) const { return turned ? Extent{height, width} : *this; }
    bool exceeds(Extent other) const { return width > other.width || height > other.height; }
    // Compares the two ratios by cross multiplication, so nothing is lost to division. Equal
    // shapes count as narrower. 4x3 against 1920x1080 gives 4320 <= 5760, hence true: the height
    // is what limits it.
    bool isNarrowerThan(Extent other) const { return width * other.height <= height * other.width; }
    bool operator==(const Extent&) const = default;
};

/// One direction of a rectangle.
struct Span {
    int64_t start = 0;
    int64_t length = 0;
};

Extent extentOf(const QM2Rect& rect) {
    return {rect.width(), rect.height()};
}

// Right and bottom are exclusive, being start plus length.
QM2Rect rectOf(Span across, Span down) {
    const auto narrow = [](int64_t value) { return static_cast<int32_t>(value); };
    return {narrow(across.start), narrow(down.start), narrow(across.start + across.length),
            narrow(down.start + down.length)};
}

bool isEmpty(const QM2Rect& rect) {
    return rect.width() <= 0 || rect.height() <= 0;
}

// Clears the lowest bit, which rounds down for negative values too: 5 becomes 4 and -3 becomes -4.
int64_t even(int64_t value) {
    return value & ~int64_t{1};
}

/// `shape` with the height of `box`, or else its width.
Extent scaledTo(Extent shape, Extent box, bool byHeight, bool rounded = false) {
    // At least 1, so that a very flat shape does not vanish: 1000x3 at a width of 100 would
    // otherwise have a height of 0. The sides of `shape` must not be 0, as they are the divisors.
    const auto divide = [&](int64_t product, int64_t by) {
        return std::max<int64_t>(1, (product + (rounded ? by / 2 : 0)) / by);
    };
    return byHeight ? Extent{divide(shape.width * box.height, shape.height), box.height}
                    : Extent{box.width, divide(shape.height * box.width, shape.width)};
}

// Takes the side that reaches the box first, so the other cannot stick out: 4x3 in 1920x1080 takes
// the height and becomes 1440x1080.
Extent fitted(Extent shape, Extent box, bool rounded = false) {
    return scaledTo(shape, box, shape.isNarrowerThan(box), rounded);
}

Extent zoomed(Extent shape, Extent box, Zoom& zoom) {
    // A numerator of 0 means that no layout has used this zoom yet, so the percentage counts;
    // afterwards the remembered fraction does.
    const int64_t numerator = zoom.numerator != 0 ? zoom.numerator : zoom.percent;
    const int64_t denominator = zoom.numerator != 0 ? zoom.denominator : 100;
    Extent size{shape.width * numerator / denominator, shape.height * numerator / denominator};
    const bool tooLarge = shape.exceeds(box) || size.exceeds(box);
    if (tooLarge)
        size = fitted(shape, box);
    // The fraction is taken along the side that was set to the box, since the other has been
    // rounded. 640x480 at 200% in 1000x800 would be 1280x960, is fitted to 1000x750, and leaves
    // 1000/640, which reads back as 156%.
    const bool byHeight = tooLarge && shape.isNarrowerThan(box);
    zoom.numerator = byHeight ? size.height : size.width;
    zoom.denominator = byHeight ? shape.height : shape.width;
    return size;
}

// With any other code the picture's own shape is used.
std::optional<Extent> namedShape(uint32_t aspectRatio) {
    switch (aspectRatio) {
    case 1: return Extent{4, 3};
    case 2: return Extent{16, 9};
    case 4: return Extent{24, 10};
    case 5: return Extent{9, 16};
    default: return std::nullopt;
    }
}

/// The size on the screen. `frame` is the picture's own and `shape` the one it is treated as having, both as shown.
Extent shownSize(Extent frame, Extent shape, std::optional<Extent> named, Extent box, LayoutOptions& options) {
    constexpr Extent kCif{352, 288}, kQcif{176, 144};
    Extent size;
    switch (options.fitMode) {
    case kFitStretch: return box;
    case kFitAspect: size = fitted(named.value_or(shape), box, true); break;
    case kFitCif: size = shape == kCif || shape == kQcif ? kCif : fitted(shape, box); break;
    // The test is the reverse of the one in `fitted`: the side that reaches the box last decides,
    // so the box is filled and the other side may go beyond it.
    case kFitCover: size = scaledTo(shape, box, !shape.isNarrowerThan(box)); break;
    default:
        size = zoomed(shape, box, options.zoom);
        if (frame.exceeds(shape))
            frame = fitted(frame, shape);
    }
    // When `shape` is the frame's own this is simply `size`. Otherwise the frame keeps its
    // proportion to the shape: 176x144 in a shape of 352x288 that is shown at 704x576 comes out at
    // 352x288.
    return {frame.width * size.width / shape.width, frame.height * size.height / shape.height};
}

/// Centres `length` in `visible` and trims it to a multiple of `alignment` at an even position. With `snap`, a start
/// close to 0 moves there and the end stays.
Span place(int64_t length, Span visible, bool cover, int64_t alignment, bool snap = false) {
    Span shown{visible.start + (visible.length - length) / 2, length};
    if (cover)
        shown = {visible.start, length <= visible.length ? even(visible.length) : visible.length};
    else if (length > visible.length)
        shown = {visible.start, even(visible.length)};
    // An odd start moves on by one. If the end then leaves the visible span, two pixels go, so
    // that an even length stays even: 100 pixels from 1 become 98 from 2.
    if (shown.start % 2 != 0 && ++shown.start + shown.length > visible.start + visible.length)
        shown.length = std::max<int64_t>(0, shown.length - 2);
    // A span of 100 from 2 becomes 102 from 0.
    if (snap && shown.start < kLeftEdgeSnap)
        shown = {0, std::max<int64_t>(0, shown.start + shown.length)};
    const int64_t aligned = shown.length / alignment * alignment;
    // The pixels lost to the alignment are shared between both ends: 102 from 10 with an alignment
    // of 4 becomes 100 from 12.
    return {even(shown.start + 1 + (shown.length - aligned) / 2), aligned};
}

// The length is clamped first, because the furthest start allowed depends on it: 40 from 90 within
// 100 becomes 40 from 60.
Span inside(Span span, int64_t limit) {
    const int64_t length = even(std::clamp<int64_t>(span.length, 0, limit));
    return {even(std::clamp<int64_t>(span.start, 0, limit - length)), length};
}

/// The middle of a picture that has been scaled beyond the viewport.
Span coveredPart(int64_t shape, int64_t resampled, int64_t viewport) {
    // A side of 1920 scaled to 2400 for a viewport of 1200 keeps 960, starting at 480.
    const int64_t kept = resampled > viewport ? shape * viewport / resampled : shape;
    return {(shape - kept) / 2, kept};
}

QM2Rect sourcePart(Extent frame, Extent shape, Extent resampled, Extent viewport, const LayoutOptions& options) {
    Span across{0, frame.width}, down{0, frame.height};
    if (options.fitMode == kFitCover) {
        across = coveredPart(shape.width, resampled.width, viewport.width);
        down = coveredPart(shape.height, resampled.height, viewport.height);
    } else if (options.limitToViewport && frame.width > viewport.width && frame.height > viewport.height) {
        // The top left part, at its own scale. It applies only when the picture is larger in both
        // directions; otherwise the whole picture is used.
        across.length = viewport.width;
        down.length = viewport.height;
    }
    return rectOf(inside(across, frame.width), inside(down, frame.height));
}

} // namespace

std::optional<WindowArea> WindowArea::check(QM2DisplayParam& param) {
    if (isEmpty(param.clip))
        param.clip = param.screen;
    // If both were empty they still are, and the overlap below is then empty as well.
    if (isEmpty(param.screen))
        param.screen = param.clip;
    const QM2Rect visible{std::max(param.clip.left, param.screen.left), std::max(param.clip.top, param.screen.top),
                          std::min(param.clip.right, param.screen.right),
                          std::min(param.clip.bottom, param.screen.bottom)};
    return isEmpty(visible) ? std::nullopt : std::optional(WindowArea{param.clip, visible});
}

Layout Layout::calculate(const QM2DisplayFrameInfo& picture, const WindowArea& area, LayoutOptions& options) {
    // The two rotations add up, and a quarter turn either way swaps the sides: 90 + 180 counts as
    // turned, 90 + 270 does not.
    const bool turned = (options.rotation + picture.dwRotationDegree) % 180 == 90;
    const Extent frame{picture.dwWidth, picture.dwHeight};
    const Extent shape = isEmpty(options.aspect) ? frame : extentOf(options.aspect);
    std::optional<Extent> named = namedShape(picture.dwAspectRatio);
    if (named)
        named = named->turnedIf(turned);

    // The size is fitted to the whole clip rectangle and placed in its visible part below, so a
    // window partly off the screen keeps its scale.
    Extent shown = shownSize(frame.turnedIf(turned), shape.turnedIf(turned), named, extentOf(area.clip), options);
    shown = {even(shown.width), even(shown.height)};
    // Back in the picture's own orientation: 1920x1080 turned by 90 and shown at 540x960 is
    // resampled to 960x540. The source part needs the viewport turned back in the same way.
    const Extent resampled = shown.turnedIf(turned);

    const bool cover = options.fitMode == kFitCover;
    const QM2Rect viewport =
        rectOf(place(shown.width, {area.visible.left, area.visible.width()}, cover, options.alignment.dwWidth,
                     options.snapToLeftEdge),
               place(shown.height, {area.visible.top, area.visible.height()}, cover, options.alignment.dwHeight));
    return {{static_cast<uint32_t>(resampled.width), static_cast<uint32_t>(resampled.height)},
            viewport,
            sourcePart(frame, shape, resampled, extentOf(viewport).turnedIf(turned), options)};
}

QM2FishEyeParam lensInPixels(const QM2FishEyeParam& lens, QM2Size size) {
    constexpr int64_t kUnit = 10000;
    // The lens is given in ten-thousandths of each side. A centre of 5000 on a width of 1921 gives
    // 961, a radius of 5000 gives 960.
    const int64_t width = size.dwWidth, height = size.dwHeight;
    return {static_cast<int32_t>((lens.lCenterX * width + kUnit / 2) / kUnit),
            static_cast<int32_t>((lens.lCenterY * height + kUnit / 2) / kUnit),
            static_cast<int32_t>(lens.lRadiusX * width / kUnit), static_cast<int32_t>(lens.lRadiusY * height / kUnit)};
}

QM2Rect fishEyeCrop(const QM2FishEyeParam& lens, QM2Size source, int32_t fishEyeMode) {
    // The length is the diameter cut to a multiple of 8: a radius of 543 gives 1080, not 1086.
    const auto aroundLens = [](int64_t centre, int64_t radius) { return Span{centre - radius, radius / 4 * 8}; };
    const int64_t width = source.dwWidth, height = source.dwHeight;
    const QM2FishEyeParam pixels = lensInPixels(lens, source);
    Span across = aroundLens(pixels.lCenterX, pixels.lRadiusX);
    Span down = aroundLens(pixels.lCenterY, pixels.lRadiusY);
    // On a wide picture a centre of 0 selects the middle instead of the left edge: 1920x1080
    // starts at 420.
    if (lens.lCenterX == 0 && width > height)
        across.start = (width - height) / 2;
    // A lens without a usable radius in either direction gives the whole picture's lengths.
    if (across.length <= 0 || down.length <= 0) {
        across.length = width;
        down.length = height;
    }
    if (fishEyeMode != kFishEyeModePlain)
        across.length = down.length = std::min({across.length, down.length, width, height});
    return rectOf(inside(across, width), inside(down, height));
}
