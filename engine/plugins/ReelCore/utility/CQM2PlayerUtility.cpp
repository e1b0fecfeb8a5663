/*
 * Owns at most one published clip and passes the client's calls to it. Open builds a stream, a
 * player and, where needed, a display, replays the stored settings into them and opens the stream
 * before the player; asking for information with a URL builds a clip with a stream only.
 * m_openMutex covers building and tearing down, m_mutex guards the clip pointer and the small
 * values beside it, and m_externalMutex guards the ring of client-supplied data. Calls work on a
 * shared pointer copied under m_mutex, so a clip being closed elsewhere stays alive until they
 * return.
 */
#include "CQM2PlayerUtility.h"

#include "base/Locked.h"

#include <utility>

#include "Playback.h"
#include "engine/plugins/ReelCore/stream/UrlClass.h"
#include "engine/plugins/ReelCore/support/FishEyeSize.h"
#include "engine/plugins/ReelCore/support/Log.h"

namespace {

constexpr size_t kShortestUrl = 4;
// A shift by 20 turns mebibytes into bytes: 3 << 20 is 3,145,728.
constexpr uint32_t kExternalBufferBytes = 3 << 20;
constexpr uint32_t kSetTopBoxExternalBufferBytes = 10 << 20;
/// A decoder that has been muted is told when the volume comes back above this.
constexpr uint32_t kLoudVolume = 50;

} // namespace

CQM2PlayerUtility::~CQM2PlayerUtility() {
    // Members are destroyed after this body, so the clip stops while the state its callbacks may
    // ask for still exists.
    Close();
}

std::shared_ptr<Playback> CQM2PlayerUtility::playback() const {
    return zr::copyLocked(m_mutex, m_playback);
}

std::shared_ptr<CQM2Player> CQM2PlayerUtility::player() const {
    const auto clip = playback();
    // The returned pointer addresses the player but shares ownership of the whole Playback, so the
    // stream that the player refers to lives as long as the caller holds it. A clip built for
    // inspection has no player and gives null.
    return clip && clip->player ? std::shared_ptr<CQM2Player>(clip, clip->player.get()) : nullptr;
}

QM2Result CQM2PlayerUtility::Open(const std::string& url) {
    const std::lock_guard lock(m_openMutex);
    // A clip made only for inspection has no player, so it does not block Open and is replaced.
    if (const auto current = player(); current && current->GetState() != QM2_STATE_PLAYER_STOPPED) {
        return QM2_ERR_NOT_READY;
    }
    QM2Result result = CreateNewStream(url, Purpose::Play);
    if (result == QM2_OK)
        result = player()->Open();
    if (result != QM2_OK) {
        UTILITY_LOG("Open Failed, result = %u", result);
        // Close locks m_openMutex again on this thread, which works because that mutex is
        // recursive.
        Close();
    }
    return result;
}

// The caller must hold m_openMutex. The previous clip is closed first, even if the new URL is then
// refused. On failure the new clip is never published and goes away with its last pointer.
QM2Result CQM2PlayerUtility::CreateNewStream(const std::string& url, Purpose purpose) {
    Clear();
    PlatLogPrintVerbose("Open URL[%s]", url.c_str());
    if (url.size() < kShortestUrl || GetProtocol(url) == UrlClass::OutputStream)
        return QM2_ERR_INVALID_PARAM;

    QM2Result result = QM2_OK;
    const auto clip = std::make_shared<Playback>();
    clip->stream = modulehub::create<IQM2MediaOutputStream>(m_settings.value(QM2_CFG_MODULEHUB_HDL),
                                                            fourcc::kOutputStream, fourcc::kOutputStream, &result);
    if (!clip->stream) {
        UTILITY_LOG("Create outputstream failed, res = %u", result);
        return result;
    }
    clip->stream->SetConfig({QM2_CFG_MEDIASTREAM_FOR_PLAYBACK, purpose == Purpose::Play});
    if (purpose == Purpose::Play) {
        setUpExternalBuffer();
        // The stream receives pointers to members of this object, so the ring and its mutex must
        // outlive the clip.
        clip->stream->SetConfig({QM2_CFG_SPLITTER_EXTERNAL_BUF_STRUCT, {&m_externalRing, &m_externalMutex}});
        addPlayer(*clip);
    }
    // Comes after addPlayer, so that the player and display exist to take their settings, and
    // before openStream, so that the stream opens with them.
    replaySettings(*clip);
    if (result = openStream(*clip, url); result != QM2_OK)
        return result;

    // Publishing is the last step: until here playback() gives null, and no other thread can meet
    // a half-built clip. The highest position restarts at 0, or GetPosition would go on reporting
    // the previous clip's.
    const std::lock_guard lock(m_mutex);
    m_playback = clip;
    m_highestPositionMs = 0;
    m_sessionId = std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
    return QM2_OK;
}

void CQM2PlayerUtility::addPlayer(Playback& clip) {
    clip.player = std::make_unique<CQM2Player>(*clip.stream);
    // With a picture callback the client receives the pictures itself, so no display is created.
    const bool toCallback = m_settings.value(QM2_CFG_PLAYER_PICTURE_CALLBACK) != nullptr;
    if (QM2Result result = QM2_OK; !toCallback) {
        clip.display = modulehub::create<IQM2Display>(m_settings.value(QM2_CFG_MODULEHUB_HDL), fourcc::kDisplay,
                                                      fourcc::kDisplay, &result);
        if (!clip.display)
            UTILITY_LOG("[WARNING] Failed to create display object, result = %u", result);
    }

    const std::lock_guard lock(m_mutex);
    clip.player->reporter().setStatusCallback(m_statusCallback);
    clip.player->audio().SetStereoVolume(m_leftVolume, m_rightVolume);
    if (toCallback)
        return;
    clip.selectDisplay(m_displayHidden);
    // If no display could be created, the clip still opens, with video disabled. This does not
    // apply when the client has hidden the display on purpose.
    if (!clip.display && !m_displayHidden)
        clip.player->SetConfig({QM2_CFG_PLAYER_DISABLE_OPTION, QM2_DISABLE_VIDEO});
}

QM2Result CQM2PlayerUtility::openStream(Playback& clip, const std::string& url) {
    QM2Result result = clip.stream->Open(url);
    uint32_t errors = configValue(*clip.stream, QM2_CFG_MEDIASTREAM_CODECERRSET);
    if (result == QM2_ERR_NOTSUPPORT_FILE)
        errors |= QM2_CODECERR_FILE;
    // Only the loss of both codecs turns into this failure; one alone leaves the result of Open as
    // it is. The comparison is for equality, so the file bit added above also keeps the
    // unsupported-file result from being replaced.
    if (errors == (QM2_CODECERR_VIDEO | QM2_CODECERR_AUDIO))
        result = QM2_ERR_MEDIACODEC_FAILED;
    if (result != QM2_OK) {
        UTILITY_LOG("[ERROR] CreateNewStream result = %u", result);
        // A clip built for inspection has no player, and so no reporter to post to.
        if (clip.player)
            clip.player->reporter().postCodecErrors(errors);
    } else if (const auto bufferTime = m_settings.find(QM2_CFG_MEDIAFILE_BUFFERTIME)) {
        clip.stream->SetConfig(*bufferTime); // Only a source takes this one, not its splitter.
    }
    return result;
}

QM2Result CQM2PlayerUtility::Close() {
    const std::lock_guard lock(m_openMutex);
    const QM2Result result = Clear();
    forgetClipSettings();
    // Locked only after Clear has returned: the stream shares this mutex and could need it while
    // stopping. By then the stream has also finished with the ring, which can be freed.
    const std::lock_guard externalLock(m_externalMutex);
    m_externalRing.Free();
    return result;
}

// The clip stays reachable while it stops, for the callbacks that ask about it.
QM2Result CQM2PlayerUtility::Clear() {
    const auto clip = playback();
    if (!clip)
        return QM2_OK;
    UTILITY_LOG("[Utility] Command Close");
    // m_mutex must not be held here. The callbacks that closing waits for may call playback(),
    // which locks it, and both sides would wait for ever.
    const QM2Result result = clip->close();
    const std::lock_guard lock(m_mutex);
    m_playback.reset();
    return result;
}

void CQM2PlayerUtility::setUpExternalBuffer() {
    const bool setTopBox = m_settings.value(QM2_CFG_COMMON_STB_MODEL) == 1;
    const std::lock_guard lock(m_externalMutex);
    // Freeing first drops any bytes left over from the previous clip.
    m_externalRing.Free();
    m_externalRing.Alloc(setTopBox ? kSetTopBoxExternalBufferBytes : kExternalBufferBytes);
}

// Takes the block whole or not at all. An empty block succeeds even before there is a ring;
// otherwise the ring must have been allocated by an Open for playback.
QM2Result CQM2PlayerUtility::SetExternalBufData(std::span<const uint8_t> data) {
    if (data.empty())
        return QM2_OK;
    const std::lock_guard lock(m_externalMutex);
    if (m_externalRing.IsNull())
        return QM2_ERR_NOT_INIT;
    // Such a block could not fit even into an empty ring, whereas the null pointer below means
    // there is no room at the moment.
    if (data.size() > m_externalRing.GetCapacity())
        return QM2_ERR_MEM_NOT_ENGOUGH;
    uint32_t length = 0;
    uint8_t* room = m_externalRing.GetWritePtr(data.size(), &length, true);
    if (!room)
        return QM2_ERR_MEM_NOT_ENGOUGH;
    std::ranges::copy(data, room);
    m_externalRing.Commit(data.size());
    return QM2_OK;
}

QM2Result CQM2PlayerUtility::inspect(const std::string& url,
                                     const std::function<QM2Result(IQM2MediaOutputStream&)>& ask) {
    // A clip that already exists answers whatever URL is given. Looking before locking lets a
    // callback ask about its clip without needing m_openMutex.
    if (!url.empty() && !playback()) {
        const std::lock_guard lock(m_openMutex);
        // Another thread may have built a clip while this one waited for the lock, so the question
        // is asked again. A clip built here stays published, and later questions reuse its stream.
        const QM2Result result = playback() ? QM2_OK : CreateNewStream(url, Purpose::Inspect);
        if (result != QM2_OK)
            return result;
    }
    // The lock has been released, so a Close may have come in between; then this is null and the
    // answer is "not ready".
    const auto clip = playback();
    return clip ? ask(*clip->stream) : QM2_ERR_NOT_READY;
}

QM2Result CQM2PlayerUtility::GetClipInfo(const std::string& url, QM2ClipInfo& info) {
    return inspect(url, [&](IQM2MediaOutputStream& stream) {
        const QM2Result result = stream.GetClipInfo(info);
        // Leaves the content's duration without advertisements. The values are unsigned, so min
        // stops the result from wrapping: 9000 less 4000 gives 5000, and 3000 less 4000 gives 0.
        info.dwDuration -= std::min(info.dwDuration, configValue(stream, QM2_CFG_SPLITER_MULTISRC_ADS_DURATION));
        return result;
    });
}

QM2Result CQM2PlayerUtility::GetAudioInfo(const std::string& url, QM2AudioInfo& info) {
    return inspect(url, [&](IQM2MediaOutputStream& stream) { return stream.GetAudioInfo(info); });
}

QM2Result CQM2PlayerUtility::GetVideoInfo(const std::string& url, QM2VideoInfo& info) {
    return inspect(url, [&](IQM2MediaOutputStream& stream) {
        const QM2Result result = stream.GetVideoInfo(info);
        const QM2Size size =
            fishEyeSize(configValue(stream, QM2_CFG_COMMON_FISHEYE_PARAM), {info.dwPicWidth, info.dwPicHeight},
                        m_settings.value(QM2_CFG_DISPLAY_FISHEYE_MODE));
        const std::lock_guard lock(m_mutex);
        // The size is only remembered here; info keeps the dimensions that the stream gave.
        m_fishEyeSize = size;
        return result;
    });
}

QM2Result CQM2PlayerUtility::RegisterPlayerStatusCallback(QM2StatusCallback callback) {
    const auto current = player();
    // While a player exists, an empty callback is ignored and the registered one stays.
    if (current && !callback)
        return QM2_OK;
    if (current)
        current->reporter().setStatusCallback(callback);
    const std::lock_guard lock(m_mutex);
    // Kept for the next clip as well, where addPlayer registers it.
    m_statusCallback = std::move(callback);
    return QM2_OK;
}

QM2Result CQM2PlayerUtility::RegisterRecordCallback(QM2RecordCallback callback) {
    const auto current = player();
    if (!current)
        return QM2_ERR_NOT_INIT;
    // Unlike the status callback this one is not stored here, so it has to be registered again for
    // each clip.
    current->reporter().setRecordCallback(std::move(callback));
    return QM2_OK;
}

QM2Result CQM2PlayerUtility::StartRecord(const std::string& target) {
    const auto current = player();
    if (!current)
        return QM2_ERR_NOT_INIT;
    // The player needs the target path before recording starts.
    current->SetConfig({QM2_CFG_COMMON_MP4MUX_REOCORD_FILEPATH, target});
    return current->StartRecord();
}

QM2Result CQM2PlayerUtility::StopRecord() {
    const auto current = player();
    return current ? current->StopRecord() : QM2_ERR_NOT_INIT;
}

QM2Result CQM2PlayerUtility::Play() {
    const auto current = player();
    if (!current)
        return QM2_ERR_NOT_READY;
    setPlayMode({QM2_PLAYER_MODE_BENCHMARK, 0});
    return current->Play();
}

QM2Result CQM2PlayerUtility::Pause() {
    const auto current = player();
    return current ? current->Pause() : QM2_ERR_NOT_READY;
}

QM2Result CQM2PlayerUtility::Stop() {
    const auto current = player();
    return current ? current->Stop() : QM2_ERR_NOT_READY;
}

QM2Result CQM2PlayerUtility::Seek(uint32_t positionMs) {
    const auto current = player();
    if (!current)
        return QM2_ERR_NOT_READY;
    const QM2Result result = current->Seek(positionMs);
    const std::lock_guard lock(m_mutex);
    if (result == QM2_OK)
        m_highestPositionMs = positionMs;
    return result;
}

QM2Result CQM2PlayerUtility::SetVolume(uint32_t volume) {
    // Requires a player, while SetStereoVolume also accepts volumes before there is one and
    // addPlayer applies them later.
    return player() ? SetStereoVolume(volume, volume) : QM2_ERR_NOT_READY;
}

QM2Result CQM2PlayerUtility::SetStereoVolume(uint32_t left, uint32_t right) {
    if (std::max(left, right) > CQM2AudioOutput::kMaxVolume)
        return QM2_ERR_INVALID_PARAM;
    std::unique_lock lock(m_mutex);
    // Only the previous left volume decides whether the sound was muted.
    const bool wasMuted = std::exchange(m_leftVolume, left) == 0;
    m_rightVolume = right;
    const auto clip = m_playback;
    // Released before calling into the clip, so that those calls do not run under m_mutex.
    lock.unlock();

    if (!clip || !clip->player)
        return QM2_OK;
    // Going from 0 to 51 tells the decoder; 0 to 50 or 10 to 80 does not.
    if (wasMuted && left > kLoudVolume)
        clip->stream->SetConfig({QM2_CFG_CODEC_VOLUME_SET_AGAIN, left});
    return clip->player->audio().SetStereoVolume(left, right);
}

QM2Result CQM2PlayerUtility::GetVolume(uint32_t& volume) {
    const auto current = player();
    if (!current)
        return QM2_ERR_NOT_READY;
    volume = current->audio().volume();
    return QM2_OK;
}

QM2Result CQM2PlayerUtility::GetPosition(uint32_t& positionMs) {
    const auto clip = playback();
    if (!clip || !clip->player)
        return QM2_ERR_NOT_READY;
    const int64_t corrected =
        int64_t{clip->player->GetPosition()} + configValue(*clip->stream, QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF);
    const std::lock_guard lock(m_mutex);
    // The reported position never runs backwards between seeks: after 8000, a corrected 7960 still
    // gives 8000, and 8040 gives 8040. Seek and a new clip reset the mark.
    positionMs = m_highestPositionMs = std::max<int64_t>(m_highestPositionMs, corrected);
    return QM2_OK;
}

QM2Result CQM2PlayerUtility::GetPlayerState(uint32_t& state) {
    const auto current = player();
    if (!current)
        return QM2_ERR_NOT_READY;
    state = current->GetState();
    return QM2_OK;
}

QM2Result CQM2PlayerUtility::GetLastPlayedFrame(const std::string& path, uint32_t flags) {
    const auto current = player();
    return current ? current->GetLastPlayedFrame(path, flags) : QM2_ERR_NOT_READY;
}

QM2Result CQM2PlayerUtility::RefreshDisplay() {
    const auto current = player();
    return current ? current->RefreshDisplay() : QM2_ERR_NOT_READY;
}

QM2Result CQM2PlayerUtility::GetBufferingPercent(uint32_t& percent) {
    const auto current = player();
    if (!current)
        return QM2_ERR_NOT_READY;
    if (current->GetState() == QM2_STATE_PLAYER_STOPPED)
        return QM2_ERR_PLAYER_STATE;
    percent = current->GetBufferingPercent();
    return QM2_OK;
}
