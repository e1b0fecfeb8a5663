/*
 * Paints a small RGBA picture by testing each pixel against a few shapes and setting all four
 * bytes where one hits.
 */
#include "BuiltInMark.h"

#include <cmath>

std::vector<uint8_t> builtInMark() {
    // A frame, a lens and three bars beside it: white runs on a transparent ground.
    std::vector<uint8_t> pixels(size_t{kMarkWidth} * kMarkHeight * 4, 0);
    const auto isStroke = [](int x, int y) {
        const bool frame = (x < 3 || x >= kMarkWidth - 3 || y < 3 || y >= kMarkHeight - 3);
        const double lens = std::hypot(x - 43.0, y - 43.0);
        const bool ring = lens > 26 && lens < 31;
        const bool pupil = lens < 9;
        // Remainders 16 to 21 give bars in rows 16-21, 38-43 and 60-65; y < 76 drops the fourth,
        // which would begin at 82.
        const bool bar = x >= 90 && x < 310 && (y % 22) >= 16 && y > 10 && y < 76;
        return frame || ring || pupil || bar;
    };
    for (int y = 0; y < kMarkHeight; ++y)
        for (int x = 0; x < kMarkWidth; ++x)
            if (isStroke(x, y))
                for (int component = 0; component < 4; ++component)
                    pixels[(size_t{static_cast<size_t>(y)} * kMarkWidth + x) * 4 + component] = 0xFF;
    return pixels;
}
