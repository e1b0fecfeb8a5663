/*
 * Parses one channel's part of a frame into a ChannelStream, in the order the bitstream dictates.
 * The window layout comes first, because it sets the field widths and the band table for all that
 * follows. The sections then give each band a codebook, the codebook decides how its scale is
 * read, and both are needed before the spectrum. Pulses are read early but added last, since
 * reading the spectrum clears the values. The first step that fails ends the parse with its
 * FrameCode and leaves the stream partly filled. Coupling elements go through the same parser,
 * just to find their end.
 */
#include "ChannelStream.h"

#include "Codebook.h"
#include "SpectralData.h"

namespace aac {
namespace {

/// Sections may reach beyond the bands in use, but neither their end nor their number this far.
constexpr unsigned kSectionLimit = 120;
constexpr int kMaxScaleFactor = 255;
constexpr int kNoiseEnergyOffset = 90;
// The largest number three bits can hold, so filters of short windows are never cut; the five bits
// of a long window can ask for more than kMaxOrder.
constexpr unsigned kMaxShortTnsOrder = 7;

struct Pulses {
    struct Pulse {
        unsigned position;
        int amplitude;
    };
    std::array<Pulse, 4> list{};
    unsigned count = 0;
};

// Window 0 already stands in group 0, so there are seven flags. A set flag joins a window to the
// group before it: 1, 1, 0, 1, 0, 0, 0 gives the lengths 3, 2, 1, 1, 1. The caller must have set
// groupCount and groupLengths[0] to 1.
void readGrouping(BitReader& reader, AacIcsInfo& info) {
    for (unsigned window = 1; window < kShortWindows; ++window) {
        if (reader.flag())
            ++info.groupLengths[info.groupCount - 1];
        else
            info.groupLengths[info.groupCount++] = 1;
    }
}

// A piece of all ones says that another follows: with five bits, 31, 31, 4 makes 66, and 31, 0
// makes 31. The limit ends a run of such pieces that would otherwise go on.
unsigned readSectionLength(BitReader& reader, unsigned pieceBits) {
    const unsigned more = (1U << pieceBits) - 1;
    unsigned length = 0, piece = 0;
    do
        length += piece = reader.bits(pieceBits);
    while (piece == more && length < kSectionLimit);
    return length;
}

FrameCode readSections(BitReader& reader, ChannelStream& stream) {
    const AacIcsInfo& info = stream.info;
    for (unsigned group = 0; group < info.groupCount; ++group) {
        // A section may have length 0 and leaves the band where it was, so the sections are
        // counted as well to make the loop end.
        for (unsigned band = 0, section = 1; band < info.usedBands; ++section) {
            const auto codebook = static_cast<uint8_t>(reader.bits(4));
            const unsigned end = band + readSectionLength(reader, info.isShort() ? 3 : 5);
            if (end >= kSectionLimit || section >= kSectionLimit)
                return FrameCode::BeyondSpectrum;
            // Assigning the whole BandCoding also sets the scale back to 0, so nothing from an
            // earlier frame stays in a band in use.
            for (; band < std::min(end, info.usedBands); ++band)
                stream.codings[group][band] = {codebook};
        }
    }
    return FrameCode::Ok;
}

// Scale factors, intensity positions and noise energies are three separate running sums, each
// coded as steps from the last of its own kind. They carry on from group to group. Bands with the
// zero codebook take no bits.
FrameCode readScales(BitReader& reader, int globalGain, ChannelStream& stream) {
    int scaleFactor = globalGain, position = 0, energy = globalGain - kNoiseEnergyOffset;
    bool hasNoise = false;
    for (unsigned group = 0; group < stream.info.groupCount; ++group) {
        for (BandCoding& band : std::span(stream.codings[group]).first(stream.info.usedBands)) {
            if (band.isIntensity()) {
                band.scale = position += readScaleStep(reader);
            } else if (band.isNoise()) {
                // The first noise band sends nine plain bits instead of a step: at a global gain
                // of 180 the energy starts from 90, and a sent 256 leaves it there.
                band.scale = energy += hasNoise ? readScaleStep(reader) : static_cast<int>(reader.bits(9)) - 256;
                hasNoise = true;
            } else if (band.codebook != kZeroCodebook) {
                band.scale = scaleFactor += readScaleStep(reader);
                if (scaleFactor < 0 || scaleFactor > kMaxScaleFactor)
                    return FrameCode::ScaleFactorRange;
            }
        }
    }
    return FrameCode::Ok;
}

FrameCode readPulses(BitReader& reader, const Bands& bands, Pulses& pulses) {
    if (!reader.flag())
        return FrameCode::Ok;
    pulses.count = reader.bits(2) + 1;
    const unsigned startBand = reader.bits(6);
    // The start may equal the count, because offsets has one entry more than there are bands. In a
    // long window that entry is the end of the spectrum, and addPulses then turns the pulse down.
    if (startBand > bands.count)
        return FrameCode::BeyondBands;
    unsigned position = bands.offsets[startBand];
    for (Pulses::Pulse& pulse : std::span(pulses.list).first(pulses.count)) {
        pulse.position = position += reader.bits(5);
        pulse.amplitude = static_cast<int>(reader.bits(4));
    }
    return FrameCode::Ok;
}

// A pulse moves a value away from zero, and a zero becomes negative: 1 raised by 3 is 4, 0 by 2 is
// -2. This must run after readSpectralData, which clears the values. Short windows are refused
// here and not while reading.
FrameCode addPulses(const Pulses& pulses, ChannelStream& stream) {
    if (pulses.count > 0 && stream.info.isShort())
        return FrameCode::PulseInShortWindows;
    for (const auto& [position, amplitude] : std::span(pulses.list).first(pulses.count)) {
        if (position >= kFrameLength)
            return FrameCode::BeyondSpectrum;
        int16_t& value = stream.quantized[position];
        value += value > 0 ? amplitude : -amplitude;
    }
    return FrameCode::Ok;
}

void readTnsFilter(BitReader& reader, bool isShort, TnsFilter& filter) {
    filter.bandCount = reader.bits(isShort ? 4 : 6);
    const unsigned sentOrder = reader.bits(isShort ? 3 : 5);
    filter.order = std::min(sentOrder, isShort ? kMaxShortTnsOrder : TnsFilter::kMaxOrder);
    // An order of 0 ends the filter in the bitstream: no direction, compression bit or
    // coefficients follow.
    if (sentOrder == 0)
        return;
    filter.runsDownwards = reader.flag();
    const unsigned width = filter.resolutionBits - reader.bits(1);
    // Extends the sign of a coefficient of `width` bits: of three bits, 101 is 5, 5 ^ 4 is 1, and
    // 1 - 4 gives -3.
    const int signBit = 1 << (width - 1);
    for (int8_t& coefficient : std::span(filter.coefficients).first(filter.order))
        coefficient = static_cast<int8_t>((static_cast<int>(reader.bits(width)) ^ signBit) - signBit);
    // Coefficients above the kept order still take up bits. With 20 sent, 12 kept and four bits
    // each, 32 bits are passed over so that the next field is read from its place.
    reader.skip((sentOrder - filter.order) * width);
}

// At most three filters for a long window, or one for each short window, so tnsFilters cannot
// overflow. The resolution bit is sent once per window, and only if the window has a filter.
void readTns(BitReader& reader, ChannelStream& stream) {
    stream.tnsFilterCount = 0;
    if (!reader.flag())
        return;
    const bool isShort = stream.info.isShort();
    for (unsigned window = 0; window < stream.info.windowCount(); ++window) {
        const unsigned count = reader.bits(isShort ? 1 : 2);
        const unsigned resolutionBits = count > 0 ? 3 + reader.bits(1) : 0;
        for (unsigned i = 0; i < count; ++i) {
            TnsFilter& filter = stream.tnsFilters[stream.tnsFilterCount++];
            filter = {.window = window, .resolutionBits = resolutionBits};
            readTnsFilter(reader, isShort, filter);
        }
    }
}

/// Answers the number of gain lists that the element's targets have.
unsigned skipCouplingTargets(BitReader& reader) {
    unsigned lists = 0;
    for (unsigned targets = reader.bits(3) + 1; targets > 0; --targets) {
        const bool isPair = reader.flag();
        reader.skip(4); // cc_target_tag_select
        constexpr uint32_t kLeftAndRight = 3;
        // The two bits exist for a pair alone, so the order of the conditions matters. A pair has
        // two lists if both its channels are targets with gains of their own.
        lists += isPair && reader.bits(2) == kLeftAndRight ? 2 : 1;
    }
    return lists;
}

// The element's own codebooks decide how many gains there are, so its channel stream must have
// been read into `stream` before.
void skipBandGains(BitReader& reader, const ChannelStream& stream) {
    for (unsigned group = 0; group < stream.info.groupCount; ++group) {
        for (const BandCoding& band : std::span(stream.codings[group]).first(stream.info.usedBands)) {
            if (band.codebook != kZeroCodebook)
                readScaleStep(reader);
        }
    }
}

} // namespace

// The sequence has to come first: it picks the band table and whether usedBands takes four bits or
// six. Because usedBands is checked against that table, later loops can use it as an index without
// another check.
FrameCode readIcsInfo(BitReader& reader, const BandTables& tables, AacIcsInfo& info) {
    reader.skip(1); // ics_reserved_bit
    info.sequence = static_cast<WindowSequence>(reader.bits(2));
    info.shape = static_cast<WindowShape>(reader.bits(1));
    info.bands = info.isShort() ? &tables.shortWindow : &tables.longWindow;
    info.usedBands = reader.bits(info.isShort() ? 4 : 6);
    info.groupCount = info.groupLengths[0] = 1;
    if (info.usedBands > info.bands->count)
        return FrameCode::BeyondBands;
    if (info.isShort())
        readGrouping(reader, info);
    else if (reader.flag())
        return FrameCode::Prediction;
    return FrameCode::Ok;
}

// Flags are in the stream in per-band mode alone. With mode 3 none are read and the mask covers no
// band.
MidSideMask readMidSideMask(BitReader& reader, const AacIcsInfo& info) {
    MidSideMask mask{.mode = reader.bits(2)};
    for (unsigned group = 0; mask.mode == MidSideMask::kPerBand && group < info.groupCount; ++group) {
        for (unsigned band = 0; band < info.usedBands; ++band)
            mask.flags[group][band] = reader.flag();
    }
    return mask;
}

FrameCode readChannelStream(BitReader& reader, const BandTables& tables, const AacIcsInfo* common,
                            ChannelStream& stream) {
    const auto globalGain = static_cast<int>(reader.bits(8));
    FrameCode code = FrameCode::Ok;
    // Keeps the code of the last step, so that the || chains below stop at the first failure and
    // can still return its reason.
    const auto fails = [&code](FrameCode step) { return (code = step) != FrameCode::Ok; };
    if (common)
        stream.info = *common;
    else if (fails(readIcsInfo(reader, tables, stream.info)))
        return code;

    Pulses pulses;
    if (fails(readSections(reader, stream)) || fails(readScales(reader, globalGain, stream)) ||
        fails(readPulses(reader, *stream.info.bands, pulses)))
        return code;
    readTns(reader, stream);
    if (reader.flag())
        return FrameCode::GainControl;
    return fails(readSpectralData(reader, stream)) ? code : addPulses(pulses, stream);
}

// The element states no length, so its channel stream has to be parsed in full to find the end.
// What `scratch` held before is overwritten.
FrameCode skipCouplingElement(BitReader& reader, const BandTables& tables, ChannelStream& scratch) {
    reader.skip(4); // element_instance_tag
    const bool isIndependent = reader.flag();
    const unsigned gainLists = skipCouplingTargets(reader);
    reader.skip(4); // cc_domain, gain_element_sign, gain_element_scale
    if (const FrameCode code = readChannelStream(reader, tables, nullptr, scratch); code != FrameCode::Ok)
        return code;
    // The first gain list is not sent, hence the start at 1. An independent element has no flag
    // before its lists, and the || then leaves that bit unread.
    for (unsigned list = 1; list < gainLists; ++list) {
        const bool hasCommonGain = isIndependent || reader.flag();
        if (hasCommonGain)
            readScaleStep(reader);
        else
            skipBandGains(reader, scratch);
    }
    return FrameCode::Ok;
}

} // namespace aac
