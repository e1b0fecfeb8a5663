/*
 * Computes the place of a picture in display order from its first slice header. For each access
 * unit, next stores the parameter sets in front of that slice, then passes it to countH264 or
 * countH265, which look up its sets by id. A header holds only the low bits of the count or a
 * wrapping frame number, so m_previous carries the rest from picture to picture. Access units must
 * therefore come in decoding order, and a counter can follow only one stream at a time.
 */
#include "PictureOrderCount.h"

#include "AnnexB.h"

#include <algorithm>

namespace bitstream {
namespace {

bool isH264Slice(uint8_t header) {
    return h264::nalType(header) >= h264::kSlice && h264::nalType(header) <= h264::kIdrSlice;
}

bool isH265Slice(uint8_t header) {
    return h265::nalType(header) < h265::kVps;
}

template <typename Set, std::size_t size>
const Set* find(const std::array<std::optional<Set>, size>& sets, uint32_t id) {
    return id < size && sets[id] ? &*sets[id] : nullptr;
}

template <typename Set, std::size_t size>
void store(std::array<std::optional<Set>, size>& sets, const Set& set, bool valid) {
    // A set that could not be read leaves the earlier one of the same id in use.
    if (valid && set.id < size)
        sets[set.id] = set;
}

} // namespace

void PictureOrderCounter::takeSets(Bytes stream) {
    NalReader reader(stream);
    while (const auto nal = reader.next())
        takeSet(nal->bytes);
}

void PictureOrderCounter::takeSet(Bytes nal) {
    if (!m_hevc && h264::nalType(nal.front()) == h264::kSps) {
        const H264Sps sps = parseH264Sps(nal);
        // By this stage all the fields that countH264 uses are read, so damage in the cropping or
        // the VUI does not matter.
        store(m_h264Sps, sps, sps.reached(SpsStage::FrameStructure));
    } else if (!m_hevc && h264::nalType(nal.front()) == h264::kPps) {
        const H264Pps pps = parseH264Pps(nal);
        store(m_h264Pps, pps, pps.valid);
    } else if (m_hevc && h265::nalType(nal.front()) == h265::kSps) {
        const H265Sps sps = parseH265Sps(nal);
        // log2MaxPicOrderCntLsb is read after SpsStage::Size, and the stages between that and
        // Complete are marked only when there is a VUI, so Complete is the one to ask for.
        store(m_h265Sps, sps, sps.reached(SpsStage::Complete));
    } else if (m_hevc && h265::nalType(nal.front()) == h265::kPps) {
        const H265Pps pps = parseH265Pps(nal);
        store(m_h265Pps, pps, pps.valid);
    }
}

std::optional<PictureOrderCounter::Count> PictureOrderCounter::next(Bytes accessUnit) {
    const Bytes slice = seekNal(accessUnit, m_hevc ? isH265Slice : isH264Slice);
    if (slice.empty())
        return std::nullopt;
    // The slice may refer to these sets, so they go in first. Sets behind the first slice are not
    // taken here, nor are those of a unit without a slice.
    takeSets(accessUnit.first(accessUnit.size() - slice.size()));
    // The header is all that is read of the slice; its end is not looked for.
    return m_hevc ? countH265(slice) : countH264(slice);
}

// H.264 8-3 and H.265 8-52 alike: the lsb wraps, and its jump across half of its range tells which way.
int64_t PictureOrderCounter::mostSignificant(uint32_t lsb, uint32_t log2MaxLsb) const {
    const int64_t maxLsb = int64_t{1} << log2MaxLsb;
    const int64_t step = int64_t{lsb} - m_previous.lsb;
    // With 4 bits, maxLsb is 16: after msb 0 and lsb 14, an lsb of 2 is a step of -12, so msb
    // becomes 16 and the count 18. A step of exactly -8 still counts as a wrap, one of +8 does
    // not.
    if (step <= -maxLsb / 2)
        return m_previous.msb + maxLsb;
    if (step > maxLsb / 2)
        return m_previous.msb - maxLsb;
    return m_previous.msb;
}

/// 7.3.3 up to delta_pic_order_cnt, and 8.2.1.1 and 8.2.1.3. A memory_management_control_operation 5, which ends the
/// slice header, is not looked for; cameras do not send it.
std::optional<PictureOrderCounter::Count> PictureOrderCounter::countH264(Bytes slice) {
    constexpr uint32_t kMaxSliceType = 9;
    constexpr uint32_t kMaxPpsId = 255;
    BitReader reader(slice, BitReader::Escaping::NalUnit);
    const uint32_t header = reader.bits(8);
    const bool idr = h264::nalType(header) == h264::kIdrSlice;
    const bool reference = h264::isReference(header);
    reader.ue(); // first_mb_in_slice
    reader.ue(kMaxSliceType);
    const H264Pps* pps = find(m_h264Pps, reader.ue(kMaxPpsId));
    const H264Sps* sps = pps ? find(m_h264Sps, pps->spsId) : nullptr;
    if (!sps || !reader.ok() || sps->picOrderCntType == 1)
        return std::nullopt;
    if (sps->separateColourPlanes)
        reader.skip(2);
    const uint32_t frameNum = reader.bits(sps->log2MaxFrameNum);
    const bool field = !sps->frameMbsOnly && reader.flag();
    if (field)
        reader.skip(1); // bottom_field_flag
    if (idr)
        reader.ue(); // idr_pic_id

    if (idr)
        m_previous = {};
    int64_t count = 0;
    if (sps->picOrderCntType == 0) {
        const uint32_t lsb = reader.bits(sps->log2MaxPicOrderCntLsb);
        // A frame counts as the earlier of its two fields. The delta places the bottom field
        // relative to the top one, so only a negative delta moves the count: -1 turns 6 into 5.
        const int32_t bottomDelta = pps->bottomFieldPicOrderPresent && !field ? reader.se() : 0;
        const int64_t msb = mostSignificant(lsb, sps->log2MaxPicOrderCntLsb);
        count = msb + lsb + std::min(bottomDelta, 0);
        if (reference)
            m_previous.msb = msb, m_previous.lsb = lsb;
    } else {
        // Shown in the order of decoding: twice the frame number, counted on across its wraps.
        const int64_t offset =
            m_previous.frameNumOffset + (m_previous.frameNum > frameNum ? int64_t{1} << sps->log2MaxFrameNum : 0);
        // With 4 bits, frame number 0 after 15 raises the offset from 0 to 16: a reference picture
        // gets 32, any other 31. Unlike the lsb above, the values below are kept after
        // non-reference pictures too.
        count = idr ? 0 : 2 * (offset + frameNum) - (reference ? 0 : 1);
        m_previous.frameNumOffset = idr ? 0 : offset;
        m_previous.frameNum = frameNum;
    }
    if (!reader.ok())
        return std::nullopt;
    return Count{count, idr, reference};
}

/// 7.3.6.1 up to slice_pic_order_cnt_lsb, and 8.3.1.
std::optional<PictureOrderCounter::Count> PictureOrderCounter::countH265(Bytes slice) {
    constexpr uint32_t kMaxSliceType = 2;
    constexpr uint32_t kMaxPpsId = 63;
    constexpr int kRadlN = 6;
    constexpr int kLastSubLayerNonReference = 14;
    BitReader reader(slice, BitReader::Escaping::NalUnit);
    const int type = h265::nalType(static_cast<uint8_t>(reader.bits(8)));
    const uint32_t temporalId = (reader.bits(8) & 7) - 1;
    const bool irap = type >= h265::kFirstIrap && type <= h265::kLastIrap;
    // Later segments of a picture give no count and leave the state alone. A first segment also
    // has no address field, so none is skipped below.
    if (!reader.flag()) // first_slice_segment_in_pic_flag
        return std::nullopt;
    if (irap)
        reader.skip(1); // no_output_of_prior_pics_flag
    const H265Pps* pps = find(m_h265Pps, reader.ue(kMaxPpsId));
    const H265Sps* sps = pps ? find(m_h265Sps, pps->spsId) : nullptr;
    if (!sps || !reader.ok())
        return std::nullopt;
    reader.skip(pps->extraSliceHeaderBits);
    reader.ue(kMaxSliceType);
    if (pps->outputFlagPresent)
        reader.skip(1); // pic_output_flag
    if (sps->separateColourPlanes)
        reader.skip(2);
    const bool idr = type == h265::kIdrWRadl || type == h265::kIdrNLp;
    const uint32_t lsb = idr ? 0 : reader.bits(sps->log2MaxPicOrderCntLsb);
    if (!reader.ok())
        return std::nullopt;

    // An IDR or BLA picture, and a CRA picture that begins the stream, leave out the pictures before them.
    const bool beginsSequence = irap && (type < h265::kCra || m_first);
    // Only the msb is reset. A CRA picture with lsb 5 that begins the stream counts as 5.
    const int64_t msb = beginsSequence ? 0 : mostSignificant(lsb, sps->log2MaxPicOrderCntLsb);
    const bool leading = type >= kRadlN && type <= h265::kRaslR;
    const bool subLayerNonReference = type <= kLastSubLayerNonReference && type % 2 == 0;
    // Narrower than being referred to at all: only such a picture may anchor the next msb, so one
    // with a temporalId above 0 is reported as false even if others use it.
    const bool reference = temporalId == 0 && !leading && !subLayerNonReference;
    if (reference)
        m_previous.msb = msb, m_previous.lsb = lsb;
    // Cleared only once a picture was counted, so a CRA picture still begins the sequence after
    // units that gave no count.
    m_first = false;
    return Count{msb + lsb, beginsSequence, reference};
}

} // namespace bitstream
