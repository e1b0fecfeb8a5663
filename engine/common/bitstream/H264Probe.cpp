/*
 * Answers single questions about H.264 data without decoding pictures or keeping state between
 * calls. Pointer and length first become a view. Questions about the sequence go through
 * readSps(), which parses the first parameter set and applies the profile rules. Questions about a
 * picture seek a slice and read the first fields of its header. Bad input is answered with
 * kH264BadData.
 */
#include "H264Probe.h"

#include "AnnexB.h"
#include "ParameterSets.h"

#include <algorithm>
#include <array>

using namespace bitstream;

namespace {

constexpr std::array kKnownProfiles{66u, 77u, 88u, 100u, 110u, 122u, 144u};
constexpr std::array kPlayableProfiles{66u, 77u, 100u};
constexpr uint32_t kReportedConstraintFlags = 0x0F;
constexpr uint32_t kReservedConstraintFlags = 0xC0;
constexpr int kSliceTypes = 5;

// Null or a length of zero or less becomes an empty view, in which the searches find nothing.
Bytes bytesOf(const uint8_t* data, int length) {
    return data && length > 0 ? Bytes(data, length) : Bytes();
}

/// The first sequence parameter set, if it is of an accepted profile and readable up to `stage`.
std::optional<H264Sps> readSps(const uint8_t* data, int length, SpsStage stage) {
    const H264Sps sps = findH264Sps(bytesOf(data, length));
    // Up to the level more profiles are accepted than beyond it: a profile 110 stream has its
    // level reported but its picture size refused.
    const auto profiles = stage <= SpsStage::Level ? std::span<const uint32_t>(kKnownProfiles) : kPlayableProfiles;
    if (!sps.reached(stage) || std::ranges::find(profiles, sps.profile) == profiles.end())
        return std::nullopt;
    if (stage > SpsStage::Profile && (sps.constraintFlags & kReservedConstraintFlags) != 0)
        return std::nullopt;
    return sps;
}

// Data partitions, types 2 to 4, do not count.
bool isSlice(uint8_t header) {
    return h264::nalType(header) == h264::kSlice || h264::nalType(header) == h264::kIdrSlice;
}

bool isIdr(Bytes nal) {
    return h264::nalType(nal.front()) == h264::kIdrSlice;
}

/// Reads from the NAL header up to slice_type (7.3.3): P, B or I, else kH264BadData.
int readSliceType(BitReader& reader) {
    reader.skip(8);
    reader.ue(); // first_mb_in_slice
    const auto type = static_cast<int>(reader.ue(2 * kSliceTypes - 1)) % kSliceTypes;
    return reader.ok() && type <= kH264SliceI ? type : kH264BadData;
}

int sliceType(Bytes nal) {
    BitReader reader(nal, BitReader::Escaping::NalUnit);
    return readSliceType(reader);
}

int sliceStructure(Bytes nal, uint32_t log2MaxFrameNum) {
    if (isIdr(nal))
        return kH264SliceIdr;
    BitReader reader(nal, BitReader::Escaping::NalUnit);
    if (readSliceType(reader) == kH264BadData)
        return kH264BadData;
    reader.ue(); // pic_parameter_set_id
    // frame_num has as many bits as the parameter set says, so a wrong count here misplaces the
    // flags below.
    reader.skip(log2MaxFrameNum);
    // The bottom-field flag is present only when the field flag is set, so the second read must
    // depend on the first.
    const int structure = !reader.flag() ? kH264Frame : reader.flag() ? kH264BottomField : kH264TopField;
    return reader.ok() ? structure : kH264BadData;
}

bool isField(int structure) {
    return structure == kH264TopField || structure == kH264BottomField;
}

} // namespace

int KXC_H264_FindStartCodes(const uint8_t* data, int length, int* offsets, int capacity) {
    const Bytes stream = bytesOf(data, length);
    int count = 0;
    for (auto at = findStartCode(stream); at; at = findStartCode(stream, *at + kShortStartCodeSize)) {
        // More start codes than fit is an error, though the offsets already stored remain.
        if (count >= capacity)
            return kH264BadData;
        // Points at 00 00 01, so a four-byte start code at 0 is reported as 1.
        offsets[count++] = static_cast<int>(*at);
    }
    return count;
}

int KXC_H264_GetProfile(uint32_t* profile, const uint8_t* data, int length) {
    const auto sps = readSps(data, length, SpsStage::Profile);
    *profile = sps ? sps->profile : 0;
    return sps ? 0 : kH264BadData;
}

int KXC_H264_GetLevel(uint32_t* level, uint32_t* constraintFlags, const uint8_t* data, int length) {
    const auto sps = readSps(data, length, SpsStage::Level);
    *level = sps ? sps->level : 0;
    *constraintFlags = sps ? sps->constraintFlags & kReportedConstraintFlags : 0;
    return sps ? 0 : kH264BadData;
}

int KXC_H264_GetRefFrameCount(uint32_t* count, const uint8_t* data, int length) {
    const auto sps = readSps(data, length, SpsStage::ReferenceFrames);
    *count = sps ? sps->maxRefFrames : 0;
    return sps ? 0 : kH264BadData;
}

int KXC_H264_GetParamForSliceStructure(H264SliceParams* params, const uint8_t* data, int length) {
    const auto sps = readSps(data, length, SpsStage::FrameStructure);
    if (!sps)
        return kH264BadData;
    *params = {sps->log2MaxFrameNum, sps->frameMbsOnly};
    return 0;
}

int KXC_H264_GetPictureSize(H264Size* size, const uint8_t* data, int length) {
    const auto sps = readSps(data, length, SpsStage::Size);
    if (!sps)
        return kH264BadData;
    *size = {sps->width, sps->height};
    // A zero dimension is refused, but the size has been written by then.
    return sps->width > 0 && sps->height > 0 ? 0 : kH264BadData;
}

int KXC_H264_GetAspectRatio(H264Size* sampleAspect, const uint8_t* data, int length) {
    const auto sps = readSps(data, length, SpsStage::AspectRatio);
    // An aspect ratio that is signalled but has no usable value is refused. One that is not
    // signalled succeeds with kH264NoAspectRatio in both fields.
    if (!sps || sps->width == 0 || sps->height == 0 || (sps->aspectRatioIdc && !sps->sampleAspect))
        return kH264BadData;
    const Ratio ratio = sps->sampleAspect.value_or(Ratio{kH264NoAspectRatio, kH264NoAspectRatio});
    *sampleAspect = {ratio.numerator, ratio.denominator};
    return 0;
}

int KXC_H264_GetSliceType(const uint8_t* data, int length) {
    const Bytes nal = seekNal(bytesOf(data, length), isSlice);
    // Without a slice the view is empty: isIdr() must not touch it, and sliceType() runs out of
    // bits and answers kH264BadData.
    return !nal.empty() && isIdr(nal) ? kH264SliceIdr : sliceType(nal);
}

// Expects the unit's header at the first byte, with no start code. An IDR slice gets its plain
// slice type here.
int KXC_H264_GetNalSliceType(const uint8_t* nal, int length) {
    constexpr size_t kShortestSlice = 4;
    const Bytes bytes = bytesOf(nal, length);
    if (bytes.size() < kShortestSlice || !isSlice(bytes.front()))
        return kH264BadData;
    BitReader reader(bytes, BitReader::Escaping::NalUnit);
    const int type = readSliceType(reader);
    // A bad type from an intact reader means 3 or 4, the switching slices, which are passed off as
    // P. Truncated data stays an error.
    return type == kH264BadData && reader.ok() ? kH264SliceP : type;
}

int KXC_H264_IsDisposableBFrame(const uint8_t* data, int length) {
    // Parameter sets end the search too, so a picture that opens with one is answered 0 at once.
    const Bytes nal = seekNal(bytesOf(data, length), [](uint8_t header) {
        return isSlice(header) || h264::nalType(header) == h264::kSps || h264::nalType(header) == h264::kPps;
    });
    if (!nal.empty() && (!isSlice(nal.front()) || h264::isReference(nal.front())))
        return 0;
    const int type = sliceType(nal);
    return type == kH264BadData ? kH264BadData : type == kH264SliceB;
}

int KXC_H264_GetSliceStructure(const uint8_t* data, int length, uint32_t log2MaxFrameNum, uint32_t frameMbsOnly) {
    // Such a sequence has no fields, so the data is not even looked at.
    if (frameMbsOnly)
        return kH264Frame;
    const Bytes firstSlice = seekNal(bytesOf(data, length), isSlice);
    if (firstSlice.empty())
        return kH264BadData;
    const int first = sliceStructure(firstSlice, log2MaxFrameNum);
    // The view starts after the first slice's start code, so this search finds the next slice. A
    // lone field is answered as it is.
    const Bytes secondSlice = isField(first) ? seekNal(firstSlice, isSlice) : Bytes();
    if (secondSlice.empty())
        return first;
    const int second = sliceStructure(secondSlice, log2MaxFrameNum);
    // A second slice that is IDR, a frame or unreadable replaces the first one's answer.
    if (!isField(second))
        return second;
    return first != second ? kH264BothFields : kH264BadData;
}
