#pragma once

#include "Picture.h"

#include <utility>

namespace present {

/// Shows a picture in a window with its own shape, centred between black bars, as the display's default fit asks. A
/// picture of about the window's shape fills it, so that a grid tile a few pixels off the camera's shape gets no
/// slivers. One thread at a time.
class Letterbox {
public:
    /// The size, of even sides, that the picture takes in the window: the window's own when their shapes differ by
    /// less than kShapeTolerance.
    static Size fitted(Size picture, Size window);

    /// Where the top left corner of a picture of the fitted size falls in the window: centred, at even offsets, which
    /// keep the chroma samples where the picture's own were.
    static std::pair<int, int> corner(Size shown, Size window);

    /// `shown`, of the fitted size and in planes, framed to the window's size on black. Null when memory runs out.
    const Picture* frame(const Picture& shown, Size window);

private:
    static constexpr double kShapeTolerance = 0.05;

    PictureBuffer m_framed;
    PictureFormat m_painted; ///< whose bars are black already
};

} // namespace present
