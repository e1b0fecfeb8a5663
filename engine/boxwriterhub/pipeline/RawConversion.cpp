/*
 * Converts a recorded dump, a run of fixed-size headers each followed by a body, into one MP4
 * file. A read loop hands the records one by one to RawConversion, which learns the file size and
 * the stream's formats from the leading records. It then passes frames through a StreamClock to an
 * OutputFile that is opened at the first IDR picture. Once the loop ends, finish() runs whether or
 * not it succeeded, to write what the clock still holds and close the file. A cancelled conversion
 * deletes its output.
 */
#include "RawConversion.h"

#include "OutputFile.h"
#include "VideoConfig.h"
#include "base/ByteReader.h"
#include "engine/platform/PlatLog.h"
#include "flowrelay/include/StreamFrameHeader.h"

#include <fstream>

namespace mux {
namespace {

using TRB::RecordType;
using TRB::StreamFrameHeader;

// Checked before the buffer is resized, so a damaged header cannot ask for an arbitrarily large
// allocation.
constexpr std::uint32_t kMaxRecordSize = 307200;

bool fail(const char* reason) {
    PlatLogPrint("Mp4MuxManager: %s", reason);
    return false;
}

/// Takes the records one by one. Each step answers false for a record that ends the conversion.
class RawConversion {
public:
    RawConversion(std::filesystem::path destination, const MP4MUXCBPROC& onPercent)
        : m_destination(std::move(destination)), m_onPercent(onPercent) {}

    bool take(const StreamFrameHeader& header, zr::ByteView body) {
        reportProgress(header.recordSize());
        switch (header.type) {
        case RecordType::FileIndex: return takeFileSize(zr::ByteReader(body));
        case RecordType::VideoConfig: return takeVideoConfig(zr::ByteReader(body));
        case RecordType::AudioConfig: return takeAudioConfig(zr::ByteReader(body));
        case RecordType::VideoFrame:
        case RecordType::AudioFrame: return takeFrame(header, body);
        default: return true;
        }
    }

    bool finish(bool keep) {
        // The results of these last writes are not looked at here: a write failure stays set in
        // the OutputFile and makes close() return false.
        m_clock.release([this](const Mp4MuxFrame& frame, Time time) { takeTimed(frame, time); });
        const bool complete = !m_file || m_file->close();
        if (std::error_code ignored; m_file && !keep)
            std::filesystem::remove(m_destination, ignored);
        return complete;
    }

private:
    void reportProgress(std::uint64_t recordSize) {
        m_consumed += recordSize;
        // Stays 0 until the size is known. With a size of 1000, 250 bytes consumed give 25, and
        // 1500 are capped to give 100. The size comes from 32 bits, so the product fits in 64.
        const int percent = m_fileSize != 0 ? static_cast<int>(std::min(m_consumed, m_fileSize) * 100 / m_fileSize) : 0;
        if (std::exchange(m_percent, percent) != percent && m_onPercent)
            m_onPercent(percent);
    }

    bool takeFileSize(zr::ByteReader body) {
        // Only the first size counts, and only ahead of the video configuration; a later one would
        // make the percentage jump.
        if (m_video || m_fileSize != 0)
            return true;
        m_fileSize = body.u32le();
        return m_fileSize != 0 || fail("parse file size error");
    }

    bool takeVideoConfig(zr::ByteReader body) {
        const std::uint32_t videoCodec = body.u32le();
        const std::uint32_t audioCodec = body.u32le();
        // A record that names no video codec is passed over, leaving a later one to configure the
        // stream. Once one has been taken, repeats are ignored.
        if (m_video || (body.ok() && videoCodec == 0))
            return true;
        if (body.remaining() >= VideoConfig::kMaxSize)
            return fail("video config data too long");
        m_expectsAudio = audioCodec != 0;
        m_video.emplace(mp4::VideoCodec::H264);
        return (m_video->update(body.rest()) && m_video->hasSize()) || fail("parse video config error");
    }

    bool takeAudioConfig(zr::ByteReader body) {
        // Sound is expected only if the video configuration named an audio codec, so an audio
        // configuration that comes before it is ignored.
        if (!m_expectsAudio || m_audio)
            return true;
        body.skip(StreamFrameHeader::kConfigCodecsSize);
        m_audio = mp4::parseAudioSpecificConfig(body.rest());
        return m_audio || fail("parse audio config error");
    }

    bool takeFrame(const StreamFrameHeader& header, zr::ByteView body) {
        const bool video = header.type == RecordType::VideoFrame;
        // Frames are skipped until every announced format is known, because the file's tracks are
        // fixed when it is opened.
        if (!m_video || m_expectsAudio != m_audio.has_value() || (!video && !m_audio) || body.empty())
            return true;
        bool written = true;
        // One call may hand over several frames or none, as the clock can hold frames back. After
        // the first failure the rest are passed over.
        m_clock.place({video, body, header.isKeyFrame(), header.dwTimeStart},
                      [&](const Mp4MuxFrame& frame, Time time) { written = written && takeTimed(frame, time); });
        return written;
    }

    bool takeTimed(const Mp4MuxFrame& frame, Time time) {
        const bool video = frame.bVideo;
        MediaSample sample{video, frame.bSync, time,
                           video ? m_video->frameInterval() : aacFrameLength(m_audio->sampleRate)};
        if (m_file) {
            sample.data.assign(frame.data.begin(), frame.data.end());
        } else if (video && m_video->pictureIn(frame.data) == VideoConfig::Picture::Idr) {
            // The file must begin with a key frame that carries its parameter sets, so sound and
            // other pictures ahead of the first IDR picture are dropped.
            sample.data = m_video->selfContained(frame.data);
            m_file.emplace(OutputFile::Setup{m_destination, m_video->params(), m_video->frameInterval(),
                                             m_video->reorderDepth(), m_audio});
        } else {
            return true;
        }
        m_file->add(std::move(sample));
        return !m_file->hasFailed() || fail("write file error");
    }

    const std::filesystem::path m_destination;
    // A reference, so the callback has to outlive this object.
    const MP4MUXCBPROC& m_onPercent;
    std::uint64_t m_fileSize = 0;
    std::uint64_t m_consumed = 0;
    int m_percent = 0;

    std::optional<VideoConfig> m_video;
    bool m_expectsAudio = false;
    std::optional<mp4::AudioFormat> m_audio;
    StreamClock m_clock;
    std::optional<OutputFile> m_file;
};

bool readExactly(std::istream& input, zr::Bytes& buffer, std::size_t count) {
    buffer.resize(count);
    return bool(input.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(count)));
}

bool convertRecords(std::istream& input, RawConversion& conversion, const std::atomic<bool>& cancelled) {
    zr::Bytes buffer;
    while (!cancelled && readExactly(input, buffer, StreamFrameHeader::kSize)) {
        const StreamFrameHeader header = *StreamFrameHeader::parse(buffer);
        if (header.dwBodySize > kMaxRecordSize)
            return fail("parse file error");
        // A dump cut off in the middle of a record ends like a complete one, keeping the records
        // before it. Only a stream gone bad, not the end of the file, makes the result false.
        if (!readExactly(input, buffer, header.dwBodySize))
            break;
        if (!conversion.take(header, buffer))
            return false;
    }
    PlatLogPrint("Mp4MuxManager: parse finished");
    return !input.bad();
}

} // namespace

bool DumpConvertFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                     const MP4MUXCBPROC& onPercent, const std::atomic<bool>& cancelled) {
    std::ifstream input(source, std::ios::binary);
    if (!input)
        return fail("open source file error");
    RawConversion conversion(destination, onPercent);
    const bool converted = convertRecords(input, conversion, cancelled);
    // Read once, so that deleting the file and the returned result agree even if a cancel arrives
    // in between.
    const bool keep = !cancelled;
    // finish() stands first because the && would otherwise skip it after a failed conversion.
    return conversion.finish(keep) && converted && keep;
}

} // namespace mux
