// Downloads of cloud recordings from the stand-in, through the real plug-ins, as the client asks for them.
#include "base/Files.h"
#include "engine/boxwriterhub/tests/Judge.h"
#include "engine/include/QM2DumpConvert.h"
#include "engine/include/QM2FourCC.h"
#include "tests/driver/PlayerDriver.h"
#include "tests/standin/CloudRecordings.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;

namespace test {
namespace {

using namespace ::testing;

constexpr double kFrameSeconds = 0.04;
/// Where the region of the tests keeps its sections.
constexpr const char* kSectionPath = "/region-2/orbet/v6/section/download";

class Download : public ::testing::Test {
protected:
    Download() {
        standIn.control("camera", json({{"id", id}, {"clip", clip.string()}, {"sound", "alaw"}}));
        converter->SetConfig({QM2_CFG_MODULEHUB_HDL, hub.get()});
        converter->SetConfig({QM2_CFG_SPLITTER_HTTPS_CERT_FILE, standIn.authorityFile()});
        converter->SetMp4Path(folder);
        converter->RegisterProgressCallback([this](uint32_t recordedMs, bool finished) {
            const std::lock_guard lock(mutex);
            progress.push_back(recordedMs);
            done = done || finished;
        });
        converter->RegisterFilePathCallback([this](const std::string& path) {
            const std::lock_guard lock(mutex);
            files.emplace_back(path);
        });
        converter->RegisterErrorCallback([this](QM2Result result) {
            const std::lock_guard lock(mutex);
            error = result;
        });
    }

    void start(const QM2TimeRange& window) {
        converter->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {window}});
        ASSERT_EQ(converter->Open("ipcamera://" + store.address(1)), QM2_OK);
    }
    /// Downloads this much of the first section, from `fromMs` into it; whether that gave one file and no error.
    [[nodiscard]] bool downloadOneFile(std::int64_t fromMs, std::int64_t lengthMs) {
        const std::int64_t begin = store.section(1, 0).start + fromMs;
        start({begin, begin + lengthMs});
        const bool ended = awaitEnd();
        converter->Close();
        return ended && !error && files.size() == 1;
    }
    /// Whether the download ended, and how.
    bool ended() {
        const std::lock_guard lock(mutex);
        return done || error;
    }
    bool awaitEnd() {
        return waitUntil([this] { return ended(); });
    }
    std::size_t progressCount() {
        const std::lock_guard lock(mutex);
        return progress.size();
    }
    std::vector<fs::path> announced() {
        const std::lock_guard lock(mutex);
        return files;
    }

    const fs::path clip = makeVideoClip({.frames = 250});
    const std::string id = demo::cameraId(1);
    StandIn standIn{{"--cameras", "1"}};
    const CloudRecordings store{standIn, id};
    const fs::path folder = newFolder();

    std::mutex mutex;
    std::vector<uint32_t> progress;
    std::vector<fs::path> files;
    std::optional<QM2Result> error;
    bool done = false;

    const modulehub::Hub hub = openEngine();
    const modulehub::Component<IQM2DumpConvert> converter =
        modulehub::create<IQM2DumpConvert>(hub.get(), fourcc::kDumpConvert, fourcc::kDumpConvert);
};

TEST_F(Download, ShowsRisingProgressAndGivesAFileOfTheAskedLength) {
    // Across two segments of the section.
    ASSERT_TRUE(downloadOneFile(8000, 20000)) << error.value_or(QM2_OK);
    EXPECT_GT(progress.size(), 3U);
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    EXPECT_NEAR(progress.back(), 20000, 1000);
    EXPECT_EQ(ffmpegComplaints(files[0]), "");
    EXPECT_NEAR(secondsOf(files[0], "v"), 20, kFrameSeconds * 1.5);
    EXPECT_NEAR(secondsOf(files[0], "a"), 20, 0.2);
}

TEST_F(Download, GivesTheAskedLengthOfAFiveMegapixelCamera) {
    standIn.control("camera", json({{"id", id}, {"clip", makeVideoClip(kFiveMegapixels).string()}, {"sound", "alaw"}}));
    ASSERT_TRUE(downloadOneFile(8000, 22000)) << error.value_or(QM2_OK);
    EXPECT_NEAR(secondsOf(files[0], "v"), 22, 1.5 / kFiveMegapixels.rate);
    EXPECT_EQ(ffprobe(files[0], "stream=width,height", "v"), (std::vector<std::string>{"2592", "1944"}));
}

TEST_F(Download, KeepsThePaceOfPicturesAcrossSegmentsThatBeginWithKeyFramesOfEachKind) {
    const struct {
        const char* name;
        ClipSpec clip;
    } cases[] = {
        // A CRA picture every 27, shown after the two leading pictures sent behind it; an IDR picture every loop of
        // 10 s. From a CRA picture into the next segment, which begins with the IDR picture of the clip's next loop.
        {"H.265, IDR picture",
         {.codec = VideoCodec::H265, .frames = 250, .keyInterval = 27, .bFrames = 3, .openGop = true}},
        // Loops of 4 s: the next segment begins with an I picture of the third loop, sent before the three B pictures
        // that are shown before it and refer to the last pictures of the segment before.
        {"H.264, I picture with leading pictures", {.frames = 100, .keyInterval = 24, .bFrames = 3, .openGop = true}},
    };
    for (const auto& [name, spec] : cases) {
        SCOPED_TRACE(name);
        {
            const std::lock_guard lock(mutex);
            progress.clear(), files.clear(), error.reset(), done = false;
        }
        standIn.control("camera", json({{"id", id}, {"clip", makeVideoClip(spec).string()}, {"sound", "alaw"}}));
        ASSERT_TRUE(downloadOneFile(8000, 4000)) << error.value_or(QM2_OK);

        EXPECT_EQ(ffmpegComplaints(files[0]), "");
        std::vector<double> times = packetTimes(files[0], "v");
        std::ranges::sort(times);
        ASSERT_GT(times.size(), 75U);
        // The last pictures that were sent may lack some shown before them: the download ends in the order of
        // sending.
        for (std::size_t index = 1; times[index] < times.back() - 0.5; ++index)
            EXPECT_NEAR(times[index] - times[index - 1], kFrameSeconds, 0.005) << "at " << times[index] << " s";
    }
}

TEST_F(Download, KeepsTheLevelOfSpeech) {
    constexpr int kRate = 8000;
    const fs::path speech = makeSpeechClip();
    standIn.control("camera", json({{"id", id}, {"clip", speech.string()}, {"sound", "alaw"}}));
    ASSERT_TRUE(downloadOneFile(0, 10000)) << error.value_or(QM2_OK);
    const Samples said = ffmpegSound(speech, kRate);
    const Samples downloaded = ffmpegSound(files[0], kRate);
    // One whole loop of the clip, past the first second.
    ASSERT_GE(downloaded.size(), said.size() + kRate);
    EXPECT_NEAR(levelDifferenceDb(std::span(downloaded).subspan(kRate, said.size()), said), 0, 3);
}

TEST_F(Download, SplitsIntoFilesThatEachKeepTheirOwnName) {
    const std::int64_t begin = store.section(1, 0).start;
    converter->SetMp4FileLength(4);
    // A file as the target, and a folder with a prefix.
    for (const bool prefixed : {false, true}) {
        SCOPED_TRACE(prefixed);
        {
            const std::lock_guard lock(mutex);
            progress.clear(), files.clear(), error.reset(), done = false;
        }
        const fs::path target = prefixed ? newFolder() : newFolder() / "clip.mp4";
        if (prefixed)
            converter->SetConfig({QM2_CFG_DUMPCONVERT_FILE_PREFIX, std::string("yard")});
        converter->SetMp4Path(target);
        start({begin, begin + 12000});
        ASSERT_TRUE(awaitEnd());
        converter->Close();

        ASSERT_FALSE(error) << *error;
        ASSERT_THAT(files, SizeIs(3));
        EXPECT_THAT(filesIn(prefixed ? target : target.parent_path()), ElementsAreArray(files));
        double seconds = 0;
        for (const fs::path& file : files) {
            EXPECT_EQ(ffmpegComplaints(file), "") << file;
            seconds += secondsOf(file, "v");
        }
        EXPECT_NEAR(seconds, 12, 3 * kFrameSeconds);
        EXPECT_EQ(files[0], prefixed ? target / "yard_0.mp4" : target);
    }
}

TEST_F(Download, ReportsEachFailureAndKeepsWhatItHadFinished) {
    const std::int64_t begin = store.section(1, 0).start;
    const fs::path blocker = scratchFile(".txt");
    zr::writeFile(blocker, "a file where a folder should be");
    struct Case {
        const char* name;
        Json::Value fault;
        fs::path folder;
        rlim_t room = RLIM_INFINITY; ///< for each file
        float fileSeconds = 2;
    };
    const Case cases[] = {
        {"not found", json({{"status", 404}, {"skip", 1}})},
        {"stalled", json({{"stall", true}, {"skip", 1}})},
        {"unwritable folder", {}, blocker / "clips"},
        {"full disk", {}, {}, 150'000, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        {
            const std::lock_guard lock(mutex);
            progress.clear(), files.clear(), error.reset(), done = false;
        }
        if (!test.fault.isNull())
            standIn.fault(kSectionPath, test.fault);
        const fs::path target = test.folder.empty() ? newFolder() : test.folder;
        converter->SetMp4Path(target);
        converter->SetConfig({QM2_CFG_SPLITER_CONN_TIMEOUT, 1000});
        converter->SetConfig({QM2_CFG_SPLITER_RECV_TIMEOUT, 1000});
        converter->SetMp4FileLength(test.fileSeconds);
        {
            const FullDisk disk(test.room);
            start({begin, begin + 20000});
            ASSERT_TRUE(awaitEnd());
            converter->Close();
        }
        standIn.clearFaults();

        EXPECT_FALSE(done);
        EXPECT_TRUE(error && *error != QM2_OK);
        if (!test.fault.isNull()) {
            EXPECT_THAT(files, Not(IsEmpty())) << "the first segment holds several files";
        }
        if (test.folder.empty()) {
            EXPECT_THAT(filesIn(target), Not(IsEmpty()));
            for (const fs::path& file : filesIn(target))
                EXPECT_EQ(ffmpegComplaints(file), "") << file;
        }
    }
}

TEST_F(Download, ClosesAStalledTransferAtOnce) {
    // A Close that waited for the stalled transfer would wait out this.
    constexpr std::chrono::milliseconds kTransferTimeout = std::chrono::minutes(10);
    converter->SetConfig({QM2_CFG_SPLITER_RECV_TIMEOUT, int(kTransferTimeout.count())});
    standIn.fault(kSectionPath, json({{"stall", true}, {"skip", 1}}));
    const std::int64_t begin = store.section(1, 0).start;
    start({begin, begin + 20000});
    ASSERT_TRUE(waitUntil([&] { return standIn.requests(kSectionPath).size() == 2; }));

    const auto before = std::chrono::steady_clock::now();
    converter->Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, kPatience);
    const std::size_t reported = progressCount();
    EXPECT_FALSE(ended());
    standIn.clearFaults();
    EXPECT_EQ(progressCount(), reported) << "nothing is told after Close";
}

} // namespace
} // namespace test
