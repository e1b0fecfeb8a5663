#include "Track.h"

#include "base/ByteReader.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace standin {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kStartCode = "\0\0\0\1"sv;
constexpr int kG711FrameSamples = 320;
constexpr int kAacFrameSamples = 1024;
constexpr size_t kAdtsHeaderBytes = 7;
// AudioSpecificConfig (ISO/IEC 14496-3, 1.6.2.1) for one channel. The player reads one for G.711 too.
constexpr std::string_view kConfig8kHz = "\x15\x88";
constexpr std::string_view kConfig16kHz = "\x14\x08";

struct NalKind {
    bool isSlice = false;
    bool isKey = false;
    bool isParameterSet = false;
    bool opensPicture = false; ///< when it follows a slice
    /// Begins a sequence that owes nothing to the pictures before it, so that a loop may begin on it at every turn. An
    /// H.264 recovery point does not: the frame numbers and references of the pictures after it go on from before.
    bool beginsSequence = false;
};

/// Whether an H.264 SEI unit holds a recovery point with no frames to recover (D.1.8): a decoder that begins at its
/// picture shows that picture and all after it as they were meant, as at an IDR picture. Cameras with open groups of
/// pictures send such a picture, an I picture, as their key frame, and an IDR picture seldom or only once.
bool recoversAtOnce(std::string_view sei) {
    constexpr int kRecoveryPoint = 6;
    constexpr uint8_t kMore = 0xFF;
    std::string payload;
    // Without the bytes that keep start codes out of the unit (7.4.1).
    for (size_t zeros = 0; const char byte : sei.substr(1)) {
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        payload.push_back(byte);
    }
    zr::ByteReader reader(zr::asBytes(payload));
    const auto headerValue = [&reader] {
        int value = 0;
        for (uint8_t byte = kMore; byte == kMore && reader.ok(); value += byte)
            byte = reader.u8();
        return value;
    };
    // What is left after the last message is its stop bit.
    while (reader.ok() && reader.remaining() > 1) {
        const int type = headerValue();
        const auto size = size_t(headerValue());
        if (type == kRecoveryPoint)
            return reader.ok() && size > 0 && (reader.u8() & 0x80) != 0; // recovery_frame_cnt, ue(v), is 0
        reader.skip(size);
    }
    return false;
}

/// H.264, table 7-1 and 7.4.1.2.3; H.265, table 7-1 and 7.4.2.4.4.
NalKind classify(std::string_view nal, Device::Video codec) {
    zr::ByteReader reader(zr::asBytes(nal));
    const bool isH264 = codec == Device::Video::H264;
    const int type = isH264 ? reader.u8() & 0x1F : reader.u16be() >> 9 & 0x3F;
    const bool isFirstSlice = (reader.u8() & 0x80) != 0;
    const auto within = [type](int first, int last) { return type >= first && type <= last; };
    if (isH264)
        return {within(1, 5), type == 5 || (type == 6 && recoversAtOnce(nal)), within(7, 8),
                within(1, 5) ? isFirstSlice : within(6, 9), type == 5};
    // A CRA picture begins the loop as a BLA picture.
    return {within(0, 31), within(16, 21), within(32, 34), within(0, 31) ? isFirstSlice : within(32, 35) || type == 39,
            within(16, 21)};
}

std::vector<std::string_view> nalUnits(std::string_view stream) {
    constexpr std::string_view kPrefix = kStartCode.substr(1);
    std::vector<std::string_view> units;
    for (size_t at = stream.find(kPrefix); at != std::string_view::npos;) {
        const size_t begin = at + kPrefix.size();
        at = stream.find(kPrefix, begin);
        const std::string_view unit = stream.substr(begin, at - begin);
        units.push_back(unit.substr(0, unit.find_last_not_of('\0') + 1));
    }
    return units;
}

/// Leaves out the leading pictures of the first frame that `places` does not show and numbers the others in the order
/// of their places; without a place for every other frame, they are shown as they come.
void putInShowingOrder(std::vector<Track::Frame>& frames, std::span<const int64_t> places) {
    const auto isShown = [](int64_t place) { return place != Track::kNotShown; };
    // The leading pictures follow their key frame in the order of decoding. A picture unshown anywhere else is one
    // whose place the probe lost, and shown all the same: past a change of picture size ffprobe names the pictures by
    // later units, and the last by none.
    const auto afterFirst = places.empty() ? places : places.subspan(1);
    if (places.size() != frames.size() || places.empty() || !isShown(places.front()) ||
        !std::all_of(std::ranges::find_if(afterFirst, isShown), afterFirst.end(), isShown)) {
        for (size_t index = 0; index < frames.size(); ++index)
            frames[index].shownAs = int64_t(index);
        return;
    }
    std::vector<Track::Frame> shown;
    std::vector<std::pair<int64_t, size_t>> byPlace;
    for (size_t index = 0; index < frames.size(); ++index) {
        if (places[index] == Track::kNotShown)
            continue;
        byPlace.emplace_back(places[index], shown.size());
        shown.push_back(std::move(frames[index]));
    }
    std::ranges::sort(byPlace);
    for (size_t rank = 0; rank < byPlace.size(); ++rank)
        shown[byPlace[rank].second].shownAs = int64_t(rank);
    frames = std::move(shown);
}

/// A loop that begins on a CRA picture would have it go on from the picture order counts of the loop's end at every
/// turn (H.265, 8.3.1), which the pictures after it do not fit, and a decoder shows them out of order or not at all.
/// As a BLA picture, the first picture after a splice, it begins a new sequence each time. The two share their slice
/// header, so that a splicer makes one of the other by its NAL unit type alone.
void beginAsASplice(Track::Frame& first) {
    constexpr int kCra = 21;
    constexpr int kBlaWithLeadingPictures = 16;
    for (const std::string_view nal : nalUnits(first.data)) {
        if (!nal.empty() && (nal.front() >> 1 & 0x3F) == kCra) {
            char& header = first.data[size_t(nal.data() - first.data.data())];
            header = char((header & 0x81) | kBlaWithLeadingPictures << 1);
        }
    }
}

size_t adtsFrameSize(std::string_view stream) {
    zr::ByteReader header(zr::asBytes(stream));
    header.skip(3);
    return std::max<size_t>(header.u24be() >> 5 & 0x1FFF, kAdtsHeaderBytes);
}

} // namespace

Track videoTrack(std::string_view stream, Device::Video codec, Track::Rate rate,
                 const std::vector<int64_t>& showingOrder) {
    Track track{codec == Device::Video::H264 ? uint32_t('264 ') : uint32_t('hevc'), {}, rate, {Track::Frame()}};
    bool hasSlice = false;
    bool beginsSequence = false; // the first frame
    size_t skipped = 0;
    for (const std::string_view nal : nalUnits(stream)) {
        const NalKind kind = classify(nal, codec);
        if (hasSlice && kind.opensPicture) {
            // Nothing before the first key frame can be decoded, and the loop's every turn begins a sequence.
            if (!beginsSequence) {
                skipped += track.frames.size();
                track.frames.clear();
            }
            track.frames.emplace_back();
            hasSlice = false;
        }
        hasSlice |= kind.isSlice;
        track.frames.back().isKey |= kind.isKey;
        beginsSequence |= kind.beginsSequence && track.frames.size() == 1;
        track.frames.back().data.append(kStartCode).append(nal);
        if (kind.isParameterSet && track.frames.size() == 1 && track.config.find(nal) == std::string::npos)
            track.config.append(kStartCode).append(nal);
    }
    if (!hasSlice)
        track.frames.pop_back();
    // The pictures that a decoder skips, as the leading pictures of a CRA picture that begins the stream, lean on
    // pictures before it: at the seam of the loop they would lean on its end. They are left out.
    const std::span<const int64_t> places(showingOrder);
    putInShowingOrder(track.frames, places.size() >= skipped ? places.subspan(skipped) : places.first(0));
    if (track.frames.empty() || !beginsSequence || track.config.empty())
        throw std::runtime_error("the video has no key frame with parameter sets that begins a sequence");
    if (codec == Device::Video::H265)
        beginAsASplice(track.frames.front());
    return track;
}

Track soundTrack(std::string_view stream, Device::Sound codec) {
    const bool isAac = codec == Device::Sound::Aac;
    Track track;
    track.codec = isAac ? 'aac ' : codec == Device::Sound::ALaw ? '711a' : '711u';
    track.config = isAac ? kConfig16kHz : kConfig8kHz;
    track.rate =
        isAac ? Track::Rate{kAacSampleRate, kAacFrameSamples} : Track::Rate{kG711SampleRate, kG711FrameSamples};
    for (size_t size = 0; (size = isAac ? adtsFrameSize(stream) : kG711FrameSamples) <= stream.size();) {
        track.frames.push_back({std::string(stream.substr(0, size)), true});
        stream.remove_prefix(size);
    }
    if (track.frames.empty())
        throw std::runtime_error("the sound is shorter than one frame");
    return track;
}

} // namespace standin
