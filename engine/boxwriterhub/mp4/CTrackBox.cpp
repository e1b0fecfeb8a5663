/*
 * Collects a list entry for each sample while the file grows and turns the list into the trak box
 * at the end. addSample settles how long the previous sample lasts and gives the new one a
 * provisional duration, so samples must come in decode order. Durations, start delay and bitrate
 * are worked out from that list when the box is written. write goes from header and edit list to
 * the media and its sample tables, and needs at least one sample, because the edit list looks at
 * the first.
 */
#include "CTrackBox.h"

#include "VendorBoxes.h"

#include <algorithm>
#include <cmath>

namespace mp4 {
namespace {

constexpr std::uint32_t kVideoTrackId = 1;
constexpr std::uint32_t kAudioTrackId = 2;
constexpr std::uint32_t kEnabledEverywhere = 0xF;
constexpr std::uint32_t kFullVolume = 0x01000000;
constexpr std::uint32_t kDataInSameFile = 1;
// Its low bytes are all ones at either field width, that is -1, the media time by which an edit
// list marks a stretch with nothing to show.
constexpr std::uint64_t kEmptyEdit = ~std::uint64_t{0};

// How long the only sample of a track lasts. Players skip one without a duration.
constexpr std::uint32_t kAssumedFrameRate = 25;
constexpr std::uint32_t kAssumedSoundFrames = 1024;

} // namespace

CTrackBox::CTrackBox(std::unique_ptr<SampleDescription> description, std::uint32_t timescale,
                     const FileVariant& variant, std::optional<AudioParams> audio)
    : m_description(std::move(description)), m_timescale(timescale), m_variant(variant), m_audio(std::move(audio)) {}

// Rounds to the nearest tick: 333667 units at a timescale of 90000 make 3003.003, so 3003 ticks.
std::int64_t CTrackBox::toTicks(double time) const {
    return std::llround(time * m_timescale / kUnitsPerSecond);
}

void CTrackBox::addSample(std::uint64_t position, std::uint32_t size, bool sync, const Timing& timing) {
    if (m_samples.empty()) {
        m_firstDecodeTime = timing.decodeTime;
    } else {
        // Measured from the first sample, so that rounding does not add up.
        const std::int64_t elapsed = toTicks(timing.decodeTime - m_firstDecodeTime) - m_lastDecodeTicks;
        // At least one tick, even if the decode time stands still. The next gap makes up for it:
        // at timescale 1000, decode times 0, 0 and 400000 give the first sample 1 tick and the
        // second 40 - 1 = 39.
        m_samples.back().duration = static_cast<std::uint32_t>(std::clamp<std::int64_t>(elapsed, 1, INT32_MAX));
        m_lastDecodeTicks += m_samples.back().duration;
    }
    // Must come before push_back: the guess reads the last sample in the list as the predecessor,
    // whose duration has just been settled. The value holds only until another sample arrives and
    // replaces it.
    const auto duration = timing.duration ? static_cast<std::uint32_t>(toTicks(*timing.duration)) : guessLastDuration();
    // Within a range whose shift to version 0 of the table cannot overflow.
    constexpr std::int64_t kMaxOffset = INT32_MAX / 2;
    // With offsets within 1073741823 either way, the shift is at most that much too, and the
    // largest sum is 2147483646, which still fits.
    const auto offset =
        static_cast<std::int32_t>(std::clamp(toTicks(timing.compositionOffset), -kMaxOffset, kMaxOffset));
    m_samples.push_back({position, size, duration, offset, sync});
}

// When addSample calls this, m_lastDecodeTicks is the sum of all durations in the list, so
// dividing by its size gives their average. Durations of 100, 40 and 40 give 60; for sound or an
// open last sample the shorter predecessor wins, giving 40.
std::uint32_t CTrackBox::guessLastDuration() const {
    if (m_samples.empty())
        return m_audio ? kAssumedSoundFrames : m_timescale / kAssumedFrameRate;
    const auto average =
        static_cast<std::uint32_t>(std::llround(static_cast<double>(m_lastDecodeTicks) / m_samples.size()));
    // A hole in the sound must not lengthen its last frame either.
    return m_lastSampleOpen || m_audio ? std::min(average, m_samples.back().duration) : average;
}

// A sample that ends exactly at fileSize stays: 50 bytes at position 100 survive a size of 150 but
// not 149. The running decode ticks are not taken back, so call this after the last addSample.
void CTrackBox::truncate(std::uint64_t fileSize) {
    std::erase_if(m_samples, [fileSize](const Sample& sample) { return sample.position + sample.size > fileSize; });
}

// For PCM-like sound one frame is one tick, as in its time table. Otherwise it is the latest end
// on screen, counted from where the first sample is shown: three samples of 10 ticks with offsets
// 10, 20 and 0 end at 10, 30 and 20, so the result is 30. An empty list gives 0.
std::uint64_t CTrackBox::mediaDuration() const {
    if (m_audio && isPcmLike(m_audio->codec))
        return soundFrameCount(m_samples, *m_audio);
    std::int64_t decodeTime = 0;
    std::int64_t end = 0;
    for (const Sample& sample : m_samples) {
        decodeTime += sample.duration;
        end = std::max(end, decodeTime + sample.compositionOffset - m_samples.front().compositionOffset);
    }
    return static_cast<std::uint64_t>(end);
}

// Only sound gets a delay; a first decode time below zero counts as none. 5000000 units are half a
// second.
double CTrackBox::delaySeconds() const {
    return m_audio ? std::max(m_firstDecodeTime, 0.0) / kUnitsPerSecond : 0;
}

double CTrackBox::samplesPerSecond() const {
    const double seconds = mediaSeconds();
    return seconds > 0 ? static_cast<double>(m_samples.size()) / seconds : 0;
}

// Summed as double, so long tracks do not overflow, and capped to the 32-bit field. Without a
// duration the rate is 0.
std::uint32_t CTrackBox::bitrate() const {
    double bits = 0;
    for (const Sample& sample : m_samples)
        bits += 8.0 * sample.size;
    const double seconds = mediaSeconds();
    return seconds > 0 ? static_cast<std::uint32_t>(std::min<double>(bits / seconds, UINT32_MAX)) : 0;
}

void CTrackBox::write(zr::ByteWriter& out, const Movie& movie) const {
    CBox trak(out, "trak");
    writeHeaderAndEdits(out, movie);
    writeMedia(out, movie);
    if (m_variant.pspMode)
        writePspTrackMetadata(out);
}

void CTrackBox::writeHeaderAndEdits(zr::ByteWriter& out, const Movie& movie) const {
    const auto delay = static_cast<std::uint64_t>(std::llround(delaySeconds() * movie.timescale));
    // Camcorder sound fills the movie to its end instead of lasting as long as its own samples.
    // The min keeps the unsigned subtraction from wrapping when the delay exceeds the movie.
    const std::uint64_t played = m_audio && m_variant.has(FileVariant::kCamcorder)
                                     ? movie.duration - std::min(delay, movie.duration)
                                     : static_cast<std::uint64_t>(std::llround(mediaSeconds() * movie.timescale));
    // The sum picks the version and width for both tkhd and elst; delay and played are never above
    // it.
    const TimeFields time(delay + played);
    {
        CBox tkhd(out, "tkhd", time.version, kEnabledEverywhere);
        tkhd.bigEndian(movie.creationTime, time.width).bigEndian(movie.creationTime, time.width);
        tkhd.words({m_audio ? kAudioTrackId : kVideoTrackId, 0}).bigEndian(delay + played, time.width);
        tkhd.words({0, 0, 0, m_audio ? kFullVolume : 0}).identityMatrix();
        tkhd.words({m_description->width() * CBox::kFixedOne, m_description->height() * CBox::kFixedOne});
    }

    // Undoes the shift that the composition table applies: offsets 0, 20 and -10 are stored as 10,
    // 30 and 0, so playback has to begin at media time 10. This is in the track's timescale, while
    // the edit durations are in the movie's.
    const auto firstShown =
        static_cast<std::uint64_t>(std::max(m_samples.front().compositionOffset + compositionShift(m_samples), 0));
    CBox edts(out, "edts");
    CBox elst(out, "elst", time.version);
    // The empty edit is written even for a delay of 0, so the count is fixed.
    elst.u32be(2);
    elst.bigEndian(delay, time.width).bigEndian(kEmptyEdit, time.width).u32be(CBox::kFixedOne);
    elst.bigEndian(played, time.width).bigEndian(firstShown, time.width).u32be(CBox::kFixedOne);
}

void CTrackBox::writeMedia(zr::ByteWriter& out, const Movie& movie) const {
    CBox mdia(out, "mdia");
    const std::uint64_t duration = mediaDuration();
    const TimeFields time(duration);
    CBox(out, "mdhd", time.version)
        .bigEndian(movie.creationTime, time.width)
        .bigEndian(movie.creationTime, time.width)
        .u32be(m_timescale)
        .bigEndian(duration, time.width)
        .u32be(/*language*/ 0);

    const std::string_view name = m_audio ? "SoundHandler" : "VideoHandler";
    CBox(out, "hdlr", 0).words({0, code(m_audio ? "soun" : "vide"), 0, 0, 0}).bigEndian(name.size(), 1).text(name);

    CBox minf(out, "minf");
    if (m_audio)
        CBox(out, "smhd", 0).zeros(4);
    else
        CBox(out, "vmhd", 0, 1).zeros(8);
    {
        CBox dinf(out, "dinf");
        CBox dref(out, "dref", 0);
        dref.u32be(1);
        CBox url(out, "url ", 0, kDataInSameFile);
    }
    writeSampleTable(out, movie.wideOffsets);
}

void CTrackBox::writeSampleTable(zr::ByteWriter& out, bool wideOffsets) const {
    CBox stbl(out, "stbl");
    {
        CBox stsd(out, "stsd", 0);
        stsd.u32be(1);
        m_description->writeEntry(out, bitrate());
    }
    // For PCM-like sound a list entry is a whole chunk of frames, so its tables count differently.
    // The chunk offsets below are one per entry in both cases.
    if (m_audio && isPcmLike(m_audio->codec)) {
        writeSoundFrameTables(out, m_samples, *m_audio);
    } else {
        writeTimeToSample(out, m_samples);
        writeCompositionOffsets(out, m_samples, compositionShift(m_samples));
        writeSyncSamples(out, m_samples);
        writeSizesAndChunks(out, m_samples);
    }
    writeChunkOffsets(out, m_samples, wideOffsets);
}

} // namespace mp4
