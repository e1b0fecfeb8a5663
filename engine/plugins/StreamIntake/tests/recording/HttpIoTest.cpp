/*
 * Runs HttpIo, and the splitter and its media probe on top of it, against a local server that
 * gives prepared answers in order. An answer marked true keeps its connection open and silent
 * afterwards. A read returns a count, 0 when nothing has come yet, or a negative value at the end,
 * and only lastError tells a whole body from a broken one. Where time matters, the test supplies
 * the clock through the now callback, so time-outs are checked to the millisecond without waiting
 * for them.
 */
#include "engine/plugins/StreamIntake/io/HttpIo.h"
#include "ScriptedServer.h"
#include "engine/plugins/StreamIntake/tests/support/Playback.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>
#include <pthread.h>

namespace intake::testing {
namespace {

using ::testing::HasSubstr;

// Two minutes, long enough that a slow machine does not run into a time-out the test did not ask
// for.
constexpr std::uint32_t kPatientMs = 120'000;

// With sizeKnown set, an answer without a length causes no second request for the size. A test
// that wants that request clears it.
IoOpenParam patient(std::string url) {
    return {.url = std::move(url), .connectTimeoutMs = kPatientMs, .receiveTimeoutMs = kPatientMs, .sizeKnown = true};
}

/// The bytes up to the end, and the result that ended them.
std::pair<std::string, std::int32_t> readAll(HttpIo& input) {
    std::string text;
    Bytes room(100'000);
    std::int32_t count = 0;
    // The inner loop drains what is there. A 0 leaves it and lets waitUntil try again, and a
    // negative count ends both.
    EXPECT_TRUE(test::waitUntil([&] {
        while ((count = input.IoRead(room)) > 0)
            text += zr::asText(ByteView(room).first(count));
        return count < 0;
    }));
    return {text, count};
}

TEST(HttpIo, SendsItsHeadersOnEveryRequestAndResumesAtARange) {
    Bytes body(7'000'000); // More than its buffer.
    std::ranges::generate(body, std::minstd_rand(1));
    // The last answer is a plain 200 to a request for a range, as from a server that does not know
    // ranges.
    ScriptedServer server({ScriptedServer::ok(body),
                           {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 6999997-6999999/7000000\r\n\r\nend"},
                           ScriptedServer::ok(zr::asBytes("all"))});
    // The bars must arrive escaped as %7c, and the long tail shows that a query of 5000 characters
    // is not cut.
    IoOpenParam param = patient(server.url() + "&t=x|y|" + std::string(5000, 'z'));
    param.httpHeaders = "One: 1\r\nTwo: 2\r\n";
    param.requestId = "trace";

    HttpIo input;
    ASSERT_EQ(input.IoOpen(param), QM2_OK);
    EXPECT_EQ(input.EndPosition(), 7'000'000);
    // Compared inside EXPECT_TRUE, so that a failure does not print seven million bytes.
    EXPECT_TRUE(readAll(input).first == zr::asText(body));
    EXPECT_EQ(input.lastError(), 0);

    // Three bytes before the end is 7000000 - 3 = 6999997, the offset that the Range header below
    // must carry.
    ASSERT_EQ(input.Seek(SeekOrigin::End, -3), QM2_OK);
    EXPECT_EQ(readAll(input).first, "end");
    EXPECT_EQ(input.lastError(), 0);
    // A 200 brings the body from byte 0 and not from byte 1, so taking it would hand out data from
    // the wrong place. The seek fails instead, and nothing can be read after it.
    EXPECT_EQ(input.Seek(SeekOrigin::Begin, 1), QM2_ERR_HTTP_NETWORK) << "the server ignored the range";
    EXPECT_EQ(readAll(input).first, "");

    EXPECT_EQ(server.queries().at(0), "&t=x%7cy%7c" + std::string(5000, 'z'));
    EXPECT_THAT(server.requests().at(1), HasSubstr("Range: bytes=6999997-\r\n"));
    // The caller's headers and the request id close the header block in this order, on the first
    // request and on both seeks alike.
    for (const std::string& request : server.requests())
        EXPECT_THAT(request, HasSubstr("\r\nOne: 1\r\nTwo: 2\r\nmsgTraceId: trace\r\n\r\n"));
}

TEST(HttpIo, TellsABrokenBodyFromAWholeOne) {
    const std::string sized = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc";
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n";
    // The first body brings 3 of 9 bytes, the second lacks its closing chunk of size zero, and the
    // third has it. All three end with the same read result.
    const std::pair<std::string, QM2Result> cases[] = {
        {sized, QM2_ERR_STREAMING_N_TIMEOUT}, {chunked, QM2_ERR_STREAMING_N_TIMEOUT}, {chunked + "0\r\n\r\n", QM2_OK}};
    for (const auto& [answer, error] : cases) {
        ScriptedServer server({{answer}});
        HttpIo input;
        ASSERT_EQ(input.IoOpen(patient(server.url())), QM2_OK);
        EXPECT_EQ(readAll(input), std::pair(std::string("abc"), IBaseIo::kReadEnd));
        EXPECT_EQ(input.lastError(), int(error)) << answer;
    }
}

TEST(HttpIo, AsksForTheSizeThatTheAnswerLacksAndTimesOutOnSilence) {
    // The first answer states no length and stays open, so a second request is needed, whose
    // answer gives the 77.
    ScriptedServer server({{"HTTP/1.1 200 OK\r\n\r\n", true}, {"HTTP/1.1 200 OK\r\nContent-Length: 77\r\n\r\n"}});
    std::uint32_t now = 0;
    IoOpenParam param = patient(server.url());
    param.sizeKnown = false;
    // Lies beyond the receive time-out, so that the receive time-out is the one that strikes.
    param.silenceEndMs = 2 * kPatientMs;
    param.now = [&] { return now; };
    HttpIo input;
    ASSERT_EQ(input.IoOpen(param), QM2_OK);
    EXPECT_EQ(input.EndPosition(), 77);

    Bytes room(10);
    // The limit itself still counts as waiting: 120000 ms gives 0, and 120001 ms gives the silence
    // result.
    for (const auto& [tick, result] : {std::pair{0U, 0}, {kPatientMs, 0}, {kPatientMs + 1, HttpIo::kReadSilence}}) {
        now = tick;
        EXPECT_EQ(input.IoRead(room), result);
    }
    EXPECT_EQ(input.lastError(), int(QM2_ERR_STREAMING_N_TIMEOUT));
    EXPECT_EQ(HttpIo().IoOpen(patient("ftp://127.0.0.1/")), QM2_ERR_INVALID_PARAM);
}

TEST(HttpIo, EndsABodyThatBringsNothingForTenSecondsWhateverTheReceiveTimeOut) {
    constexpr std::uint32_t kSilenceEndMs = 10000;
    // Neither value would end the body within 10 s, so the end must come from silenceEndMs.
    for (const std::uint32_t receiveTimeoutMs : {HttpIo::kNoTimeout, kPatientMs}) {
        SCOPED_TRACE(receiveTimeoutMs);
        ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 77\r\n\r\nabc", true}});
        std::uint32_t now = 0;
        IoOpenParam param = patient(server.url());
        param.receiveTimeoutMs = receiveTimeoutMs;
        param.silenceEndMs = kSilenceEndMs;
        param.now = [&] { return now; };
        HttpIo input;
        ASSERT_EQ(input.IoOpen(param), QM2_OK);

        now = 500; // The data measures the rate anew.
        Bytes room(10);
        std::int32_t count = 0;
        // The bytes come over a real connection while the test's clock stands at 500, so this
        // waits in real time.
        ASSERT_TRUE(test::waitUntil([&] { return (count = input.IoRead(room)) != 0; }));
        EXPECT_EQ(count, 3);
        // Silence counts from the last data at 500 ms: 10500 is still within the limit and 10501
        // is past it. The third read shows that the end lasts.
        for (const auto& [tick, result] : {std::pair{500 + kSilenceEndMs, 0},
                                           {501 + kSilenceEndMs, IBaseIo::kReadEnd},
                                           {502 + kSilenceEndMs, IBaseIo::kReadEnd}}) {
            now = tick;
            EXPECT_EQ(input.IoRead(room), result) << tick;
        }
        EXPECT_EQ(input.lastError(), int(QM2_ERR_STREAMING_N_TIMEOUT)) << "3 of 77 bytes";
    }
}

TEST(HttpIo, RatesABodyThatCameWithinTheTickOfItsRequestAsFastAsOneTickAllows) {
    // Loopback brings a small file before the clock moves on: that is no sign of a stalled link.
    const std::pair<std::size_t, std::uint32_t> cases[] = {{122'671, 981'368'000}, {7'000'000, UINT32_MAX}};
    for (const auto& [size, rate] : cases) {
        ScriptedServer server({ScriptedServer::ok(Bytes(size, 'x'))});
        IoOpenParam param = patient(server.url());
        param.now = [] { return 5000U; };
        HttpIo input;
        ASSERT_EQ(input.IoOpen(param), QM2_OK);
        EXPECT_EQ(readAll(input).first.size(), size);
        EXPECT_EQ(input.bitrate(), rate) << size << " bytes";
    }
}

TEST(HttpIo, GivesUpOnAServerThatNeverAnswersWithoutAReceiveTimeOut) {
    ScriptedServer server({{"", true}});
    IoOpenParam param = patient(server.url());
    // With the receive time-out switched off, only the two limits of 50 ms are left to end the
    // open.
    param.connectTimeoutMs = 50;
    param.receiveTimeoutMs = HttpIo::kNoTimeout;
    param.silenceEndMs = 50;
    HttpIo input;
    EXPECT_EQ(input.IoOpen(param), QM2_ERR_HTTP_NETWORK);
}

TEST(HttpIo, LetsTheSplitterCloseWhileAServerStalls) {
    // The time-outs lie beyond the test's own limit, so only an abort can end these.
    for (const std::string scheme : {"", "ipcamera://"}) {
        // One server never answers at all, the other sends its headers and then no body.
        for (const std::string answer : {"", "HTTP/1.1 200 OK\r\n\r\n"}) {
            // The same answer twice, so that a second request would stall like the first.
            ScriptedServer server({{answer, true}, {answer, true}});
            Playback playback;
            playback.set(QM2_CFG_SPLITER_CONN_TIMEOUT, 3'600'000);
            playback.set(QM2_CFG_SPLITER_RECV_TIMEOUT, 3'600'000);
            playback.splitter.Open(scheme + server.url());
            // Closing before the request has arrived would not show that a stalled transfer can be
            // aborted.
            ASSERT_TRUE(test::waitUntil([&] { return !server.requests().empty(); }));
            EXPECT_EQ(playback.splitter.Close(), QM2_OK);
        }
    }
}

TEST(HttpIo, CountsWhatCameFromTheNetworkAlsoWhatASeekThrewAway) {
    constexpr std::size_t kBody = 1'000'000; // Within its buffer, so all of it comes while one byte is read.
    ScriptedServer server({ScriptedServer::ok(Bytes(kBody, 'x')),
                           {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 999997-999999/1000000\r\n\r\nend"}});
    HttpIo input;
    ASSERT_EQ(input.IoOpen(patient(server.url())), QM2_OK);
    Bytes one(1);
    ASSERT_TRUE(test::waitUntil([&] { return input.IoRead(one) == 1; }));
    // Only one byte has been handed out, yet the whole body counts. Both sides are exact in a
    // float, as 1000000 needs fewer than 24 bits and 1024 is a power of two, so == is sound.
    EXPECT_TRUE(test::waitUntil([&] { return input.totalReadKiB() == kBody / 1024.f; }, std::chrono::seconds(20)))
        << input.totalReadKiB() << " KiB";
    ASSERT_EQ(input.Seek(SeekOrigin::End, -3), QM2_OK);
    EXPECT_EQ(readAll(input).first, "end");
    // The seek discards the 999999 unread bytes but not their count, to which the new answer adds
    // 3.
    EXPECT_EQ(input.totalReadKiB(), (kBody + 3) / 1024.f);
}

/// Makes every thread started from now on ask for more stack than there is address space, until it goes.
class NoThreads {
public:
    // Saves the old default before changing it. The default holds for the whole process, so an
    // object of this class should live only around the call under test.
    NoThreads() {
        pthread_getattr_default_np(&m_before);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        // 2 to the power of 50 bytes is 1 PiB. Such a stack cannot be mapped, so creating the
        // thread fails.
        pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    // Puts the old default back before destroying the saved copy it is read from.
    ~NoThreads() {
        pthread_setattr_default_np(&m_before);
        pthread_attr_destroy(&m_before);
    }

private:
    pthread_attr_t m_before;
};

TEST(HttpIo, FailsAnOpenForWhichNoThreadCanBeMadeAndSaysWhy) {
    HttpIo input;
    input.setLog(SourceLog(SourceLog::kErrors));
    ::testing::internal::CaptureStderr();
    QM2Result opened = QM2_OK;
    {
        // Limited to this block, so that threads can be made again before the log is collected.
        const NoThreads noThreads;
        // The failure must come back as a result and not as an exception. Nothing has to listen at
        // this address, because the open fails for want of a thread.
        EXPECT_NO_THROW(opened = input.IoOpen(patient("http://127.0.0.1:1/m")));
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, QM2_ERR_UNKOWN);
    EXPECT_THAT(log, HasSubstr("HttpIo::IoOpen, QM2_ERR_UNKOWN."));
}

TEST(HttpIo, LogsAFailedTransferAndAReadWithoutRoom) {
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"}});
    HttpIo input;
    input.setLog(SourceLog(SourceLog::kErrors));
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(input.IoOpen(patient(server.url())), QM2_OK);
    EXPECT_EQ(readAll(input).first, "abc");
    // A read without room returns the same value as the end of the body, so only the log tells the
    // two apart.
    EXPECT_EQ(input.IoRead({}), IBaseIo::kReadEnd);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // 200018 is 200000 plus libcurl's error 18 for a partial file: 3 of the 9 bytes came.
    EXPECT_THAT(log, HasSubstr("HttpIo::Run1, status:1, m_dwStatusCode:200018, curl_easy_perform error = "));
    EXPECT_THAT(log, HasSubstr("HttpIo::IoRead, INVALID PARAM: buf "));
}

TEST(CMediaProbe, SaysThatItStartedAndThatItWasInterrupted) {
    ScriptedServer server({{"", true}});
    Playback playback;
    playback.set(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, SourceLog::kNormal);
    // An hour, so that the probe is still waiting when Close interrupts it.
    playback.set(QM2_CFG_SPLITER_CONN_TIMEOUT, 3'600'000);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(playback.splitter.Open(server.url()), QM2_ERR_ASYNC_PROC);
    // The request shows that the probe is under way, so Close has something to interrupt.
    ASSERT_TRUE(test::waitUntil([&] { return !server.requests().empty(); }));
    playback.splitter.Close();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("CMediaProbe::Probe, In \n"));
    EXPECT_THAT(log, HasSubstr("CMediaProbe::Interrupt \n"));
}

TEST(CMediaProbe, KnowsAPlaylistAndKeepsTheStatusOfARefusal) {
    // The refusal's body begins like a playlist on purpose: the status must decide, not the
    // content.
    ScriptedServer server({ScriptedServer::ok(zr::asBytes("#EXTM3U\n#EXTINF")),
                           ScriptedServer::ok(zr::asBytes("....ftypisom")),
                           {"HTTP/1.1 404 No\r\nContent-Length: 7\r\n\r\n#EXTM3U"}});
    CMediaProbe playlist, media;
    EXPECT_EQ(playlist.Probe(server.url(), {}), QM2_OK);
    EXPECT_TRUE(playlist.foundPlaylist());
    EXPECT_EQ(media.Probe(server.url(), {}), QM2_OK);
    EXPECT_FALSE(media.foundPlaylist());

    Playback playback;
    MQM2MediaSourceController* controller = nullptr;
    EXPECT_EQ(playback.open(server.url()), QM2_ERR_HTTP_NETWORK);
    // A failed open leaves no controller to fetch, and the call returns the HTTP status in place
    // of a result code.
    EXPECT_EQ(playback.splitter.GetSourceControl(controller), 404U);
    EXPECT_EQ(playback.get(QM2_CFG_SPLITER_STATUS_CODE), 404U);
}

} // namespace
} // namespace intake::testing
