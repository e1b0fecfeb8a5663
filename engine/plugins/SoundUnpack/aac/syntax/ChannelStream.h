// One channel's part of a frame: individual_channel_stream of ISO/IEC 14496-3, 4.4.2.7.
#pragma once

#include "Bands.h"

#include <bitset>

namespace aac {

enum class WindowSequence { OnlyLong, LongStart, EightShort, LongStop };
enum class WindowShape { Sine, KaiserBessel };

/// The codebook numbers that mean more than a Huffman table.
enum : uint8_t {
    kZeroCodebook = 0,
    kEscapeCodebook = 11,
    kNoiseCodebook = 13,
    kInvertedIntensityCodebook = 14,
    kIntensityCodebook = 15,
};

/// One band in one window.
struct BandPlace {
    unsigned group;
    unsigned window;
    unsigned band;
    size_t offset;
    size_t width;

    template <class Value>
    std::span<Value> in(std::array<Value, kFrameLength>& values) const {
        return std::span(values).subspan(offset, width);
    }
};

/// How a channel's frame is divided into windows and bands.
struct AacIcsInfo {
    WindowSequence sequence = WindowSequence::OnlyLong;
    WindowShape shape = WindowShape::Sine;
    const Bands* bands = nullptr;
    unsigned usedBands = 0; ///< max_sfb
    unsigned groupCount = 0;
    std::array<uint8_t, kShortWindows> groupLengths{};

    bool isShort() const { return sequence == WindowSequence::EightShort; }
    unsigned windowCount() const { return isShort() ? kShortWindows : 1; }

    /// Calls visit(BandPlace) for the bands in use, in the order of the bitstream.
    template <class Visit>
    void forEachBand(Visit visit) const {
        for (unsigned group = 0, first = 0; group < groupCount; first += groupLengths[group++]) {
            for (unsigned band = 0; band < usedBands; ++band) {
                const size_t offset = bands->offsets[band], width = bands->offsets[band + 1] - offset;
                for (unsigned window = first; window < first + groupLengths[group]; ++window)
                    visit(BandPlace{group, window, band, window * kShortLength + offset, width});
            }
        }
    }
};

struct BandCoding {
    uint8_t codebook = kZeroCodebook;
    int scale = 0; ///< by the codebook: the scale factor, the noise energy or the intensity position

    bool hasValues() const { return codebook != kZeroCodebook && codebook <= kEscapeCodebook; }
    bool isNoise() const { return codebook == kNoiseCodebook; }
    bool isIntensity() const { return codebook >= kInvertedIntensityCodebook; }
};

struct TnsFilter {
    static constexpr unsigned kMaxOrder = 12;

    unsigned window = 0;
    unsigned bandCount = 0; ///< below the window's previous filter, or the top of the spectrum
    unsigned order = 0;
    bool runsDownwards = false;
    unsigned resolutionBits = 0;
    std::array<int8_t, kMaxOrder> coefficients{};
};

struct ChannelStream {
    /// The largest escape, and four pulses on top of it.
    static constexpr int kMaxMagnitude = 8191 + 4 * 15;

    AacIcsInfo info;
    std::array<std::array<BandCoding, kMaxBands>, kShortWindows> codings; ///< by group and band
    std::array<TnsFilter, kShortWindows> tnsFilters;
    size_t tnsFilterCount = 0;
    std::array<int16_t, kFrameLength> quantized{}; ///< with the pulses added

    const BandCoding& coding(const BandPlace& place) const { return codings[place.group][place.band]; }
};

/// Which bands of a channel pair hold mid and side instead of left and right.
struct MidSideMask {
    enum Mode { kNone = 0, kPerBand = 1, kAll = 2 };

    unsigned mode = kNone;
    std::array<std::bitset<kMaxBands>, kShortWindows> flags;

    bool isFlagged(const BandPlace& place) const { return mode == kPerBand && flags[place.group][place.band]; }
    bool covers(const BandPlace& place) const { return mode == kAll || isFlagged(place); }
};

// These may leave the reader past its end, and then their results mean nothing.

FrameCode readIcsInfo(BitReader& reader, const BandTables& tables, AacIcsInfo& info);
MidSideMask readMidSideMask(BitReader& reader, const AacIcsInfo& info);
/// `common` is the channel pair's common window, if it has one.
FrameCode readChannelStream(BitReader& reader, const BandTables& tables, const AacIcsInfo* common,
                            ChannelStream& stream);
/// A coupling_channel_element. Coupling is not applied, so this only steps over it.
FrameCode skipCouplingElement(BitReader& reader, const BandTables& tables, ChannelStream& scratch);

} // namespace aac
