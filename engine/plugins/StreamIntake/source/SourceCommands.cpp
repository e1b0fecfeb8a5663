// The commands of a source's worker: they open, reposition and end its input layer and its parser.
#include "IBaseSource.h"
#include "engine/plugins/StreamIntake/base/Factories.h"

#include <algorithm>
#include <utility>

namespace intake {
namespace {

// The pause before a chained source repeats a failed start or reconnect.
constexpr std::uint32_t kChainRetryDelayMs = 500;
/// A start's position that asks for no seek.
constexpr std::int64_t kNoPosition = -1;

// True for 400 to 499: a 404 lets commandFailed() pass on to the next segment, a 503 does not.
constexpr bool isHttpClientError(std::uint32_t status) {
    return status >= 400 && status < 500;
}

} // namespace

// Expects the lock to be held, as postCommand() does. With `replace`, queued commands of the same
// kind are dropped and the new one goes to the back of the queue, not into the old one's place.
void IBaseSource::_pushcommand(_tagCommandParam command, bool replace) {
    m_log.verbose("IBaseSource::_pushcommand, In,%d\r\n", static_cast<int>(command.id));
    if (replace)
        std::erase_if(m_commands, [&](const _tagCommandParam& queued) { return queued.id == command.id; });

    // No one waits for an answer that the new command makes useless.
    const bool supersedes = command.id == SourceCommand::Start || command.id == SourceCommand::Seek || command.forSeek;
    // Only HTTP input that the worker is waiting in is interrupted. The flag tells
    // runNextCommand() that the resulting error comes from this command and not from the network.
    if (supersedes && m_waitingInIo && m_io->type() == IoType::Http) {
        m_io->IoInterrupt(true);
        m_ioInterruptedByCommand = true;
    }

    m_commands.push_back(std::move(command));
    if (m_wakeDriver)
        m_wakeDriver();
    else
        Wake();
}

void IBaseSource::postCommand(_tagCommandParam command) {
    const std::lock_guard lock(m_mutex);
    _pushcommand(std::move(command));
}

// Takes the end markers back out of both arrays, so that the reader does not stop at the old
// media's end when more media follows.
void IBaseSource::withdrawEnd() {
    m_frames.audio.removeKind(PacketKind::End);
    m_frames.video.removeKind(PacketKind::End);
}

void IBaseSource::switchMedia(_tagCommandParam start) {
    withdrawEnd();
    m_url = start.url;
    // Until the next media has opened, nobody may take the end of this one for the end of all.
    if (hasOpenParser())
        _dwStatus = ss_Starting;
    // End has to run before Start, because a start keeps an existing parser and an input of the
    // same type, and would go on with those of the old media.
    _pushcommand({SourceCommand::End});
    _pushcommand(std::move(start));
}

// Runs at most one command. False means that nothing was run, because the queue is empty or its
// first command is not due.
bool IBaseSource::runNextCommand() {
    if (m_commands.empty())
        return false;
    // The signed difference stays right when the tick counter wraps: due at 0x10 and now at
    // 0xFFFFFFF0 gives -32, so the command still waits. The commands behind it wait too, which
    // keeps their order.
    if (const auto due = m_commands.front().notBefore; due && static_cast<std::int32_t>(PlatGetTickCount() - *due) < 0)
        return false;

    // The command leaves the queue before it runs, since the lock is released during input calls
    // and others may push to the queue meanwhile.
    const _tagCommandParam command = std::move(m_commands.front());
    m_commands.pop_front();
    const QM2Result result = execute(command);
    const bool superseded = std::exchange(m_ioInterruptedByCommand, false);
    // The interruption was meant for one call only, so it is lifted for the next use of this
    // input. When the whole source is interrupted, it stays in force.
    if (superseded && m_io && !m_interrupted) {
        m_io->IoInterrupt(false);
        m_log.info(command.id == SourceCommand::Seek ? "IBaseSource::_seek, interrupt false \r\n"
                                                     : "IBaseSource::_createio, interrupt false \r\n");
    }
    if (isAccepted(result) || m_interrupted)
        return true;
    // A superseded command did not really fail, so it neither sets an error nor is retried. A
    // start is put back behind a newly queued seek: with no parser open, that seek only notes its
    // position, and the start then opens the media and applies it.
    if (!superseded)
        commandFailed(command, result);
    else if (command.id == SourceCommand::Start && !m_commands.empty() && m_commands.back().id == SourceCommand::Seek)
        _pushcommand(command); // The seek moves within this media, which still has to be opened.
    return true;
}

// Commands that need a running source answer QM2_OK when it is not running, so that a late command
// after a stop is dropped and not treated as a failure.
QM2Result IBaseSource::execute(const _tagCommandParam& command) {
    switch (command.id) {
    case SourceCommand::Stop:
        m_log.info("IBaseSource::_stop,in\r\n");
        setPlayStatus(QM2_SOURCESTATUS_STOPPED);
        m_log.info("IBaseSource::_stop, Out,out\r\n");
        return QM2_OK;
    case SourceCommand::Stopping:
        m_log.info("IBaseSource::_stoping, in\r\n");
        setPlayStatus(QM2_SOURCESTATUS_STOPPING);
        m_log.info("IBaseSource::_stoping, Out,QM2_SOURCESTATUS_STOPPING\r\n");
        return QM2_OK;
    case SourceCommand::End: _end(); return QM2_OK;
    case SourceCommand::BufferTime:
        m_log.info("run, cp.dwParam1 = %d \r\n", command.amount);
        // From here on, levels are compared in milliseconds instead of frames, which also turns
        // off the frame-based refinement in updatePlayStatus().
        m_levels.timeBased = true;
        m_levels.setCanBuffer(command.amount != 0 ? command.amount : BufferLevels::kDefaultCanBuffer);
        m_levels.setCanPlay(BufferLevels::kDefaultCanPlay);
        return QM2_OK;
    case SourceCommand::Start: return isRunning() ? _start(command) : QM2_OK;
    case SourceCommand::ParserProbe: return isRunning() ? _parserprobe(command) : QM2_OK;
    case SourceCommand::Reconnect:
        if (isRunning())
            return _reconnect(command);
        // Refused, it leaves the media as open as a reconnect would have.
        if (_dwStatus == ss_Finish)
            _dwStatus = ss_Open;
        return QM2_OK;
    case SourceCommand::Seek: return isRunning() ? _seek(command) : QM2_OK;
    case SourceCommand::OpenNext: return isRunning() ? OpenNext(command) : QM2_OK;
    case SourceCommand::ReadIndexTable: return _readaviodmltable(command);
    case SourceCommand::UpdateUrl: return UpdateUrl(command);
    case SourceCommand::SendStatistics:
        if (isRunning())
            sendStatistics(command);
        return QM2_OK;
    }
    return QM2_OK;
}

// Chooses between skipping the segment, trying again, only logging, and putting the source into
// its error state. The order of the cases counts: a missing segment is skipped even in a chained
// source, which would otherwise retry it.
void IBaseSource::commandFailed(const _tagCommandParam& command, QM2Result error) {
    const bool isStart = command.id == SourceCommand::Start;
    if (isStart && command.openAttempts != 0 && isHttpClientError(_dwStatusCode) && IsHasNextMedia()) {
        ++m_statistics.collected.failedSegments;
        // Replaces a queued OpenNext, so that one failure does not advance by two segments.
        _pushcommand({SourceCommand::OpenNext}, true);
    } else if (m_chained && (isStart || command.id == SourceCommand::Reconnect)) {
        m_log.error("IBaseSource::Run, %s, try again, 0x%08x\r\n", isStart ? "_start, fail" : "_reconnect fail", error);
        // The copy keeps all parameters of the failed command; only the earliest time to run
        // changes. It goes to the back of the queue.
        _tagCommandParam retry = command;
        retry.notBefore = PlatGetTickCount() + kChainRetryDelayMs;
        _pushcommand(std::move(retry));
    } else if (command.id == SourceCommand::UpdateUrl && m_type != st_HttpLive) {
        // The media already open can go on without the new URL, so outside st_HttpLive the failure
        // is logged and the status stays.
        m_log.error("IBaseSource::Run, UpdateUrl, _dwStatus == ss_Err, 0x%08x\r\n", error);
    } else {
        // A failed seek leaves its result as the status code, which QueryStatus() logs.
        if (command.id == SourceCommand::Seek)
            _dwStatusCode = error;
        if (const FailedStep* step = failedStep(command.id)) {
            m_log.error("IBaseSource::Run, %s, _dwStatus == ss_Err, 0x%08x\r\n", step->name, error);
            m_log.error("run ,after  %s,_dwStatus = ss_Err \r\n", step->after);
        } else if (command.id == SourceCommand::ReadIndexTable) {
            m_log.error("run ,after  _readaviodmltable ,_dwStatus = ss_Err, 0x%08x \r\n", error);
        }
        fail(error);
    }
}

// Returns null for a command that has no entry; commandFailed() then logs no step, apart from its
// own line for the index table.
const IBaseSource::FailedStep* IBaseSource::failedStep(SourceCommand id) {
    // The second line names the steps a little differently, as it always has.
    static constexpr FailedStep kSteps[] = {
        {SourceCommand::Start, "_start", "_start "},
        {SourceCommand::ParserProbe, "_parserprobe", "parserprobe"},
        {SourceCommand::Reconnect, "_reconnect", "_reconnect "},
        {SourceCommand::Seek, "_seek", "_seek "},
        {SourceCommand::OpenNext, "openNext", "OpenNext "},
    };
    const auto step = std::ranges::find(kSteps, id, &FailedStep::id);
    return step != std::end(kSteps) ? step : nullptr;
}

// Only takes over the URL. An empty one leaves the current URL in place.
QM2Result IBaseSource::OpenNext(const _tagCommandParam& command) {
    if (!command.url.empty())
        m_url = command.url;
    return QM2_OK;
}

// ---- Starting ----

void IBaseSource::PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param) {
    param.url = command.url;
    param.connectTimeoutMs = m_config.connectTimeoutMs;
    param.receiveTimeoutMs = m_config.receiveTimeoutMs;
    param.httpHeaders = m_config.httpHeaders;
    param.httpsCertFile = m_config.httpsCertFile;
    param.requestId = m_config.requestId;
    param.reconnectCount = static_cast<std::uint32_t>(m_config.reconnectCount);
}

QM2Result IBaseSource::_createio(const _tagCommandParam& command) {
    const IoType type = command.ioType != IoType::None ? command.ioType : GetIoType(command.url);
    // An input of the same type is kept as it is and not opened again, whatever the URL. This lets
    // a start go on with the input that a probe opened; new media therefore needs an End first.
    if (m_io && m_io->type() == type)
        return QM2_OK;
    _destroyio();
    m_log.info("IBaseSource::_createio, In,Iotype:%d\r\n", static_cast<int>(type));
    // Set before the input exists, because _parserprobe() still reads the type after a failed open
    // has destroyed the input.
    m_ioType = type;
    // An interrupted source gets no input. The error that follows is harmless, since
    // runNextCommand() ignores failures while interrupted.
    m_io = m_interrupted ? nullptr : CreateIo(type);
    if (!m_io)
        return QM2_ERR_NOTSUPPORT_FILE;
    m_io->setLog(m_log);

    IoOpenParam param;
    PacketOpenIoParam(command, param);
    QM2Result result = QM2_OK;
    std::uint32_t attempts = 0;
    // While this is set, _pushcommand() may break off the call below.
    m_waitingInIo = true;
    // One try is made even when no number of attempts is given. With `openAttempts` at 3, the loop
    // ends after the third failure, or earlier on an interruption.
    do {
        m_log.info("IBaseSource::_createio, pIO->IoOpen, In, try %d time \r\n", attempts + 1);
        // Opening can block for as long as the timeouts allow, so the lock is released; otherwise
        // no command could be posted to interrupt it.
        result = unlocked([&] { return m_io->IoOpen(param); });
        // Read after each try and before the input is destroyed: commandFailed() needs the code of
        // the last try.
        _dwStatusCode = static_cast<std::uint32_t>(m_io->statusCode());
        m_log.info("IBaseSource::_createio, pIO->IoOpen, Out, hr: 0x%08x\r\n", result);
    } while (result != QM2_OK && ++attempts < command.openAttempts && !m_interrupted && !m_ioInterruptedByCommand);
    m_waitingInIo = false;

    // A failed input must not stay, or the next call would find its type matching and take it for
    // an open one.
    if (result != QM2_OK)
        _destroyio();
    m_log.info("IBaseSource::_createio, Out, pIO = 0x%08x\r\n", logAddress(m_io.get()));
    return result;
}

QM2Result IBaseSource::_createparser(const _tagCommandParam& command) {
    const ParserType type = command.parserType != ParserType::None ? command.parserType : GetParserType(command.url);
    m_log.info("IBaseSource::_createparser, In, parsertype:%d\r\n", static_cast<int>(type));
    auto parser = CreateParser(type);
    if (!parser)
        return QM2_ERR_NOTSUPPORT_FILE;

    ParserOpenParam param;
    PacketOpenParserParam(command, param);
    parser->setLog(m_log);
    // The parser becomes a member only after it has been initialized. On failure m_parser stays
    // empty, and the next start creates a new one.
    const QM2Result result = parser->Initialization(param);
    if (result != QM2_OK)
        return result;
    parser->setOption(m_config.dumpConvert ? 1 : 0);
    m_parser = std::move(parser);
    return QM2_OK;
}

// Hands the parser the bytes that were read before it was ready, in pieces as large as its buffer
// allows. With 10000 bytes and room for 4096 each time, it copies 4096, 4096 and 1808.
void IBaseSource::feedPreRead() {
    while (!m_preRead.empty()) {
        m_log.info("IBaseSource::_createparser(), in\r\n");
        const auto room = m_parser->writeBuffer();
        m_log.info("IBaseSource: _createparser(), dwSize=%d \r\n", static_cast<int>(room.size()));
        const std::size_t count = std::min(room.size(), m_preRead.size());
        std::copy_n(m_preRead.begin(), count, room.begin());
        m_parser->commit(count);
        m_log.info("IBaseSource::_createparser(), Out, hr:0x%08x, ptr:0x%08x, size:%d\r\n", QM2_OK,
                   logAddress(room.data()), static_cast<int>(count));
        m_preRead.erase(m_preRead.begin(), m_preRead.begin() + static_cast<std::ptrdiff_t>(count));
        // Without room nothing would shrink, and the loop would not end. The remaining bytes stay
        // in m_preRead.
        if (count == 0)
            return;
    }
}

QM2Result IBaseSource::_start(const _tagCommandParam& command) {
    if (command.url.empty())
        return QM2_ERR_INVALID_PARAM;
    m_log.info("IBaseSource::_start, In,url:%s,seekpos(time):%lld,dwIndex:%d,dwTotalIndex:%d,dwBasicTime:%d\r\n",
               command.url.c_str(), static_cast<long long>(command.position.value_or(0)), command.dwIndex,
               command.dwTotalIndex, static_cast<int>(command.basicTimeMs));
    const QM2Result result = startMedia(command);
    m_log.info("IBaseSource::_start, Out, 0x%08x\r\n", result);
    return result;
}

QM2Result IBaseSource::startMedia(const _tagCommandParam& command) {
    _dwStatus = ss_Starting;
    m_inputFailed = false;
    // A seek to another segment starts the newest times afresh, and frames are accepted again.
    if (command.forSeek)
        reopenArrays(0);
    // The marker is queued before the new media can deliver a frame, so the reader meets it ahead
    // of the first one.
    if (command.framesLost)
        m_frames.video.push({PacketKind::NextFrameLost});

    // The parser comes before the input, so an unsupported format fails without opening a
    // connection. If only the input fails, the parser stays and a retry uses it again.
    if (const QM2Result result = m_parser ? QM2_OK : _createparser(command); result != QM2_OK)
        return result;
    if (const QM2Result result = _createio(command); result != QM2_OK)
        return command.openAttempts != 0 ? QM2_ERR_HTTP_NETWORK : result;

    // An explicit position wins. Without one, or with kNoPosition, the timeline's resume time is
    // used up, and a resume time of 0 asks for no seek.
    if (command.position && *command.position != kNoPosition)
        m_initialSeek = command.position;
    else if (const auto resume = std::exchange(m_timelineResumeMs, std::nullopt); resume && *resume != 0)
        m_initialSeek = *resume;
    // The length is known only from the opened input, so this cannot move ahead of _createio().
    m_parser->setTotalLength(m_io->EndPosition());
    // A chained source goes on from its own running time and ignores the command's base; the
    // timeline's base is added in both cases.
    m_parser->SetBasicTime((m_chained ? m_chainTimeMs : command.basicTimeMs) + m_timelineBaseMs);
    m_parser->setSegment(command.dwIndex, command.dwTotalIndex);
    // The parser gets its first bytes only after length, base time and segment are set, since it
    // may parse them at once.
    feedPreRead();
    _dwStatus = ss_Started;
    m_statistics.reportTick = PlatGetTickCount();
    return QM2_OK;
}

// Opens the input without creating a parser. The URL is remembered because startAfterProbe()
// builds its start from it.
QM2Result IBaseSource::_parserprobe(const _tagCommandParam& command) {
    if (command.url.empty())
        return QM2_ERR_INVALID_PARAM;
    m_log.info("IBaseSource::_parserprobe, In,url:%s,seekpos(time):%d,dwIndex:%d,dwTotalIndex:%d,dwBasicTime:%d\r\n",
               command.url.c_str(), static_cast<int>(command.position.value_or(0)), command.dwIndex,
               command.dwTotalIndex, static_cast<int>(command.basicTimeMs));
    m_url = command.url;
    QM2Result result = _createio(command);
    // Any HTTP failure is reported as a network error; other inputs keep their own code.
    if (result != QM2_OK)
        result = m_ioType == IoType::Http ? QM2_ERR_HTTP_NETWORK : result;
    else
        _dwStatus = ss_Probe;
    m_log.info("IBaseSource::_parserprobe, Out, 0x%08x\r\n", result);
    return result;
}

void IBaseSource::startAfterProbe() {
    // A container cannot be read from an input of unknown length; bare sound can.
    const bool bareSound = m_config.fileFormatPreset == fourcc::kAac || m_config.fileFormatPreset == fourcc::kMp3;
    // An end position of zero or less stands for an unknown length.
    const bool endless = !bareSound && m_io->EndPosition() <= 0;
    // For endless input the parser type is forced and kNoPosition asks for no seek. A start that
    // is already queued is replaced, so the media is not started twice.
    _pushcommand({.id = SourceCommand::Start,
                  .url = m_url,
                  .parserType = endless ? ParserType::Forced : ParserType::None,
                  .position = endless ? std::optional(kNoPosition) : std::nullopt},
                 true);
}

// ---- Repositioning ----

void IBaseSource::PacketSeekIoParam(const _tagCommandParam&, IoSeekParam& param) {
    // Without an offset from the parser, reading begins again at the start of the input.
    param.offset = m_parser->seekOffset().value_or(0);
}

void IBaseSource::PacketReconnectIoParam(const _tagCommandParam&, IoSeekParam& param) {
    // Goes on behind the last byte received: after 5000 bytes, the next one wanted is at offset
    // 5000.
    param.offset = m_parser->receivedLength().value_or(0);
}

QM2Result IBaseSource::seekInput(const IoSeekParam& param) {
    // Bytes read ahead belong to the old position and would corrupt the data that follows the
    // jump.
    m_preRead.clear();
    m_inputFailed = false;
    m_waitingInIo = true;
    // The lock is released for the wait, so a newer seek or start can be queued and break this one
    // off.
    const QM2Result result = unlocked([&] { return m_io->IoSeek(param); });
    m_waitingInIo = false;
    return result;
}

QM2Result IBaseSource::_reconnect(const _tagCommandParam& command) {
    m_log.info("IBaseSource::_reconnect, In\r\n");
    // Before the start and after the end there is nothing to connect again, and that is no error.
    if (_dwStatus < ss_Started || _dwStatus > ss_Finish)
        return QM2_OK;
    if (!m_io || !m_parser)
        return QERR_UNKNOWN;
    IoSeekParam param;
    PacketReconnectIoParam(command, param);
    const QM2Result result = seekInput(param);
    m_log.info("IBaseSource::_reconnect, Out, 0x%08x\r\n", result);
    // Finished media becomes open again, so that isAllRead() no longer holds and reading can go
    // on.
    if (result == QM2_OK && _dwStatus == ss_Finish)
        _dwStatus = ss_Open;
    return result;
}

QM2Result IBaseSource::_seek(const _tagCommandParam& command) {
    std::int64_t position = command.position.value_or(0);
    m_log.info("IBaseSource::_seek, In,seekpos(time):%d,llClearArr:%d\r\n", static_cast<int>(position),
               !command.keepFrames);
    if (!command.keepFrames)
        _clearmediaarr();
    // Ahead of the wait below, during which a later seek may close the arrays again. An initial or resume seek too
    // starts the newest times at its position, so that markers made before its first frame carry that time.
    reopenArrays(static_cast<std::uint32_t>(position));
    // With no media open yet, the seek succeeds at once and its position is kept for the opening.
    if (!hasOpenParser()) {
        m_initialSeek = position;
        return QM2_OK;
    }

    // The parser decides what the seek needs. QM2_OK means that it has moved by itself;
    // QERR_HTTP_DATA_NOT_READY means that the input has to move to the offset it names; a position
    // past the data counts as a completed seek.
    QM2Result result = m_parser->Seek(position);
    if (result == QERR_HTTP_DATA_NOT_READY) {
        IoSeekParam param;
        PacketSeekIoParam(command, param);
        result = seekInput(param);
    } else if (result == SOURCE_ERR_DATAEND) {
        result = QM2_OK;
    } else if (result != QM2_OK) {
        m_log.error("IBaseSource::parser seek err 0x%08x \r\n", result);
    }
    // Also leaves ss_Finish, so that a seek back from the end reads again.
    if (result == QM2_OK)
        _dwStatus = ss_Open;
    m_log.info("IBaseSource::_seek, Out, hr:0x%08x, _bCloseMediaArr:%d, seekPos %ld \r\n", result, _bCloseMediaArr,
               static_cast<long>(position));
    return result;
}

void IBaseSource::_clearmediaarr() {
    m_log.info("IBaseSource::_clearmediaarr, In\r\n");
    m_frames.dropFrames();
    m_log.info("IBaseSource::_clearmediaarr, out\r\n");
}

void IBaseSource::reopenArrays(std::uint32_t timeMs) {
    _bCloseMediaArr = false;
    m_frames._dwMaxAudioTime = m_frames._dwMaxVideoTime = timeMs;
    // The silence must not go on from the old time. After the restart, a picture at 60000 ms is
    // more than a second away from the filler's count, so silence begins at 60000.
    m_silence.restart();
}

// Jumps to the table and reads here until its size has come in, so no other command runs in
// between. The last read may go beyond the table's end.
QM2Result IBaseSource::_readaviodmltable(const _tagCommandParam& command) {
    if (!m_io || !m_parser)
        return QM2_ERR_NOT_INIT;
    m_log.info("IBaseSource::_readaviodmltable, in.llOffset:%d, dwTableSize:%d\r\n",
               static_cast<int>(command.position.value_or(0)), command.amount);
    const QM2Result result = seekInput({SeekOrigin::Begin, command.position.value_or(0)});
    for (std::uint32_t total = 0; result == QM2_OK && total < command.amount && !m_interrupted;) {
        const std::int32_t count = _read();
        if (count < 0)
            break;
        // Nothing has arrived yet. The pause releases the lock, so that the player and new
        // commands are not held up.
        if (count == 0)
            unlocked([] { return PlatSleep(nullptr, kIdleWaitMs); });
        total += static_cast<std::uint32_t>(count);
    }
    m_log.info("IBaseSource::_readaviodmltable, out, hr:0x%08x\r\n", result);
    return result;
}

// ---- Ending ----

void IBaseSource::sendStatistics(const _tagCommandParam& command) {
    m_log.info("IBaseSource::Run, spc_SrcSendStatInfo \r\n");
    IoOpenParam param;
    // The qualified call takes this class's own parameters, even where a derived class overrides
    // the method.
    IBaseSource::PacketOpenIoParam(command, param);
    param.requestId = std::to_string(command.amount);
    param.sizeKnown = true;
    // The report goes through a temporary input of its own, so m_io and the playback are not
    // touched. Its result is ignored: a failed report is no failure of the source.
    unlocked([&] { return CreateIo(IoType::Http)->IoOpen(param); });
}

void IBaseSource::_end() {
    m_log.info("IBaseSource::_end, In\r\n");
    m_parser.reset();
    // The figures have to be fetched before _destroyio() drops the input. The bytes add up over
    // all media of this source, while the other figures describe the last transfer only.
    if (const auto figures = m_io ? m_io->transferFigures() : std::nullopt) {
        m_statistics.collected.downloadedBytes += figures->downloadedBytes;
        m_statistics.collected.lastTransfer = figures;
    }
    _destroyio();
    _dwStatus = ss_Ended;
    m_log.info("IBaseSource::_end, Out\r\n");
}

void IBaseSource::_destroyio() {
    // An input that the source does not own is released without being closed.
    if (m_io && m_ownsIo)
        m_io->IoClose();
    m_io.reset();
    // Ownership returns to the default, because the next input is normally created by _createio()
    // and has to be closed here.
    m_ownsIo = true;
}

} // namespace intake
