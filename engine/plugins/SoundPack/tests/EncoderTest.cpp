/*
 * Checks the encoder components by making them through the plugin hub and judging their streams
 * with ffmpeg, ffprobe and libopus. The fixture holds the hub and one encoder at a time: `open`
 * replaces that encoder, `encodeTone` feeds it a second of sound, and `expectTheTone` measures
 * what a decoder makes of the result. The remaining tests look at byte counts, buffer sizes and
 * time stamps directly. ffmpeg and ffprobe have to be installed for the tests that run them.
 */
#include "adapters/modulehub/Component.h"
#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "engine/include/QM2Codec.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <opus.h>

namespace {

using namespace std::chrono_literals;
constexpr double kHertz = 620;

QM2AudioInfo format(QM2FourCC codec, uint32_t rate, uint32_t channels = 1, uint32_t bits = 16, uint32_t bitRate = 0) {
    return {.dwAudioType = codec,
            .dwChannel = channels,
            .dwBitsPerSample = bits,
            .dwSamplingRate = rate,
            .dwBitrate = bitRate};
}

/// A second of the same tone on every channel.
zr::Bytes tone(const QM2AudioInfo& info) {
    zr::Bytes pcm;
    for (const int64_t sample : test::makeTone(kHertz, info.dwSamplingRate, 1s)) {
        // Channels are interleaved. Samples wider than 16 bits are shifted up to keep the
        // loudness: at 24 bits each moves up by 8 and is written as 3 bytes.
        for (uint32_t channel = 0; channel < info.dwChannel; ++channel)
            zr::ByteWriter(pcm).littleEndian(sample << (info.dwBitsPerSample - 16), info.dwBitsPerSample / 8);
    }
    return pcm;
}

// The length may be off by up to 2048 samples, since `encodeTone` drops an incomplete last frame
// and codecs delay or pad the sound. Loudness is taken from the last half second, clear of the
// codec's start; a sine with a peak of 8000 has a root mean square of about 5657.
void expectTheTone(const test::Samples& mono, uint32_t rate) {
    ASSERT_NEAR(mono.size(), rate, 2048);
    EXPECT_NEAR(test::pitchOf(mono, rate), kHertz, 2);
    EXPECT_NEAR(test::rootMeanSquare(std::span(mono).last(rate / 2)), 8000 / std::sqrt(2), 250);
}

class Encoder : public testing::Test {
protected:
    void open(const QM2AudioInfo& info) {
        // A new encoder for each call, so that no state of an earlier case is carried over. A
        // failed assertion below leaves only this function, not the test that called it.
        m_encoder = modulehub::create<IQM2Encoder>(m_hub.get(), fourcc::kEncoder, info.dwAudioType);
        ASSERT_EQ(m_encoder->SetParam({QM2_CFG_CODEC_AUDIOINFO, info}), QM2_OK);
    }

    /// The input and output sizes that the encoder asks for.
    std::pair<int32_t, int32_t> sizes() {
        std::pair<int32_t, int32_t> sizes;
        m_encoder->GetParam({QM2_CFG_CODEC_ENCODE_INPUT_SIZE, sizes.first});
        m_encoder->GetParam({QM2_CFG_CODEC_ENCODE_OUTPUT_SIZE, sizes.second});
        return sizes;
    }

    /// As the recorder does it.
    std::string encodeTone(const QM2AudioInfo& info) {
        open(info);
        const zr::Bytes pcm = tone(info);
        const auto [frameBytes, capacity] = sizes();
        zr::Bytes output(capacity);
        std::string stream;
        // Only whole frames go in; a shorter remainder of the tone is dropped. Each call must take
        // its frame completely but may produce nothing, and only the first `m_produced` bytes of
        // the reused `output` belong to it.
        for (size_t start = 0; start + frameBytes <= pcm.size(); start += frameBytes) {
            EXPECT_EQ(m_encoder->EncodeFrame(std::span(pcm).subspan(start, frameBytes), m_consumed, output, m_produced),
                      QM2_OK);
            EXPECT_EQ(m_consumed, size_t(frameBytes));
            stream += zr::asText(output).substr(0, m_produced);
        }
        return stream;
    }

    // Declared before `m_encoder` and so destroyed after it: the component is given up while its
    // hub still exists.
    modulehub::Hub m_hub = modulehub::open(test::builtFile("QM3Plugin.ini").c_str());
    modulehub::Component<IQM2Encoder> m_encoder;
    // Starts at a value that no test expects, so that a call which leaves it unset is noticed.
    size_t m_consumed = 999;
    size_t m_produced = 999;
};

TEST_F(Encoder, FfmpegDecodesTheSameTone) {
    const std::pair<QM2AudioInfo, test::Command> cases[] = {
        {format(fourcc::kG711A, 8000), {"alaw", "-ar", "8000"}},
        {format(fourcc::kG711U, 16000), {"mulaw", "-ar", "16000"}},
        {format(fourcc::kAac, 8000, 1, 16, 32000), {"aac"}},
        {format(fourcc::kAac, 16000, 2, 24, 128000), {"aac"}},
        {format(fourcc::kAac, 48000, 1, 32), {"aac"}},
    };
    for (const auto& [info, inputFormat] : cases) {
        SCOPED_TRACE(inputFormat[0] + std::to_string(info.dwSamplingRate));
        test::Command command{"ffmpeg", "-v", "error", "-xerror", "-f", "-i", "-", "-ac", "1", "-f", "s16le", "-"};
        // Position 5 is just after the first "-f", so the format and its options come before "-i"
        // and apply to the input: "-f alaw -ar 8000 -i -". G.711 carries no rate of its own and
        // needs it stated; the AAC stream has to describe itself.
        command.insert(command.begin() + 5, inputFormat.begin(), inputFormat.end());
        expectTheTone(test::toSamples(test::outputOf(command, encodeTone(info))), info.dwSamplingRate);
    }
}

TEST_F(Encoder, AacIsMarkedMainProfile) {
    const std::filesystem::path file = test::scratchFile(".aac");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // ffprobe reads it.
    std::ofstream(file, std::ios::binary) << encodeTone(format(fourcc::kAac, 16000, 2, 16, 128000));
    EXPECT_EQ(test::ffprobe(file, "stream=profile"), std::vector<std::string>{"Main"});
}

// Where a bit rate begins a band, the quality steps up with it; at 16000 Hz either band's bandwidth is all there is.
TEST_F(Encoder, AacTakesTheQualityOfItsBitRatesBand) {
    std::vector<size_t> sizes;
    for (const uint32_t bitRate : {95999, 96000}) {
        const auto info = format(fourcc::kAac, 16000, 2, 16, bitRate);
        const std::string stream = encodeTone(info);
        sizes.push_back(stream.size());
        const test::Command command{"ffmpeg", "-v",  "error", "-xerror", "-f",    "aac", "-i",
                                    "-",      "-ac", "1",     "-f",      "s16le", "-"};
        expectTheTone(test::toSamples(test::outputOf(command, stream)), info.dwSamplingRate);
    }
    // Integer arithmetic for "more than a tenth larger", a step far beyond what one more bit per
    // second could explain.
    EXPECT_GT(sizes[1], sizes[0] * 11 / 10) << "a finer quantiser takes more of the bits that the rate allows";
}

/// Opus packets of 20 ms in an Ogg stream (RFC 7845), a page for each.
std::string inOgg(const std::vector<zr::ByteView>& packets, uint32_t channels) {
    zr::Bytes head, tags, file;
    // The 9 zeros fill the header up to 19 bytes: pre-skip (2), input rate (4), gain (2) and
    // mapping family (1). With a pre-skip of 0 the decoder trims nothing from the start.
    zr::ByteWriter(head).text("OpusHead").u8(1).u8(channels).zeros(9);
    // Two 32-bit zeros: an empty vendor name and no comments.
    zr::ByteWriter(tags).text("OpusTags").zeros(8);
    std::vector<zr::ByteView> all{head, tags};
    all.insert(all.end(), packets.begin(), packets.end());
    for (size_t index = 0; index < all.size(); ++index) {
        const size_t size = all[index].size();
        zr::Bytes page;
        // The granule position counts samples at 48 kHz up to the end of the page, whatever rate
        // was encoded: 0 for both header pages, then 960, 1920 and so on. The segment table cuts
        // the packet into 255s and a last value below 255, which marks its end: 600 bytes give
        // 255, 255, 90, and 255 bytes give 255, 0.
        zr::ByteWriter(page)
            .text("OggS")
            .u8(0)
            .u8(index == 0 ? 2 : 0)
            .u64le(index < 2 ? 0 : (index - 1) * 960)
            .u32le(1)
            .u32le(index)
            .u32le(0)
            .u8(size / 255 + 1)
            .bytes(zr::Bytes(size / 255, 255))
            .u8(size % 255)
            .bytes(all[index]);
        // Ogg's checksum starts at 0, takes the highest bit of each byte first, and covers the
        // whole page with the checksum field itself still zero.
        uint32_t crc = 0;
        for (size_t bit = 0; bit < page.size() * 8; ++bit)
            crc = crc << 1 ^ ((crc >> 31 ^ page[bit / 8] >> (7 - bit % 8)) & 1 ? 0x04C11DB7 : 0);
        // The checksum replaces bytes 22 to 25, after the tag (4), version (1), flags (1), granule
        // position (8), serial number (4) and page number (4).
        zr::ByteWriter(file).bytes(std::span(page).first(22)).u32le(crc).bytes(std::span(page).subspan(26));
    }
    return std::string(zr::asText(file));
}

TEST_F(Encoder, OpusRecordsCarryTheToneAndEachPacketsFinalRange) {
    for (const QM2AudioInfo& info : {format(fourcc::kOpus, 8000), format(fourcc::kOpus, 48000, 2)}) {
        const std::string stream = encodeTone(info);
        // The judge can run at 48000 Hz in mono for both formats, because the final range comes
        // from the entropy coder and not from the output format. It keeps state, so the packets
        // must reach it in order.
        const std::shared_ptr<OpusDecoder> judge(opus_decoder_create(48000, 1, nullptr), opus_decoder_destroy);
        std::vector<zr::ByteView> packets;
        for (zr::ByteReader records(zr::asBytes(stream)); !records.atEnd();) {
            // The two reads happen from left to right, as the record is laid out. The packets are
            // views into `stream`, which must stay alive until `inOgg` has copied them.
            const uint32_t length = records.u32be(), finalRange = records.u32be();
            packets.push_back(records.bytes(length));
            int16_t pcm[960];
            // 20 ms at 48000 Hz are 960 samples, so any other packet duration fails here.
            ASSERT_EQ(opus_decode(judge.get(), packets.back().data(), packets.back().size(), pcm, 960, 0), 960);
            uint32_t decodersRange = 0;
            // Holds for the packet decoded last, hence the query straight after each decode.
            opus_decoder_ctl(judge.get(), OPUS_GET_FINAL_RANGE(&decodersRange));
            ASSERT_EQ(finalRange, decodersRange);
        }
        expectTheTone(test::toSamples(test::outputOf(
                          {"ffmpeg", "-v", "error", "-f", "ogg", "-i", "-", "-ac", "1", "-f", "s16le", "-"},
                          inOgg(packets, info.dwChannel))),
                      48000);
    }
}

TEST_F(Encoder, TakesOnlyWhatItCanAndNeverWritesBeyondTheOutput) {
    // A G.711 byte stands for one 16-bit sample, so 320 bytes need 160 of output and 159 are
    // refused. An AAC frame is 1024 samples, here 2048 bytes, so 5000 bytes yield one frame per
    // call. Opus at 16000 Hz takes 20 ms, 640 bytes: 300 are too few, 1500 hold two frames (1280),
    // and with a capacity of 1510 only one is taken, as the rest no longer has room for the
    // largest record.
    const std::tuple<QM2AudioInfo, size_t, size_t, QM2Result, size_t> cases[] = {
        // format, input, capacity, result, consumed
        {format(fourcc::kG711A, 8000), 320, 159, QM2_ERR_INVALID_PARAM, 0},
        {format(fourcc::kG711A, 8000), 321, 160, QM2_OK, 321},
        {format(fourcc::kAac, 8000), 5000, 2048, QM2_OK, 2048},
        {format(fourcc::kAac, 8000), 1001, 2048, QM2_OK, 1000}, // half a sample stays for the next call
        {format(fourcc::kAac, 8000), 2048, 100, QM2_ERR_OUTPUT_TOO_SMALL, 0},
        {format(fourcc::kAac, 12345), 2048, 2048, QM2_ERR_INVALID_PARAM, 0},
        {format(fourcc::kAac, 8000, 1, 8), 2048, 2048, QM2_ERR_INVALID_PARAM, 0},
        {format(fourcc::kOpus, 16000), 300, 5120, QM2_OK, 0},
        {format(fourcc::kOpus, 16000), 1500, 5120, QM2_OK, 1280},
        {format(fourcc::kOpus, 16000), 1500, 1510, QM2_OK, 640},
        {format(fourcc::kOpus, 16000), 640, 20, QM2_ERR_OUTPUT_TOO_SMALL, 0},
        {format(fourcc::kOpus, 44100), 5000, 5120, QM2_ERR_INVALID_PARAM, 0},
    };
    // One 16000-byte buffer serves the whole table, since only the sizes matter here and not the
    // sound.
    const zr::Bytes pcm = tone(format(0, 8000));
    for (const auto& [info, size, capacity, result, consumed] : cases) {
        SCOPED_TRACE(std::to_string(size) + " into " + std::to_string(capacity));
        open(info);
        zr::Bytes output(capacity);
        m_produced = 999999;
        EXPECT_EQ(m_encoder->EncodeFrame(std::span(pcm).first(size), m_consumed, output, m_produced), result);
        EXPECT_EQ(m_consumed, consumed);
        // A call that takes nothing must also report nothing produced, which the 999999 set above
        // would reveal.
        EXPECT_LE(m_produced, consumed == 0 ? 0 : capacity);
    }
}

TEST_F(Encoder, AsksForBuffersThatSuitItsFrames) {
    open(format(fourcc::kOpus, 16000));
    // 320 samples of 2 bytes make 640, and the output is asked for at eight times that.
    EXPECT_EQ(sizes(), std::pair(640, 5120));
    open(format(fourcc::kG711U, 16000));
    EXPECT_EQ(m_encoder->SetParam({QM2_CFG_RECORDER_AUDIO_FRAME_TIMESPAN, 40}), QM2_OK);
    // 40 ms at 16000 Hz are 640 samples: 1280 bytes in, and one byte for each sample out.
    EXPECT_EQ(sizes(), std::pair(1280, 640));
    EXPECT_EQ(modulehub::create<IQM2Encoder>(m_hub.get(), fourcc::kEncoder, fourcc::kG726), nullptr);
}

TEST_F(Encoder, AacStampsOnlyTheFramesThatItProduces) {
    open(format(fourcc::kAac, 48000));
    m_encoder->SetStartTime(-5);
    zr::Bytes pcm(2048), output(2048);
    std::vector<uint32_t> times;
    for (int call = 0; call < 5; ++call) {
        QM2FrameInfo frame;
        ASSERT_EQ(m_encoder->EncodeFrameEx(pcm, m_consumed, output, frame), QM2_OK);
        if (frame.dwFrameSize > 0)
            times.push_back(frame.dwTimeStart);
    }
    // Five calls give four stamps, so one call yields no frame and must not advance the time.
    // Frames last 1024 / 48000 s, about 21.33 ms; the stamps are cut from the exact sum, as adding
    // up 21 would end at 63 instead of 64. The start time of -5 is expected to leave the first
    // stamp at 0.
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 21, 42, 64}));
}

} // namespace
