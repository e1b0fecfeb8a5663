#include "CStreamIntake.h"

#include "base/Locked.h"

#include "engine/common/ini/CQM2Ini.h"
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"

#include <algorithm>

namespace intake {
namespace {

constexpr int kLowestPriority = -2;
constexpr int kFailedWaitMs = 100;

/// The settings that a source follows while it plays. It learns the others only when it is made.
constexpr QM2ConfigId kFollowedWhilePlaying[] = {
    QM2_CFG_COMMON_CLOCK,
    QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT,
    QM2_CFG_PLAYER_DISABLE_AV_SYNC,
    QM2_CFG_SPLITER_RECORD_CALLBACK,
    QM2_CFG_SPLITTER_CLOUD_SECTION_ID,
    QM2_CFG_SPLITTER_ENABLE_PLAYBACK_CACHE,
    QM2_CFG_SPLITTER_ENABLE_PRECISE_REQUEST,
    QM2_CFG_SPLITTER_HIGHLIGHTS_TIMESPAN_LEVLE,
    QM2_CFG_SPLITTER_IPCAMERA_TIMELINE,
    QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER,
    QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN,
    QM2_CFG_SPLITTER_LIVE_NEED_BUFFER,
    QM2_CFG_SPLITTER_LIVE_NEED_BUFFER_DECODE,
    QM2_CFG_SPLITTER_PLAYBACK_CACHE_PATH,
    QM2_CFG_SPLITTER_PLAYBACK_CACHE_SIZE,
    QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL,
};

/// How the settings that the splitter knows are named in its log.
struct SettingName {
    QM2ConfigId id;
    const char* name;
};
constexpr SettingName kSettingNames[] = {
    {QM2_CFG_COMMON_STB_MODEL, "QM2_CFG_COMMON_STB_MODEL"},
    {QM2_CFG_COMMON_DATA_COLLECTION, "QM2_CFG_COMMON_DATA_COLLECTION"},
    {QM2_CFG_PLAYER_DISABLE_AV_SYNC, "QM2_CFG_PLAYER_DISABLE_AV_SYNC"},
    {QM2_CFG_SPLITER_DTCPIP_PARAM, "QM2_CFG_SPLITER_DTCPIP_PARAM"},
    {QM2_CFG_SPLITER_FILEFORMAT_PRESET, "QM2_CFG_SPLITER_FILEFORMAT_PRESET"},
    {QM2_CFG_SPLITER_STREAMTYPE_PRESET, "QM2_CFG_SPLITER_STREAMTYPE_PRESET"},
    {QM2_CFG_SPLITER_BLOCKSIZE, "QM2_CFG_SPLITER_BLOCKSIZE"},
    {QM2_CFG_SPLITER_RECORD_CALLBACK, "LPQM2SPLITTERRECORDCALLBACK"},
    {QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, "QM2_CFG_SPLITTER_IPCAMERA_TIMELINE"},
    {QM2_CFG_SPLITTER_PRESET_CONFIG, "QM2_CFG_SPLITTER_PRESET_CONFIG"},
    {QM2_CFG_SPLITTER_HTTPS_CERT_FILE, "QM2_CFG_SPLITTER_HTTPS_CERT_FILE"},
    {QM2_CFG_SPLITTER_HIGHLIGHTS_TIMESPAN_LEVLE, "QM2_CFG_SPLITTER_HIGHLIGHTS_TIMESPAN_LEVLE"},
    {QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL, "QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL"},
    {QM2_CFG_SPLITTER_EXTERNAL_BUF_STRUCT, "QM2_CFG_SPLITTER_EXTERNAL_BUF_STRUCT"},
    {QM2_CFG_SPLITTER_REQUEST_ID, "QM2_CFG_SPLITTER_REQUEST_ID"},
    {QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, "QM2_CFG_SPLITTER_LIVE_NEED_BUFFER"},
    {QM2_CFG_SPLITTER_LIVE_NEED_BUFFER_DECODE, "QM2_CFG_SPLITTER_LIVE_NEED_BUFFER_DECODE"},
    {QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER, "QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER"},
    {QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN, "QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN"},
    {QM2_CFG_SPLITTER_PLAYBACK_CACHE_PATH, "QM2_CFG_SPLITTER_PLAYBACK_CACHE_PATH"},
    {QM2_CFG_SPLITTER_PLAYBACK_CACHE_SIZE, "QM2_CFG_SPLITTER_PLAYBACK_CACHE_SIZE"},
    {QM2_CFG_SPLITTER_CLOUD_SECTION_ID, "QM2_CFG_SPLITTER_CLOUD_SECTION_ID"},
    {QM2_CFG_SPLITTER_ENABLE_PRECISE_REQUEST, "QM2_CFG_SPLITTER_ENABLE_PRECISE_REQUEST"},
    {QM2_CFG_SPLITTER_ENABLE_PLAYBACK_CACHE, "QM2_CFG_SPLITTER_ENABLE_PLAYBACK_CACHE"},
    {QM2_CFG_HDCP_IPADDR, "QM2_CFG_HDCP_IPADDR"},
    {QM2_CFG_HDCP_PORT, "QM2_CFG_HDCP_PORT"},
    {QM2_CFG_RTP_PARAMS, "QM2_CFG_RTP_PARAMS"},
    {QM2_CFG_SPLITER_CALLBACK, "QM2SPLITERCALLBACK"},
    {QM2_CFG_SPLITER_RECV_TIMEOUT, "QM2_CFG_SPLITER_RECV_TIMEOUT"},
    {QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT, "QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT"},
    {QM2_CFG_SPLITER_P2P_DISUSE_TURN, "QM2_CFG_SPLITER_P2P_DISUSE_TURN"},
    {QM2_CFG_CODEC_VIDEOINFO, "QM2_CFG_CODEC_VIDEOINFO"},
    {QM2_CFG_CODEC_AUDIOINFO, "QM2_CFG_CODEC_AUDIOINFO"},
};

/// Names the setting in the log, behind "m_pBaseSource, " when it went to the source.
void logSetting(const SourceLog& log, const QM2Setting& setting, bool forwarded) {
    const char* to = forwarded ? "m_pBaseSource, " : "";
    if (int32_t level = 0; setting.take(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, level))
        return log.info("CStreamIntake::SetConfig, %sQM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, _dwTaskId:%d\r\n", to, level);
    if (uint32_t timeoutMs = 0; setting.take(QM2_CFG_SPLITER_CONN_TIMEOUT, timeoutMs))
        return log.info("CStreamIntake::SetConfig, %sQM2_CFG_SPLITER_CONN_TIMEOUT, %u\r\n", to, timeoutMs);
    const auto known = std::ranges::find(kSettingNames, setting.id(), &SettingName::id);
    if (known != std::end(kSettingNames))
        log.info("CStreamIntake::SetConfig, %s%s\r\n", to, known->name);
}

bool opensInPlace(SourceType type) {
    return type == st_LocalFilePath || type == st_MultiFilesSD || type == st_CPRM_MP4;
}

} // namespace

CStreamIntake::~CStreamIntake() {
    Close();
}

std::shared_ptr<IBaseSource> CStreamIntake::source() const {
    return zr::copyLocked(m_mutex, m_pBaseSource);
}

template <class Operation, class... Arguments>
QM2Result CStreamIntake::forward(QM2Result withoutSource, Operation operation, Arguments&... arguments) {
    const auto target = source();
    return target ? ((*target).*operation)(arguments...) : withoutSource;
}

// ---- Opening and closing ----

QM2Result CStreamIntake::Open(const std::string& url) {
    SourceLog log;
    if (!forgetFailedOpen())
        return QM2_ERR_UNKOWN;
    {
        const std::lock_guard lock(m_mutex);
        log = SourceLog(m_settings.logLevel);
        log.info("CStreamIntake::Open, In,%s\r\n", url.c_str());
        m_openError = QM2_OK;
        m_httpStatus = 0;
        m_closing = false;
    }
    m_url = url;
    m_openTick = PlatGetTickCount();
    const SourceType type = GetSourceType(url);
    log.info("CStreamIntake::Open, SourceType:%d\r\n", type);
    if (opensInPlace(type)) {
        const QM2Result result = openSource(type, 0, false);
        log.info("CStreamIntake::Open, out,0x%08x\r\n", result);
        return result;
    }

    m_probe = std::make_unique<CMediaProbe>();
    log.info("CStreamIntake(%p)::Open, InitThread\r\n", static_cast<void*>(this));
    if (!CQM2Thread::Start()) {
        m_probe.reset();
        return QM2_ERR_UNKOWN;
    }
    SetPriority(kLowestPriority);
    Resume();
    log.info("CStreamIntake::Open, out,0x%08x\r\n", QM2_ERR_ASYNC_PROC);
    return QM2_ERR_ASYNC_PROC;
}

bool CStreamIntake::forgetFailedOpen() {
    std::unique_lock lock(m_mutex);
    // An open on the worker is under way, or has made its source.
    if (m_pBaseSource || (m_probe && m_openError == QM2_OK))
        return false;
    lock.unlock();
    // The worker of an open that failed has ended.
    CQM2Thread::Stop();
    m_probe.reset();
    return true;
}

unsigned CStreamIntake::Run() {
    if (const QM2Result result = openOnWorker(); !isAccepted(result)) {
        const std::lock_guard lock(m_mutex);
        const SourceLog log(m_settings.logLevel);
        if (result == QERR_FILE_OPEN)
            log.error("CStreamIntake::Run, QERR_FILE_OPEN == hr,URL OPEN Failed! \r\n");
        else
            log.error("CStreamIntake::Run, %ld \r\n", static_cast<long>(result));
        m_openError = result;
        m_httpStatus = static_cast<std::uint32_t>(m_probe->httpStatus());
        m_openSettled.notify_all();
        return 0;
    }

    const auto driven = source();
    while (driven && !ShouldExit()) {
        if (const auto step = driven->RunStep(); step != IBaseSource::Step::Busy)
            Sleep(step == IBaseSource::Step::Idle ? IBaseSource::kIdleWaitMs : kFailedWaitMs);
    }
    SourceLog(logLevel()).info("CStreamIntake::Run, srcc_Close \r\n");
    return 0;
}

int CStreamIntake::logLevel() const {
    const std::lock_guard lock(m_mutex);
    return m_settings.logLevel;
}

QM2Result CStreamIntake::openOnWorker() {
    std::unique_lock lock(m_mutex);
    const SourceGlobalConfig settings = m_settings;
    lock.unlock();

    const SourceType byUrl = GetSourceType(m_url);
    if (settings.fileFormatPreset == fourcc::kMp3 || settings.fileFormatPreset == fourcc::kAac)
        return openSource(byUrl, settings.fileFormatPreset, true);
    if (const auto preset = initFileFormatInfo(settings, SourceLog(settings.logLevel)))
        return openSource(preset->_bMediaM3u8 ? st_HttpLive : byUrl, preset->format, true);
    if (const QM2Result result = m_probe->Probe(m_url, settings); result != QM2_OK) {
        SourceLog(settings.logLevel)
            .error("CStreamIntake::Run, probe error, %ld, statuscode %ld \r\n", static_cast<long>(result),
                   static_cast<long>(m_probe->httpStatus()));
        return result;
    }
    return openSource(m_probe->foundPlaylist() ? st_HttpLive : byUrl, settings.fileFormatPreset, true);
}

std::optional<CStreamIntake::MediaPreset> CStreamIntake::initFileFormatInfo(const SourceGlobalConfig& settings,
                                                                            const SourceLog& log) {
    constexpr const char* kSection = "FileInfo";
    if (std::error_code ignored; !std::filesystem::is_regular_file(settings.presetFile, ignored))
        return std::nullopt;
    CQM2Ini file(settings.presetFile);
    if (file.GetInt(kSection, "FileInfoPreset", 0) == 0)
        return std::nullopt;
    const int playlist = file.GetInt(kSection, "MediaM3u8", 0);
    log.info("CStreamIntake::initFileFormatInfo, _bMediaM3u8:  %d, \r\n", playlist);
    const int format = file.GetInt(kSection, "MediaFormat", 0);
    log.info("CStreamIntake::initFileFormatInfo, FileType:  %d, \r\n", format);
    return MediaPreset{playlist != 0, static_cast<QM2FourCC>(format)};
}

QM2Result CStreamIntake::openSource(SourceType type, QM2FourCC fileType, bool onWorker) {
    // Under the lock throughout, so that a setting goes either into the copy or to the finished source.
    const std::lock_guard lock(m_mutex);
    if (m_closing)
        return QM2_OK;
    const auto fresh = CreateSource(m_settings.logLevel, type);
    SourceLog(m_settings.logLevel)
        .info("CStreamIntake::Run, SourceType:%d, source:%p \r\n", type, static_cast<void*>(fresh.get()));
    if (!fresh)
        return QM2_ERR_NOTSUPPORT_FILE;

    fresh->SetGlobalConfig(m_settings);
    fresh->setOpenTick(m_openTick);
    fresh->setFileType(fileType);
    if (onWorker)
        fresh->setDriver([this] { Wake(); });
    if (onWorker && m_probe->input())
        fresh->attachInput(m_probe->input(), m_probe->bytesRead());
    if (m_settings.timeline)
        fresh->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, *m_settings.timeline});

    const QM2Result result = fresh->Open(m_url);
    if (!isAccepted(result)) {
        if (onWorker)
            SourceLog(m_settings.logLevel).error("CStreamIntake::Run, basesrc open failed! \r\n");
        fresh->Close();
        return result;
    }
    m_pBaseSource = fresh;
    m_openSettled.notify_all();
    return result;
}

QM2Result CStreamIntake::Close() {
    std::unique_lock lock(m_mutex);
    const SourceLog log(m_settings.logLevel);
    log.info("CStreamIntake(%p)::Close, In\r\n", static_cast<void*>(this));
    m_closing = true;
    const auto closing = std::move(m_pBaseSource);
    lock.unlock();

    if (closing)
        closing->Interrupt();
    else if (m_probe)
        m_probe->Interrupt(log);
    CQM2Thread::Stop();
    if (closing)
        closing->Close();
    m_probe.reset();
    log.info("CStreamIntake(%p)::Close, Out\r\n", static_cast<void*>(this));
    return QM2_OK;
}

// ---- The controller ----

QM2Result CStreamIntake::GetSourceControl(MQM2MediaSourceController*& controller) {
    std::unique_lock lock(m_mutex);
    // Callers ask again at once, so this is their pause.
    m_openSettled.wait_for(lock, std::chrono::milliseconds(IBaseSource::kIdleWaitMs),
                           [this] { return m_pBaseSource || m_openError != QM2_OK; });
    controller = m_pBaseSource ? this : nullptr;
    if (m_openError != QM2_OK)
        return m_httpStatus != 0 ? m_httpStatus : m_openError;
    SourceLog(m_settings.logLevel)
        .verbose(controller ? "CStreamIntake::GetSourceControl, ok \r\n"
                            : "CStreamIntake::GetSourceControl, !m_pBaseSource\r\n");
    return controller ? QM2_OK : QM2_ERR_NOT_INIT;
}

QM2Result CStreamIntake::QueryStatus(QM2SourceStatus& status, uint32_t& bufferingPercent) {
    if (const std::lock_guard lock(m_mutex); m_openError != QM2_OK) {
        status = QM2_SOURCESTATUS_STOPPED;
        return m_openError;
    }
    status = QM2_SOURCESTATUS_OPENING;
    return forward(QM2_OK, &IBaseSource::QueryStatus, status, bufferingPercent);
}

QM2Result CStreamIntake::Start() {
    return forward(QM2_ERR_UNKOWN, &IBaseSource::Play);
}

QM2Result CStreamIntake::Pause() {
    return forward(QM2_ERR_UNKOWN, &IBaseSource::Pause);
}

QM2Result CStreamIntake::Stop() {
    return forward(QM2_ERR_UNKOWN, &IBaseSource::Stop);
}

// ---- Configuration ----

QM2Result CStreamIntake::SetConfig(const QM2Setting& setting) {
    std::unique_lock lock(m_mutex);
    const auto target = m_pBaseSource;
    const bool followed = std::ranges::count(kFollowedWhilePlaying, setting.id()) != 0;
    // A recorder that is taken away must not come back with the next source.
    const bool stored =
        (!target || !followed || setting.id() == QM2_CFG_SPLITER_RECORD_CALLBACK) && m_settings.store(setting);
    const SourceLog log(m_settings.logLevel);
    lock.unlock();

    const bool forwarded = target && !(stored && !followed);
    logSetting(log, setting, forwarded);
    if (!forwarded)
        return QM2_OK;
    const QM2Result result = target->SetConfig(setting);
    return followed ? QM2_OK : result;
}

QM2Result CStreamIntake::GetConfig(const QM2Query& query) {
    if (const auto target = source())
        return target->GetConfig(query);
    constexpr std::uint32_t kHttpOk = 200;
    const std::lock_guard lock(m_mutex);
    for (const auto key : {QM2_CFG_SPLITTER_HTTP_STATUSCODE, QM2_CFG_SPLITER_STATUS_CODE}) {
        if (key != query.id())
            continue;
        // A server that answered well says nothing of why the open failed; once told, it is forgotten.
        if (m_httpStatus == kHttpOk)
            m_httpStatus = 0;
        return query.answer(key, m_httpStatus);
    }
    if (query.id() == QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF)
        return QM2_ERR_SPLITER_NO_SOURCE;
    query.clear();
    SourceLog(m_settings.logLevel).info("CStreamIntake::GetConfig, !m_pBaseSource\r\n");
    return QM2_OK;
}

// ---- Passed on ----

QM2Result CStreamIntake::Reset() {
    return forward(QM2_OK, &IBaseSource::Reset);
}

QM2Result CStreamIntake::GetClipInfo(QM2ClipInfo& info) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::GetClipInfo, info);
}

QM2Result CStreamIntake::GetAudioInfo(QM2AudioInfo& info) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::GetAudioInfo, info);
}

QM2Result CStreamIntake::GetVideoInfo(QM2VideoInfo& info) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::GetVideoInfo, info);
}

QM2Result CStreamIntake::GetTextInfo(QM2TextInfo& info) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::GetTextInfo, info);
}

QM2Result CStreamIntake::ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::ReadAudioFrame, buffer, frame);
}

QM2Result CStreamIntake::ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::ReadVideoFrame, buffer, frame);
}

QM2Result CStreamIntake::ReadTextFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::ReadTextFrame, buffer, frame);
}

QM2Result CStreamIntake::SeekVideoFrame(bool, uint32_t& positionMs) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::SeekVideoFrame, positionMs);
}

QM2Result CStreamIntake::SeekAudioFrame(uint32_t& positionMs) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::SeekAudioFrame, positionMs);
}

QM2Result CStreamIntake::SeekTextFrame(uint32_t& positionMs) {
    return forward(QM2_ERR_NOT_READY, &IBaseSource::SeekTextFrame, positionMs);
}

bool CStreamIntake::IsSeekable() {
    const auto target = source();
    return target && target->IsSeekable();
}

} // namespace intake
