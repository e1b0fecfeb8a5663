#include "Streams.h"

#include "base/ByteWriter.h"
#include "base/Files.h"
#include "engine/common/bitstream/AnnexB.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"
#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

namespace intake::testing {

Clip Clip::make(const test::ClipSpec& spec) {
    const bool h264 = spec.codec == test::VideoCodec::H264;
    Clip clip{.codec = h264 ? fourcc::kH264 : fourcc::kHevc, .file = test::makeVideoClip(spec)};
    const std::string stream = zr::readFile(clip.file).value();
    bitstream::NalReader reader(zr::asBytes(stream));
    while (const auto nal = reader.next()) {
        const int type = h264 ? nal->bytes[0] & 0x1F : nal->bytes[0] >> 1;
        if (type == (h264 ? 9 : 35))
            clip.pictures.emplace_back();
        zr::ByteWriter(clip.pictures.back().data).u32be(1).bytes(nal->bytes);
        if (h264 ? type == 7 || type == 8 : type >= 32 && type <= 34) {
            clip.pictures.back().key = true;
            if (clip.pictures.size() == 1)
                zr::ByteWriter(clip.parameterSets).u32be(1).bytes(nal->bytes);
        }
    }
    return clip;
}

Stream& Stream::record(int type, int flag, int span, std::uint32_t timeMs, std::uint32_t sequence, ByteView body) {
    zr::ByteWriter(bytes).u8(type).u8(flag).u16le(span).u32le(body.size()).u32le(timeMs).u32le(sequence).bytes(body);
    return *this;
}

Stream& Stream::videoConfig(const Clip& clip, QM2FourCC audio, int span, std::uint32_t sequence, ByteView tail) {
    Bytes body;
    zr::ByteWriter(body).u32le(clip.codec).u32le(audio).bytes(clip.parameterSets).bytes(tail);
    return record(4, 0, span, 0, sequence, body);
}

Stream& Stream::configs(const Clip& clip, bool sound) {
    videoConfig(clip, sound ? fourcc::kG711A : 0);
    Bytes body;
    zr::ByteWriter(body).u32le(clip.codec).u32le(fourcc::kG711A).u16be(0x0588);
    return sound ? record(3, 0, 0, 0, 0, body) : *this;
}

Stream& Stream::play(const Clip& clip, std::uint32_t fromMs, bool withSound, std::size_t count) {
    for (std::size_t i = 0; i < (count != 0 ? count : clip.pictures.size()); ++i) {
        picture(clip.pictures[i % clip.pictures.size()], fromMs + i * kFrameMs);
        if (withSound)
            sound(fromMs + i * kFrameMs);
    }
    return *this;
}

Stream& Stream::index(const std::vector<std::uint32_t>& keyTimesMs, std::uint32_t durationMs) {
    Bytes body;
    zr::ByteWriter writer(body);
    writer.u32le(0).u32le(durationMs).u32le(keyTimesMs.size());
    for (const std::uint32_t timeMs : keyTimesMs)
        writer.u32le(timeMs / 10).u32le(timeMs);
    return record(5, 0, 0, 0, 0, body);
}

Times timesOf(const std::vector<Frame>& frames) {
    Times times;
    for (const Frame& frame : frames)
        times.push_back(frame.startMs);
    return times;
}

Times everyFrame(std::uint32_t fromMs, std::size_t count, std::uint32_t stepMs) {
    Times times;
    for (std::size_t i = 0; i < count; ++i)
        times.push_back(fromMs + i * stepMs);
    return times;
}

std::vector<std::string> decodedHashes(const std::vector<Frame>& frames, QM2FourCC codec, ByteView parameterSets) {
    std::string stream(zr::asText(parameterSets));
    for (const Frame& frame : frames)
        stream += zr::asText(frame.data);
    const auto file = test::scratchFile(codec == fourcc::kH264 ? ".h264" : ".hevc");
    zr::writeFile(file, stream);
    EXPECT_EQ(test::ffmpegComplaints(file), "");
    return test::ffmpegFrameHashes(file);
}

ParserRun::ParserRun(std::unique_ptr<IBaseParser> fresh, ParserOpenParam param) : parser(std::move(fresh)) {
    param.now = [this] { return now; };
    EXPECT_EQ(parser->Initialization(param), QM2_OK);
}

QM2Result ParserRun::feed(ByteView bytes, std::size_t pieceSize) {
    QM2Result result = QM2_OK;
    while (!bytes.empty() && result == QM2_OK && !ended()) {
        const auto room = parser->writeBuffer();
        if (room.empty()) {
            ADD_FAILURE() << "the parser neither takes bytes nor gives up";
            return QERR_UNKNOWN;
        }
        const std::size_t count = std::min({room.size(), pieceSize, bytes.size()});
        std::copy_n(bytes.begin(), count, room.begin());
        parser->commit(count);
        bytes = bytes.subspan(count);
        result = drain();
    }
    return result;
}

QM2Result ParserRun::drain() {
    if (!m_open) {
        if (const QM2Result result = parser->Open(); result != QM2_OK)
            return result == QERR_HTTP_NOBUFFERS ? QM2_OK : result;
        m_open = true;
    }
    // A source stops at a full buffer; a spoilt time stamp may ask for millions of repeated pictures.
    constexpr std::size_t kFull = 2000;
    ParsedFrame frame;
    QM2Result result = QM2_OK;
    while (video.size() < kFull && (result = parser->ReadFrame(frame)) == QM2_OK) {
        auto& track = frame.kind == FrameKind::Video ? video : frame.kind == FrameKind::Audio ? audio : faces;
        track.push_back({{frame.data.begin(), frame.data.end()}, frame.startMs, frame.spanMs, frame.sync != 0});
    }
    return result == QERR_HTTP_DATA_NOT_READY ? QM2_OK : result == QM2_OK ? QERR_BUFFER_OVERFLOW : result;
}

Bytes mutated(Bytes bytes, std::mt19937& random) {
    constexpr std::uint8_t kExtremes[] = {0, 1, 3, 0x7F, 0x80, 0xFF};
    for (auto changes = 1 + random() % 6; changes > 0; --changes) {
        const std::size_t reach = random() % 3 ? std::min<std::size_t>(bytes.size(), 400) : bytes.size();
        bytes[random() % reach] = random() % 2 ? kExtremes[random() % std::size(kExtremes)] : random();
    }
    if (random() % 4 == 0)
        bytes.resize(1 + random() % bytes.size());
    return bytes;
}

bool readSourceToEnd(IBaseSource& source, SourceReading& reading, const std::function<void()>& afterPicture) {
    Bytes picture(1 << 20);
    Bytes sound(65536);
    return test::waitUntil([&] {
        for (;;) {
            QM2FrameInfo frame;
            const QM2Result read = source.ReadVideoFrame(picture, frame);
            if (read == QM2_ERR_SPLITER_DATAEND)
                return true;
            if (read != QM2_OK)
                return false;
            reading.times.push_back(frame.dwTimeStart);
            reading.keys.push_back(frame.bIsSync != 0);
            if (afterPicture)
                afterPicture();
            QM2FrameInfo heard;
            while (source.ReadAudioFrame(sound, heard) == QM2_OK)
                reading.audioTimes.push_back(heard.dwTimeStart);
        }
    });
}

} // namespace intake::testing
