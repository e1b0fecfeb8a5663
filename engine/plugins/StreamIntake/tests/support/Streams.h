// Record streams made of real clips, and what comes out of a parser or splitter that reads them.
#pragma once

#include "engine/plugins/StreamIntake/parser/IBaseParser.h"
#include "tests/support/Media.h"

#include <functional>
#include <random>

namespace intake {
class IBaseSource;
}

namespace intake::testing {

inline constexpr std::uint32_t kFrameMs = 40;

struct Clip {
    struct Picture {
        Bytes data;
        bool key = false;
    };

    static Clip make(const test::ClipSpec& spec = {});

    QM2FourCC codec = 0;
    Bytes parameterSets;
    std::vector<Picture> pictures;
    std::filesystem::path file;
};

/// Writes records without the product's framing code.
class Stream {
public:
    Stream& record(int type, int flag, int span, std::uint32_t timeMs, std::uint32_t sequence, ByteView body = {});
    Stream& mark(int type) { return record(type, 0, 0, 0, 0); }
    /// A record of a cloud recording whose value is in its header.
    Stream& value(int type, std::uint64_t value) {
        return record(type, 0, 0, std::uint32_t(value), std::uint32_t(value >> 32));
    }
    Stream& videoConfig(const Clip& clip, QM2FourCC audio = 0, int span = 0, std::uint32_t sequence = 0,
                        ByteView tail = {});
    /// The video configuration, and that of A-law sound if wanted.
    Stream& configs(const Clip& clip, bool sound);
    Stream& picture(const Clip::Picture& picture, std::uint32_t timeMs) {
        return record(2, picture.key, kFrameMs, timeMs, 0, picture.data);
    }
    Stream& sound(std::uint32_t timeMs) { return record(1, 0, kFrameMs, timeMs, 0, Bytes(8 * kFrameMs, 0x2A)); }
    /// `count` pictures from the start of the looped clip; 0 for all.
    Stream& play(const Clip& clip, std::uint32_t fromMs, bool sound, std::size_t count = 0);
    Stream& index(const std::vector<std::uint32_t>& keyTimesMs, std::uint32_t durationMs);

    Bytes bytes;
};

struct Frame {
    Bytes data;
    std::uint32_t startMs = 0;
    std::uint32_t spanMs = 0;
    bool key = false;
};

using Times = std::vector<std::uint32_t>;
Times timesOf(const std::vector<Frame>& frames);
Times everyFrame(std::uint32_t fromMs, std::size_t count, std::uint32_t stepMs = kFrameMs);
/// What ffmpeg decodes from the frames, written one after the other.
std::vector<std::string> decodedHashes(const std::vector<Frame>& frames, QM2FourCC codec, ByteView parameterSets = {});

/// Feeds a parser as a source would, on a clock of its own.
class ParserRun {
public:
    ParserRun(std::unique_ptr<IBaseParser> parser, ParserOpenParam param = {});

    /// Hands the bytes over in pieces, and takes all that they yield. The first failure, or QM2_OK.
    QM2Result feed(ByteView bytes, std::size_t pieceSize = 4096);
    QM2Result feed(const Stream& stream) { return feed(stream.bytes); }
    QM2Result drain();
    bool ended() const { return m_open && parser->audioEnded() && parser->videoEnded(); }

    std::uint32_t now = 1;
    const std::unique_ptr<IBaseParser> parser;
    std::vector<Frame> video, audio, faces;

private:
    bool m_open = false;
};

/// What a source gave as its pictures were read to the end: their times and key flags, and the times of its sound.
struct SourceReading {
    Times times;
    std::vector<bool> keys;
    Times audioTimes;
};

/// Reads the pictures of an open source until it ends, and after each one the sound it has by then; `afterPicture`
/// runs after each picture. A read that gives nothing is tried again; false when the end does not come in time.
bool readSourceToEnd(IBaseSource& source, SourceReading& reading, const std::function<void()>& afterPicture = {});

/// Spoils a few bytes, most of them near the front where the headers are dense, and sometimes cuts the end off.
Bytes mutated(Bytes bytes, std::mt19937& random);

} // namespace intake::testing
