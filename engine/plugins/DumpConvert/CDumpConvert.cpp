/*
 * Downloads a playback URL into MP4 files on a worker thread. Settings gather in m_next; Open
 * copies them to m_job, starts the worker and queues an order, which Run hands to download. That
 * creates the splitter, waits until it has opened and lets DoRecord move frames from a FrameReader
 * to a FileSeries. Close queues an order too, which the worker's loops look for through
 * shouldStop. The error callback and the final progress report run on the worker, so they may come
 * while the caller is doing something else.
 */
#include "CDumpConvert.h"

#include "ConvertLog.h"
#include "FrameReader.h"

#include <algorithm>

namespace {

constexpr int kLowestPriority = -2;
constexpr int kPollIntervalMs = 5;
/// QERR_FILE_OPEN of the source plug-in: the URL could not be opened.
constexpr QM2Result kUrlOpenFailed = 0x1008;

/// The order in which the splitter is given what was kept for it.
constexpr QM2ConfigId kSplitterOrder[] = {
    QM2_CFG_SPLITER_SOURCE_OPTION,    QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL,   QM2_CFG_MODULEHUB_HDL,
    QM2_CFG_MEDIASTREAM_FOR_PLAYBACK, QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, QM2_CFG_SPLITTER_HTTPS_CERT_FILE,
    QM2_CFG_SPLITER_CONN_TIMEOUT,     QM2_CFG_SPLITER_RECV_TIMEOUT,       QM2_CFG_SPLITER_RECONNECT_COUNT,
};

} // namespace

// ---- The caller's side ----

CDumpConvert::CDumpConvert(std::chrono::milliseconds closeGrace) : m_closeGrace(closeGrace) {
    // The two time-outs must always be present, because Job::timeoutMs looks them up with at(),
    // which throws when there is none. SetConfig replaces them but never erases them.
    keepForSplitter({QM2_CFG_MEDIASTREAM_FOR_PLAYBACK, false});
    keepForSplitter({QM2_CFG_SPLITER_CONN_TIMEOUT, 15000U});
    keepForSplitter({QM2_CFG_SPLITER_RECV_TIMEOUT, 30000U});
    keepForSplitter({QM2_CFG_SPLITER_RECONNECT_COUNT, 0});
}

void CDumpConvert::keepForSplitter(const QM2Setting& setting) {
    m_next.splitterSettings.insert_or_assign(setting.id(), setting);
}

QM2Result CDumpConvert::forwardToSource(const QM2Setting& setting) {
    // Held during the call, so that the worker cannot close and drop the splitter in the middle of
    // it.
    const std::lock_guard lock(m_sourceMutex);
    return m_source ? m_source->SetConfig(setting) : QM2_OK;
}

// Most settings wait for the next Open. The log level, the camera timeline and the certificate
// file also go to the splitter of a running download. An id that is not handled here still answers
// QM2_OK.
QM2Result CDumpConvert::SetConfig(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_PLAYER_OPEN_PARAM:
        if (const std::string& option = setting.get(QM2_CFG_PLAYER_OPEN_PARAM).sourceOption; !option.empty())
            keepForSplitter({QM2_CFG_SPLITER_SOURCE_OPTION, option});
        break;
    case QM2_CFG_MODULEHUB_HDL:
        m_next.hub = setting.get(QM2_CFG_MODULEHUB_HDL);
        keepForSplitter(setting);
        break;
    case QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL:
        PlatLogSetLevel(static_cast<unsigned>(setting.get(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL)));
        keepForSplitter(setting);
        return forwardToSource(setting);
    case QM2_CFG_SPLITTER_IPCAMERA_TIMELINE:
        PlatLogPrint("[DumpConvert] CDumpConvert::SetMediaConfig QM2_CFG_SPLITTER_IPCAMERA_TIMELINE count: %lld",
                     static_cast<long long>(setting.get(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE).size()));
        // An empty timeline thus removes the one kept before, and is not forwarded.
        m_next.splitterSettings.erase(setting.id());
        if (setting.get(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE).empty())
            break;
        keepForSplitter(setting);
        forwardToSource(setting);
        break;
    case QM2_CFG_SPLITTER_HTTPS_CERT_FILE:
        keepForSplitter(setting);
        forwardToSource(setting);
        break;
    case QM2_CFG_HTTPHEADERS:
        CONVERT_LOG("SetConfig QM2_CFG_HTTPHEADERS, length %zu", setting.get(QM2_CFG_HTTPHEADERS).size());
        m_next.httpHeaders = setting.get(QM2_CFG_HTTPHEADERS);
        break;
    case QM2_CFG_SPLITER_RECONNECT_COUNT:
        // A negative count leaves nothing kept, not even the constructor's 0, so the splitter is
        // told no count at all.
        m_next.splitterSettings.erase(setting.id());
        if (setting.get(QM2_CFG_SPLITER_RECONNECT_COUNT) >= 0)
            keepForSplitter(setting);
        break;
    case QM2_CFG_DUMPCONVERT_FILE_PREFIX: m_next.files.prefix = setting.get(QM2_CFG_DUMPCONVERT_FILE_PREFIX); break;
    case QM2_CFG_SPLITER_CONN_TIMEOUT:
    case QM2_CFG_SPLITER_RECV_TIMEOUT:
        // A time-out of 0 would leave the source no time at all.
        if (setting.get(QM2Key<uint32_t>{setting.id()}) > 0)
            keepForSplitter(setting);
        break;
    default: break;
    }
    return QM2_OK;
}

QM2Result CDumpConvert::SetMp4FileLength(float seconds) {
    // Keeps the product below within 32 bits: 4294966 seconds make 4294966000 ms, just under the
    // limit of 4294967295.
    constexpr float kLongest = UINT32_MAX / 1000 - 1;
    m_next.files.fileLengthMs.reset();
    // Zero, a negative number or NaN leaves the length unset. Otherwise whole seconds count: 2.9
    // gives 2000 ms.
    if (seconds > 0.000001F)
        m_next.files.fileLengthMs = static_cast<uint32_t>(std::min(seconds, kLongest)) * 1000;
    return QM2_OK;
}

QM2Result CDumpConvert::SetMp4Path(const std::string& path) {
    // Drops one trailing slash, so "/a/" becomes "/a", but leaves "/" as it is.
    m_next.files.savePath = path.ends_with('/') && path.size() > 1 ? path.substr(0, path.size() - 1) : path;
    return QM2_OK;
}

QM2Result CDumpConvert::RegisterProgressCallback(ProgressCallback callback) {
    m_next.files.onProgress = std::move(callback);
    return QM2_OK;
}

QM2Result CDumpConvert::RegisterFilePathCallback(FilePathCallback callback) {
    m_next.files.onFilePath = std::move(callback);
    return QM2_OK;
}

QM2Result CDumpConvert::RegisterErrorCallback(ErrorCallback callback) {
    m_next.onError = std::move(callback);
    return QM2_OK;
}

QM2Result CDumpConvert::Open(const std::string& url) {
    if (url.empty())
        return QM2_ERR_INVALID_PARAM;
    // The former worker must have ended before m_job is overwritten, because it reads m_job
    // without a lock.
    Close();
    m_job = m_next;
    if (!Start())
        return QM2_ERR_UNKOWN;
    PlatLogPrint("[DumpConvert] CDumpConvert(%p)::Open, InitThread", static_cast<void*>(this));
    SetPriority(kLowestPriority);
    // The Close above may have left its order in the queue, and a new worker would take that first
    // and end. So the queue is cleared before the Open is pushed, and the worker resumed last.
    m_commands.restart();
    m_commands.push({Commands::Kind::Open, url});
    Resume();
    return QM2_OK;
}

// The worker winds the download down in turn: it finishes the file in hand and closes the source. Only a worker that
// does not get there in time is cut short.
QM2Result CDumpConvert::Close() {
    CONVERT_LOG("Close  Start ");
    m_commands.push({Commands::Kind::Close});
    Wake();
    // Returns at once when there is no worker, so a Close without an Open, or a second one, costs
    // no wait.
    m_commands.waitUntilRetired(m_closeGrace);
    Stop();
    // A worker that was cut short may not have retired itself; the next Close would then wait out
    // the whole grace for nobody.
    m_commands.retire();
    CONVERT_LOG("Close End ");
    return QM2_OK;
}

// ---- The worker's orders ----

void CDumpConvert::Commands::restart() {
    const std::lock_guard lock(m_mutex);
    m_commands.clear();
    m_hasWorker = true;
}

void CDumpConvert::Commands::push(Command command) {
    const std::lock_guard lock(m_mutex);
    // Wakes nobody: the worker polls the queue.
    m_commands.push_back(std::move(command));
}

std::optional<CDumpConvert::Commands::Command> CDumpConvert::Commands::take() {
    const std::lock_guard lock(m_mutex);
    if (m_commands.empty())
        return std::nullopt;
    Command command = std::move(m_commands.front());
    m_commands.pop_front();
    return command;
}

bool CDumpConvert::Commands::holds(Kind kind) const {
    const std::lock_guard lock(m_mutex);
    // Only looks, so the order stays queued for Run to take once the download has returned.
    return std::ranges::any_of(m_commands, [kind](const Command& command) { return command.kind == kind; });
}

void CDumpConvert::Commands::retire() {
    const std::lock_guard lock(m_mutex);
    m_hasWorker = false;
    m_retired.notify_all();
}

bool CDumpConvert::Commands::waitUntilRetired(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // The condition is tested before the first wait and after each wake-up, so a worker that has
    // already retired is not missed.
    return m_retired.wait_for(lock, timeout, [this] { return !m_hasWorker; });
}

// ---- The worker ----

unsigned CDumpConvert::Run() {
    m_lastReported = QM2_OK;
    while (!ShouldExit()) {
        const auto command = m_commands.take();
        if (!command) {
            Sleep(kPollIntervalMs);
            continue;
        }
        if (command->kind == Commands::Kind::Close)
            break;
        // This blocks for the whole download. QM2_OK queues a Close, and an error is reported and
        // ends the worker. QM2_ERR_ASYNC_PROC does neither: the loop goes round again and meets
        // the Close order or the exit request that caused it.
        const QM2Result result = download(command->url);
        if (result == QM2_OK) {
            // The source has ended: the worker's own order to close it follows any given meanwhile.
            m_commands.push({Commands::Kind::Close});
        } else if (result != QM2_ERR_ASYNC_PROC) {
            if (result == kUrlOpenFailed)
                CONVERT_LOG("Run, QERR_FILE_OPEN == hr,URL OPEN Failed! ");
            else
                CONVERT_LOG("Run, %u ", result);
            report(result);
            break;
        }
    }
    // The source is closed before the worker retires, so a Close that sees it retire in time finds
    // the source gone.
    closeSource();
    m_commands.retire();
    return 0;
}

bool CDumpConvert::shouldStop() {
    return ShouldExit() || m_commands.holds(Commands::Kind::Close);
}

void CDumpConvert::closeSource() {
    // Covers closing and dropping together, so that forwardToSource finds either a usable splitter
    // or none.
    const std::lock_guard lock(m_sourceMutex);
    if (!m_source)
        return;
    CONVERT_LOG("Run, srcc_Close ");
    m_source->Close();
    m_source.reset();
}

void CDumpConvert::report(QM2Result error) {
    // Only the last error is remembered: A, A, B, A is told as A, B, A. This keeps a query that
    // fails on every poll from flooding the callback.
    if (error == QM2_OK || error == m_lastReported)
        return;
    m_lastReported = error;
    if (m_job.onError)
        m_job.onError(error);
}

QM2Result CDumpConvert::download(const std::string& url) {
    if (m_job.files.savePath.empty()) {
        CONVERT_LOG("InitMp4Mux MP4 file path not set");
        return QM2_ERR_INVALID_PARAM;
    }
    closeSource();
    {
        const std::lock_guard lock(m_sourceMutex);
        m_source = modulehub::create<IQM2Spliter>(m_job.hub, fourcc::kSplitter, fourcc::kSplitter);
        if (!m_source)
            return QM2_ERR_MEM_NOT_ENGOUGH;
    }
    m_toldNoController = false;

    // Lives only in this call, so it is gone before Run closes the splitter that it was given.
    FileSeries files(*m_source, m_job.files);
    QM2Result result = LoadSplitter(*m_source, url);
    if (result == QM2_OK)
        result = DoRecord(*m_source, files);
    // However it has ended, what has come so far is kept.
    CONVERT_LOG("DoUninit in ");
    const QM2Result lastFile = files.finishFile();
    CONVERT_LOG("DoUninit out ");
    // An error of the download itself outranks one from finishing the last file.
    if (result != QM2_OK || lastFile != QM2_OK)
        return result != QM2_OK ? result : lastFile;
    // A source that ended properly without yielding a file counts as an error, and no final
    // progress is given.
    if (!files.hasFiles())
        return QM2_ERR_IPCAMERA_TIMELINE_END;

    CONVERT_LOG("DoRecord m_lCurMuxMp4Duration:%u, m_bMuxEnd:1", files.convertedMs());
    if (m_job.files.onProgress)
        m_job.files.onProgress(files.convertedMs(), true);
    return QM2_OK;
}

QM2Result CDumpConvert::LoadSplitter(IQM2Spliter& splitter, const std::string& url) {
    // Goes by the list because the map would yield its settings in the order of their ids. A
    // setting that is not kept is skipped.
    for (const QM2ConfigId id : kSplitterOrder) {
        if (const auto kept = m_job.splitterSettings.find(id); kept != m_job.splitterSettings.end())
            splitter.SetConfig(kept->second);
    }
    // Set before Open, so that the time spent opening counts against the patience in
    // waitForSource.
    m_lastProgress = Clock::now();
    const QM2Result result = splitter.Open(url);
    // From the splitter, QM2_ERR_ASYNC_PROC means that opening goes on in the background, so it is
    // waited for like a success.
    return result == QM2_OK || result == QM2_ERR_ASYNC_PROC ? waitUntilOpened(splitter) : result;
}

QM2Result CDumpConvert::waitUntilOpened(IQM2Spliter& splitter) {
    for (;;) {
        bool opened = false;
        // A failed query is told but does not end the wait; only the time-out or a stop does.
        report(DoQuery(splitter, opened));
        if (opened)
            return QM2_OK;
        if (const QM2Result result = waitForSource(); result != QM2_OK)
            return result;
    }
}

QM2Result CDumpConvert::DoQuery(IQM2Spliter& splitter, bool& opened) {
    MQM2MediaSourceController* controller = nullptr;
    opened = false;
    std::unique_lock lock(m_sourceMutex);
    // QM2_ERR_NOT_INIT passes as no error with `opened` still false, so the caller asks again
    // later.
    if (const QM2Result result = splitter.GetSourceControl(controller); result != QM2_OK)
        return result == QM2_ERR_NOT_INIT ? QM2_OK : QM2_ERR_UNKOWN;
    // The status is queried without the lock, so a slow answer does not hold up SetConfig. The
    // source cannot vanish meanwhile, as only this thread drops it.
    lock.unlock();
    // The exchange is reached only without a controller and lets the message through once per
    // download.
    if (!controller && !std::exchange(m_toldNoController, true))
        CONVERT_LOG("DoQuery, It does't need source controller");

    QM2SourceStatus status = QM2_SOURCESTATUS_PLAYING; // A source that is read in place has no controller.
    uint32_t bufferingPercent = 0;
    const QM2Result result = controller ? controller->QueryStatus(status, bufferingPercent) : QM2_OK;
    if (result != QM2_OK) {
        PlatLogPrint("[=ERR=]DoQuery: Query failed(code %u)", result);
        return result;
    }
    opened = status > QM2_SOURCESTATUS_OPENING;
    return QM2_OK;
}

// A camera that falls silent ends nothing by itself, so the source's own time-outs are not enough.
QM2Result CDumpConvert::waitForSource() {
    // Added in 64 bits, since two large 32-bit time-outs could wrap round. The defaults give 15000
    // + 30000, so 45 seconds without a frame.
    const std::chrono::milliseconds patience(uint64_t{m_job.timeoutMs(QM2_CFG_SPLITER_CONN_TIMEOUT)} +
                                             m_job.timeoutMs(QM2_CFG_SPLITER_RECV_TIMEOUT));
    if (Clock::now() - m_lastProgress > patience)
        return QM2_ERR_STREAMING_N_TIMEOUT;
    Sleep(kPollIntervalMs);
    return shouldStop() ? QM2_ERR_ASYNC_PROC : QM2_OK;
}

QM2Result CDumpConvert::DoRecord(IQM2Spliter& splitter, FileSeries& files) {
    QM2ClipInfo clip;
    const QM2Result described = splitter.GetClipInfo(clip);
    CONVERT_LOG("GetClipInfo  clipInfo->bHasVideo:%d, clipInfo->bHasAudio:%d", clip.bHasVideo, clip.bHasAudio);
    // A clip without video is refused, whether it has sound or not.
    if (described != QM2_OK || !clip.bHasVideo)
        return QM2_ERR_NOTSUPPORT_FILE;

    FrameReader reader(splitter, clip.bHasAudio);
    QM2Result result = QM2_OK;
    bool opened = true;
    for (Mp4MuxFrame frame; result == QM2_OK && !shouldStop();) {
        switch (reader.next(frame)) {
        case FrameReader::Event::Frame:
            result = files.write(frame);
            // Each frame starts the patience anew, so only an unbroken silence runs into the
            // time-out.
            m_lastProgress = Clock::now();
            break;
        case FrameReader::Event::FormatChanged:
            CONVERT_LOG("DoRecord, hr QM2_ERR_SPLITER_CODEINFO_CHANGED need UninitMp4Mux to restart mux "
                        "m_lLastMuxMp4Duration:%u",
                        files.lastVideoMs());
            result = files.finishFile();
            break;
        case FrameReader::Event::Starved:
            // The query serves only to tell the caller of an error; whether to go on is up to
            // waitForSource.
            report(DoQuery(splitter, opened));
            result = waitForSource();
            break;
        // The status decides how the end is taken: a failed query makes it an error, otherwise the
        // download has succeeded.
        case FrameReader::Event::End: return DoQuery(splitter, opened);
        case FrameReader::Event::Tampered: return QM2_ERR_SPLITER_CONTENT_TAMPERED;
        }
    }
    // With no error, the loop can only have ended through shouldStop, so the download was cut
    // short and must not pass for a complete one.
    return result == QM2_OK ? QM2_ERR_ASYNC_PROC : result;
}
