#pragma once

#include "FixedPoint.h"

#include <span>
#include <vector>

namespace aac {

/// The inverse modified discrete cosine transform (ISO/IEC 14496-3, 4.6.11.3.1) of one size. Any thread.
class Imdct {
public:
    static const Imdct& forLongWindows();
    static const Imdct& forShortWindows();

    /// No output is larger, so that windowed blocks can be added up freely. Sound is 1024 times smaller.
    static constexpr int32_t kOutputLimit = 1 << 28;

    /// Yields twice as many samples as it takes coefficients, in the same scale.
    void transform(std::span<const int32_t> coefficients, std::span<int32_t> samples) const;

    struct Complex {
        int32_t re, im;
    };

private:
    explicit Imdct(size_t coefficientCount);
    void fft(std::span<Complex> points) const;

    std::vector<Complex> m_rotations;    ///< before and after the FFT
    std::vector<Complex> m_roots;        ///< of unity, clockwise
    std::vector<uint16_t> m_bitReversed; ///< where the FFT wants each input
};

} // namespace aac
