/*
 * Reads H.264 and H.265 parameter sets into a size, a frame interval and a reorder depth, and
 * tells at which access units a decoder can begin. The codec given at construction decides how
 * each unit header is read afterwards. `update` gathers the sets in front of the first slice and
 * parses a sequence set before it replaces what is stored. `selfContained` later puts the stored
 * sets back in front of a frame that lacks some of them.
 */
#include "VideoConfig.h"

#include "base/ByteWriter.h"
#include "engine/common/bitstream/AnnexB.h"
#include "engine/common/bitstream/ParameterSets.h"
#include "engine/common/bitstream/RecoveryPoint.h"

#include <algorithm>

namespace mux {
namespace {

namespace h264 = bitstream::h264;
namespace h265 = bitstream::h265;
using namespace std::chrono_literals;

// Goes out as four big-endian bytes, 00 00 00 01.
constexpr std::uint32_t kStartCode = 1;

struct Sequence {
    std::uint32_t width;
    std::uint32_t height;
    Time frameInterval;
    unsigned reorderDepth;
};

// An interval outside 5 ms to 1 s gives way to the default. A tick of 1/50 s with two ticks per
// frame makes 40 ms; with `ticksPerFrame` 0 the interval is zero, which also selects the default.
Sequence sequenceOf(const bitstream::Sps& sps, unsigned ticksPerFrame, unsigned reorderDepth) {
    Time interval{};
    // readH265 does not test the tick, so the division has to be guarded here.
    if (const auto tick = sps.tickSeconds; tick && tick->denominator != 0)
        interval = Time(1s) * tick->numerator * ticksPerFrame / tick->denominator;
    return {sps.width, sps.height, interval >= 5ms && interval <= 1s ? interval : kDefaultFrameInterval, reorderDepth};
}

/// How many pictures may come before one that is shown ahead of them (H.264, E.2.1, max_num_reorder_frames).
unsigned reorderDepthOf(const bitstream::H264Sps& sps) {
    constexpr std::uint32_t kBaseline = 66;
    constexpr std::uint32_t kMaxDecodedPictures = 16;
    constexpr std::uint32_t kIntraOnly = 1 << 3; // constraint_set3_flag outside Baseline, Main and Extended
    constexpr std::uint32_t kIntraProfiles[] = {44, 100, 110, 122, 244};
    constexpr std::uint32_t kOutputInDecodeOrder = 2;
    // A depth that the set states outranks whatever the profile would suggest.
    if (sps.maxReorderFrames)
        return *sps.maxReorderFrames;
    // The flag counts only together with a listed profile. Profile 100 with the flag gives depth
    // 0; without it, and with a picture order type other than 2, it gives 16.
    const bool intraOnly =
        (sps.constraintFlags & kIntraOnly) != 0 && std::ranges::count(kIntraProfiles, sps.profile) != 0;
    // Where the set does not say, a decoder must allow for as many as it can hold.
    return sps.profile == kBaseline || intraOnly || sps.picOrderCntType == kOutputInDecodeOrder ? 0
                                                                                                : kMaxDecodedPictures;
}

std::optional<Sequence> readH264(zr::ByteView stream) {
    constexpr std::uint32_t kProfiles[] = {66, 77, 88, 100, 110, 118, 122, 128, 144};
    constexpr std::uint32_t kMinSide = 20;
    constexpr std::uint32_t kMaxAspect = 18;
    constexpr std::uint32_t kMaxBitDepth = 12;
    constexpr std::uint32_t kMaxPictureOrderType = 2;

    const bitstream::H264Sps sps = bitstream::findH264Sps(stream);
    const bool multiview = sps.profile == 118 || sps.profile == 128; // Their sets go on with an extension.
    const auto [shorter, longer] = std::minmax(sps.width, sps.height);
    const auto tick = sps.tickSeconds;
    // A missing tick is accepted, a zero one is not. The short side is tested before it divides,
    // so a zero side cannot reach the division. The quotient is a whole number: 379 by 20 gives 18
    // and passes, 380 by 20 gives 19 and fails.
    if (!sps.reached(bitstream::SpsStage::Complete) || sps.nalRefIdc == 0 ||
        std::ranges::count(kProfiles, sps.profile) == 0 ||
        std::max(sps.bitDepthLuma, sps.bitDepthChroma) > kMaxBitDepth || !(sps.validTrailingBits || multiview) ||
        sps.picOrderCntType > kMaxPictureOrderType || (tick && (tick->numerator == 0 || tick->denominator == 0)) ||
        shorter < kMinSide || longer / shorter > kMaxAspect)
        return std::nullopt;
    // An H.264 tick counts fields, hence two for a frame. Without a fixed rate the 0 leads to the
    // default interval.
    return sequenceOf(sps, sps.fixedFrameRate ? 2 : 0, reorderDepthOf(sps));
}

/// The sequence set and the picture set are read in their order until both were read well; the last one read decides,
/// so a picture set that fails behind a good sequence set fails them both.
std::optional<Sequence> readH265(zr::ByteView stream) {
    std::optional<Sequence> sequence;
    bool lastRead = false, pictureSetRead = false;
    for (bitstream::NalReader reader(stream); !(sequence && pictureSetRead);) {
        const auto unit = reader.next();
        if (!unit)
            break;
        const int type = h265::nalType(unit->bytes.front());
        if (type == h265::kSps) {
            const bitstream::H265Sps sps = bitstream::parseH265Sps(unit->bytes);
            lastRead = sps.reached(bitstream::SpsStage::Complete) && sps.width != 0 && sps.height != 0;
            if (lastRead)
                sequence = sequenceOf(sps, 1, sps.maxReorderPictures);
        } else if (type == h265::kPps) {
            // A failed picture set leaves the loop running, so a good one further on can still
            // save the result.
            lastRead = pictureSetRead = bitstream::parseH265Pps(unit->bytes).valid;
        }
    }
    // A sequence set alone is enough. A bad one followed by a good picture set still yields
    // nothing, because `sequence` was not filled.
    return lastRead ? sequence : std::nullopt;
}

bool isH264Set(std::uint8_t header) {
    return h264::nalType(header) == h264::kSps || h264::nalType(header) == h264::kPps;
}

// Relies on the video, sequence and picture set types being neighbours: 32, 33 and 34.
bool isH265Set(std::uint8_t header) {
    return h265::nalType(header) >= h265::kVps && h265::nalType(header) <= h265::kPps;
}

} // namespace

std::optional<mp4::VideoCodec> VideoConfig::detectCodec(zr::ByteView stream) {
    const zr::ByteView set =
        bitstream::seekNal(stream, [](std::uint8_t header) { return isH264Set(header) || isH265Set(header); });
    if (set.empty())
        return std::nullopt;
    return isH264Set(set.front()) ? mp4::VideoCodec::H264 : mp4::VideoCodec::H265;
}

// The view runs from the slice's header to the end of the frame, and setsIn subtracts its length
// to find what lies in front. It is empty when there is no slice.
zr::ByteView VideoConfig::fromFirstSlice(zr::ByteView frame) const {
    return bitstream::seekNal(frame, [this](std::uint8_t header) {
        return isHevc() ? h265::nalType(header) < h265::kVps
                        : h264::nalType(header) >= h264::kSlice && h264::nalType(header) <= h264::kIdrSlice;
    });
}

VideoConfig::Picture VideoConfig::pictureIn(zr::ByteView frame) const {
    const zr::ByteView slice = fromFirstSlice(frame);
    if (slice.empty())
        return Picture::None;
    if (!isHevc()) {
        if (h264::nalType(slice.front()) == h264::kIdrSlice)
            return Picture::Idr;
        // The whole frame is searched, since the recovery point message stands in front of the
        // slice.
        return h264::isRecoveryPoint(frame) ? Picture::RandomAccess : Picture::Other;
    }
    const int type = h265::nalType(slice.front());
    if (type == h265::kIdrWRadl || type == h265::kIdrNLp)
        return Picture::Idr;
    // The IDR types lie inside this range too, so they must have been returned before.
    if (type >= h265::kFirstIrap && type <= h265::kCra)
        return Picture::RandomAccess;
    return type == h265::kRaslN || type == h265::kRaslR ? Picture::SkippedLeading : Picture::Other;
}

std::optional<VideoConfig::Kind> VideoConfig::kindOf(std::uint8_t header) const {
    // The subtraction works because `Kind` lists the sets in the order of their type numbers.
    if (isHevc() && isH265Set(header))
        return static_cast<Kind>(h265::nalType(header) - h265::kVps);
    if (!isHevc() && isH264Set(header))
        return h264::nalType(header) == h264::kSps ? kSequence : kPicture;
    return std::nullopt;
}

// Sets of one kind are joined in the order in which they came. Without a slice the whole input is
// searched, which lets a bare configuration be read like a frame.
VideoConfig::Sets VideoConfig::setsIn(zr::ByteView frame) const {
    Sets sets;
    bitstream::NalReader reader(frame.first(frame.size() - fromFirstSlice(frame).size()));
    while (const auto unit = reader.next()) {
        if (const auto kind = kindOf(unit->bytes.front()))
            zr::ByteWriter(sets[*kind]).u32be(kStartCode).bytes(unit->bytes);
    }
    return sets;
}

bool VideoConfig::update(zr::ByteView stream) {
    Sets sets = setsIn(stream);
    // The limit covers the three kinds together, start codes included.
    if (sets[kVideo].size() + sets[kSequence].size() + sets[kPicture].size() > kMaxSize)
        return false;
    // An H.265 picture set is checked with its sequence set.
    zr::Bytes sequenceSets = sets[kSequence];
    if (isHevc())
        sequenceSets.insert(sequenceSets.end(), sets[kPicture].begin(), sets[kPicture].end());
    // The last step that can refuse, and it changes the parameters only on success. Input that
    // brings a picture set without a sequence set skips the check, and the picture set is stored
    // unparsed.
    if (!sets[kSequence].empty() && !readSequenceSet(sequenceSets))
        return false;
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        if (!sets[kind].empty())
            m_sets[kind] = std::move(sets[kind]);
    }
    return true;
}

bool VideoConfig::readSequenceSet(zr::ByteView stream) {
    const auto sequence = isHevc() ? readH265(stream) : readH264(stream);
    if (!sequence)
        return false;
    m_params.width = sequence->width;
    m_params.height = sequence->height;
    m_frameInterval = sequence->frameInterval;
    m_reorderDepth = sequence->reorderDepth;
    return true;
}

zr::Bytes VideoConfig::selfContained(zr::ByteView frame) const {
    const auto sameKind = [](const zr::Bytes& own, const zr::Bytes& stored) { return own.empty() == stored.empty(); };
    zr::Bytes bytes;
    zr::ByteWriter out(bytes);
    // Compares which kinds are present, not their bytes. If H.264 sets are stored and a frame
    // brings just a picture set, both stored sets go in front and the frame's own follows them, so
    // that the newer one is read last.
    if (!std::ranges::equal(setsIn(frame), m_sets, sameKind))
        out.bytes(m_sets[kVideo]).bytes(m_sets[kSequence]).bytes(m_sets[kPicture]);
    out.bytes(frame);
    return bytes;
}

} // namespace mux
