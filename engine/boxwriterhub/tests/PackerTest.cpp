// The file variants that the packer can write, judged by ffmpeg.
#include "Judge.h"
#include "base/ByteReader.h"
#include "base/Files.h"
#include "engine/boxwriterhub/mp4/CH265.h"
#include "engine/boxwriterhub/mp4/CMP4MFPacker.h"

#include <map>

namespace mp4 {
namespace {

using namespace ::testing;
using namespace test;
namespace fs = std::filesystem;

// The packer's times count 100 ns units, so this is 40 ms: 50 pictures of it make the 2 s that the
// variants are checked for.
constexpr double kPicture = 400'000;
const AudioParams kAac{AudioCodec::Aac, 1, 16000};

fs::path makeTone(const Command& encoding, const std::string& extension) {
    return ffmpegMake(Command{"-f", "lavfi", "-i", "sine=440", "-t", "2", "-ar", "16000", "-fflags", "+bitexact"} +
                          encoding,
                      extension);
}

/// The boxes of a file by their paths, in order. Fails the test where the sizes do not add up.
class Boxes {
public:
    // The file's content is a temporary that lives until `read` returns. The views into it end
    // there too, which is why `m_bodies` holds copies.
    explicit Boxes(const fs::path& file) { read(zr::ByteReader(zr::asBytes(zr::readFile(file).value())), ""); }

    // Not const, because looking up a path without children inserts an empty list. A missing path
    // is thus no error here, while `operator[]` throws for it.
    std::vector<std::string> childrenOf(const std::string& path) { return m_children[path]; }
    /// The first of that path, without its header.
    zr::Bytes operator[](const std::string& path) const { return m_bodies.at(path); }

private:
    void read(zr::ByteReader in, const std::string& parent) {
        while (!in.atEnd()) {
            const std::uint32_t size = in.u32be();
            const std::string type(in.text(4));
            // The size counts the box's own 8 bytes of size and type. A size below 8 would wrap
            // around to nearly 4 GiB, more than is left to read.
            const zr::ByteView body = in.bytes(size - 8);
            ASSERT_TRUE(in.ok()) << parent << type;
            m_children[parent].push_back(type);
            // `try_emplace` keeps the first box of a path, so with two tracks "moov/trak/tkhd" is
            // the first track's. The list of children names both.
            m_bodies.try_emplace(parent + type, body.begin(), body.end());
            // Descends just into boxes that hold nothing but boxes. "stsd" has fields in front of
            // its entries, and "udta" is compared by its size as a whole, so both stay bodies.
            if (std::string_view("moov trak edts mdia minf dinf stbl").find(type) != std::string_view::npos)
                read(zr::ByteReader(body), parent + type + "/");
        }
    }

    std::map<std::string, std::vector<std::string>> m_children;
    std::map<std::string, zr::Bytes> m_bodies;
};

// The slash at the end makes this the key of the table's children, and a prefix for the path of
// any one of them.
const std::string kTables = "moov/trak/mdia/minf/stbl/";

// One run of the packer on a scratch file: `open`, then the tracks with their samples, then
// `close`. Opening is a step of its own so that a test can call `PlanReserve` on the packer before
// it.
struct Movie {
    explicit Movie(const FileVariant& variant = {}) : packer(variant, u"Title") {}

    void open() { ASSERT_EQ(packer.Open(file), Result::Ok); }

    void addVideo(const fs::path& clip, const VideoParams& params, double interval = kPicture) {
        ASSERT_EQ(packer.AddVideoTrack(params), Result::Ok);
        double time = 0;
        for (const zr::Bytes& frame : framesOf(clip)) {
            // The flag is false for the first picture alone. Presentation and decode time are the
            // same here, so these tracks need no composition offsets.
            ASSERT_EQ(packer.WriteVideoSample(frame, time > 0, time, time), Result::Ok);
            time += interval;
        }
    }

    void addAudio(const std::vector<zr::Bytes>& frames, const AudioParams& params, double interval) {
        ASSERT_EQ(packer.AddAudioTrack(params), Result::Ok);
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(packer.WriteAudioSample(frames[i], i * interval), Result::Ok);
    }

    // Tests that end here also check that ffmpeg reads the whole file without complaint. Those
    // that expect the closing to fail call the packer's `Close` themselves.
    Boxes close() {
        EXPECT_EQ(packer.Close(), Result::Ok);
        EXPECT_EQ(ffmpegComplaints(file), "");
        return Boxes(file);
    }

    const fs::path file = scratchFile(".mp4");
    CMP4MFPacker packer;
};

TEST(Packer, WritesEveryFileVariant) {
    const struct {
        FileVariant variant;
        const char* brand;
        const char* timeBase;
        std::vector<std::string> boxes;
    } cases[] = {
        {{}, "isom", "1/25000", {"ftyp", "mdat", "moov", "udta"}},
        {{.flags = FileVariant::kMovieInFront}, "3gr6", "1/25000", {"ftyp", "moov", "free", "mdat", "udta"}},
        {{.flags = FileVariant::kExplicitNoSbr}, "isom", "1/25000", {"ftyp", "mdat", "moov", "udta"}},
        {{.flags = FileVariant::kCamcorder}, "mp42", "1/30000", {"ftyp", "mdat", "moov", "udta"}},
        {{.flags = FileVariant::kQuickTime}, "qt  ", "1/90000", {"ftyp", "mdat", "moov", "udta"}},
        {{.flags = FileVariant::kSlicesOnly}, "isom", "1/30000", {"ftyp", "mdat", "moov", "udta"}},
        {{.trackVariant = 1}, "isom", "1/90000", {"ftyp", "mdat", "moov", "udta"}},
        {{.pspMode = true}, "MSNV", "1/25000", {"ftyp", "uuid", "mdat", "moov", "udta"}},
    };
    const fs::path clip = makeVideoClip();
    const auto hashes = ffmpegFrameHashes(clip);
    const auto sound = framesOf(makeTone({}, ".aac"));
    const VideoParams video{.frameIntervalMs = 40};
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        Movie movie(test.variant);
        movie.packer.SetCopyright(zr::asBytes("Ours"));
        // With the movie in front, room for its tables must be set aside before the samples come.
        // A plan that is too small makes `Close` fail, as the test of what the packer cannot do
        // shows.
        movie.packer.PlanReserve(10000, &video, &kAac);
        movie.open();
        movie.addVideo(clip, video);
        // An AAC frame holds 1024 samples, which at 16000 Hz last 64 ms, or 640'000 units.
        movie.addAudio(sound, kAac, 640'000);
        EXPECT_EQ(movie.close().childrenOf(""), test.boxes);
        EXPECT_EQ(ffmpegFrameHashes(movie.file), hashes);
        // The values come in ffprobe's own order, the stream's before the file's tag, and not in
        // the order in which they are asked for.
        EXPECT_THAT(ffprobe(movie.file, "stream=width,time_base,duration:format_tags=major_brand", "v"),
                    ElementsAre("320", test.timeBase, "2.000000", test.brand));
    }
}

TEST(Packer, LaysOutItsBoxesAndDescribesH265Truly) {
    Movie movie;
    movie.open();
    movie.addVideo(makeVideoClip({.codec = test::VideoCodec::H265, .frames = 1}), {VideoCodec::H265});
    Boxes boxes = movie.close();
    EXPECT_THAT(boxes.childrenOf("moov/trak/"), ElementsAre("tkhd", "edts", "mdia"));
    EXPECT_THAT(boxes.childrenOf(kTables), ElementsAre("stsd", "stts", "stss", "stsz", "stsc", "stco"));
    EXPECT_THAT(ffprobe(movie.file, "stream=duration"), ElementsAre("0.040000"));

    const zr::Bytes header = boxes["moov/trak/tkhd"];
    // The track header ends with the height as a 16.16 fixed-point number, so the first two of its
    // last four bytes are the whole pixels. H.265 codes sizes in steps of at least 8, and 180 is
    // no multiple of that: the cropping has to be applied.
    EXPECT_EQ(zr::ByteReader(zr::ByteView(header).last(4)).u16be(), 180) << "coded as 184 or more";

    // ffmpeg's own MP4 of the same clip is the measure for the decoder configuration.
    const fs::path reference = scratchFile(".mp4");
    outputOf({"ffmpeg", "-i", makeVideoClip({.codec = test::VideoCodec::H265, .frames = 1}), "-c", "copy", reference});
    // The record's first 13 bytes run from its version over profile and constraints to the level;
    // bytes 16 to 18 hold the chroma format and both bit depths. Bytes 13 to 15, the segmentation
    // and parallelism hints in between, are left out of the comparison.
    const auto profileToBitDepth = [](const Boxes& of) {
        const std::string entry(zr::asText(of[kTables + "stsd"]));
        const std::string record = entry.substr(entry.find("hvcC") + 4);
        return record.substr(0, 13) + record.substr(16, 3);
    };
    EXPECT_EQ(profileToBitDepth(boxes), profileToBitDepth(Boxes(reference)));
}

TEST(Packer, StoresTheOtherVideoCodecs) {
    // H.263 knows a few fixed picture sizes, and 176x144 is one of them.
    const Command picture{"-f", "lavfi", "-i", "testsrc2=size=176x144", "-frames", "10"};
    const std::pair<VideoCodec, fs::path> cases[] = {
        {VideoCodec::Mpeg4, ffmpegMake(picture + Command{"-c", "mpeg4", "-f", "m4v"}, ".m4v")},
        {VideoCodec::H263, ffmpegMake(picture, ".h263")},
        {VideoCodec::MotionJpeg, ffmpegMake(picture, ".mjpeg")},
        {VideoCodec::H264Mvc, makeVideoClip()},
    };
    for (const auto& [codec, clip] : cases) {
        SCOPED_TRACE(clip);
        Movie movie;
        movie.open();
        movie.addVideo(clip, {codec, 176, 144});
        movie.close();
        EXPECT_EQ(ffmpegFrameHashes(movie.file), ffmpegFrameHashes(clip));
    }
}

TEST(Packer, StoresTheOtherAudioCodecs) {
    const std::vector<std::uint16_t> microsoft{2036, 7,  256, 0, 512, 0xFF00, 0,   0,
                                               192,  64, 240, 0, 460, 0xFF30, 392, 0xFF18};
    const struct {
        AudioParams params;
        Command encoding;
        const char* name;
    } cases[] = {
        {{AudioCodec::Mp3, 1, 16000}, {"-write_xing", "0", "-f", "mp3"}, "mp3"},
        {{AudioCodec::RawPcm, 1, 16000, 8}, {"-c", "pcm_u8", "-f", "wav"}, "pcm_u8"},
        {{AudioCodec::ALaw, 1, 16000}, {"-c", "pcm_alaw", "-f", "wav"}, "pcm_alaw"},
        {{AudioCodec::MuLaw, 1, 16000}, {"-c", "pcm_mulaw", "-f", "wav"}, "pcm_mulaw"},
        {{AudioCodec::BigEndianPcm, 2, 16000, 16, 0, 4}, {"-ac", "2", "-f", "au"}, "pcm_s16be"},
        {{AudioCodec::LittleEndianPcm, 1, 16000, 16, 0, 2}, {"-f", "wav"}, "pcm_s16le"},
        {{AudioCodec::ImaAdpcm, 1, 16000, 4, 64000, 1024, {2041}},
         {"-c", "adpcm_ima_wav", "-f", "wav"},
         "adpcm_ima_wav"},
        {{AudioCodec::MsAdpcm, 1, 16000, 4, 64000, 1024, microsoft}, {"-c", "adpcm_ms", "-f", "wav"}, "adpcm_ms"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Movie movie;
        movie.open();
        // 36 ms is the length of an MP3 frame at this rate, 576 samples of 16000 a second. The
        // other codecs get the same step however much sound their packets hold, and must still
        // come out 2 s long.
        movie.addAudio(framesOf(makeTone(test.encoding, ".sound")), test.params, 360'000);
        movie.close();
        EXPECT_THAT(ffprobe(movie.file, "stream=codec_name"), ElementsAre(test.name));
        EXPECT_NEAR(secondsOf(movie.file), 2, 0.1);
        // A sample rate or width that is described wrongly would move the pitch: read at half the
        // rate, the tone would sound at 220 Hz.
        EXPECT_NEAR(pitchOf(ffmpegSound(movie.file, 16000), 16000), 440, 5);
    }

    zr::Bytes amrFrame(32, 0x55);
    amrFrame.front() = 0x3C; // 12.2 kbit/s
    Movie amr;
    amr.open();
    // An AMR frame lasts 20 ms, so 50 of them make the one second expected below.
    amr.addAudio(std::vector(50, amrFrame), {AudioCodec::AmrNarrowband, 1, 8000}, 200'000);
    amr.close();
    EXPECT_THAT(ffprobe(amr.file, "stream=codec_name,duration"), ElementsAre("amr_nb", "1.000000"));
}

TEST(Packer, ShowsReorderedPicturesAtTheirTimes) {
    const fs::path timed = ffmpegMake(
        {"-f", "lavfi", "-i", "testsrc2=size=320x180", "-frames", "25", "-bf", "2", "-c", "libx264"}, ".mp4");
    // The byte stream holds no times, so the frames are taken from here and their times from the
    // MP4 file.
    const fs::path stream = scratchFile(".h264");
    outputOf({"ffmpeg", "-i", timed, "-c", "copy", stream});
    const std::vector<double> times = packetTimes(timed, "v");
    std::vector<double> decodeTimes = times;
    // Sorted presentation times serve as decode times. Pictures shown at 0, 120, 40 and 80 ms are
    // decoded at 0, 40, 80 and 120 ms, so their offsets are 0, 80, -40 and -40 ms.
    std::ranges::sort(decodeTimes);
    const auto frames = framesOf(stream);

    // With durations, or with decode times that make the offsets of the B-frames negative.
    for (const bool withDurations : {true, false}) {
        SCOPED_TRACE(withDurations);
        Movie movie;
        movie.open();
        movie.packer.AddVideoTrack({});
        for (size_t i = 0; i < frames.size(); ++i) {
            // The last argument below is the offset from the decode time `i * kPicture`, raised by
            // two pictures to keep it from going negative: the third picture, shown at 40 ms, gets
            // 400'000 instead of -400'000. `2.0` makes this a floating-point sum, as an unsigned
            // one would wrap. The delay must not show in the file's times.
            const double shown = times[i] * kUnitsPerSecond;
            if (withDurations)
                movie.packer.WriteVideoSampleTimed(frames[i], true, kPicture, shown + (2.0 - i) * kPicture);
            else
                movie.packer.WriteVideoSample(frames[i], i > 0, shown, decodeTimes[i] * kUnitsPerSecond);
        }
        // The first byte of the box is its version. Version 0 has unsigned offsets, so the
        // negative ones of the second round must have been shifted before they were written.
        EXPECT_EQ(movie.close()[kTables + "ctts"].at(0), 0) << "version 0, which every reader takes";
        EXPECT_THAT(packetTimes(movie.file, "v"), Pointwise(DoubleNear(1e-6), times));
        EXPECT_EQ(ffmpegFrameHashes(movie.file), ffmpegFrameHashes(timed));
    }
}

TEST(Packer, CarriesTheCamerasUserData) {
    using Kind = CameraInfo::Kind;
    const std::pair<CMP4MFPacker::UserData, size_t> cases[] = {
        {{.torsa = true}, 64},
        {{.camera = CameraInfo{Kind::Generic}}, 116},
        {{.camera = CameraInfo{Kind::Compact}}, 29 + 48},
        {{.camera = CameraInfo{Kind::Extended}}, 29 + 140},
        {{.camera = CameraInfo{Kind::Named, 0, {'a', 'b', 'c'}}}, 4 + 46},
    };
    // Taken by copy, since the picture's format is filled in for each case.
    for (auto [userData, size] : cases) {
        Movie movie;
        movie.open();
        movie.packer.SetCopyright(zr::Bytes(29, 'c'));
        userData.picture = {320, 180, 25};
        ASSERT_EQ(movie.packer.BuildMovieHeader(userData), Result::Ok);
        movie.addVideo(makeVideoClip(), {});
        // `operator[]` gives the body without its header, hence the 8 bytes more.
        EXPECT_EQ(movie.close()["moov/udta"].size() + 8, size);
    }
}

TEST(Packer, OutlastsDurationsOf32Bits) {
    Movie movie;
    movie.open();
    // 50 pictures of 1000 s are 50'000 s, or 5 * 10^11 units, where 32 bits end at about 4.3 *
    // 10^9. The last picture has no successor to measure by and must still last its 1000 s.
    movie.addVideo(makeVideoClip(), {}, 1000 * kUnitsPerSecond);
    ASSERT_EQ(movie.packer.Close(), Result::Ok);
    EXPECT_THAT(ffprobe(movie.file, "stream=duration,nb_frames:format=duration"),
                ElementsAre("50000.000000", "50", "50000.000000"));
}

TEST(Packer, ReachesSamplesBeyond4GiB) {
    zr::Bytes table;
    zr::ByteWriter out(table);
    const Sample samples[] = {{.position = 0x1'0000'0020}};
    writeChunkOffsets(out, samples, true);
    // The table is 24 bytes: size, type, version with flags, and count of 4 bytes each, then one
    // offset of 8. The length is given because the text holds zeros, and the literal is split
    // because "c" would be read as another digit of `\x18`.
    EXPECT_EQ(zr::asText(table), std::string_view("\0\0\0\x18"
                                                  "co64\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0\x20",
                                                  24));
}

TEST(Packer, ReportsWhatItCannotDo) {
    const auto frames = framesOf(makeVideoClip());
    // One packer goes through all these steps: a call that is refused must leave it fit for the
    // next one.
    CMP4MFPacker packer;
    EXPECT_EQ(packer.Close(), Result::WriteFailed);
    EXPECT_EQ(packer.Open(scratchFolder()), Result::CannotCreate);
    ASSERT_EQ(packer.Open(scratchFile(".mp4")), Result::Ok);
    EXPECT_EQ(packer.WriteVideoSample(frames[0], false, 0, 0), Result::NoTrack);
    EXPECT_EQ(packer.AddVideoTrack({VideoCodec{99}}), Result::InvalidArgument);
    packer.AddVideoTrack({});
    EXPECT_EQ(packer.WriteVideoSample(zr::Bytes{7, 0, 0, 1, 0x65}, false, 0, 0), Result::BadAccessUnit);
    // The second picture is no key frame and brings no parameter sets. It can be stored, but
    // `Close` then has nothing to describe the track with.
    EXPECT_EQ(packer.WriteVideoSample(frames[1], true, 0, 0), Result::Ok);
    EXPECT_EQ(packer.Close(), Result::MovieFailed) << "no parameter sets";

    Movie cramped({.flags = FileVariant::kMovieInFront});
    const VideoParams video;
    // Room is planned for 1 instead of the 10000 used elsewhere. The samples themselves are still
    // taken; the shortage shows when the tables are written at the end.
    cramped.packer.PlanReserve(1, &video, nullptr);
    cramped.open();
    cramped.addVideo(makeVideoClip(), video);
    EXPECT_EQ(cramped.packer.Close(), Result::MovieFailed);
}

TEST(CH265, TellsPicturesApartAsFfmpegDoes) {
    const fs::path clip = makeVideoClip({.codec = test::VideoCodec::H265, .bFrames = 2});
    const auto frames = framesOf(clip);
    const auto types = ffprobe(clip, "frame=pict_type");
    CH265 parser;
    std::map<CBaseES::Picture, std::ptrdiff_t> counts;
    // Just the numbers of each kind are compared: the parser sees the pictures in decoding order,
    // while ffprobe lists frames in the order of showing.
    for (const zr::Bytes& frame : frames)
        ++counts[parser.ParseHeader(frame).picture];
    EXPECT_EQ(counts[CBaseES::Picture::Key], std::ranges::count(types, "I"));
    EXPECT_EQ(counts[CBaseES::Picture::Predicted], std::ranges::count(types, "P"));
    EXPECT_EQ(counts[CBaseES::Picture::Bidirectional], std::ranges::count(types, "B"));
    // 33 is the sequence parameter set. H.265 keeps the type one bit up in the first header byte,
    // and 33 * 2 is 0x42.
    EXPECT_EQ(frames[0].at(parser.FindNal(frames[0], 33).value()), 0x42);
    EXPECT_FALSE(parser.FindNal(frames[1], 33));
}

} // namespace
} // namespace mp4
