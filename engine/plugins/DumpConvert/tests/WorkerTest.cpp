// How the converter's worker carries out its orders and bears a source whose status cannot be read for a while, with
// a splitter in place of the plug-in manager's that acts out the failures and notes what is done to it.
#include "DescribingSplitter.h"
#include "engine/boxwriterhub/tests/Feed.h"
#include "engine/plugins/DumpConvert/CDumpConvert.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <deque>
#include <mutex>
#include <thread>

/// The status queries fail with these results, one a query, before the source plays.
struct QM2ModuleHub {
    // Guards the failures, the calls, the settings and the opening flag, which the test and the
    // worker both touch. The feed is not guarded: a test replaces it only before it opens a
    // source.
    std::mutex mutex;
    std::deque<QM2Result> failures;
    // Two seconds of pictures, unless a test puts another feed in its place.
    test::Feed feed{{.frames = 50}};
    std::vector<std::string> calls;    ///< What was done to the splitters, and on which thread.
    std::vector<QM2ConfigId> settings; ///< What the splitters were given.
    bool opening = false;              ///< Keeps the source opening.
    // The script is built on the test's own thread, so this tells the test's calls from the
    // worker's.
    std::thread::id callerThread = std::this_thread::get_id();

    // The suffix makes a call from the wrong thread fail the comparison: the expected lists hold
    // plain names such as "close", never "close by the caller".
    void note(const std::string& call) {
        const std::lock_guard lock(mutex);
        calls.push_back(call + (std::this_thread::get_id() == callerThread ? " by the caller" : ""));
    }
    // Returns a copy, so that a test can compare it while the worker goes on adding notes.
    std::vector<std::string> notes() {
        const std::lock_guard lock(mutex);
        return calls;
    }
    std::vector<QM2ConfigId> given() {
        const std::lock_guard lock(mutex);
        return settings;
    }
};

namespace {

// Differs from QM2_OK, so a test can tell the splitter's own answer from the one the converter
// gives without a splitter.
constexpr QM2Result kLogLevelAnswer = QM2_ERR_UNSUPPORTED;

// Plays the splitter and its source controller in one object. Everything it does follows the
// script, which it only refers to and which must therefore outlive it.
class FailingSplitter final : public test::DescribingSplitter, public MQM2MediaSourceController {
public:
    explicit FailingSplitter(QM2ModuleHub& script) : DescribingSplitter(script.feed.videoConfig), m_script(script) {}

    // Reports that opening goes on in the background, which leaves it to QueryStatus to say when
    // the source plays.
    QM2Result Open(const std::string& url) override {
        m_script.note("open " + url);
        return QM2_ERR_ASYNC_PROC;
    }
    QM2Result Close() override {
        m_script.note("close");
        return QM2_OK;
    }
    QM2Result GetSourceControl(MQM2MediaSourceController*& controller) override {
        // The controller is this object itself and ends with it, so it must not be used after the
        // release.
        controller = this;
        return QM2_OK;
    }
    // Opening comes before the scripted failures, and these before playing. Each failing query
    // uses up one entry: with two failures, the third query is the first to report a playing
    // source.
    QM2Result QueryStatus(QM2SourceStatus& status, uint32_t& percent) override {
        const std::lock_guard lock(m_script.mutex);
        percent = 0;
        if (m_script.opening) {
            status = QM2_SOURCESTATUS_OPENING;
            return QM2_OK;
        }
        if (m_script.failures.empty()) {
            status = QM2_SOURCESTATUS_PLAYING;
            return QM2_OK;
        }
        // The status says stopped although only the query failed; a worker that heeded it in spite
        // of the failing result would give up the source.
        status = QM2_SOURCESTATUS_STOPPED;
        const QM2Result failure = m_script.failures.front();
        m_script.failures.pop_front();
        return failure;
    }
    // Describes the frame before checking the buffer, so that a caller whose buffer is too small
    // learns the size it needs. Only a successful copy moves on, so the second attempt gets the
    // same frame.
    QM2Result ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& info) override {
        if (m_next == m_script.feed.frames.size())
            return QM2_ERR_SPLITER_DATAEND;
        // With the added second, the first picture does not have the time 0, which FrameReader,
        // for a source without sound, reads as a sign that the span holds the time.
        const test::Feed::Frame& frame = m_script.feed.frames[m_next];
        // A camera's clock does not begin at 0.
        info = {static_cast<uint32_t>(frame.data.size()), frame.timeMs + 1000, test::kPictureMs, frame.key};
        if (buffer.size() < frame.data.size())
            return QM2_ERR_BUFFER_TOO_SMALL;
        std::ranges::copy(frame.data, buffer.begin());
        ++m_next;
        return QM2_OK;
    }
    QM2Result SetConfig(const QM2Setting& setting) override {
        // Settings arrive while the test may be reading the list.
        const std::lock_guard lock(m_script.mutex);
        m_script.settings.push_back(setting.id());
        return setting.id() == QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL ? kLogLevelAnswer : QM2_OK;
    }
    QM2Result Start() override { return QM2_OK; }
    QM2Result Pause() override { return QM2_OK; }
    QM2Result Stop() override { return QM2_OK; }

private:
    QM2ModuleHub& m_script;
    // Belongs to the splitter and not to the script, so a newly created splitter plays the feed
    // from its first picture.
    size_t m_next = 0;
};

} // namespace

// Defined in the program, these two take precedence over the library's.
uint32_t QM2ModuleHub_CreateInstance(QM2ModuleHub* hub, uint32_t type, uint32_t, void** component) {
    *component = type == fourcc::kSplitter ? static_cast<IQM2Spliter*>(new FailingSplitter(*hub)) : nullptr;
    // Only splitters are made here; a request for another type gets a null component and an error.
    return *component ? QM2_OK : QM2_ERR_UNSUPPORTED;
}

// The component went out as an IQM2Spliter pointer turned into void. Since FailingSplitter has two
// bases, it must be cast back to exactly that type before it is deleted.
uint32_t QM2ModuleHub_ReleaseInstance(QM2ModuleHub* hub, uint32_t, uint32_t, void* component) {
    hub->note("release");
    delete static_cast<IQM2Spliter*>(component);
    return QM2_OK;
}

namespace test {
namespace {

using ::testing::_;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

// The notes of one whole download, all made by the worker: no entry has the caller's suffix.
std::vector<std::string> opened(const std::string& url) {
    return {"open " + url, "close", "release"};
}

// The worker finishes each download before it takes the next order, and closes the source itself, at the source's
// end or when a close comes. The grace is long, so that no close is cut short.
TEST(Worker, CarriesOutOrdersInTheirTurn) {
    // Declared before the converter, so that it is still there when the converter is destroyed.
    QM2ModuleHub script;
    CDumpConvert converter(1h);
    converter.SetConfig({QM2_CFG_MODULEHUB_HDL, &script});
    converter.SetMp4Path(newFolder());
    // Set from the callback and read by the test; once true it stays true, whatever progress
    // follows.
    std::atomic<bool> finished = false;
    converter.RegisterProgressCallback([&](uint32_t, bool done) { finished = finished || done; });

    ASSERT_EQ(converter.Open("first://"), QM2_OK);
    converter.Close();
    EXPECT_EQ(script.notes(), opened("first://")) << "a close right behind an open";

    // The second order arrives while the first may still be under way, yet both must be carried
    // out in full.
    ASSERT_EQ(converter.Open("second://"), QM2_OK);
    ASSERT_EQ(converter.Open("third://"), QM2_OK);
    converter.Close();
    // The three wildcards stand for the notes of the first download, which were checked above.
    EXPECT_THAT(script.notes(),
                ElementsAre(_, _, _, "open second://", "close", "release", "open third://", "close", "release"));

    // Lets the comparisons below see the fourth download alone.
    script.calls.clear();
    ASSERT_EQ(converter.Open("fourth://"), QM2_OK);
    EXPECT_TRUE(waitUntil([&] { return script.notes() == opened("fourth://"); })) << "the source ends by itself";
    EXPECT_TRUE(finished);
    converter.Close();
    // Closing after the source has ended must not close or release it a second time.
    EXPECT_EQ(script.notes(), opened("fourth://"));
}

// In the order in which the source needs them, and those given during a download at once.
TEST(Worker, GivesTheSplitterItsSettingsInTheirOrderAndAtOnce) {
    QM2ModuleHub script;
    // Holds the download at its opening, so that the splitter stays alive for the settings given
    // later.
    script.opening = true;
    CDumpConvert converter;
    // Given in another order than the one expected below, with the hub last, so the order of
    // arrival cannot come from the order of these calls.
    converter.SetConfig({QM2_CFG_SPLITTER_HTTPS_CERT_FILE, "authority.crt"});
    converter.SetConfig({QM2_CFG_SPLITER_RECONNECT_COUNT, 3});
    converter.SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 2000}}});
    converter.SetConfig({QM2_CFG_HTTPHEADERS, "Cookie: session"});
    converter.SetConfig({QM2_CFG_PLAYER_OPEN_PARAM, {.sourceOption = "option"}});
    converter.SetConfig({QM2_CFG_MODULEHUB_HDL, &script});
    // With no splitter to ask, the converter accepts the level itself; it must still reach the
    // splitter later.
    EXPECT_EQ(converter.SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, 1}), QM2_OK) << "no splitter yet";
    converter.SetMp4Path(newFolder());
    ASSERT_EQ(converter.Open("scripted://"), QM2_OK);
    // Once the open is noted, the settings that precede it have all arrived.
    ASSERT_TRUE(waitUntil([&] { return script.notes() == std::vector<std::string>{"open scripted://"}; }));
    // The list also holds ids that the test never set, such as the two timeouts, which the
    // converter supplies itself. The HTTP headers and the open parameter do not appear under their
    // own ids.
    EXPECT_THAT(script.given(),
                ElementsAre(QM2_CFG_SPLITER_SOURCE_OPTION, QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, QM2_CFG_MODULEHUB_HDL,
                            QM2_CFG_MEDIASTREAM_FOR_PLAYBACK, QM2_CFG_SPLITTER_IPCAMERA_TIMELINE,
                            QM2_CFG_SPLITTER_HTTPS_CERT_FILE, QM2_CFG_SPLITER_CONN_TIMEOUT,
                            QM2_CFG_SPLITER_RECV_TIMEOUT, QM2_CFG_SPLITER_RECONNECT_COUNT));

    {
        const std::lock_guard lock(script.mutex);
        // Leaves only what is passed on during the download for the next comparison.
        script.settings.clear();
    }
    EXPECT_EQ(converter.SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, 2}), kLogLevelAnswer) << "the splitter's answer";
    EXPECT_EQ(converter.SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{3000, 4000}}}), QM2_OK);
    EXPECT_EQ(converter.SetConfig({QM2_CFG_SPLITTER_HTTPS_CERT_FILE, "other.crt"}), QM2_OK);
    EXPECT_EQ(converter.SetConfig({QM2_CFG_HTTPHEADERS, "Cookie: other"}), QM2_OK);
    // The headers were accepted with QM2_OK but are not passed on, so three of the four settings
    // arrive.
    EXPECT_THAT(script.given(), ElementsAre(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, QM2_CFG_SPLITTER_IPCAMERA_TIMELINE,
                                            QM2_CFG_SPLITTER_HTTPS_CERT_FILE));
    converter.Close();
    EXPECT_EQ(converter.SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, 1}), QM2_OK) << "the splitter has gone";
}

/// A download of what the script's splitter reads, to its end.
struct ScriptedDownload {
    // Runs the whole download before it returns, so that a test can afterwards read the results
    // without the lock.
    explicit ScriptedDownload(QM2ModuleHub& script) {
        converter.SetConfig({QM2_CFG_MODULEHUB_HDL, &script});
        converter.SetMp4Path(newFolder());
        converter.RegisterErrorCallback([this](QM2Result error) {
            const std::lock_guard lock(mutex);
            errors.push_back(error);
        });
        converter.RegisterFilePathCallback([this](const std::string& path) {
            const std::lock_guard lock(mutex);
            files.push_back(path);
        });
        converter.RegisterProgressCallback([this](uint32_t, bool done) {
            const std::lock_guard lock(mutex);
            finished = finished || done;
        });
        EXPECT_EQ(converter.Open("scripted://"), QM2_OK);
        // Waits for the finished flag and not for an error, because a failed status query need not
        // end the download.
        EXPECT_TRUE(waitUntil([this] {
            const std::lock_guard lock(mutex);
            return finished;
        }));
        converter.Close();
    }

    std::mutex mutex;
    std::vector<QM2Result> errors;
    std::vector<std::string> files;
    bool finished = false;
    // Declared last and so destroyed first, while the mutex and the lists that its callbacks use
    // still exist.
    CDumpConvert converter;
};

TEST(StatusQuery, TellsEachNewFailureOnceAndRecordsWhenTheSourceRecovers) {
    QM2ModuleHub script;
    // Six failing queries make three runs: two of the first code, three of the second, then the
    // first again. That last one is told anew because another code came between.
    script.failures = {0x81002, 0x81002, 0x3009, 0x3009, 0x3009, 0x81002};
    const ScriptedDownload download(script);

    EXPECT_THAT(download.errors, ElementsAre(0x81002, 0x3009, 0x81002)) << "once for each code in a row";
    ASSERT_EQ(download.files.size(), 1U);
    EXPECT_EQ(ffmpegComplaints(download.files[0]), "");
    // The failures come before the source plays, so no picture may be missing.
    EXPECT_EQ(ffmpegFrameHashes(download.files[0]).size(), script.feed.frames.size());
}

TEST(Download, ShowsThePicturesOfCamerasWithBFramesInTheirOrder) {
    for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::H265}) {
        SCOPED_TRACE(codec == VideoCodec::H264 ? "H.264" : "H.265");
        QM2ModuleHub script;
        script.feed = Feed({.codec = codec, .frames = 50, .bFrames = 3});
        std::vector<double> shown;
        // The feed is in the order of sending, so with B-frames these times go up and down.
        for (const Feed::Frame& frame : script.feed.frames)
            shown.push_back(frame.timeMs / 1000.0);
        // Without pictures sent out of order, the test would pass without proving anything.
        ASSERT_FALSE(std::ranges::is_sorted(shown)) << "the clip has no B-frames";
        const ScriptedDownload download(script);

        ASSERT_EQ(download.files.size(), 1U);
        EXPECT_EQ(ffmpegComplaints(download.files[0]), "");
        EXPECT_EQ(ffmpegFrameHashes(download.files[0]), ffmpegFrameHashes(script.feed.clip));
        // The splitter adds 1000 ms to these times, but the file is expected to begin at the
        // clip's own first time: a picture sent as 1040 ms belongs at 0.04 s.
        EXPECT_THAT(packetTimes(download.files[0], "v"), ::testing::Pointwise(::testing::DoubleNear(0.001), shown));
    }
}

} // namespace
} // namespace test
