// The life of a source and the step of its worker.
#include "IBaseSource.h"

#include "base/Locked.h"

#include <utility>

namespace intake {
namespace {

constexpr int kLowestPriority = -2;
constexpr std::uint32_t kReportIntervalMs = 5000;
/// Bounds how long one step keeps the reader waiting for the lock.
constexpr int kFramesPerStep = 16;
constexpr QM2FourCC kTransportStream = makeFourCC("ts  ");

} // namespace

IBaseSource::IBaseSource(SourceType type)
    : m_type(type),
      m_latency(m_levels, m_log, [this](std::uint32_t code) { sendMessage(QM2_MESSAGE_KIND_INFO, code); }),
      m_recordTap([this] {
          // Takes m_mutex itself, so the track flags and both codec infos are read as one
          // consistent set.
          const std::lock_guard lock(m_mutex);
          return RecordTap::Tracks{m_hasAudio, m_hasAudio ? m_audio.data.info : Bytes{}, m_video.data.info};
      }) {}

IBaseSource::~IBaseSource() {
    // Named in full because the class's own Stop only interrupts and queues a command, while this
    // one acts on the thread.
    CQM2Thread::Stop();
}

void IBaseSource::SetGlobalConfig(const SourceGlobalConfig& config) {
    attachRecorder(config.recordCallback);
    const std::lock_guard lock(m_mutex);
    m_log.info("IBaseSource::SetGlobalConfig %x\r\n", logAddress(&config));
    m_config = config;
    // The recorder was already handed to attachRecorder, so the stored configuration keeps no
    // second copy of the callback.
    m_config.recordCallback = nullptr;
    m_latency.setMaxBuffer(config.liveMaxDynamicBufferMs);
}

// With a wake function set, doOpen starts no thread, and the driver has to call RunStep instead.
// It must therefore be set before Open.
void IBaseSource::setDriver(std::function<void()> wake) {
    const std::lock_guard lock(m_mutex);
    m_wakeDriver = std::move(wake);
}

IBaseSource::CollectedStatistics IBaseSource::collectedStatistics() {
    const std::lock_guard lock(m_mutex);
    return m_statistics.collected;
}

void IBaseSource::setOpenTick(std::uint32_t tick) {
    const std::lock_guard lock(m_mutex);
    m_statistics.openTick = tick;
}

void IBaseSource::setFileType(QM2FourCC fileType) {
    const std::lock_guard lock(m_mutex);
    m_fileType = fileType;
}

// Takes over an input from which bytes may already have been read. Those are copied into
// m_preRead, and _read gives them to the parser ahead of anything new. The input must not be null,
// as its type is asked for at once.
void IBaseSource::attachInput(std::shared_ptr<IBaseIo> input, ByteView bytesRead) {
    const std::lock_guard lock(m_mutex);
    m_io = std::move(input);
    m_ioType = m_io->type();
    m_ownsIo = false;
    m_preRead.assign(bytesRead.begin(), bytesRead.end());
}

std::shared_ptr<IBaseIo> IBaseSource::currentInput() {
    return zr::copyLocked(m_mutex, m_io);
}

void IBaseSource::placeOnTimeline(std::int64_t baseTimeMs, std::optional<std::uint32_t> resumeMs) {
    const std::lock_guard lock(m_mutex);
    m_timelineBaseMs = baseTimeMs;
    m_timelineResumeMs = resumeMs;
    m_multiSourceUnit = true;
}

void IBaseSource::joinChain() {
    const std::lock_guard lock(m_mutex);
    m_chained = true;
}

// ---- Life ----

QM2Result IBaseSource::Open(const std::string& url) {
    const std::lock_guard lock(m_mutex);
    return doOpen(url);
}

// Expects the caller to hold m_mutex. It only records the address and gets the worker going; the
// connection and the parser are dealt with in later steps, so QM2_ERR_ASYNC_PROC is the normal
// answer and not a failure.
QM2Result IBaseSource::doOpen(const std::string& url) {
    m_log.info("IBaseSource::Open, In,pURL = %s\r\n", url.c_str());
    setPlayStatus(QM2_SOURCESTATUS_OPENING);
    m_url = url;
    if (!m_wakeDriver) {
        if (!Start())
            return QM2_ERR_UNKOWN;
        SetPriority(kLowestPriority);
        Resume();
    }
    return QM2_ERR_ASYNC_PROC;
}

// Can get the lock even while a read is under way, because _read gives it up around IoRead. Once
// m_interrupted is set, a step still runs commands but neither reads input nor takes frames.
void IBaseSource::Interrupt() {
    const std::lock_guard lock(m_mutex);
    m_interrupted = true;
    if (m_io)
        m_io->IoInterrupt(true);
    doInterrupt();
}

void IBaseSource::Close() {
    Interrupt();
    // The thread is stopped before the lock is taken, since a step needs the same lock to finish.
    // Only then are the commands and frames cleared, when no step of that thread can add new ones.
    CQM2Thread::Stop();
    attachRecorder(nullptr);

    const std::lock_guard lock(m_mutex);
    _clearcommand();
    _end();
    for (FrameArray* array : {&m_frames.audio, &m_frames.video, &m_frames.text})
        array->clear();
    setPlayStatus(QM2_SOURCESTATUS_STOPPED);
}

QM2Result IBaseSource::Play() {
    const std::lock_guard lock(m_mutex);
    doPause(false);
    return QM2_OK;
}

QM2Result IBaseSource::Pause() {
    const std::lock_guard lock(m_mutex);
    doPause(true);
    return QM2_OK;
}

// Leaves the thread running. Whatever was queued gives way to a single Stop command, which the
// worker still picks up because step runs commands even when interrupted.
QM2Result IBaseSource::Stop() {
    Interrupt();
    const std::lock_guard lock(m_mutex);
    _clearcommand();
    _pushcommand({SourceCommand::Stop});
    m_statistics.transfer.clear();
    return QM2_OK;
}

void IBaseSource::setPlayStatus(QM2SourceStatus status) {
    if (status == _dwPlayStatus)
        return;
    // Called before the assignment, so that the handler can still log the old status beside the
    // new one.
    PlayerStatusChanged(status);
    _dwPlayStatus = status;
}

void IBaseSource::PlayerStatusChanged(QM2SourceStatus status) {
    m_log.info("IBaseSource::PlayerStatusChanged from %d to %d \r\n", _dwPlayStatus, status);
    if (status != QM2_SOURCESTATUS_OPENED)
        return;
    m_dwIOConnectCost = m_io ? m_io->connectCostMs() : 0;
    m_statistics._dwSourceOpenedCost = PlatGetTickCount() - m_statistics.openTick;
}

// Only records the error. The step in progress carries on to its end, where leaveError decides
// whether the worker gives up or moves on to the next media.
void IBaseSource::fail(QM2Result error) {
    m_log.error("IBaseSource::Run, _dwStatus == ss_Err, 0x%08x\r\n", error);
    _dwStatus = ss_Err;
    _lLastErr = error;
}

// ---- The worker ----

unsigned IBaseSource::Run() {
    while (!ShouldExit()) {
        const Step outcome = RunStep();
        if (outcome == Step::Failed)
            break;
        if (outcome == Step::Idle)
            Sleep(kIdleWaitMs);
    }
    return 0;
}

// Does one step under the lock, then makes the callbacks without it, so that a callback may call
// the source's locking methods. Messages, position and the decision to report are all collected
// before the unlock.
IBaseSource::Step IBaseSource::RunStep() {
    std::unique_lock lock(m_mutex);
    const Step outcome = step();
    const auto messages = m_outbox.empty() ? std::vector<QM2SpliterMessage>{} : std::exchange(m_outbox, {});
    const bool reportsPosition = isPlayable() && m_ioType != IoType::File && m_ioType != IoType::Cprm;
    const std::uint32_t bufferedUpTo = std::max(m_frames._dwMaxAudioTime, m_frames._dwMaxVideoTime);
    lock.unlock();

    // The callbacks are fixed before Open.
    for (const QM2SpliterMessage& message : messages) {
        if (m_config.messageCallback)
            m_config.messageCallback(message);
    }
    if (reportsPosition && m_config.bufferingCallback)
        m_config.bufferingCallback(bufferedUpTo);
    return outcome;
}

IBaseSource::Step IBaseSource::step() {
    if (_dwStatus == ss_Err)
        return Step::Failed;
    if (Active() != QM2_OK) {
        _dwStatusCode = SOURCE_ERR_ACTIVE;
        fail(SOURCE_ERR_ACTIVE);
        return Step::Failed;
    }

    // What the input and the parser still hold while a seek is on its way is of the old position.
    const auto works = [this] { return isRunning() && !m_interrupted && !isSeeking(); };
    // A command comes first, and when one has run no input is read in this step. Commands do not
    // depend on works(), so a seek or a stop gets through while reading is held back.
    bool busy = runNextCommand() || (works() && pumpInput());
    // Asked anew, because the command may have changed the state and pumpInput gives up the lock
    // while it reads, so an interrupt or a seek may have come in meanwhile.
    if (works()) {
        if (_dwStatus == ss_Started || _dwStatus == ss_Opening)
            openParser();
        reportOpenedWhenReady();
        // readFrames stands first so that it runs even when the step is already busy.
        busy = readFrames() || busy;
        updatePlayStatus();
        reportPeriodically();
    }
    if (_dwStatus == ss_Err)
        return leaveError();
    // A waiting command without notBefore calls for the next step at once; one that has to wait
    // lets the worker sleep.
    return busy || (!m_commands.empty() && !m_commands.front().notBefore) ? Step::Busy : Step::Idle;
}

IBaseSource::Step IBaseSource::leaveError() {
    if (!skipsFailedMedia())
        return Step::Failed;
    m_log.error("IBaseSource::Run, last,_dwStatus == ss_Err, spc_SrcPlayNext.\r\n");
    // Leaving ss_Err is what keeps the worker alive, since the next step would otherwise answer
    // Failed straight away.
    _dwStatus = ss_Idle;
    _pushcommand({SourceCommand::OpenNext}, true);
    return Step::Busy;
}

bool IBaseSource::pumpInput() {
    if (_dwStatus == ss_Probe)
        startAfterProbe();
    // The comparison relies on the order of the status values: input is read from ss_Started up to
    // ss_Open. After m_inputFailed no more is read, though frames the parser already holds can
    // still be taken.
    if (_dwStatus < ss_Started || _dwStatus > ss_Open || m_inputFailed || !_needread())
        return false;
    const std::int32_t count = _read();
    // An interrupt or a seek can itself make the read fail, so an error that arrives with one is
    // ignored.
    if (count < 0 && !m_interrupted && !isSeeking())
        readFailed(count);
    // A failed read counts as work too, so the step that follows comes without a wait.
    return count != 0;
}

std::int32_t IBaseSource::_read() {
    if (!m_io || !m_parser)
        return IBaseIo::kReadEnd;
    // Bytes read earlier must reach the parser first. As long as some are left, or the parser has
    // no room, the input is not touched and the count is 0.
    feedPreRead();
    const auto room = m_parser->writeBuffer();
    // Only the worker writes to the parser or replaces it, so the room stays valid.
    const std::int32_t count = room.empty() || !m_preRead.empty() ? 0 : unlocked([&] { return m_io->IoRead(room); });
    const auto length = static_cast<std::size_t>(std::max(count, 0));
    m_parser->commit(length);
    if (length != 0 && !m_statistics.collected.firstByteTick)
        m_statistics.collected.firstByteTick = PlatGetTickCount();
    if (length != 0 && m_config.countBitrate)
        m_statistics.transfer.add(PlatGetTickCount(), length);
    return count;
}

// Tries the remedies in order: reconnect while data is known to be outstanding, then fail on the
// errors that end the stream. Anything else is taken as the end of the input: the parser is
// flushed and reading stops, and only a timeout is an error on top of that.
void IBaseSource::readFailed(std::int32_t count) {
    const auto error = static_cast<QM2Result>(m_io ? m_io->lastError() : 0);
    if (IsReconnect()) {
        _pushcommand({SourceCommand::Reconnect, m_url}, true);
    } else if (error == QM2_ERR_FLOWRELAY_ERROR) {
        m_log.error("IBaseSource::Run, _read, _dwStatus == ss_Err, QM2_ERR_FLOWRELAY_ERROR \r\n");
        fail(error);
    } else if (error == QM2_ERR_STREAMING_N_TIMEOUT && !skipsFailedMedia()) {
        // The player is told of a network error in place of the timeout. When failed media are
        // skipped, the timeout goes to the last branch instead.
        m_log.error("IBaseSource::Run, _read, _dwStatus == ss_Err, QM2_ERR_HTTP_NETWORK \r\n");
        fail(QM2_ERR_HTTP_NETWORK);
    } else {
        if (m_parser)
            m_parser->Flush();
        m_inputFailed = true;
        if (count == IBaseIo::kReadTimeout) {
            m_log.error("IBaseSource::Run, _read, _dwStatus == ss_Err, QM2_ERR_STREAMING_N_TIMEOUT \r\n");
            fail(QM2_ERR_STREAMING_N_TIMEOUT);
        }
    }
}

bool IBaseSource::IsReconnect() {
    m_log.info("IBaseSource::IsReconnect, In\r\n");
    const std::int64_t received = m_parser ? m_parser->receivedLength().value_or(0) : 0;
    const std::int64_t length = m_parser ? m_parser->totalLength().value_or(0) : 0;
    // An unknown length counts as 0, so such a stream never reconnects here. With 600 of 1000
    // bytes received it does, with all 1000 it does not.
    const bool reconnects = m_config.reconnectCount != 0 && received < length;
    m_log.info("IBaseSource::IsReconnect, Out,bReconnect:%d,llWirtePos:%d,llFileLen:%d\r\n", reconnects,
               static_cast<int>(received), static_cast<int>(length));
    return reconnects;
}

// Called in each working step while the status is ss_Started or ss_Opening, so a parser that lacks
// data is simply tried again after more input. Results that change neither the status nor the
// command queue mean just that. The parser must exist by then.
void IBaseSource::openParser() {
    _dwStatus = ss_Opening;
    switch (const QM2Result result = m_parser->Open()) {
    case QM2_OK:
        _dwStatus = ss_Open;
        // Adds up over the media opened one after another.
        m_chainTimeMs += m_parser->durationMs();
        m_log.info("IBaseSource::Run, _dwStatus >= ss_Started && _dwStatus <= ss_Open \r\n");
        followParserTracks();
        parserOpened();
        _checkparserdata();
        // At once, so that no frame from before the position is read meanwhile.
        if (const auto position = std::exchange(m_initialSeek, std::nullopt); position && m_type != st_HttpLive) {
            // The exchange has emptied m_initialSeek, so the position is used once. For
            // st_HttpLive it is discarded without a seek here.
            const _tagCommandParam seek{
                .id = SourceCommand::Seek, .url = m_url, .position = position, .keepFrames = true};
            if (const QM2Result result = _seek(seek); result != QM2_OK)
                commandFailed(seek, result);
        }
        break;
    case QERR_HTTP_NOBUFFERS:
        // Too little data is an error only when no more can come. Until then the status stays
        // ss_Opening and the next step tries again.
        if (m_inputFailed && skipsFailedMedia())
            _pushcommand({SourceCommand::OpenNext}, true);
        else if (m_inputFailed)
            fail(QM2_ERR_STREAMING_N_TIMEOUT);
        break;
    case QERR_BUFFER_OVERFLOW:
    case QERR_BUFFER_UNDERFLOW:
    case QERR_STOPPED: break;
    case QERR_UNSUPPORTED:
        m_log.error("IBaseSource::Run, pBaseParser->Open(), _dwStatus == ss_Err, QERR_UNSUPPORTED, 0x%08x\r\n", result);
        fail(QM2_ERR_NOTSUPPORT_FILE);
        break;
    case QM2_ERR_IPCAMERA_TIMELINE_END:
        m_log.info("IBaseSource::Run, QM2_ERR_IPCAMERA_TIMELINE_END _endpacket()\r\n");
        // Set before the end packet goes out. If the source is still opening, the fail below
        // replaces this status with ss_Err.
        _dwStatus = ss_Finish;
        _endpacket();
        // A clip without tracks cannot be opened, and must not leave its player waiting.
        if (_dwPlayStatus == QM2_SOURCESTATUS_OPENING)
            fail(result);
        break;
    case QERR_HTTP_DATA_NOT_READY: _pushcommand({SourceCommand::Reconnect, m_url}, true); break;
    case SOURCE_ERR_NEED_INDEX:
        // The parser cannot open without its index. It names the tables it needs, each is queued
        // as a read of its offset and size, and the status stays ss_Opening so that opening is
        // tried again.
        m_parser->Reset();
        while (const auto table = m_parser->nextIndexTable())
            _pushcommand({.id = SourceCommand::ReadIndexTable, .position = table->offset, .amount = table->size});
        break;
    case QERR_UNKNOWN:
        m_log.error("IBaseSource::Run, pBaseParser->Open(), _dwStatus == ss_Err, QERR_UNKNOWN, 0x%08x\r\n", result);
        fail(result);
        break;
    case QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG:
        m_log.error(
            "IBaseSource::Run, pBaseParser->Open(), _dwStatus == ss_Err, QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG\r\n");
        fail(result);
        break;
    case QM2_ERR_IPCAMERA_DATA_FORMAT:
        m_log.error("IBaseSource::Run, pBaseParser->Open(), _dwStatus == ss_Err, QM2_ERR_IPCAMERA_DATA_FORMAT\r\n");
        fail(result);
        break;
    default:
        m_log.error(" run, pBaseParser->Open(),_dwStatus == ss_Err, !QERR_HTTP_NOBUFFERS or !QERR_BUFFER_UNDERFLOW or "
                    "!QERR_BUFFER_OVERFLOW 0x%08x \r\n",
                    result);
        fail(result);
    }
}

void IBaseSource::reportOpenedWhenReady() {
    if (_dwPlayStatus != QM2_SOURCESTATUS_OPENING)
        return;
    // There are two ways to be opened. With preset tracks and immediate reading, the configuration
    // describes the tracks and even an unfinished parser will do; otherwise the parser must be
    // open and the codec data must have come.
    if (m_waitsForCodecData && m_levels._bReadFrameImmediately && (_dwStatus == ss_Opening || hasOpenParser()))
        adoptPresetTracks();
    else if (!hasOpenParser() || !hasCodecData())
        return;
    else
        _setparserdata();
    setPlayStatus(QM2_SOURCESTATUS_OPENED);
}

void IBaseSource::adoptPresetTracks() {
    const QM2VideoInfo& video = m_config.videoInfo;
    const QM2AudioInfo& audio = m_config.audioInfo;
    m_fileType = kTransportStream;
    // The largest frame is taken as one uncompressed picture at 12 bits a pixel: 1920 by 1080
    // gives 3110400 bytes.
    m_video = {{.codec = video.dwVideoType,
                .width = video.dwPicWidth,
                .height = video.dwPicHeight,
                .maxFrameSize = video.dwPicWidth * video.dwPicHeight * 3 / 2}};
    m_audio = {.codec = audio.dwAudioType,
               .channels = audio.dwChannel,
               .bitsPerSample = audio.dwBitsPerSample,
               .samplingRate = audio.dwSamplingRate,
               .maxFrameSize = kMaxAudioFrameSize};
    // A codec of 0 in the configuration means that the track is absent.
    m_hasVideo = video.dwVideoType != 0;
    m_hasAudio = audio.dwAudioType != 0;
}

bool IBaseSource::readFrames() {
    if (_dwStatus != ss_Open)
        return false;
    int taken = 0;
    QM2Result result = QM2_OK;
    // When the loop ends at the frame limit or at a full buffer, result is still QM2_OK or the
    // last good one, so neither is mistaken for an error below.
    while (taken < kFramesPerStep && !IsMaxBuffer() && (result = _readframe()) == QM2_OK)
        ++taken;

    // Running out of data, an unsupported frame and the end of the data are no failures. The first
    // of these finishes the media only if isDataEnd agrees, or if both tracks have ended.
    if (!isAccepted(result) && result != QM2_ERR_NOT_READY && result != QERR_UNSUPPORTED &&
        result != SOURCE_ERR_DATAEND) {
        m_log.error("IBaseSource::Run, _readframe, _dwStatus == ss_Err, 0x%08x\r\n", result);
        fail(result);
    } else if ((m_parser->audioEnded() && m_parser->videoEnded()) || (result == QM2_ERR_NOT_READY && isDataEnd()))
        finishMedia();
    else if (m_bandwidthSwitchPending)
        _flushbandwidthdata();
    return taken != 0;
}

void IBaseSource::finishMedia() {
    m_log.info("IBaseSource::Run, _dwStatus = ss_Finish\r\n");
    // Takes the status out of ss_Open, so readFrames does nothing more until other media is
    // opened.
    _dwStatus = ss_Finish;
    // The reader gets an end packet only when nothing can follow: no next media, the last segment,
    // and not a live stream.
    if (IsHasNextMedia())
        _pushcommand({SourceCommand::OpenNext}, true);
    else if (m_parser->isLastSegment() && !m_live)
        _endpacket();
}

void IBaseSource::reportPeriodically() {
    const std::uint32_t now = PlatGetTickCount();
    // The unsigned difference stays right when the tick counter wraps: from 4294966296 to 1000 it
    // is 2000, still short of the interval.
    if (!hasOpenParser() || now - m_statistics.reportTick < kReportIntervalMs)
        return;
    m_statistics.reportTick = now;
    m_log.info("IBaseSource::Run,AVArrayInfo:lASize:%d,lVSize:%d,lATimeInterval:%d,lVTimeInterVal:%d\r\n",
               m_frames.audio.frameCount(), m_frames.video.frameCount(), m_frames.audio.spanMs(),
               m_frames.video.spanMs());
    m_log.info("IBaseSource::Run,SourceInfo1:dwStatus:%d,dwPlayStatus:%d,dwMaxAudioTime:%d,dwMaxVideoTime:%d\r\n",
               _dwStatus, _dwPlayStatus, m_frames._dwMaxAudioTime, m_frames._dwMaxVideoTime);
    m_log.info(
        "IBaseSource::Run,SourceInfo2:dwAArrayCanPlayLen:%d,dwAArrayCanBufLen:%d,dwVArrayCanPlayLen:%d,dwVArrayCanBufLen:%d\r\n",
        m_levels._dwAArrayCanPlayLen, m_levels._dwAArrayCanBufLen, m_levels._dwVArrayCanPlayLen,
        m_levels._dwVArrayCanBufLen);
    if (m_config.dataCollection) {
        // Sum and sample count together give the mean delay, taken as the buffered audio: reports
        // of 800 and 1200 make 2000 over 2 samples, so 1000.
        m_statistics.liveDelaySumMs += m_frames.audio.spanMs();
        ++m_statistics.liveDelaySamples;
    }
}

} // namespace intake
