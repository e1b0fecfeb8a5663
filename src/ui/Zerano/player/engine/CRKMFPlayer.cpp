/*
 * Gives the application one flat set of calls over a CStrovia instance and the engine component
 * inside it. Opening, playing, stopping, speed and settings go through CStrovia, which keeps what
 * must survive from one component to the next. Seeking, volume, position, pictures and the like go
 * straight to the component and fail while there is none. The fisheye and buffer calls are bundles
 * of settings that all pass through SetConfig. The usual order is CreateStrovia, callbacks and
 * settings, openWithPath, then play.
 */
#include "CRKMFPlayer.h"

#include "engine/platform/PlatLog.h"

#include <cmath>
#include <cstring>

namespace {

// How far a rate may be from 1 and still count as normal speed.
constexpr double kRateTolerance = 0.000001;
constexpr double kMaxRate = 64;

// Where a saved fisheye state notes that the view was cruising, and how fast.
constexpr std::size_t kCruisingWord = 48;
constexpr std::size_t kCruiseVelocityWord = 50;

template <typename Value>
Value stateWord(const QM2FishEyeStatus& status, std::size_t index) {
    // Copies the bytes out, since reading them through a cast pointer could break the alignment
    // and aliasing rules. The index counts in units of the value's own size: for 4-byte values,
    // word 48 starts at byte 192 and word 50 at byte 200.
    Value value;
    std::memcpy(&value, &status[index * sizeof value], sizeof value);
    return value;
}

} // namespace

// The hub is declared ahead of m_pStrovia and so is destroyed after it. This order must stay,
// because CStrovia works with the bare hub pointer.
CRKMFPlayer::CRKMFPlayer(const std::filesystem::path& pluginList) : m_hModuleHub(modulehub::open(pluginList.c_str())) {}

bool CRKMFPlayer::CreateStrovia(QM2Window hVideoDisplay) {
    PlatLogPrint("CRKMFPlayer(%p)::CreateStrovia in.", this);
    if (!hVideoDisplay) {
        PlatLogPrint("CRKMFPlayer(%p)::CreateStrovia hVideoDisplay is NULL.", this);
        return false;
    }
    // A second call keeps the instance and its first window, and still gives true. To move to
    // another window, call DestroyPlayer first.
    if (!m_pStrovia)
        m_pStrovia = std::make_unique<CStrovia>(m_hModuleHub.get(), hVideoDisplay);
    PlatLogPrint("CRKMFPlayer(%p)::createm_pStrovia out.", this);
    return true;
}

// Callbacks and kept settings go with the instance, so they must be given again after the next
// CreateStrovia.
void CRKMFPlayer::DestroyPlayer() {
    Close();
    m_pStrovia.reset();
}

bool CRKMFPlayer::RegisterPlayerStatusCallback(StatusTranslator::StatusCallback callback) {
    // The callback is stored in the instance and not in the component, so it can be set before
    // openWithPath and stays for later ones.
    if (m_pStrovia)
        m_pStrovia->statuses().setStatusCallback(std::move(callback));
    return m_pStrovia != nullptr;
}

bool CRKMFPlayer::RegisterDataCollectionCallback(StatusTranslator::DataCollectionCallback callback) {
    if (m_pStrovia)
        m_pStrovia->statuses().setDataCollectionCallback(std::move(callback));
    return m_pStrovia != nullptr;
}

bool CRKMFPlayer::RegisterMp4RecordCallback(CStrovia::RecordCallback callback) {
    if (m_pStrovia)
        m_pStrovia->RegisterMp4RecordCallback(std::move(callback));
    return m_pStrovia != nullptr;
}

bool CRKMFPlayer::openWithPath(const std::string& url) {
    PlatLogPrint("CRKMFPlayer(%p)::openWithPath in. filePath:%s, live:%d", this, url.c_str(), 0);
    return m_pStrovia && !url.empty() && m_pStrovia->Open(url);
}

bool CRKMFPlayer::play() {
    return m_pStrovia && m_pStrovia->Play();
}

bool CRKMFPlayer::Pause() {
    return player() && player()->Pause() == QM2_OK;
}

bool CRKMFPlayer::Stop() {
    return m_pStrovia && m_pStrovia->Stop(/*fromClose=*/false);
}

bool CRKMFPlayer::Close() {
    if (!m_pStrovia)
        return false;
    // Playback is stopped before the component is given up. The flag keeps CStrovia from answering
    // an already stopped player with another stopped status. The result of the stop is dropped,
    // and only that of the close counts.
    m_pStrovia->Stop(/*fromClose=*/true);
    return m_pStrovia->Close();
}

bool CRKMFPlayer::Seek(std::uint32_t positionMs) {
    return player() && player()->Seek(positionMs) == QM2_OK;
}

std::uint32_t CRKMFPlayer::GetPosition() const {
    // A result of 0 can mean the very beginning as well as no open component.
    std::uint32_t position = 0;
    if (player())
        player()->GetPosition(position);
    PlatLogPrintVerbose("CRKMFPlayer(%p)::GetPosition %u", this, position);
    return position;
}

bool CRKMFPlayer::SetVolume(int volume) {
    PlatLogPrint("CRKMFPlayer(%p)::SetVolume in. volume:%d", this, volume);
    return player() && player()->SetVolume(static_cast<std::uint32_t>(volume)) == QM2_OK;
}

int CRKMFPlayer::GetVolume() const {
    std::uint32_t volume = 0;
    // A query that the engine turns down gives -1 too.
    return player() && player()->GetVolume(volume) == QM2_OK ? static_cast<int>(volume) : -1;
}

bool CRKMFPlayer::SetPlaybackSpeed(float rate) {
    PlatLogPrint("CRKMFPlayer(%p)::SetPlaybackSpeed, in. rate:%f", this, rate);
    // The range test is negated as a whole so that NaN is refused: each comparison with NaN is
    // false, and rate < 0 || rate > 64 would let it pass.
    if (!m_pStrovia || !(rate >= 0 && rate <= kMaxRate + kRateTolerance))
        return false;
    const bool normal = std::abs(rate - 1.0) < kRateTolerance;
    // A rate of 1.0000005 counts as normal, while 0.5 and 2 are both sent as forward mode with the
    // rate in fParam. The result is true even with nothing open, because CStrovia keeps the mode
    // for Play.
    m_pStrovia->SetPlayerMode({.dwMode = normal ? QM2_PLAYER_MODE_NORMAL : QM2_PLAYER_MODE_FORWARD, .fParam = rate});
    return true;
}

bool CRKMFPlayer::RefreshDisplay() {
    return player() && player()->RefreshDisplay() == QM2_OK;
}

bool CRKMFPlayer::SetExternalBufData(std::span<const std::uint8_t> data) {
    return player() && player()->SetExternalBufData(data) == QM2_OK;
}

std::optional<QM2Result> CRKMFPlayer::GetSnapshot(const std::string& path) {
    PlatLogPrint("CRKMFPlayer(%p)::GetSnapshot in pFilePath:%s.", this, path.c_str());
    if (!m_pStrovia)
        return std::nullopt;
    // An instance with nothing open gives QM2_ERR_NOT_READY, so the caller can tell that from an
    // empty result, which means that CreateStrovia is still to be called.
    const QM2Result result = player() ? player()->GetLastPlayedFrame(path, 0) : QM2_ERR_NOT_READY;
    PlatLogPrint("CRKMFPlayer(%p)::GetSnapshot out bOK:%d, res:%u.", this, result == QM2_OK, result);
    return result;
}

bool CRKMFPlayer::StartRecord(const std::string& path) {
    return m_pStrovia && m_pStrovia->StartRecord(path);
}

bool CRKMFPlayer::StopRecord() {
    return player() && player()->StopRecord() == QM2_OK;
}

QM2VideoInfo CRKMFPlayer::GetVideoInfo() const {
    // With nothing open, the caller gets this value just as it was constructed, with no sign of
    // failure.
    QM2VideoInfo video;
    if (player())
        player()->GetVideoInfo({}, video);
    return video;
}

QM2Rect CRKMFPlayer::GetVideoRect() const {
    const QM2VideoInfo video = GetVideoInfo();
    // The rectangle has the size of the picture and not of the window: 1920 by 1080 gives a right
    // of 1920 and a bottom of 1080.
    return {.right = static_cast<int>(video.dwPicWidth), .bottom = static_cast<int>(video.dwPicHeight)};
}

bool CRKMFPlayer::SetConfig(const QM2Setting& setting) {
    if (setting.id() == QM2_CFG_DISPLAY_FE_PLATFORM)
        PlatLogPrint("CRKMFPlayer(%p)::SetConfig, QM2_CFG_FE_PLATFORM ", this);
    if (setting.id() == QM2_CFG_SPLITTER_LIVE_NEED_BUFFER)
        PlatLogPrint("CRKMFPlayer(%p)::setConfig, QM2_CFG_IS_LIVE_NEED_BUFFER ", this);
    return m_pStrovia && m_pStrovia->SetConfig(setting);
}

bool CRKMFPlayer::SetTimeline(const QM2Timeline& timeline) {
    if (!m_pStrovia)
        PlatLogPrint("m_pStrovia is null");
    // Goes through SetConfig even when there is no instance, which then gives false.
    return SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, timeline});
}

bool CRKMFPlayer::GetConfig(const QM2Query& query) const {
    static constexpr std::pair<QM2ConfigId, const char*> kNamed[] = {
        {QM2_CFG_SPLITER_VIDEO_TYPE, "QM2_CFG_VIDEO_TYPE"},
        {QM2_CFG_SPLITER_AUDIO_TYPE, "QM2_CFG_AUDIO_TYPE"},
        {QM2_CFG_DISPLAY_SCALE_RATIO, "QM2_CFG_SCALE_RATIO"},
        {QM2_CFG_DISPLAY_MAX_SCALE, "QM2_CFG_MAX_SCALE"},
    };
    // The table serves the log only; queries that are not in it are passed on just the same.
    for (const auto& [id, name] : kNamed) {
        if (query.id() == id)
            PlatLogPrint("CRKMFPlayer(%p)::GetConfig, %s ", this, name);
    }
    return m_pStrovia && m_pStrovia->GetConfig(query);
}

bool CRKMFPlayer::SetLogLevel(int level) {
    if (!m_pStrovia)
        return false;
    m_pStrovia->SetLogLevel(level);
    // Level 0 reaches the instance but leaves the level of the platform log, which is not tied to
    // this player, as it was.
    if (level != 0)
        PlatLogSetLevel(static_cast<unsigned>(level));
    return true;
}

void CRKMFPlayer::SetConnRecvTimeOut(std::uint32_t connectMs, std::uint32_t receiveMs) {
    // The two are independent: 5000 and 0 change the connection time-out alone.
    if (connectMs > 0)
        SetConfig({QM2_CFG_SPLITER_CONN_TIMEOUT, connectMs});
    if (receiveMs > 0)
        SetConfig({QM2_CFG_SPLITER_RECV_TIMEOUT, receiveMs});
}

void CRKMFPlayer::SetYuvBuffer(std::span<std::uint8_t> buffer, std::mutex& lock) {
    // The three settings describe one buffer and belong together. Only the address is handed over,
    // and the length has to fit in 32 bits.
    SetConfig({QM2_CFG_DISPLAY_YUV_BUFFER, buffer.data()});
    SetConfig({QM2_CFG_DISPLAY_YUV_BUFFER_LEN, static_cast<std::uint32_t>(buffer.size())});
    SetConfig({QM2_CFG_DISPLAY_YUV_BUFFER_MUTEX, &lock});
}

bool CRKMFPlayer::SetFEMode(int mode) {
    PlatLogPrint("CRKMFPlayer::SetFEMode in, Mode = %d.", mode);
    SetConfig({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
    SetConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, mode});
    // Tells only whether there is an instance. The results of the two settings are not used, since
    // before openWithPath they are false although the settings are kept.
    return m_pStrovia != nullptr;
}

void CRKMFPlayer::setFishEyeCuriseModeVelocity(bool cruise, float velocity) {
    SetConfig({QM2_CFG_DISPLAY_UITOUCH_AUTOCURISE, cruise});
    SetConfig({QM2_CFG_DISPLAY_AUTOCURISE_VELOCITY, velocity});
}

void CRKMFPlayer::setFEBasicAnimation(bool animate, const std::optional<QM2FishEyeStatus>& status) {
    SetConfig({QM2_CFG_DISPLAY_FE_BASE_ANIMATION, animate});
    if (!status)
        return;
    // The saved state goes first and the overrides follow: a nonzero cruise word is followed by
    // switching the cruise off, and a nonzero speed word by a speed of 1. In the reverse order the
    // saved state would come last and could undo them.
    SetConfig({QM2_CFG_DISPLAY_FE_CURRENTSTATUS, *status});
    if (stateWord<std::int32_t>(*status, kCruisingWord) != 0)
        SetConfig({QM2_CFG_DISPLAY_UITOUCH_AUTOCURISE, 0});
    if (stateWord<float>(*status, kCruiseVelocityWord) != 0)
        SetConfig({QM2_CFG_DISPLAY_AUTOCURISE_VELOCITY, 1.0F});
}

void CRKMFPlayer::ClearFEBackground() {
    SetConfig({QM2_CFG_DISPLAY_FE_BG_STAR, false});
    SetConfig({QM2_CFG_DISPLAY_FE_BG_CLOUD, false});
}

std::optional<QM2FishEyeStatus> CRKMFPlayer::getFECurrentStatus() const {
    QM2FishEyeStatus status{};
    // The query refers to the local variable, and the engine's answer is written into it. It is
    // returned only if the query worked, so a blank state is not taken for a real one.
    return GetConfig({QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS, status}) ? std::optional(status) : std::nullopt;
}

void CRKMFPlayer::UpdateFishEyeTouchEvent(Touch kind, QM2PointF point, QM2PointF to) {
    PlatLogPrint("CRKMFPlayer(%p)::UpdateFishEyeTouchEvent %d (%f, %f) (%f, %f)", this, static_cast<int>(kind), point.x,
                 point.y, to.x, to.y);
    switch (kind) {
    case Touch::Up: SetConfig({QM2_CFG_DISPLAY_UITOUCH_UP, point}); break;
    case Touch::Down: SetConfig({QM2_CFG_DISPLAY_UITOUCH_DOWN, point}); break;
    // A move is sent as a pair, from the first point to the second; the other kinds ignore the
    // second point.
    case Touch::Move: SetConfig({QM2_CFG_DISPLAY_UITOUCH_MOVED, {point, to}}); break;
    case Touch::DoubleTap: SetConfig({QM2_CFG_DISPLAY_UITOUCH_DOUBLETAP, point}); break;
    }
}

void CRKMFPlayer::UpdateFishEyeTouchMoveVelocity(QM2PointF velocity) {
    SetConfig({QM2_CFG_DISPLAY_UITOUCH_MOVE_VELOCITY, velocity});
}

// Differs in name from the method above only by its first letter, but feeds another setting: a
// pinch rate with its centre, where the other takes the velocity of a move.
void CRKMFPlayer::updateFishEyeTouchMoveVelocity(float pinchRate, QM2PointF centre) {
    SetConfig({QM2_CFG_DISPLAY_UITOUCH_VELOCITY, {pinchRate, centre}});
}
