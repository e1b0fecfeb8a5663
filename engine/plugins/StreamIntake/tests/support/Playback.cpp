/*
 * Plays the part of the application around a splitter and collects what it delivers. Playback
 * opens a URL, waits until the opening is over, and pulls pictures, sound and other results into
 * video, audio and events, while messages arrive through a callback and are kept under m_mutex.
 * FakeCamera takes the place of a relay connection: it stores bytes under a handle in g_links, and
 * the KX_player_read_data defined here hands them out to whoever reads that handle.
 */
#include "Playback.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"

#include "flowrelay/include/FlowRelay.h"
#include "tests/support/Wait.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace {

struct Link {
    zr::Bytes unread;
    std::int32_t error = 0;
};

// Guards the map and the handle counter alike.
std::mutex g_linksMutex;
std::map<std::int32_t, Link> g_links;
// Raised before use, so handles begin at 1. They are not reused, and a read on the handle of a
// destroyed camera finds nothing and gets -1.
std::int32_t g_lastHandle = 0;

} // namespace

std::int32_t TRB::KX_player_read_data(TsHandle handle, unsigned char* buffer, std::int32_t length) {
    const std::lock_guard lock(g_linksMutex);
    const auto found = g_links.find(handle);
    if (found == g_links.end())
        return -1;
    auto& [unread, error] = found->second;
    const auto count = std::min<std::int32_t>(length, unread.size());
    std::copy_n(unread.begin(), count, buffer);
    unread.erase(unread.begin(), unread.begin() + count);
    // The error shows only once the bytes are used up, so data sent before setError() still
    // arrives first. With no error set, an empty link gives 0.
    return count != 0 ? count : error;
}

namespace intake::testing {

FakeCamera::FakeCamera() {
    const std::lock_guard lock(g_linksMutex);
    g_links[m_handle = ++g_lastHandle];
}

FakeCamera::~FakeCamera() {
    const std::lock_guard lock(g_linksMutex);
    g_links.erase(m_handle);
}

void FakeCamera::send(ByteView bytes) {
    const std::lock_guard lock(g_linksMutex);
    Bytes& unread = g_links[m_handle].unread;
    unread.insert(unread.end(), bytes.begin(), bytes.end());
}

void FakeCamera::setError(std::int32_t error) {
    const std::lock_guard lock(g_linksMutex);
    g_links[m_handle].error = error;
}

bool FakeCamera::allRead() const {
    const std::lock_guard lock(g_linksMutex);
    return g_links[m_handle].unread.empty();
}

Playback::Playback() {
    set(QM2_CFG_SPLITER_CONN_TIMEOUT, 60000);
    set(QM2_CFG_SPLITER_RECV_TIMEOUT, 60000);
    set(QM2_CFG_SPLITER_CALLBACK, [this](const QM2SpliterMessage& message) {
        const std::lock_guard lock(m_mutex);
        m_messages.push_back(message.dwCode);
    });
}

QM2Result Playback::open(const std::string& url) {
    // A refusal comes back at once. Otherwise the outcome is known only when the status leaves
    // OPENING, and the error found then is returned in place of Open's own result.
    if (const QM2Result result = splitter.Open(url); !isAccepted(result))
        return result;
    EXPECT_TRUE(test::waitUntil([&] { return status() != QM2_SOURCESTATUS_OPENING; }));
    return error();
}

QM2SourceStatus Playback::status() {
    QM2SourceStatus current{};
    std::uint32_t percent = 0;
    splitter.QueryStatus(current, percent);
    return current;
}

QM2Result Playback::error() {
    QM2SourceStatus current{};
    std::uint32_t percent = 0;
    return splitter.QueryStatus(current, percent);
}

bool Playback::awaitStatus(QM2SourceStatus wanted) {
    return test::waitUntil([&] { return status() == wanted; });
}

QM2Result Playback::awaitError() {
    EXPECT_TRUE(test::waitUntil([&] { return error() != QM2_OK; }));
    return error();
}

bool Playback::awaitMessage(std::uint32_t code) {
    return test::waitUntil([&] { return messageCount(code) != 0; });
}

std::size_t Playback::messageCount(std::uint32_t code) {
    const std::lock_guard lock(m_mutex);
    return std::ranges::count(m_messages, code);
}

QM2VideoInfo Playback::videoInfo() {
    QM2VideoInfo info;
    EXPECT_EQ(splitter.GetVideoInfo(info), QM2_OK);
    return info;
}

// Returns true only when the pictures ended properly; a timeout or any other error gives false.
// The hook `before` runs ahead of each wait, the one that meets the end included.
bool readPicturesToEnd(IBaseSource& source, std::vector<Frame>& pictures,
                       const std::function<void(const std::vector<Frame>&)>& before) {
    QM2FrameInfo frame;
    Bytes buffer(64); // Never empty: an empty buffer asks only for the size.
    for (;;) {
        if (before)
            before(pictures);
        QM2Result result = QM2_OK;
        // Three results only mean another try: nothing ready yet, a change of codec, which is not
        // recorded, and a buffer too small, which is first grown to the size stated in the frame.
        const bool came = test::waitUntil([&] {
            result = source.ReadVideoFrame(buffer, frame);
            if (result == QM2_ERR_BUFFER_TOO_SMALL)
                buffer.resize(frame.dwFrameSize);
            return result != QM2_ERR_NOT_READY && result != QM2_ERR_SPLITER_CODEINFO_CHANGED &&
                   result != QM2_ERR_BUFFER_TOO_SMALL;
        });
        if (!came || result == QM2_ERR_SPLITER_DATAEND)
            return came;
        if (result != QM2_OK)
            return false;
        pictures.push_back(
            {{buffer.begin(), buffer.begin() + frame.dwFrameSize}, frame.dwTimeStart, frame.dwTimeSpan, frame.bIsSync});
    }
}

// True means that calling again at once is worthwhile, also when only the buffer was grown and the
// picture is still to be read. Other results go into events with the number of pictures so far.
bool Playback::readVideo() {
    QM2FrameInfo frame;
    const QM2Result result = splitter.ReadVideoFrame(m_buffer, frame);
    videoEnded = result == QM2_ERR_SPLITER_DATAEND;
    if (result == QM2_ERR_NOT_READY || videoEnded)
        return false;
    if (result == QM2_ERR_BUFFER_TOO_SMALL)
        m_buffer.resize(frame.dwFrameSize);
    else if (result == QM2_OK)
        video.push_back({{m_buffer.begin(), m_buffer.begin() + frame.dwFrameSize},
                         frame.dwTimeStart,
                         frame.dwTimeSpan,
                         frame.bIsSync});
    else
        events.emplace_back(result, video.size());
    return true;
}

// Works like readVideo() but leaves no trace of other results, so a test that looks for one must
// read the splitter itself.
bool Playback::readAudio() {
    QM2FrameInfo frame;
    const QM2Result result = splitter.ReadAudioFrame(m_buffer, frame);
    audioEnded = result == QM2_ERR_SPLITER_DATAEND;
    if (result == QM2_ERR_BUFFER_TOO_SMALL)
        m_buffer.resize(frame.dwFrameSize);
    else if (result == QM2_OK)
        audio.push_back({{m_buffer.begin(), m_buffer.begin() + frame.dwFrameSize},
                         frame.dwTimeStart,
                         frame.dwTimeSpan,
                         frame.bIsSync});
    return result != QM2_ERR_NOT_READY && !audioEnded;
}

bool Playback::readPictures(std::size_t count) {
    const bool waited = test::waitUntil([&] {
        while (video.size() < count && readVideo()) {
            // Sound is read up to the start of the newest picture, so that it keeps pace and does
            // not pile up unread.
            while ((audio.empty() || audio.back().startMs < (video.empty() ? 0 : video.back().startMs)) &&
                   readAudio()) {
            }
        }
        // The end or an error also stops the wait, which is why the count is checked once more
        // below.
        return video.size() >= count || videoEnded || error() != QM2_OK;
    });
    return waited && video.size() >= count;
}

bool Playback::readToEnd() {
    return test::waitUntil([&] {
               // The sum calls both readers in every round. With || the sound would not be read as
               // long as pictures keep coming.
               while (int{readVideo()} + int{readAudio()} != 0) {
               }
               return (videoEnded && audioEnded) || error() != QM2_OK;
           }) &&
           error() == QM2_OK;
}

// Events and messages are kept; only the frames and the end marks are reset.
void Playback::forget() {
    video.clear();
    audio.clear();
    videoEnded = audioEnded = false;
}

} // namespace intake::testing
