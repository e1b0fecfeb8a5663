/*
 * Tells what kind of picture an H.265 byte stream begins with by reading unit types and the first
 * fields of a slice header. ParseHeader walks the units, hands sequence parameter sets to ParseSps
 * and lets sliceKind judge the slices. sliceKind takes the picture size from m_sps, so the
 * matching set has to be parsed before the slice.
 */
#include "CH265.h"

#include "engine/common/bitstream/AnnexB.h"

#include <algorithm>
#include <bit>

namespace mp4 {
namespace {

namespace h265 = bitstream::h265;

constexpr int kLastDefinedType = 47;
constexpr int kLastTrailingSlice = 9;
constexpr unsigned kNalHeaderBits = 16;

bool isSlice(int type) {
    return type <= kLastTrailingSlice || (type >= h265::kFirstIrap && type <= h265::kCra);
}

} // namespace

// Types above 47 do not match even when any type is wanted. As 0 means any, units whose own type
// is 0 cannot be sought alone.
std::optional<std::size_t> CH265::FindNal(bitstream::Bytes stream, int wantedType) const {
    const bitstream::Bytes rest = bitstream::seekNal(stream, [wantedType](std::uint8_t header) {
        const int type = h265::nalType(header);
        return type <= kLastDefinedType && (wantedType == 0 || type == wantedType);
    });
    return rest.empty() ? std::nullopt : std::optional(stream.size() - rest.size());
}

CBaseES::Header CH265::ParseHeader(bitstream::Bytes stream) {
    bool hasSps = false;
    bool hasPps = false;
    bitstream::NalReader reader(stream);
    while (const auto unit = reader.next()) {
        const int type = h265::nalType(unit->bytes.front());
        const std::size_t offset = unit->startCodeOffset + unit->startCodeSize;
        if (type == h265::kIdrWRadl || type == h265::kIdrNLp)
            return {Picture::Key, offset};
        if (type == h265::kSps)
            hasSps = ParseSps(unit->bytes);
        hasPps = hasPps || type == h265::kPps;

        const Picture picture = isSlice(type) ? sliceKind(unit->bytes) : Picture::None;
        // An IDR picture has returned above without parameter sets; another intra picture is a key
        // only if this same stream brought both sets first.
        if (picture != Picture::None)
            return {picture == Picture::Intra && hasSps && hasPps ? Picture::Key : picture, offset};
    }
    // The last bytes may be the beginning of a start code.
    return {Picture::None, stream.size() - std::min<std::size_t>(stream.size(), 4)};
}

bool CH265::ParseSps(bitstream::Bytes unit) {
    const bitstream::H265Sps sps = bitstream::parseH265Sps(unit);
    if (!sps.reached(bitstream::SpsStage::AspectRatio))
        return false;
    // Replaced only on success, so a set that breaks off early leaves the earlier one in force.
    m_sps = sps;
    return true;
}

std::uint64_t CH265::picSizeInCtbsY() const {
    const auto blocks = [shift = m_sps.log2CtbSize](std::uint64_t length) {
        return (length + (std::uint64_t{1} << shift) - 1) >> shift;
    };
    return std::max<std::uint64_t>(blocks(m_sps.codedWidth) * blocks(m_sps.codedHeight), 1);
}

// H.265 7.3.6.1, for streams with neither dependent slice segments nor extra header bits.
CBaseES::Picture CH265::sliceKind(bitstream::Bytes unit) const {
    constexpr Picture kBySliceType[] = {Picture::Bidirectional, Picture::Predicted, Picture::Intra};

    bitstream::BitReader bits(unit, bitstream::BitReader::Escaping::NalUnit);
    bits.skip(kNalHeaderBits);
    const bool firstSegment = bits.flag();
    if (h265::nalType(unit.front()) >= h265::kFirstIrap)
        bits.skip(1); // no_output_of_prior_pics_flag
    bits.ue();        // slice_pic_parameter_set_id
    // 1920x1080 in blocks of 64 makes 30 * 17 = 510 blocks, and bit_width(509) gives 9 bits. The
    // count is at least 1, so the subtraction cannot wrap.
    if (!firstSegment)
        bits.skip(std::bit_width(picSizeInCtbsY() - 1)); // slice_segment_address
    const std::uint32_t sliceType = bits.ue(std::size(kBySliceType) - 1);
    return bits.ok() ? kBySliceType[sliceType] : Picture::None;
}

} // namespace mp4
