// Sound that the application pushes, and the read-ahead buffer of local files.
#include "Mp4Judge.h"
#include "base/Files.h"
#include "engine/common/buffers/CMRingBuffer.h"
#include "engine/plugins/StreamIntake/io/BufIo.h"
#include "engine/plugins/StreamIntake/io/DescriptorIo.h"
#include "engine/plugins/StreamIntake/io/ExternalBufIo.h"
#include "engine/plugins/StreamIntake/io/FileIo.h"
#include "engine/plugins/StreamIntake/parser/CPushExternalBufParser.h"
#include "engine/plugins/StreamIntake/source/file/CExternalBufSource.h"
#include "engine/plugins/StreamIntake/source/live/OlderLiveViewUrl.h"
#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <numeric>

namespace intake::testing {
namespace {

namespace fs = std::filesystem;

// A ring and the mutex that guards it. Consumers get the addresses of both, so a push holds the
// lock from asking for room until the commit.
struct PushedBuffer {
    PushedBuffer() { ring.Alloc(1 << 20); }
    void push(ByteView bytes) {
        const std::lock_guard guard(lock);
        std::uint32_t room = 0;
        std::uint8_t* at = ring.GetWritePtr(static_cast<std::uint32_t>(bytes.size()), &room, true);
        // Without room the push stops here, and nothing is committed.
        ASSERT_NE(at, nullptr);
        std::copy(bytes.begin(), bytes.end(), at);
        ring.Commit(static_cast<std::uint32_t>(bytes.size()));
    }
    CMRingBuffer ring;
    std::mutex lock;
};

TEST(ExternalBufSource, PlaysPushedG711InTwentyMillisecondFrames) {
    // Declared before the source, which is given pointers into it, so that it is destroyed after
    // the source.
    PushedBuffer pushed;
    CExternalBufSource source;
    SourceGlobalConfig settings;
    settings.externalBuffer = {&pushed.ring, &pushed.lock};
    source.SetGlobalConfig(settings);
    const std::string url = "mqtt://device?mediatype=AUDIO&audiotype=" + std::to_string(fourcc::kG711A) +
                            "&samplerate=8000&channel=1&bitspersample=16";
    ASSERT_TRUE(isAccepted(source.Open(url)));
    ASSERT_EQ(source.inputAudio()->samplingRate, 8000u);

    // At 8000 one-byte samples a second, 20 ms take 160 bytes. These 400 bytes therefore make two
    // whole frames and a third with only 80 bytes of sound.
    Bytes sound(400);
    std::iota(sound.begin(), sound.end(), 0);
    pushed.push(sound);
    std::vector<QM2FrameInfo> frames;
    std::vector<Bytes> payloads;
    Bytes buffer(4096);
    // Each poll takes at most one frame and copies its payload, as the buffer is used again; the
    // wait ends at the third.
    ASSERT_TRUE(test::waitUntil([&] {
        QM2FrameInfo frame;
        if (source.ReadAudioFrame(buffer, frame) == QM2_OK) {
            frames.push_back(frame);
            payloads.emplace_back(buffer.begin(), buffer.begin() + frame.dwFrameSize);
        }
        return frames.size() == 3;
    }));
    source.Close();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The starts expected are 0, 20 and 40 ms, so the padded frame counts as a full one too.
        EXPECT_EQ(frames[i].dwTimeStart, 20 * i);
        EXPECT_EQ(frames[i].dwFrameSize, 160u);
    }
    EXPECT_TRUE(std::equal(sound.begin(), sound.begin() + 160, payloads[0].begin()));
    // The 80 bytes left are filled up with A-law silence.
    EXPECT_EQ(payloads[2][79], sound[399]);
    EXPECT_EQ(payloads[2][80], 0xD5);
    EXPECT_EQ(payloads[2][159], 0xD5);
}

TEST(CPushExternalBufParser, WaitsForAWholeRecordAndDescribesItsSound) {
    CPushExternalBufParser parser;
    ParserOpenParam param;
    param.inputAudio = AudioFormat{.codec = fourcc::kAac, .channels = 2, .bitsPerSample = 16, .samplingRate = 44100};
    param.framedInput = true;
    ASSERT_EQ(parser.Initialization(param), QM2_OK);
    ASSERT_EQ(parser.Open(), QM2_OK);
    ASSERT_TRUE(parser.audio());
    EXPECT_EQ(parser.audio()->data.info, (Bytes{0x02, 0x10})) << "the AAC configuration of 44.1 kHz stereo";
    // Fills the parser's own buffer in place; the bytes count only once they are committed.
    const auto push = [&](ByteView bytes) {
        const std::span<std::uint8_t> room = parser.writeBuffer();
        ASSERT_GE(room.size(), bytes.size());
        std::copy(bytes.begin(), bytes.end(), room.begin());
        parser.commit(bytes.size());
    };
    // Builds a record of three little-endian words, then the payload. The first word counts the
    // two time words and the payload but not itself: five bytes of payload give 13, in a record of
    // 17 bytes.
    const auto record = [](std::uint32_t startMs, std::uint32_t spanMs, Bytes payload) {
        Bytes bytes;
        for (const std::uint32_t word : {static_cast<std::uint32_t>(8 + payload.size()), startMs, spanMs}) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        }
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return bytes;
    };
    const Bytes first = record(100, 23, {1, 2, 3, 4, 5});
    // Holds back the last two bytes, so the parser has the whole header and a payload cut short.
    push(ByteView(first).first(first.size() - 2));
    ParsedFrame frame;
    EXPECT_EQ(parser.ReadFrame(frame), QERR_HTTP_DATA_NOT_READY) << "two bytes of the record are still to come";
    push(ByteView(first).last(2));
    // The second record is queued before the first is read, so the parser must split the two by
    // their lengths.
    push(record(140, 23, {6}));
    ASSERT_EQ(parser.ReadFrame(frame), QM2_OK);
    EXPECT_EQ(frame.kind, FrameKind::Audio);
    EXPECT_EQ(Bytes(frame.data.begin(), frame.data.end()), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(frame.startMs, 0u) << "times count from the first frame's";
    EXPECT_EQ(frame.spanMs, 23u);
    ASSERT_EQ(parser.ReadFrame(frame), QM2_OK);
    // The second record starts at 140 and the first at 100, which leaves 40.
    EXPECT_EQ(frame.startMs, 40u);
    EXPECT_EQ(parser.ReadFrame(frame), QERR_HTTP_DATA_NOT_READY);
}

TEST(ExternalBufSource, TakesTheSoundFormatFromItsUrl) {
    struct Case {
        std::string url;
        std::optional<std::uint32_t> samplingRate; ///< Of the sound described, if any.
    };
    // The second URL gives a sampling rate as well, but its media type is video, so no sound may
    // be described.
    const Case cases[] = {
        {"mqtt://device?mediatype=AUDIO&audiotype=1&samplerate=16000&channel=1&bitspersample=16", 16000},
        {"mqtt://device?mediatype=video&samplerate=16000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        CExternalBufSource source;
        EXPECT_TRUE(isAccepted(source.Open(c.url)));
        // Compares presence first, so that the value is read only where both sides have one.
        ASSERT_EQ(source.inputAudio().has_value(), c.samplingRate.has_value());
        if (c.samplingRate) {
            EXPECT_EQ(source.inputAudio()->samplingRate, *c.samplingRate);
        }
        source.Close();
    }
    // Recorded ring sound is A-law at 8 kHz, whatever the URL says.
    CExternalBufSource ring;
    ASSERT_TRUE(isAccepted(ring.Open("ringrecdata:///x")));
    EXPECT_EQ(ring.inputAudio()->samplingRate, 8000u);
    EXPECT_EQ(ring.inputAudio()->codec, fourcc::kG711A);
    EXPECT_EQ(ring.inputAudio()->channels, 1u);
    EXPECT_EQ(ring.inputAudio()->bitsPerSample, 16u);
    ring.Close();
}

TEST(ExternalBufSource, RefusesUrlsThatSayNoFormat) {
    for (const std::string url : {"mqtt://device", "videochat://peer", "somewhere://else"}) {
        // A new source for each URL keeps one refusal from influencing the next.
        CExternalBufSource source;
        EXPECT_EQ(source.Open(url), 29) << url;
    }
}

TEST(ExternalBufIo, GivesUpWhenAStoppedProducerStaysSilent) {
    std::uint32_t now = 0;
    PushedBuffer pushed;
    // The input reads its clock through this function, so the test moves time by setting now
    // instead of waiting.
    ExternalBufIo input([&] { return now; });
    ASSERT_EQ(input.IoOpen({.receiveTimeoutMs = 30000, .externalBuffer = {&pushed.ring, &pushed.lock}}), QM2_OK);
    Bytes into(100);
    EXPECT_EQ(input.IoRead(into), 0);
    // One second past the timeout of 30000 ms. Silence alone still gives 0, which means no data
    // yet; the timeout is reported only once the producer has stopped as well.
    now = 31000;
    EXPECT_EQ(input.IoRead(into), 0) << "the producer has not stopped";
    input.setProducerStatus(ExternalBufIo::kProducerStopped);
    EXPECT_EQ(input.IoRead(into), IBaseIo::kReadTimeout);
}

TEST(FileBufIo, ReadsAheadInBlocksAndSeeksBackWithoutTheDisk) {
    Bytes bytes(1'000'000);
    std::iota(bytes.begin(), bytes.end(), 0);
    const fs::path file = test::scratchFile(".bin");
    zr::writeFile(file, zr::asText(bytes));
    FileBufIo input;
    ASSERT_EQ(input.IoOpen({.url = file.string()}), QM2_OK);
    EXPECT_EQ(input.EndPosition(), 1'000'000);
    Bytes small(100), all;
    // Takes 300,000 bytes in small pieces to show how few of the reads reach the file.
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(input.IoRead(small), 100);
        all.insert(all.end(), small.begin(), small.end());
    }
    // Blocks are 65,536 bytes: four hold 262,144, so the 300,000 bytes need a fifth.
    EXPECT_EQ(input.lowerReads(), 300'000 / 65536 + 1);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), bytes.begin()));
    // Goes back from 300,000 to 290,000. The fifth block begins at 262,144 and still holds that
    // place, so no lower seek is needed.
    ASSERT_EQ(input.IoSeek({SeekOrigin::Current, -10'000}), QM2_OK);
    EXPECT_EQ(input.lowerSeeks(), 0u);
    ASSERT_EQ(input.IoRead(small), 100);
    EXPECT_EQ(small[0], bytes[290'000]);

    Bytes large(200'000);
    const std::size_t before = input.lowerReads();
    ASSERT_EQ(input.IoSeek({SeekOrigin::Begin, 700'000}), QM2_OK);
    ASSERT_EQ(input.IoRead(large), 200'000);
    EXPECT_TRUE(std::equal(large.begin(), large.end(), bytes.begin() + 700'000));
    // Three blocks cover 196,608 of the 200,000 bytes, and the remaining 3392 come through the
    // buffer.
    EXPECT_EQ(input.lowerReads() - before, 4u) << "three straight into the caller's buffer, one for the rest";
    ASSERT_EQ(input.IoSeek({SeekOrigin::End, 0}), QM2_OK);
    EXPECT_EQ(input.IoRead(small), IBaseIo::kReadEnd);
}

/// Bytes in memory, whose lower seeks fail beyond `m_seekable`.
class RefusingInput final : public BufIo {
public:
    RefusingInput(Bytes bytes, std::int64_t seekable) : BufIo(true), m_bytes(std::move(bytes)), m_seekable(seekable) {}
    // Closes here, while the overrides below still apply; from the base destructor, virtual calls
    // no longer reach this class.
    ~RefusingInput() override { IoClose(); }
    IoType type() const override { return IoType::File; }

private:
    // The name is ignored, and the object itself serves as the stream handle.
    Stream BIoOpen(const std::string&) override { return this; }
    void BIoClose(Stream) override {}
    std::int64_t BIoRead(Stream, std::span<std::uint8_t> into) override {
        // Counts on m_at not lying beyond the bytes, which holds as long as m_seekable is no
        // larger than their number.
        const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(into.size()),
                                                  static_cast<std::int64_t>(m_bytes.size()) - m_at);
        std::copy_n(m_bytes.begin() + m_at, count, into.begin());
        m_at += count;
        return count;
    }
    QM2Result BIoSeek(Stream, SeekOrigin, std::int64_t offset) override {
        // The offset is taken as absolute, whatever the origin. A refusal comes before m_at
        // changes, so the lower position stays valid.
        if (offset > m_seekable)
            return QM2_ERR_INVALID_PARAM;
        m_at = offset;
        return QM2_OK;
    }
    std::int64_t BIoSize(Stream) override { return static_cast<std::int64_t>(m_bytes.size()); }

    Bytes m_bytes;
    std::int64_t m_seekable;
    std::int64_t m_at = 0;
};

TEST(BufIo, AFailedSeekLeavesThePositionWhereItWas) {
    Bytes bytes(5'000'000);
    std::iota(bytes.begin(), bytes.end(), 0);
    RefusingInput input(bytes, 4'000'000);
    ASSERT_EQ(input.IoOpen({.url = "memory"}), QM2_OK);
    Bytes small(100);
    ASSERT_EQ(input.IoRead(small), 100);

    EXPECT_NE(input.IoSeek({SeekOrigin::Begin, 4'500'000}), QM2_OK);
    // The target of 4,500,000 lay beyond the 4,000,000 that can be sought, so reading must go on
    // at 100, just after the first read.
    ASSERT_EQ(input.IoRead(small), 100);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), bytes.begin() + 100));

    // A seek within the limit must still work after the failed one.
    ASSERT_EQ(input.IoSeek({SeekOrigin::Begin, 3'000'000}), QM2_OK);
    ASSERT_EQ(input.IoRead(small), 100);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), bytes.begin() + 3'000'000));
}

TEST(FileInputs, ReadAFileOfThreeGibibytesToItsLastBytesAndASmallOneAlike) {
    // Sparse, so that the disk keeps only the bytes written: a marker before 2 GiB and one at the end.
    constexpr std::int64_t kLarge = std::int64_t{3} << 30;
    const Bytes marker{'e', 'n', 'd', ' ', 'h', 'e', 'r', 'e'};
    const auto fileOf = [&](std::int64_t size) {
        const fs::path file = test::scratchFile(".bin");
        zr::writeFile(file, {});
        fs::resize_file(file, static_cast<std::uintmax_t>(size));
        // Opened for update, since a plain write mode would cut the file back to nothing.
        std::FILE* stream = std::fopen(file.c_str(), "r+b");
        // The markers lie at 1,073,741,824 and 3,221,225,464 in the large file, and at 33 and 92
        // in the one of 100 bytes.
        for (const std::int64_t at : {size / 3, size - 8}) {
            fseeko(stream, at, SEEK_SET);
            std::fwrite(marker.data(), 1, marker.size(), stream);
        }
        std::fclose(stream);
        return file;
    };
    const auto readsBothMarkers = [&](IBaseIo& input, const fs::path& file, std::int64_t size) {
        ASSERT_EQ(input.IoOpen({.url = file.string()}), QM2_OK);
        EXPECT_EQ(input.EndPosition(), size);
        Bytes read(8);
        // The end marker has to come last: its eight bytes leave the position at the end of the
        // file, where the read after the loop must report the end.
        for (const auto& [origin, offset] :
             {std::pair(SeekOrigin::Begin, size / 3), std::pair(SeekOrigin::End, std::int64_t{-8})}) {
            ASSERT_EQ(input.IoSeek({origin, offset}), QM2_OK);
            ASSERT_EQ(input.IoRead(read), 8);
            EXPECT_EQ(read, marker);
        }
        EXPECT_EQ(input.IoRead(read), IBaseIo::kReadEnd);
        input.IoClose();
    };
    for (const std::int64_t size : {kLarge, std::int64_t{100}}) {
        SCOPED_TRACE(size);
        const fs::path file = fileOf(size);
        FileIo plain;
        readsBothMarkers(plain, file, size);
        FileBufIo buffered;
        readsBothMarkers(buffered, file, size);
        // Removed at once rather than kept while the next size runs.
        fs::remove(file);
    }
}

TEST(DescriptorInputs, NameADescriptorAndItsRangeButDeliverNothing) {
    // The mode key between the two others must not disturb them.
    const auto target = parseDescriptorUrl("fd://12?offset=100&mode=7&length=5000", 8192);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->descriptor, 12);
    EXPECT_EQ(target->offset, 100u);
    EXPECT_EQ(target->length, 5000u);
    EXPECT_EQ(parseDescriptorUrl("fd://12", 8192)->descriptor, 0) << "no question mark, no descriptor";
    // Refused for its length: 2000 characters against a limit of 1024.
    EXPECT_FALSE(parseDescriptorUrl(std::string(2000, 'f'), 1024));

    FileDescriptorIo input;
    ASSERT_EQ(input.IoOpen({.url = "fd://12?offset=100&length=5000"}), QM2_OK);
    ASSERT_EQ(input.IoSeek({SeekOrigin::End, 0}), QM2_OK);
    // The range starts at 100 and is 5000 long, so its end is at 5100: positions count from the
    // start of the descriptor, not of the range.
    EXPECT_EQ(input.Tell(), 5100);
    Bytes into(10);
    EXPECT_EQ(input.IoRead(into), IBaseIo::kReadEnd);
    EXPECT_NE(FileDescriptorIo().IoOpen({.url = "fd://0?offset=1"}), QM2_OK);
}

TEST(OlderLiveViewUrl, ReadsItsKeysInTheirOrderAndNothingElse) {
    // The device id is 40 characters long on purpose, to exceed its field.
    const std::string keys = "username=u\r\npassword=p\r\ndevicename=d\r\ndeviceid=" + std::string(40, 'i') +
                             "\r\ndstdeviceid=t\r\nstreamname=s\r\nservername=h\r\ncloudtoken=c\r\n";
    std::optional<OlderLiveViewUrl> record;
    ASSERT_EQ(parseOlderLiveViewUrl(keys + "PORT=8000", record), QM2_OK);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->deviceid, std::string(29, 'i')) << "cut to its field";
    EXPECT_EQ(record->port, 8000);
    // The same keys without the port line, so the missing port alone makes the difference.
    EXPECT_EQ(parseOlderLiveViewUrl(keys, record), 1) << "no port";
    EXPECT_EQ(parseOlderLiveViewUrl("username=u\r\ndevicename=d\r\n", record), 6);
    // QM2_OK does not promise a record here; a caller has to look at the optional too.
    EXPECT_EQ(parseOlderLiveViewUrl("size=12,param=0x1234", record), QM2_OK);
    EXPECT_FALSE(record) << "no address is read from a URL";
}

} // namespace
} // namespace intake::testing
