#pragma once

#include <array>
#include <cstdint>

/// ITU-T G.726 ADPCM at four bits a sample. One object serves one stream in one direction. A byte holds two code
/// words, the earlier one in its high half.
class G726 {
public:
    std::array<int16_t, 2> decode(uint8_t byte);
    uint8_t encode(int16_t first, int16_t second);

    /// MIX: the scale factor y from the fast scale yu, the slow scale yl (with its six fraction bits) and the speed
    /// control ap. The slow scale loses its fraction before it is mixed, and the product is cut towards zero.
    static int mixScales(int fastScale, int slowScale, int speed);

private:
    /// The recommendation's floating-point form of past signals.
    struct Float {
        bool isNegative = false;
        int exponent = 0;
        int mantissa = 32;
    };

    /// What encoder and decoder both know before a sample.
    struct Estimate {
        int signal;      ///< se
        int zeroSection; ///< sez
        int scale;       ///< y
    };

    static Float toFloat(bool isNegative, int magnitude);
    static int multiply(int coefficient, Float signal);
    static unsigned quantize(int difference, int scale);

    int16_t decodeSample(unsigned code);
    unsigned encodeSample(int16_t sample);
    Estimate estimate() const;
    int reconstruct(unsigned code, const Estimate& estimate);
    bool isTransition(int magnitude) const;
    void adaptPoles(int partialSignal);
    void adaptZeros(bool isNegative, int magnitude);
    void adaptScale(unsigned level, int scale);

    // The recommendation's names are on the right.
    std::array<int, 2> m_poles{};               // a
    std::array<int, 6> m_zeros{};               // b
    std::array<Float, 2> m_signals;             // sr
    std::array<Float, 6> m_differences;         // dq
    std::array<bool, 2> m_partialWasNegative{}; // pk
    int m_fastScale = 544;                      // yu
    int m_slowScale = 34816;                    // yl
    int m_shortAverage = 0;                     // dms
    int m_longAverage = 0;                      // dml
    int m_speed = 0;                            // ap
    bool m_hasTone = false;                     // td
};
