/*
 * Reads the elements of a frame that carry no spectrum: data elements are skipped, and fill
 * elements are searched for dynamic range control. What is found goes into an AacDrcInfo that
 * keeps its earlier values until a new payload replaces them. All functions advance one shared
 * reader, so even unused fields must be consumed exactly.
 */
#include "Ancillary.h"

namespace aac {
namespace {

constexpr uint32_t kDataElementPayload = 2;
constexpr uint32_t kDynamicRangePayload = 11;

void readExcludedChannels(BitReader& reader, AacDrcInfo& drc) {
    constexpr size_t kChannelsPerGroup = 7;
    drc.excludedChannels.reset();
    for (size_t first = 0; reader.flag(); first += kChannelsPerGroup) {
        for (size_t channel = first; channel < first + kChannelsPerGroup; ++channel) {
            // The flag is read first, so that those for channels beyond kMaxChannels are consumed
            // too. The second group starts at channel 7.
            if (reader.flag() && channel < kMaxChannels)
                drc.excludedChannels.set(channel);
        }
    }
}

// Its four presence flags complete the byte that the payload type began, and each optional part
// adds whole bytes.
void readDynamicRange(BitReader& reader, AacDrcInfo& drc) {
    if (reader.flag())
        reader.skip(8); // pce_instance_tag, drc_tag_reserved_bits
    readExcludedChannels(reader, drc);

    const bool hasBands = reader.flag();
    drc.bandCount = hasBands ? reader.bits(4) + 1 : 1;
    reader.skip(hasBands ? 4 : 0); // drc_interpolation_scheme
    const std::span bands = std::span(drc.bands).first(drc.bandCount);
    for (AacDrcInfo::Band& band : bands)
        band.top = hasBands ? reader.bits(8) : AacDrcInfo::kWholeSpectrum;

    if (reader.flag()) {
        drc.referenceLevel = static_cast<int>(reader.bits(7));
        reader.skip(1);
    }
    // The controls follow only after all the tops, hence a second loop.
    for (AacDrcInfo::Band& band : bands) {
        band.attenuates = reader.flag();
        band.control = static_cast<int>(reader.bits(7));
    }
    drc.isReceived = true;
}

void skipAncillaryData(BitReader& reader) {
    size_t length = 0, piece = 0;
    // A byte of 255 means that another follows: 255, 255, 10 make 520, and 255, 0 make 255.
    do
        length += piece = reader.bits(8);
    while (piece == UINT8_MAX);
    reader.skip(length * 8);
}

} // namespace

void skipDataElement(BitReader& reader) {
    reader.skip(4); // element_instance_tag
    const bool isAligned = reader.flag();
    size_t length = reader.bits(8);
    if (length == UINT8_MAX)
        length += reader.bits(8);
    // The padding lies between the length and the data, so aligning any earlier would misread the
    // length.
    if (isAligned)
        reader.alignToByte();
    reader.skip(length * 8);
}

void readFillElement(BitReader& reader, AacDrcInfo& drc) {
    constexpr size_t kLongerLength = 15;
    size_t length = reader.bits(4);
    // The value 15 only announces a second byte, and the 1 taken off lets that byte express 15
    // itself: 15 + 1 - 1.
    if (length == kLongerLength)
        length = length + reader.bits(8) - 1;

    // Every payload is a whole number of bytes.
    const size_t end = reader.position() + length * 8;
    // One element may hold several payloads. At least a byte is left at each turn, so the type and
    // version cannot run past the end and make the remainder below wrap around.
    while (reader.ok() && reader.position() < end) {
        const uint32_t type = reader.bits(4);
        if (type == kDynamicRangePayload)
            readDynamicRange(reader, drc);
        else if (type == kDataElementPayload && reader.bits(4) == 0) // data_element_version
            skipAncillaryData(reader);
        else
            reader.skip(end - reader.position());
    }
}

} // namespace aac
