/*
 * Writes the boxes that hold a decoder's configuration: parameter sets for H.264 and H.265, and
 * nested descriptors for the esds box. The store methods choose which units to keep, and the write
 * methods take profile and level from a stored sequence set, so one must have been accepted before
 * writing. The descriptors are built from the inside out, since each length precedes its body.
 */
#include "ConfigurationBoxes.h"

#include "engine/common/bitstream/AnnexB.h"
#include "engine/common/bitstream/ParameterSets.h"

namespace mp4 {
namespace {

constexpr std::uint8_t kConfigurationVersion = 1;
// Declares four-byte lengths in front of the units in each sample.
constexpr std::uint8_t kLengthSizeMinusOne = 3;
constexpr std::size_t kProfileAndLevelSize = 3;

bool fitsLengthField(zr::ByteView unit) {
    return unit.size() <= UINT16_MAX;
}

void writeWithLength(zr::ByteWriter& out, zr::ByteView unit) {
    out.u16be(static_cast<std::uint16_t>(unit.size())).bytes(unit);
}

enum class DescriptorTag : std::uint8_t { Stream = 3, DecoderConfig = 4, DecoderSpecificInfo = 5, SyncLayer = 6 };

/// ISO/IEC 14496-1, 8.3.3, with the length always in four groups of seven bits.
void writeDescriptor(zr::ByteWriter& out, DescriptorTag tag, zr::ByteView body) {
    out.u8(static_cast<std::uint8_t>(tag));
    // The top bit says that another length byte follows. A body of 200 bytes gives 80 80 81 48 in
    // hexadecimal.
    for (const int shift : {21, 14, 7, 0})
        out.u8(static_cast<std::uint8_t>((body.size() >> shift & 0x7F) | (shift != 0 ? 0x80 : 0)));
    out.bytes(body);
}

} // namespace

// The unit must not be empty. Whatever is not a picture set lands among the sequence sets, so the
// caller has to pass no other types. Sequence sets of three bytes or fewer are refused because
// write copies the three bytes after the header.
bool CAVCConfigurationBox::store(zr::ByteView unit, std::size_t limit) {
    const bool isPictureSet = bitstream::h264::nalType(unit.front()) == bitstream::h264::kPps;
    std::vector<zr::Bytes>& sets = isPictureSet ? pictureSets : sequenceSets;
    if (sets.size() >= limit || !fitsLengthField(unit) || (!isPictureSet && unit.size() <= kProfileAndLevelSize))
        return false;
    sets.emplace_back(unit.begin(), unit.end());
    return true;
}

void CAVCConfigurationBox::write(zr::ByteWriter& out, FourCC type) const {
    CBox box(out, type);
    box.u8(kConfigurationVersion).bytes(zr::ByteView(sequenceSets.front()).subspan(1, kProfileAndLevelSize));
    // The count has only the low five bits, so the limit given to store must not exceed 31 for
    // sequence sets. Two sets give 0xE2.
    box.u8(0xFC | kLengthSizeMinusOne).u8(static_cast<std::uint8_t>(0xE0 | sequenceSets.size()));
    for (const zr::Bytes& set : sequenceSets)
        writeWithLength(box, set);
    box.u8(static_cast<std::uint8_t>(pictureSets.size()));
    for (const zr::Bytes& set : pictureSets)
        writeWithLength(box, set);
}

// The unit must not be empty. A later set of a type already held is refused, even if it differs.
bool CHEVCConfigurationBox::store(zr::ByteView unit) {
    if (!find(bitstream::h265::nalType(unit.front())).empty() || !fitsLengthField(unit))
        return false;
    m_sets.emplace_back(unit.begin(), unit.end());
    return true;
}

zr::ByteView CHEVCConfigurationBox::find(int type) const {
    for (const zr::Bytes& set : m_sets) {
        if (bitstream::h265::nalType(set.front()) == type)
            return set;
    }
    return {};
}

zr::ByteView CHEVCConfigurationBox::sequenceSet() const {
    return find(bitstream::h265::kSps);
}

void CHEVCConfigurationBox::write(zr::ByteWriter& out) const {
    constexpr std::uint8_t kArrayIsComplete = 0x80;
    const bitstream::H265Sps sps = bitstream::parseH265Sps(sequenceSet());

    // The ones are reserved bits.
    CBox box(out, "hvcC");
    // Two bits of profile space, one of tier, five of profile: space 0, high tier and profile 1
    // give 0x21.
    box.u8(kConfigurationVersion).bigEndian(sps.profileSpace << 6 | unsigned{sps.highTier} << 5 | sps.profile, 1);
    box.u32be(sps.compatibilityFlags).bigEndian(sps.constraintFlags, 6).bigEndian(sps.level, 1);
    box.u16be(0xF000).u8(0xFC); // Neither segmentation nor parallelism is promised.
    box.bigEndian(0xFC | sps.chromaFormat, 1);
    // Depths are stored less 8 in the low three bits, so 10 bits give 0xFA.
    box.bigEndian(0xF8 | (sps.bitDepthLuma - 8), 1).bigEndian(0xF8 | (sps.bitDepthChroma - 8), 1);
    box.u16be(/*frame rate*/ 0).u8(kLengthSizeMinusOne).bigEndian(m_sets.size(), 1);
    for (const zr::Bytes& set : m_sets) {
        // Each set gets an array of its own with a count of 1, which works because store keeps one
        // set per type. A sequence set, type 33, gives 0xA1.
        box.bigEndian(kArrayIsComplete | bitstream::h265::nalType(set.front()), 1).u16be(1);
        writeWithLength(box, set);
    }
}

void CESDBox::write(zr::ByteWriter& out, std::uint32_t bitrate) const {
    constexpr std::uint8_t kHighestPriority = 0x1F;
    constexpr std::uint8_t kVisualStream = 0x11;
    constexpr std::uint8_t kAudioStream = 0x15;
    constexpr std::uint8_t kMp4SyncLayer[] = {2};
    constexpr std::uint32_t kPspVideoBitrate = 768000;
    constexpr std::uint32_t kPspAudioBitrate = 64000;

    const bool visual = stream == Stream::Mpeg4Visual;
    const std::uint8_t objectType = visual ? 0x20 : stream == Stream::Aac ? 0x40 : 0x69;
    // In this mode the measured bitrate is replaced by a fixed one.
    if (pspMode)
        bitrate = visual ? kPspVideoBitrate : kPspAudioBitrate;

    zr::Bytes config;
    zr::ByteWriter configWriter(config);
    // The buffer size is left at 0, and the one rate serves as both maximum and average.
    configWriter.u8(objectType).u8(visual ? kVisualStream : kAudioStream).u24be(0).u32be(bitrate).u32be(bitrate);
    // Written even when there is no such information, then with length 0.
    writeDescriptor(configWriter, DescriptorTag::DecoderSpecificInfo, decoderSpecificInfo);

    zr::Bytes body;
    zr::ByteWriter bodyWriter(body);
    bodyWriter.u16be(static_cast<std::uint16_t>(stream)).u8(kHighestPriority);
    writeDescriptor(bodyWriter, DescriptorTag::DecoderConfig, config);
    writeDescriptor(bodyWriter, DescriptorTag::SyncLayer, kMp4SyncLayer);

    CBox esds(out, "esds", 0);
    writeDescriptor(esds, DescriptorTag::Stream, body);
}

} // namespace mp4
