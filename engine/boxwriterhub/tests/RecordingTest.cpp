// The muxer as its producers use it, judged by ffmpeg.
#include "Feed.h"
#include "base/CHandle.h"
#include "base/Files.h"

#include <bitset>
#include <csignal>
#include <random>
#include <regex>
#include <sys/wait.h>

namespace test {
namespace {

using namespace ::testing;
using namespace trb;
namespace fs = std::filesystem;

// Drives the muxer as a producer does: target, callbacks and types first, then the stream's
// configuration, then the start. Afterwards a test sends frames and calls `stop`, while the
// callbacks collect what the muxer reports.
class Recorder {
public:
    explicit Recorder(const Feed& feed, const fs::path& target = scratchFile(".mp4")) {
        KX_mp4mux_proxy_setlibrary(handle(), target);
        // The callbacks hold `this`, so a recorder must stay where it was built. It is also why
        // `send` can be const and still see the lists grow.
        KX_mp4mux_proxy_set_callback(handle(), [this](int lengthMs) { lengths.push_back(lengthMs); });
        KX_mp4mux_proxy_set_file_callback(handle(), [this](const std::string& path) { earlierFiles.push_back(path); });
        KX_mp4mux_proxy_set_notice_callback(handle(), [this](const std::string& line) { notices.push_back(line); });
        // `Other` is set for H.264 and H.265 alike, so the muxer has to tell them apart by the
        // bytes.
        KX_mp4mux_proxy_set_av_type(handle(), feed.audioType, MuxVideoType::Other);
        // Configuration goes through the same entry as the frames, marked as no key frame and sent
        // before the recording starts.
        send({true, false, 0, feed.videoConfig});
        if (!feed.audioConfig.empty())
            send({false, false, 0, feed.audioConfig});
        KX_mp4mux_proxy_startrecord(handle());
    }

    Mp4MuxManager* handle() const { return m_handle.get(); }

    MuxResult send(const Feed::Frame& frame) const {
        return static_cast<MuxResult>(m_entry({frame.video, frame.data, frame.key, frame.timeMs, kPictureMs}));
    }

    /// The result of the last frame.
    MuxResult send(const Feed& feed) const {
        // Earlier results are overwritten, so a feed without frames gives the zero value.
        MuxResult result{};
        for (const Feed::Frame& frame : feed.frames)
            result = send(frame);
        return result;
    }

    // The path of the file that was open last, empty if there is none to show. Files finished
    // before it are reported to `earlierFiles`, so a test that wants them all adds this one
    // behind.
    fs::path stop() const { return KX_mp4mux_proxy_stoprecord(handle()); }

    // Declared before the handle and therefore destroyed after it: a callback made while the muxer
    // shuts down still finds its list.
    std::vector<int> lengths;
    std::vector<fs::path> earlierFiles;
    std::vector<std::string> notices;

private:
    // Must stand before `m_entry`, which is fetched from the handle while the members are
    // initialised in this order.
    zr::CHandle<Mp4MuxManager, KX_mp4mux_proxy_uninit> m_handle{KX_mp4mux_proxy_init()};
    StreamDataCbEntry m_entry = KX_mp4mux_proxy_getcb(handle());
};

fs::path record(const Feed& feed) {
    const Recorder recorder(feed);
    EXPECT_EQ(recorder.send(feed), MuxResult::Taken);
    return recorder.stop();
}

std::vector<std::string> hashesFrom(const Feed& feed, std::ptrdiff_t first) {
    // The clip's own pictures are the measure, in the order of showing: 25 skips those shown
    // before the key frame at 1000 ms.
    const auto all = ffmpegFrameHashes(feed.clip);
    return {all.begin() + first, all.end()};
}

class RecordingOf : public TestWithParam<std::tuple<VideoCodec, SoundKind>> {};

TEST_P(RecordingOf, KeepsEveryPictureAndTheTone) {
    const auto [codec, sound] = GetParam();
    Feed feed({.codec = codec, .frames = 75}, sound);
    // The stamps are unsigned 32-bit milliseconds, so the first picture is stamped 4'294'966'296
    // and the 26th is stamped 0. The recording must run on across that step as if nothing had
    // happened.
    feed.shift(0, -1000); // The producer's clock wraps meanwhile.
    const fs::path file = record(feed);

    EXPECT_EQ(ffmpegComplaints(file), "");
    // `+=` works on a copy of the path here, so `file` keeps its name for the checks below.
    EXPECT_FALSE(fs::exists(fs::path(file) += ".index")) << "a complete file needs no journal";
    EXPECT_EQ(ffmpegFrameHashes(file), hashesFrom(feed, 0));
    EXPECT_NEAR(secondsOf(file), 3, 0.04);
    EXPECT_THAT(ffprobe(file, "stream=width,height,nb_frames", "v"), ElementsAre("320", "180", "75"));
    // 75 pictures with a key frame at every 25th have three of them: 0, 25 and 50.
    EXPECT_EQ(std::ranges::count(ffprobe(file, "packet=flags", "v"), "K_"), 3);
    EXPECT_EQ(ffprobe(file, "packet=pts", "v"), ffprobe(file, "packet=dts", "v")) << "no composition offsets";
    if (sound == SoundKind::None)
        return;
    const Samples heard = ffmpegSound(file, 16000);
    EXPECT_NEAR(pitchOf(heard, 16000), kToneHz, 5);
    EXPECT_NEAR(heard.size() / 16000.0, 3, 0.3);
    // By the wrong law a tone keeps its pitch, but comes out many times as loud as ffmpeg's 2900.
    EXPECT_LT(rootMeanSquare(heard), 3200);
}

INSTANTIATE_TEST_SUITE_P(Codecs, RecordingOf,
                         Combine(Values(VideoCodec::H264, VideoCodec::H265),
                                 Values(SoundKind::None, SoundKind::ALaw, SoundKind::MuLaw, SoundKind::Adts,
                                        SoundKind::RawAac)));

/// When the feed's pictures are shown, in the order in which they come.
std::vector<double> secondsShown(const Feed& feed) {
    // Sound is left out, and the stamps are not sorted: with B-frames the numbers go up and down,
    // just as the packets of a file list them.
    std::vector<double> seconds;
    for (const Feed::Frame& frame : feed.frames) {
        if (frame.video)
            seconds.push_back(frame.timeMs / 1000.0);
    }
    return seconds;
}

TEST(Recording, ShowsThePicturesOfCamerasWithBFramesInTheirOrder) {
    for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::H265}) {
        SCOPED_TRACE(codec == VideoCodec::H264 ? "H.264" : "H.265");
        const Feed feed({.codec = codec, .frames = 75, .bFrames = 3}, SoundKind::ALaw);
        // Guards the test itself: with rising stamps the checks below would pass without any
        // reordering.
        ASSERT_FALSE(std::ranges::is_sorted(secondsShown(feed))) << "the clip has no B-frames";
        const fs::path file = record(feed);

        EXPECT_EQ(ffmpegComplaints(file), "");
        EXPECT_EQ(ffmpegFrameHashes(file), hashesFrom(feed, 0));
        // Packets come in decoding order, as the feed does, so the two lists can be compared entry
        // by entry.
        EXPECT_THAT(packetTimes(file, "v"), Pointwise(DoubleNear(0.001), secondsShown(feed)));
        EXPECT_NEAR(secondsOf(file, "a"), 3, 0.3) << "the sound stays where it was";
    }
}

TEST(Recording, PutsTranscodedSoundWhereItWasHeardWhateverTheFrameLength) {
    // A-law's code for the smallest amplitude. Everything before 2 s is overwritten with it, which
    // puts the tone's onset at a known time.
    constexpr uint8_t kSilence = 0xD5;
    for (const uint32_t frameMs : {25, 1000}) {
        Feed feed({.frames = 75}, SoundKind::ALaw, frameMs);
        for (Feed::Frame& frame : feed.frames) {
            if (!frame.video && frame.timeMs < 2000)
                std::ranges::fill(frame.data, kSilence);
        }
        const fs::path file = record(feed);
        const Samples heard = ffmpegSound(file, 8000);
        // The tone is far louder than 1000, so its first sample beyond that marks the onset to
        // within a fraction of a wave.
        const auto onset = std::ranges::find_if(heard, [](int16_t sample) { return sample > 1000; }) - heard.begin();
        // Samples are counted from the first packet, whose own time has to be added. An encoder
        // delay of a single AAC frame left uncorrected would be 128 ms, far beyond the 10 ms
        // allowed here.
        EXPECT_NEAR(packetTimes(file, "a").at(0) + onset / 8000.0, 2, 0.01) << frameMs;
        // At 8000 Hz an AAC frame of 1024 samples lasts 128 ms, so 3 s make a little over 23
        // frames, however the A-law was cut into packets.
        EXPECT_THAT(packetTimes(file, "a"), SizeIs(AllOf(Ge(21), Le(24)))) << "one sample for each AAC frame";
    }
}

TEST(Recording, BeginsAtAKeyFrameAndSuppliesItsParameterSets) {
    for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::H265}) {
        Feed feed({.codec = codec}, SoundKind::Adts);
        // What is left in front of each slice is a delimiter, and must not be taken for parameter sets.
        for (Feed::Frame& frame : feed.frames) {
            // The configuration begins with a start code of four bytes. Without its first zero it
            // is found behind a start code of three bytes as well.
            const auto sets = std::ranges::search(frame.data, std::span(feed.videoConfig).subspan(1));
            // Key frames carry the sets and other frames do not. After the erasing, the muxer has
            // just the ones sent as configuration before the start.
            ASSERT_EQ(sets.empty(), !frame.key);
            frame.data.erase(sets.begin(), sets.end());
        }
        // A player reads its sound ahead.
        std::ranges::stable_sort(feed.frames, {}, [](auto& frame) { return frame.timeMs + (frame.video ? 500 : 0); });
        // Takes away the key frame at 0 ms, so the file can begin no earlier than the next one,
        // picture 25 at 1000 ms.
        feed.frames.erase(std::ranges::find_if(feed.frames, &Feed::Frame::video));

        const fs::path file = record(feed);
        EXPECT_EQ(ffmpegFrameHashes(file), hashesFrom(feed, 25));
        // Sound frames of 64 ms start at multiples of it. The first from 1000 ms on is number 16
        // at 1024 ms, 24 ms behind the key frame.
        EXPECT_NEAR(packetTimes(file, "a").at(0), 0.024, 0.001) << "the first sound from 1000 ms on";
    }
}

/// Of x264 and x265 left to themselves: key frames after the first are no IDR pictures, and pictures shown before
/// them are sent behind them.
const ClipSpec kOpenGroups[] = {
    {.codec = VideoCodec::H265, .frames = 100, .keyInterval = 27, .bFrames = 3, .openGop = true},
    {.frames = 100, .keyInterval = 24, .bFrames = 2, .openGop = true},
};

/// Whether a picture sent behind the key frame at `index` of the feed is shown before it.
bool leadsTo(const Feed& feed, std::size_t index) {
    // `index` counts pictures, not frames of the feed, so the sound between them is dropped first.
    std::vector<const Feed::Frame*> pictures;
    for (const Feed::Frame& frame : feed.frames) {
        if (frame.video)
            pictures.push_back(&frame);
    }
    // Leading pictures directly follow their key frame in decoding order, so a look at the next
    // one is enough.
    return index + 1 < pictures.size() && pictures[index + 1]->timeMs < pictures[index]->timeMs;
}

TEST(Recording, BeginsAtAndMarksTheRandomAccessPicturesOfOpenGroupsOfPictures) {
    for (const ClipSpec& clip : kOpenGroups) {
        SCOPED_TRACE(clip.codec == VideoCodec::H264 ? "H.264" : "H.265");
        // Joined in the middle of a group, as a camera is.
        Feed feed(clip, SoundKind::Adts);
        // Starting one frame in skips the key frame at the very beginning. What remains opens with
        // a random access picture whose leading pictures refer to a group that is gone.
        const auto second = std::ranges::find_if(feed.frames.begin() + 1, feed.frames.end(),
                                                 [](const Feed::Frame& frame) { return frame.video && frame.key; });
        feed.frames.erase(feed.frames.begin(), second);
        ASSERT_FALSE(feed.frames.empty());
        ASSERT_TRUE(leadsTo(feed, 0)) << "the clip has no leading pictures";
        const fs::path file = record(feed);

        EXPECT_EQ(ffmpegComplaints(file), "");
        // The clip's pictures are in the order of showing, so the leading ones lie before this key
        // frame and fall out along with the group that was cut away.
        EXPECT_EQ(ffmpegFrameHashes(file), hashesFrom(feed, clip.keyInterval)) << "without the leading pictures";
        const std::vector<std::string> flags = ffprobe(file, "packet=flags", "v");
        ASSERT_THAT(flags, Not(IsEmpty()));
        EXPECT_EQ(flags.front(), "K_");
        // Key frames that are no IDR pictures have to be marked for seeking as well, hence the
        // same number in the file as in the feed.
        EXPECT_EQ(std::ranges::count(flags, "K_"), std::ranges::count_if(feed.frames, [](const Feed::Frame& frame) {
                      return frame.video && frame.key;
                  }));
        // A player that seeks begins at the random access picture before the time, here the first, and shows the
        // picture at the time clean.
        const RunResult seek = run({"ffmpeg", "-v", "error", "-ss", "0.5", "-i", file, "-an", "-frames:v", "1",
                                    "-pix_fmt", "yuv420p", "-f", "md5", "-"});
        // At 40 ms a picture, 0.5 s lies between pictures 12 and 13 of the file. The first one
        // shown is number 13 at 0.52 s, counted from the key frame at which the file begins.
        EXPECT_EQ(seek.errors, "");
        EXPECT_EQ(seek.output, "MD5=" + ffmpegFrameHashes(feed.clip).at(clip.keyInterval + 13) + "\n");
    }
}

TEST(Recording, LeavesOutWhatFollowsAKeyFrameWhoseParameterSetsCannotBeRead) {
    const struct {
        ClipSpec clip;
        std::size_t firstLost; ///< in the order of showing: the first picture sent behind the second key frame
        std::size_t files; ///< A decoder that read on to a random access point that is no IDR picture would misplace
                           ///< what follows it, so a file begins there.
    } cases[] = {
        {{.frames = 75}, 25, 1},
        {{.codec = VideoCodec::H265, .frames = 75}, 25, 1},
        {{.frames = 72, .keyInterval = 24, .bFrames = 2, .openGop = true}, 22, 2},
        {{.codec = VideoCodec::H265, .frames = 81, .keyInterval = 27, .bFrames = 3, .openGop = true}, 25, 2},
    };
    for (const auto& [clip, firstLost, fileCount] : cases) {
        SCOPED_TRACE(std::string(clip.codec == VideoCodec::H264 ? "H.264" : "H.265") + (clip.openGop ? ", open" : ""));
        Feed feed(clip, SoundKind::Adts);
        // The second key frame's sequence set is cut short behind its profile.
        const auto key = std::ranges::find_if(feed.frames, [&](const Feed::Frame& frame) {
            return frame.video && frame.key && frame.timeMs == clip.keyInterval * kPictureMs;
        });
        ASSERT_NE(key, feed.frames.end());
        const zr::Bytes startCode{0, 0, 1};
        zr::Bytes sequenceSet = startCode;
        // The header bytes of a sequence parameter set, 0x67 for H.264 and 0x42 for H.265.
        // `startCode` before them keeps the search from matching in the middle of picture data.
        sequenceSet.push_back(clip.codec == VideoCodec::H264 ? 0x67 : 0x42);
        const auto set = std::ranges::search(key->data, sequenceSet);
        ASSERT_FALSE(set.empty());
        const auto next = std::ranges::search(set.end(), key->data.end(), startCode.begin(), startCode.end());
        // Three bytes behind the matched header byte stay and the rest goes, up to the next start
        // code. The unit is still recognised for what it is, but it can no longer be read to its
        // end.
        key->data.erase(set.end() + 3, next.begin());
        Recorder recorder(feed);
        EXPECT_EQ(recorder.send(feed), MuxResult::Taken);
        // The files finished on the way were reported already, so the list is now complete and in
        // the order of recording.
        recorder.earlierFiles.push_back(recorder.stop());

        const auto all = ffmpegFrameHashes(feed.clip);
        // Kept is what comes before the damage and what is shown from the third key frame on. In
        // the open H.264 clip these are pictures 0 to 21 and 48 to 71: 22 and 23 are sent behind
        // the damaged key frame, and 46 and 47 lead to the next one but need pictures that were
        // left out.
        std::vector<std::string> kept(all.begin(), all.begin() + std::ptrdiff_t(firstLost)), written;
        kept.insert(kept.end(), all.begin() + 2 * clip.keyInterval, all.end());
        ASSERT_THAT(recorder.earlierFiles, SizeIs(fileCount));
        for (const fs::path& file : recorder.earlierFiles) {
            EXPECT_EQ(ffmpegComplaints(file), "");
            // Joined over all files, so that one comparison holds for the cases that split the
            // recording and for those that do not.
            std::ranges::copy(ffmpegFrameHashes(file), std::back_inserter(written));
        }
        EXPECT_EQ(written, kept);
        EXPECT_THAT(recorder.notices,
                    ElementsAre(MatchesRegex("left out [0-9]+ pictures from the key frame at " +
                                             std::to_string(clip.keyInterval * kPictureMs) +
                                             " ms, whose parameter sets cannot be read, until the key frame at " +
                                             std::to_string(2 * clip.keyInterval * kPictureMs) + " ms")));
    }
}

TEST(Recording, GoesOnInASecondFileWhenTheSizeChanges) {
    const Feed small({}, SoundKind::ALaw);
    Feed large({.width = 640, .height = 360}, SoundKind::ALaw);
    // The first feed lasts 2 s, so the second follows without a hole and the size is all that
    // changes.
    large.shift(0, 2000);
    const auto recordBoth = [&](const fs::path& target) {
        Recorder recorder(small, target);
        recorder.send(small);
        // The configuration of `large` is not sent on its own. The muxer has to learn the new size
        // from the parameter sets in the key frame.
        recorder.send(large);
        recorder.earlierFiles.push_back(recorder.stop());
        EXPECT_EQ(ffmpegFrameHashes(recorder.earlierFiles.at(0)), hashesFrom(small, 0));
        EXPECT_EQ(ffmpegFrameHashes(recorder.earlierFiles.at(1)), hashesFrom(large, 0));
        EXPECT_EQ(ffmpegComplaints(recorder.earlierFiles[0]) + ffmpegComplaints(recorder.earlierFiles[1]), "");
        return std::vector<std::string>{recorder.earlierFiles[0].filename(), recorder.earlierFiles[1].filename()};
    };
    // Given a folder, the muxer makes up the names itself, with a running number and the picture's
    // height. Given a file, it keeps that name and numbers the second one.
    EXPECT_THAT(recordBoth(newFolder()),
                ElementsAre(MatchesRegex("[0-9]{13}000_1_180p.mp4"), MatchesRegex("[0-9]{13}000_2_360p.mp4")));
    EXPECT_THAT(recordBoth(newFolder() / "clip.mp4"), ElementsAre("clip.mp4", "clip_2.mp4"));
}

TEST(Recording, ClosesLongHolesAndKeepsTheTracksInStep) {
    const struct {
        const char* name;
        uint32_t atMs;
        int32_t holeMs;
        // The length expected of the video: 3 s when the hole is closed, 3 s and the hole when it
        // is kept. At 1000 ms a hole of 3 s is kept and one of 5 s is closed; at 2000 ms even 1 s
        // is closed.
        double seconds;
        // The time lapse has nothing but key frames, and it is the case in which even a hole of an
        // hour stays.
        int keyInterval = 25;
    } cases[] = {
        {"short, before the pace is known", 1000, 3000, 6},
        {"long, before the pace is known", 1000, 5000, 3},
        {"jitter", 2000, 120, 3.12},
        {"short, once the pace is known", 2000, 1000, 3},
        {"a seek backwards", 2000, -60000, 3},
        {"an hour, in a time lapse", 2000, 3'600'000, 3603, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Feed feed({.frames = 75, .keyInterval = test.keyInterval}, SoundKind::Adts);
        // Moves the stamps of both tracks from `atMs` on, backwards where the hole is negative.
        feed.shift(test.atMs, test.holeMs);
        Recorder recorder(feed);
        recorder.send(feed);
        const fs::path file = recorder.stop();

        EXPECT_NEAR(secondsOf(file, "v"), test.seconds, 0.07);
        // Whatever is done to the hole must be done to both tracks, or the sound would run away
        // from the pictures.
        EXPECT_NEAR(packetTimes(file, "a").back(), packetTimes(file, "v").back(), 0.1);
        // One report for each picture and none for sound, each with the length so far. The last
        // must agree with the length that ffprobe finds.
        EXPECT_THAT(recorder.lengths, SizeIs(75));
        EXPECT_TRUE(std::ranges::is_sorted(recorder.lengths));
        EXPECT_NEAR(recorder.lengths.back() / 1000.0, secondsOf(file, "v"), 0.001);
    }
}

TEST(Recording, KeepsAHoleThatOnlyOneTrackHas) {
    for (const bool inVideo : {true, false}) {
        Feed feed({.frames = 100}, SoundKind::Adts);
        // The division takes out the stamps from 2000 to 2999 ms in one track, while the other
        // goes on and vouches for the time that passes.
        std::erase_if(feed.frames, [&](auto& frame) { return frame.video == inVideo && frame.timeMs / 1000 == 2; });
        const fs::path file = record(feed);
        // Picture 99 at 40 ms each and sound frame 61 at 64 ms each: both tracks keep their last
        // stamp, so nothing was pulled together.
        EXPECT_NEAR(packetTimes(file, "v").back(), 3.96, 0.001);
        EXPECT_NEAR(packetTimes(file, "a").back(), 3.904, 0.001);
    }
}

TEST(Recording, KeepsEverySampleInPlaceWhenTheStampsLeap) {
    constexpr int32_t kHourMs = 3'600'000;
    // Which frames leap, and how far: a camera's stray stamp, or its whole stream after an outage.
    const struct {
        const char* name;
        // Plain function pointers suffice, as none of these lambdas captures anything.
        bool (*leaps)(const Feed::Frame& frame);
        int32_t byMs;
    } cases[] = {
        {"one picture", [](const Feed::Frame& frame) { return frame.video && frame.timeMs == 1200; }, kHourMs},
        {"one picture, back", [](const Feed::Frame& frame) { return frame.video && frame.timeMs == 1200; }, -kHourMs},
        {"one key frame", [](const Feed::Frame& frame) { return frame.video && frame.timeMs == 2000; }, kHourMs},
        {"one sound", [](const Feed::Frame& frame) { return !frame.video && frame.timeMs == 1216; }, kHourMs},
        {"the sound from 1.5 s on", [](const Feed::Frame& frame) { return !frame.video && frame.timeMs >= 1500; },
         kHourMs},
        {"both tracks from 1.5 s on", [](const Feed::Frame& frame) { return frame.timeMs >= 1500; }, kHourMs},
    };
    // Longer than the interleaving waits for a track that has fallen behind.
    const Feed steady({.frames = 250}, SoundKind::Adts);
    // The same feed without a leap gives the times against which every case is measured.
    const fs::path steadyFile = record(steady);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Feed feed = steady;
        for (Feed::Frame& frame : feed.frames) {
            if (test.leaps(frame))
                frame.timeMs += static_cast<uint32_t>(test.byMs);
        }
        const fs::path file = record(feed);

        EXPECT_EQ(ffmpegComplaints(file), "");
        EXPECT_EQ(ffmpegFrameHashes(file), hashesFrom(feed, 0));
        // 0.07 s leaves room for a little more than one sound frame of 64 ms. All frames must be
        // there, as `Pointwise` also compares the number of packets.
        for (const std::string stream : {"v", "a"})
            EXPECT_THAT(packetTimes(file, stream), Pointwise(DoubleNear(0.07), packetTimes(steadyFile, stream)));
    }
}

TEST(Recording, DoesNotWaitForSoundThatNeverComes) {
    Feed feed({.frames = 150}, SoundKind::ALaw);
    // Sound is announced when the recorder is set up, but none of it comes.
    std::erase_if(feed.frames, [](auto& frame) { return !frame.video; });
    Recorder recorder(feed);
    recorder.send(feed);
    // Checked before the stop: pictures have to reach the file while the recording runs, not just
    // when it ends.
    EXPECT_THAT(recorder.lengths, Not(IsEmpty()));
    const fs::path file = recorder.stop();
    // A single value means a single stream: the track without sound is left out.
    EXPECT_THAT(ffprobe(file, "stream=nb_frames"), ElementsAre("150"));
}

TEST(Recording, RefusesStreamsThatItCannotStore) {
    const Feed good({}, SoundKind::ALaw);
    void (*const spoilers[])(Feed&) = {
        [](Feed& feed) { feed.audioType = MuxAudioType::G726; }, [](Feed& feed) { feed.videoConfig.assign(5, 1); },
        [](Feed& feed) { feed.videoConfig.resize(2049, 0xFF); },
        [](Feed& feed) { feed.audioConfig[0] = 0x16; }, // a reserved sample rate
    };
    for (const auto spoil : spoilers) {
        // Each spoiler gets a fresh copy, so that one fault at a time is tested.
        Feed feed = good;
        spoil(feed);
        const fs::path folder = newFolder();
        const Recorder recorder(feed, folder);
        EXPECT_EQ(recorder.send(feed), MuxResult::Refused);
        EXPECT_EQ(recorder.stop(), "");
        // A refused stream must not leave an empty file behind in its folder.
        EXPECT_THAT(filesIn(folder), IsEmpty());
    }
}

/// A start code and a unit spelt in bits, with its stop bit and its emulation prevention.
zr::Bytes unitOf(std::string bits) {
    std::erase(bits, ' ');
    // The stop bit, then zeros up to a whole byte: 13 bits grow to 14 with it and are filled up to
    // 16.
    bits += '1';
    bits.resize((bits.size() + 7) / 8 * 8, '0');
    zr::Bytes bytes{0, 0, 0, 1};
    for (std::size_t at = 0; at < bits.size(); at += 8) {
        const auto byte = static_cast<std::uint8_t>(std::stoi(bits.substr(at, 8), nullptr, 2));
        // After two zero bytes a byte of 3 or less would look like a start code, so a 3 goes in
        // between: 0 0 1 becomes 0 0 3 1. At least 6 bytes means that two of the payload are
        // there, which keeps the start code's own zeros out of it.
        if (byte <= 3 && bytes.size() >= 6 && bytes.end()[-1] == 0 && bytes.end()[-2] == 0)
            bytes.push_back(3);
        bytes.push_back(byte);
    }
    return bytes;
}

std::string bitsOf(std::uint32_t value) {
    return std::bitset<32>(value).to_string();
}

/// A High profile SPS of 320x240 whose luma samples have `lumaDepthCode` (ue) bits more than 8, with
/// pic_order_cnt_type and what follows it, and the VUI's presence and content.
zr::Bytes highProfileSps(const std::string& lumaDepthCode, const std::string& pictureOrder = "1 1",
                         const std::string& vui = "0") {
    // Sizes are Exp-Golomb codes in macroblocks less one: 000010100 is 20 - 1 = 19, so 20 * 16 =
    // 320 pixels, and 0001111 is 14, so 15 * 16 = 240. The 1 before `pictureOrder` gives frame
    // numbers 4 bits, which `sliceOf` relies on.
    return unitOf("01100111 01100100 00000000 00011111 1 010 " + lumaDepthCode + " 1 0 0 1 " + pictureOrder +
                  " 010 0 000010100 0001111 1 1 0 " + vui);
}

/// A VUI with nothing but its timing.
std::string timingOf(std::uint32_t unitsInTick, std::uint32_t timeScale) {
    // The leading 1 says that a VUI follows and so takes the place of the "0" passed by default. A
    // picture lasts two ticks, so 1 unit in a tick at a scale of 50 makes 25 pictures a second.
    return "1 0 0 0 0 1 " + bitsOf(unitsInTick) + bitsOf(timeScale) + " 1 0 0 0 0";
}

MuxResult takeVideoConfig(const zr::Bytes& sets) {
    const zr::CHandle<Mp4MuxManager, KX_mp4mux_proxy_uninit> handle{KX_mp4mux_proxy_init()};
    KX_mp4mux_proxy_set_av_type(handle.get(), MuxAudioType::G711A, MuxVideoType::Other);
    // The recording is not started here: the answer to the configuration alone is what counts.
    return static_cast<MuxResult>(KX_mp4mux_proxy_getcb(handle.get())({true, sets, false, 0, kPictureMs}));
}

TEST(Recording, RefusesParameterSetsThatNoCameraSends) {
    const zr::Bytes h264 = Feed().videoConfig;
    const zr::Bytes h265 = Feed({.codec = VideoCodec::H265}).videoConfig;
    zr::Bytes unreferenced = h264;
    // Byte 4 is the unit's header, right behind the start code of four bytes.
    unreferenced[4] &= 0x1F; // nal_ref_idc 0 on the SPS
    const auto pictureSet = std::ranges::search(h265, zr::Bytes{0, 0, 1, 0x44, 0x01}).begin();
    // Keeps the start code of three bytes, the two header bytes and one byte of content, so the
    // set is found but ends too early.
    const zr::Bytes shortPictureSet(h265.begin(), pictureSet + 6);

    const std::tuple<const char*, zr::Bytes, MuxResult> cases[] = {
        {"x264's", h264, MuxResult::Taken},
        {"an SPS that is no reference", unreferenced, MuxResult::Refused},
        {"12-bit luma", highProfileSps("00101"), MuxResult::Taken},
        {"13-bit luma", highProfileSps("00110"), MuxResult::Refused},
        {"picture order type 2", highProfileSps("1", "011"), MuxResult::Taken},
        {"picture order type 3", highProfileSps("1", "00100"), MuxResult::Refused},
        {"25 pictures a second", highProfileSps("1", "1 1", timingOf(1, 50)), MuxResult::Taken},
        {"no units in a tick", highProfileSps("1", "1 1", timingOf(0, 50)), MuxResult::Refused},
        {"no time scale", highProfileSps("1", "1 1", timingOf(1, 0)), MuxResult::Refused},
        {"x265's", h265, MuxResult::Taken},
        {"a PPS cut short", shortPictureSet, MuxResult::Refused},
    };
    for (const auto& [name, sets, result] : cases)
        EXPECT_EQ(takeVideoConfig(sets), result) << name;
}

/// Gives the feed's H.264 sequence parameter sets no bitstream restriction, as many cameras send them: nothing then
/// tells how many pictures may come before one that is shown ahead of them.
void dropReorderLimit(Feed& feed) {
    // The trace names each field of the headers with its place in bits, which saves parsing the
    // set here.
    const std::string trace = run({"ffmpeg", "-hide_banner", "-i", feed.clip, "-frames:v", "1", "-c", "copy", "-bsf:v",
                                   "trace_headers", "-f", "null", "-"})
                                  .errors;
    std::smatch flag;
    ASSERT_TRUE(std::regex_search(trace, flag, std::regex(R"((\d+) +bitstream_restriction_flag +1 = 1)")));
    constexpr std::uint8_t kStartCode[] = {0, 0, 1};
    const auto begin = feed.videoConfig.begin() + 4;
    const zr::Bytes sps(begin,
                        std::search(begin, feed.videoConfig.end(), std::begin(kStartCode), std::end(kStartCode)));
    std::string bits;
    for (std::size_t at = 0; at < sps.size(); ++at) {
        // Drops each 3 that follows two zero bytes. `unitOf` puts such bytes in anew, where the
        // changed unit needs them.
        if (!(at >= 2 && sps[at] == 3 && sps[at - 1] == 0 && sps[at - 2] == 0))
            bits += std::bitset<8>(sps[at]).to_string();
    }
    // The flag's place counts the bits of the unit without its emulation prevention.
    const zr::Bytes unit = unitOf(bits.substr(0, std::stoul(flag[1])) + "0");
    // Without the start code, since the one in front of the old set is kept.
    const zr::Bytes unrestricted(unit.begin() + 4, unit.end());
    const auto replace = [&](zr::Bytes& data) {
        const auto found = std::ranges::search(data, sps);
        data.insert(data.erase(found.begin(), found.end()), unrestricted.begin(), unrestricted.end());
        return !found.empty();
    };
    std::size_t replaced = replace(feed.videoConfig);
    for (Feed::Frame& frame : feed.frames)
        replaced += frame.video && frame.key && replace(frame.data);
    // More than one means the configuration and at least one key frame: a set left as it was would
    // bring the limit back.
    ASSERT_GT(replaced, 1U);
}

TEST(Recording, ShowsThePicturesInTheOrderOfTheirStreamWhateverTheirStamps) {
    struct Case {
        const char* name;
        ClipSpec clip;
        /// Of each picture, from the times at which the clip shows them.
        std::function<void(Feed&)> restamp;
    };
    const auto inDecodeOrder = [](Feed& feed) {
        uint32_t index = 0;
        for (Feed::Frame& frame : feed.frames) {
            if (frame.video)
                frame.timeMs = index++ * kPictureMs;
        }
    };
    // Stamps 200, 195, 240: the camera's clock stepped back by less than a picture.
    const auto oneStepsBack = [](Feed& feed) {
        std::vector<Feed::Frame*> pictures;
        for (Feed::Frame& frame : feed.frames) {
            if (frame.video)
                pictures.push_back(&frame);
        }
        // Picture 6, due at 240 ms, is stamped 195, between picture 4 at 160 and picture 5 at 200.
        // Ordered by stamps, it would be shown before picture 5.
        pictures.at(6)->timeMs = pictures.at(5)->timeMs - 5;
    };
    // The camera lost its first B-frame; what it sent without it is the stream that judges the file.
    const auto losesTheFirstBFrame = [](Feed& feed) {
        // The first frame with an earlier stamp than the one before it is the first B-frame.
        const auto beforeB =
            std::ranges::adjacent_find(feed.frames, [](const Feed::Frame& before, const Feed::Frame& frame) {
                return frame.timeMs < before.timeMs;
            });
        ASSERT_NE(beforeB, feed.frames.end()) << "the clip has no B-frames";
        feed.frames.erase(beforeB + 1);
        std::string sent;
        for (const Feed::Frame& frame : feed.frames)
            sent.append(frame.data.begin(), frame.data.end());
        // The shortened stream goes to a new file, which becomes the feed's clip, so the later
        // comparisons use what was really sent. The extension is kept for ffmpeg to know the
        // format by.
        feed.clip = scratchFile(feed.clip.extension().string());
        ASSERT_TRUE(zr::writeFile(feed.clip, sent));
    };
    const Case cases[] = {
        {"H.264 with B-frames in the order of decoding", {.frames = 75, .bFrames = 3}, inDecodeOrder},
        {"H.265 with B-frames in the order of decoding",
         {.codec = VideoCodec::H265, .frames = 75, .bFrames = 3},
         inDecodeOrder},
        {"H.264 without B-frames nor a reorder limit, a stamp stepping back",
         {.frames = 75, .readyForBFrames = true},
         [&](Feed& feed) {
             dropReorderLimit(feed);
             oneStepsBack(feed);
         }},
        {"H.265 without B-frames, a stamp stepping back", {.codec = VideoCodec::H265, .frames = 75}, oneStepsBack},
        {"H.264 with one B-frame between references, the first lost",
         {.frames = 75, .bFrames = 1},
         losesTheFirstBFrame},
        {"H.265 with one B-frame between references, the first lost",
         {.codec = VideoCodec::H265, .frames = 75, .bFrames = 1},
         losesTheFirstBFrame},
    };
    for (const auto& [name, clip, restamp] : cases) {
        SCOPED_TRACE(name);
        Feed feed(clip);
        restamp(feed);
        const Recorder recorder(feed);
        EXPECT_EQ(recorder.send(feed), MuxResult::Taken);
        if (clip.bFrames == 0) {
            // Asked before the stop, which would write any picture still waiting and so hide the
            // delay.
            EXPECT_EQ(recorder.lengths.size(), std::size_t(clip.frames)) << "every picture is written as it comes";
        }
        const fs::path file = recorder.stop();

        EXPECT_EQ(ffmpegComplaints(file), "");
        EXPECT_EQ(ffmpegWarnings(file), "");
        EXPECT_EQ(ffmpegFrameHashes(file), hashesFrom(feed, 0));
        // The first check holds the container's times against the order in the stream that it
        // stores, the second against the clip that was sent.
        EXPECT_EQ(orderOfTimes(file), showingOrder(file)) << "the decoder's order";
        EXPECT_EQ(orderOfTimes(file), showingOrder(feed.clip)) << "the clip's order";
    }
}

/// An H.264 picture of one slice whose header has its frame number and picture order count; what follows the header
/// is no picture that a decoder could show.
zr::Bytes sliceOf(const std::string& nalHeader, const std::string& sliceType, std::uint32_t frameNum,
                  std::uint32_t countLsb) {
    // Only an IDR slice has an idr_pic_id, the single 1 put in below. Left out or added wrongly,
    // it would shift the picture order count behind it.
    const bool idr = nalHeader == "01100101";
    // Frame number and count have 4 and 8 bits because the parameter sets of `sliceFeed` say so;
    // the widths must be changed together.
    return unitOf(nalHeader + " 1 " + sliceType + " 1 " + std::bitset<4>(frameNum).to_string() + (idr ? " 1 " : " ") +
                  std::bitset<8>(countLsb).to_string() + " 1 0101 0101 0101 0101");
}

// NAL unit headers and slice types, in bits.
const std::string kIdr = "01100101", kIntra = "01100001", kReference = "01000001", kDisposable = "00000001";
// Codes for 7, 5 and 6, the values which also say that all slices of the picture are of that type.
const std::string kTypeI = "0001000", kTypeP = "00110", kTypeB = "00111";

/// A stream of pictures from `sliceOf` with eight bits of picture order count and no reorder limit, so that up to 16
/// pictures may wait by right. Its first picture, at 0 ms, is an IDR picture.
Feed sliceFeed() {
    Feed feed;
    // The code 00101 is 4, and 4 more than the minimum of 4 makes the 8 bits of picture order
    // count that `sliceOf` writes.
    feed.videoConfig = highProfileSps("1", "1 00101");
    const zr::Bytes pps = unitOf("01101000 1 1 0 0 1 1 1 0 00 1 1 1 0 0 0");
    feed.videoConfig.insert(feed.videoConfig.end(), pps.begin(), pps.end());
    feed.frames.clear();
    zr::Bytes first = feed.videoConfig;
    const zr::Bytes idrSlice = sliceOf(kIdr, kTypeI, 0, 0);
    first.insert(first.end(), idrSlice.begin(), idrSlice.end());
    // The first picture brings the parameter sets along, as a camera's key frame does.
    feed.frames.push_back({true, true, 0, first});
    return feed;
}

TEST(Recording, ShowsThePicturesInTheirOrderWhereCountsStartOverWithoutAnIdrPicture) {
    // Two B-frames before each reference; the counts start over at each group's first picture, as after
    // memory_management_control_operation 5.
    const struct {
        const std::string& nalHeader;
        const std::string& sliceType;
        std::uint32_t count;
    } group[] = {{kReference, kTypeP, 6},  {kDisposable, kTypeB, 2}, {kDisposable, kTypeB, 4},
                 {kReference, kTypeP, 12}, {kDisposable, kTypeB, 8}, {kDisposable, kTypeB, 10}};
    constexpr std::uint32_t kGroups = 4;
    for (const bool stampedAsShown : {true, false}) {
        SCOPED_TRACE(stampedAsShown ? "stamped as shown" : "stamped in the order of decoding");
        Feed feed = sliceFeed();
        std::vector<double> secondsShown{0};
        for (std::uint32_t inGroups = 0; inGroups < kGroups * std::size(group); ++inGroups) {
            const auto& [nalHeader, sliceType, count] = group[inGroups % std::size(group)];
            const auto decoded = static_cast<std::uint32_t>(feed.frames.size());
            // Counts go up by two a picture, and a group has six. The second group's first B-frame
            // has count 2 and is picture 6 + 1 = 7, after the IDR picture at 0.
            const std::uint32_t shown = inGroups / std::size(group) * std::size(group) + count / 2;
            feed.frames.push_back({true, false, (stampedAsShown ? shown : decoded) * kPictureMs,
                                   sliceOf(nalHeader, sliceType, decoded % 16, count)});
            // Filled from the count and not from the stamp, so both rounds expect the same times,
            // in decoding order.
            secondsShown.push_back(shown * kPictureMs / 1000.0);
        }
        EXPECT_THAT(packetTimes(record(feed), "v"), Pointwise(DoubleNear(0.001), secondsShown));
    }
}

TEST(Recording, HoldsNoPicturesBackOnceItHasLearnedHowTheCountsStep) {
    // No B-frames, counted four a picture, with an IDR picture every group: once the first group has shown the step,
    // every picture is written as it comes.
    constexpr std::uint32_t kStep = 4;
    constexpr std::size_t kGroup = 25;
    constexpr std::size_t kPictures = 4 * kGroup;
    Feed feed = sliceFeed();
    for (std::size_t index = 1; index < kPictures; ++index) {
        const auto inGroup = static_cast<std::uint32_t>(index % kGroup);
        feed.frames.push_back(
            {true, inGroup == 0, static_cast<std::uint32_t>(index) * kPictureMs,
             inGroup == 0 ? sliceOf(kIdr, kTypeI, 0, 0) : sliceOf(kReference, kTypeP, inGroup % 16, kStep * inGroup)});
    }
    const Recorder recorder(feed);
    std::vector<int> heldBack;
    for (std::size_t sent = 1; sent <= feed.frames.size(); ++sent) {
        recorder.send(feed.frames[sent - 1]);
        if (sent > kGroup)
            heldBack.push_back(static_cast<int>(sent - recorder.lengths.size()));
    }
    EXPECT_THAT(heldBack, Each(0));
    EXPECT_EQ(packetTimes(recorder.stop(), "v").size(), kPictures);
}

TEST(Recording, HoldsNoPicturesBackForACountThatTheStreamNeverReaches) {
    Feed feed = sliceFeed();
    // The counts start over at each I picture that is no IDR picture, as after memory_management_control_operation
    // 5; one picture that nothing refers to counts far beyond them.
    constexpr int kPictures = 400;
    constexpr int kGroup = 25;
    for (int index = 1; index < kPictures; ++index) {
        const auto inGroup = static_cast<std::uint32_t>(index % kGroup);
        // Picture 5 would have count 10 but gets 120, while the others stay at 48 or below. A
        // muxer that waited for the counts in between would hold pictures back for good.
        const zr::Bytes slice = index == 5     ? sliceOf(kDisposable, kTypeP, index % 16, 120)
                                : inGroup == 0 ? sliceOf(kIntra, kTypeI, index % 16, 0)
                                               : sliceOf(kReference, kTypeP, index % 16, 2 * inGroup);
        feed.frames.push_back({true, false, index * kPictureMs, slice});
    }
    const Recorder recorder(feed);
    EXPECT_EQ(recorder.send(feed), MuxResult::Taken);
    constexpr std::size_t kMostWaiting = 128;
    // Of 400 pictures at least 272 must be written before the stop, which bounds what waits in
    // memory.
    EXPECT_GE(recorder.lengths.size() + kMostWaiting, std::size_t(kPictures)) << "pictures held outside the file";
    const fs::path file = recorder.stop();
    EXPECT_EQ(packetTimes(file, "v").size(), std::size_t(kPictures));
}

TEST(Recording, FailsWhenItsFileCannotBeCreated) {
    const Feed feed;
    const Recorder recorder(feed, scratchFolder() / "missing/clip.mp4");
    EXPECT_EQ(recorder.send(feed), MuxResult::WriteFailed);
    EXPECT_EQ(recorder.stop(), "");

    // A path that is too long is turned down at once, and the same handle is then used on.
    EXPECT_FALSE(KX_mp4mux_proxy_setlibrary(recorder.handle(), std::string(260, 'x')));
    ASSERT_TRUE(KX_mp4mux_proxy_setlibrary(recorder.handle(), newFolder()));
    KX_mp4mux_proxy_startrecord(recorder.handle());
    // A start and a stop with nothing between them give no file, and must not spoil the next
    // recording on this handle.
    EXPECT_EQ(recorder.stop(), "") << "no key frame has come";
    KX_mp4mux_proxy_startrecord(recorder.handle());
    recorder.send(feed);
    EXPECT_EQ(ffmpegFrameHashes(recorder.stop()), hashesFrom(feed, 0));
}

TEST(Recording, FailsOnAFullDiskAndSavesWhatItCan) {
    const Feed feed({}, SoundKind::ALaw);
    // The size of an undisturbed recording, from which the limits below are derived.
    const auto wholeSize = fs::file_size(record(feed));
    const auto hashes = hashesFrom(feed, 0);
    // No room for the pictures, for the tables alone, or for anything.
    for (const auto room : {wholeSize / 2, wholeSize - 100, std::uintmax_t{100}}) {
        const fs::path file = scratchFile(".mp4");
        {
            // Stands before the recorder so that it goes after it: the muxer shuts down while the
            // limit still holds. The block ends before ffmpeg is run to read the file.
            const FullDisk disk(room);
            const Recorder recorder(feed, file);
            recorder.send(feed);
            // The stop reports failure even where a playable part of the file is kept.
            EXPECT_EQ(recorder.stop(), "");
        }
        // With 100 bytes no sample fits, so there is nothing to save and the file has to go.
        ASSERT_EQ(fs::exists(file), room > 100);
        EXPECT_FALSE(fs::exists(fs::path(file) += ".index"));
        if (!fs::exists(file))
            continue;
        EXPECT_EQ(ffmpegComplaints(file), "");
        const auto saved = ffmpegFrameHashes(file);
        EXPECT_GT(saved.size(), 15U);
        // What was saved must be the beginning of the recording without a gap, as it is compared
        // with the first hashes.
        EXPECT_TRUE(std::equal(saved.begin(), saved.end(), hashes.begin()));
    }
}

TEST(Recording, SurvivesMutatedFrames) {
    // A fixed seed gives the same mutations in each run, so a failure can be repeated.
    std::mt19937 random(1);
    for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::H265}) {
        // H.265 with B-frames, whose pictures wait for those shown before them.
        const bool h264 = codec == VideoCodec::H264;
        const Feed good({.codec = codec, .bFrames = h264 ? 0 : 3}, h264 ? SoundKind::Adts : SoundKind::MuLaw);
        const fs::path folder = newFolder();
        for (int round = 0; round < 100; ++round) {
            Feed feed = good;
            for (int i = 0; i < 40; ++i) {
                // One mutation in four hits the first frame, where the parameter sets are; the
                // others are spread over the whole feed.
                Feed::Frame& frame = feed.frames[i % 4 == 0 ? 0 : random() % feed.frames.size()];
                // Stays within the first 100 bytes, where the headers are. The remainder needs a
                // frame that is not empty, which the cutting below ensures by leaving at least one
                // byte.
                frame.data[random() % std::min<size_t>(frame.data.size(), 100)] = static_cast<uint8_t>(random());
                if (i % 10 == 1)
                    frame.data.resize(1 + random() % frame.data.size());
                if (i % 10 == 2)
                    frame.timeMs = static_cast<uint32_t>(random());
            }
            const Recorder recorder(feed, folder);
            recorder.send(feed);
            const fs::path file = recorder.stop();
            // What the file holds is not judged. There may be no file, but a path that is returned
            // must name one that exists.
            EXPECT_TRUE(file.empty() || fs::remove(file));
        }
    }
}

TEST(Recording, DropsAFileOnlyWhenItsJournalShowsItHeldNoSample) {
    // A writer killed just after creating its journal leaves it empty; any other journal that cannot be read is not
    // ours to judge by, and its file stays.
    for (const std::string_view journal : {"", "not a journal"}) {
        const fs::path folder = newFolder();
        const fs::path file = folder / "clip.mp4";
        ASSERT_TRUE(zr::writeFile(file, std::string(4000, 'x')));
        ASSERT_TRUE(zr::writeFile(fs::path(file) += ".index", journal));
        const InterruptedFiles files = KX_mp4mux_complete_interrupted(folder);
        EXPECT_THAT(files.completed, IsEmpty());
        EXPECT_THAT(files.lost, ElementsAre(file));
        // The journal is gone in both cases, as a remaining one would be listed too. Only the
        // empty one takes its file with it.
        EXPECT_EQ(filesIn(folder), journal.empty() ? std::vector<fs::path>() : std::vector{file}) << journal;
    }
}

/// Records the feed over and over in a child process until it is killed.
pid_t recordForEver(const Feed& feed, const fs::path& file) {
    const pid_t child = fork();
    // The parent returns with the child's number. The child stays in the loop below until it is
    // killed, so it does not return into the test framework.
    if (child != 0)
        return child;
    const Recorder recorder(feed, file);
    for (uint32_t round = 0;; ++round) {
        for (Feed::Frame frame : feed.frames) {
            // The feed has to last 3000 ms, as 75 pictures of 40 ms do, for the rounds to join
            // without a hole. `frame` is a copy, so the shift does not add up.
            frame.timeMs += round * 3000;
            recorder.send(frame);
        }
    }
}

TEST(Recording, CompletesWhatAKilledWriterLeft) {
    Feed feed({.frames = 75}, SoundKind::ALaw);
    std::size_t largestSample = 0;
    for (const Feed::Frame& frame : feed.frames)
        largestSample = std::max(largestSample, frame.data.size());
    const auto once = ffmpegFrameHashes(feed.clip);

    std::mt19937 random(22);
    for (int round = 0; round < 6; ++round) {
        // The first writer dies before its first sample.
        const std::uintmax_t killAt = round == 0 ? 0 : 20'000 + random() % 400'000;
        const fs::path folder = newFolder();
        const fs::path file = folder / "clip.mp4";
        const pid_t writer = recordForEver(feed, file);
        std::error_code ignored;
        EXPECT_TRUE(waitUntil([&] { return fs::exists(file, ignored) && fs::file_size(file, ignored) >= killAt; }));
        kill(writer, SIGKILL);
        int status = 0;
        // The file's size is final only when the writer is gone; `kill` itself does not wait for
        // that.
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        const std::uintmax_t leftSize = fs::file_size(file);
        // The movie box is written at the end of a recording, so a killed writer leaves a file
        // that cannot be played yet.
        EXPECT_THAT(ffmpegComplaints(file), HasSubstr("moov atom not found"));

        const InterruptedFiles files = KX_mp4mux_complete_interrupted(folder);
        // How far the writer got before the kill depends on the machine. A file without one whole sample is lost
        // once its journal is there; a writer killed before it had opened its journal leaves its file alone.
        if (files.completed.empty()) {
            EXPECT_LT(leftSize, 1000 + largestSample) << "a whole sample was in the file";
            if (files.lost.empty())
                EXPECT_THAT(filesIn(folder), ElementsAre(file));
            else
                EXPECT_THAT(filesIn(folder), IsEmpty());
            continue;
        }
        ASSERT_THAT(files.completed, ElementsAre(file)) << "killed at " << leftSize;
        EXPECT_THAT(filesIn(folder), ElementsAre(file)) << "the index is gone";
        EXPECT_EQ(ffmpegComplaints(file), "");
        // Every picture whose bytes had reached the file, and nothing else: at most the torn last sample is lost.
        const auto saved = ffmpegFrameHashes(file);
        ASSERT_FALSE(saved.empty());
        // The child sent the clip over and over, so picture 80 of the file has to be picture 5 of
        // the clip.
        for (std::size_t i = 0; i < saved.size(); ++i)
            ASSERT_EQ(saved[i], once[i % once.size()]) << "picture " << i;
        // Completing may cut off no more than one sample, as the tables that it adds only make the
        // file larger.
        EXPECT_GE(fs::file_size(file) + largestSample, leftSize);
        // The first sound comes out of its encoder a few frames late, so a writer killed early leaves pictures only.
        const bool heard = ffprobe(file, "stream=codec_type").size() == 2;
        EXPECT_NEAR(heard ? secondsOf(file, "a") : 0, secondsOf(file, "v"), 0.5);
        // A second pass finds nothing to do: a completed file must not be taken for an interrupted
        // one.
        EXPECT_THAT(KX_mp4mux_complete_interrupted(folder).completed, IsEmpty());
    }
}

TEST(Recording, KeepsThePicturesInTheirOrderInWhatAKilledWriterLeft) {
    const Feed feed({.codec = VideoCodec::H265, .frames = 75, .bFrames = 3});
    const fs::path folder = newFolder();
    const fs::path file = folder / "clip.mp4";
    const pid_t writer = recordForEver(feed, file);
    std::error_code ignored;
    // On an error `file_size` returns the largest number there is, which would pass for a big
    // enough file, so the error is asked for as well.
    EXPECT_TRUE(waitUntil([&] { return fs::file_size(file, ignored) >= 300'000 && !ignored; }));
    kill(writer, SIGKILL);
    ASSERT_EQ(waitpid(writer, nullptr, 0), writer);

    ASSERT_THAT(KX_mp4mux_complete_interrupted(folder).completed, ElementsAre(file));
    EXPECT_EQ(ffmpegComplaints(file), "");
    const std::vector<double> shown = secondsShown(feed);
    const std::vector<double> recovered = packetTimes(file, "v");
    // More than one round of the feed must be there, or the step from one round to the next would
    // go untested.
    ASSERT_GT(recovered.size(), shown.size());
    // Each round starts 3 s after the one before. The division is one of whole numbers: picture 80
    // is expected at the time of picture 5 and 3 s.
    for (std::size_t i = 0; i < recovered.size(); ++i)
        ASSERT_NEAR(recovered[i], shown[i % shown.size()] + 3.0 * (i / shown.size()), 0.001) << "picture " << i;
}

} // namespace
} // namespace test
