// The player's thread, its commands and the statuses that follow from its state.
#include "CQM2Player.h"

#include <pthread.h>

#include <utility>

#include "engine/plugins/ReelCore/support/Log.h"

using namespace std::chrono_literals;

namespace {

// The source can only be polled, and a paused picture has to be kept up.
constexpr auto kOpeningPoll = 10ms;
constexpr auto kBufferingPoll = 20ms;
constexpr auto kPausedPoll = 50ms;
// Nothing falls due in the other states, so the thread sleeps long there, and runCommand wakes it
// for a new command.
constexpr auto kIdleWait = 1000ms;
/// Even a thread that has fallen behind lets its callers at the step mutex.
constexpr auto kShortestWait = 1ms;

} // namespace

// The stream gets the clock's address and a callback that captures this player, which is why the
// player has to outlive the stream's use of both.
CQM2Player::CQM2Player(IQM2MediaOutputStream& stream) : m_stream(stream) {
    m_manager.RegisterForwardFactorCallback([this](float factor) { UpdateForwardFactor(factor); });
    m_stream.SetConfig({QM2_CFG_COMMON_CLOCK, &m_clock});
    m_stream.SetConfig(
        {QM2_CFG_SPLITER_CALLBACK, [this](const QM2SpliterMessage& message) { SpliterCallback(message); }});
}

CQM2Player::~CQM2Player() {
    Close();
}

QM2Result CQM2Player::Open() {
    PLAYER_LOG("CQM2Player(%p)::Open In", static_cast<void*>(this));
    // The new thread's first step blocks on this mutex until request and state are set below, so
    // it can't act on a half-opened player.
    const std::lock_guard lock(m_stepMutex);
    const QM2Result control = m_stream.GetSourceControl(m_pSourceController);
    if (control == QM2_ERR_SOURCE_REFUSED)
        return control;
    // Without a source controller the clip can be set up at once, and a failure reaches the caller
    // before any thread exists. Otherwise the set-up is left to the opening steps.
    if (control == QM2_OK && !m_pSourceController) {
        if (const QM2Result result = InitPlayer(); result != QM2_OK)
            return result;
    }
    if (!Start())
        return QM2_ERR_PLAYER_THREAD;
    // A request for OPENED in state OPENING makes each step run DoQuery, about every 10 ms, until
    // the opening is settled.
    SetStatusChangeEvent(QM2_STATE_PLAYER_OPENED, QM2_STATE_PLAYER_OPENING);
    Resume();
    return QM2_OK;
}

// The order matters. The stop command needs a living thread to carry it out. Once the thread has
// ended, closing the queue frees callers that still wait, and only then are the parts that a step
// uses taken down.
void CQM2Player::Close() {
    Stop();
    CQM2Thread::Stop();
    m_commands.close();
    {
        const std::lock_guard lock(m_stepMutex);
        m_dwPlayerState = m_dwRequestState = QM2_STATE_PLAYER_NONE;
        m_pSourceController = nullptr;
        m_recording.StopRecord();
        m_audio.close();
        m_manager.Stop();
        m_presenter.SetDisplay(nullptr);
    }
    // The thread used to deliver after each step. What is still pending goes out here, without the
    // step mutex and before the callbacks are removed.
    m_reporter.deliver();
    m_reporter.setStatusCallback(nullptr);
    m_reporter.setRecordCallback(nullptr);
    m_reporter.setTextCallback(nullptr);
}

QM2Result CQM2Player::Play() {
    PLAYER_LOG("Command play in!");
    const QM2PlayerStatus state = m_dwPlayerState;
    if (state == QM2_STATE_PLAYER_PLAYING)
        return QM2_OK;
    // A player that is buffering refuses play, but one paused during buffering has state PAUSE and
    // gets through; takeCommand handles that case.
    if (state != QM2_STATE_PLAYER_OPENED && state != QM2_STATE_PLAYER_PAUSE && state != QM2_STATE_PLAYER_STOPPED) {
        return QM2_ERR_PLAYER_STATE;
    }
    return runCommand({QM2_STATE_PLAYER_PLAYING});
}

QM2Result CQM2Player::Pause() {
    PLAYER_LOG("Command Pause in!");
    const QM2PlayerStatus state = m_dwPlayerState;
    if (state == QM2_STATE_PLAYER_PAUSE)
        return QM2_OK;
    if (state != QM2_STATE_PLAYER_PLAYING && state != QM2_STATE_PLAYER_BUFFERING)
        return QM2_ERR_PLAYER_STATE;
    return runCommand({QM2_STATE_PLAYER_PAUSE});
}

QM2Result CQM2Player::Seek(uint32_t mediaMs) {
    const QM2PlayerStatus state = m_dwPlayerState;
    if (state == QM2_STATE_PLAYER_NONE || state == QM2_STATE_PLAYER_OPENING)
        return QM2_ERR_PLAYER_STATE;
    // Position 0 is let through even for a stream that can't seek.
    if (mediaMs != 0 && !m_stream.CanSeek())
        return QM2_ERR_UNSUPPORTED;
    if (m_segments.isInAdvertisement()) {
        PLAYER_LOG("[=MSG=]Seek: advertisement can't seek");
        return QM2_ERR_UNSUPPORTED;
    }
    return runCommand({QM2_STATE_PLAYER_SEEK, m_segments.totalPosition(mediaMs)});
}

QM2Result CQM2Player::Stop() {
    const QM2PlayerStatus state = m_dwPlayerState;
    if (state == QM2_STATE_PLAYER_NONE)
        return QM2_ERR_PLAYER_STATE;
    // With commands still queued, a stopped player may be about to start again, so the stop is
    // posted all the same and clears them.
    if (state == QM2_STATE_PLAYER_STOPPED && m_commands.isEmpty())
        return QM2_OK;
    // Read before the command runs, because runCommand resets the error to OK. The caller thus
    // learns what went wrong before the stop, not how the stop itself went.
    const QM2Result earlier = m_resLastErr;
    PLAYER_LOG("CQM2Player(%p)::stop wait 2 begine", static_cast<void*>(this));
    runCommand({QM2_STATE_PLAYER_STOPPED});
    return earlier;
}

QM2Result CQM2Player::runCommand(CommandQueue::Command command) {
    const CommandQueue::Ticket ticket = m_commands.post(command);
    // Only the player thread finishes tickets, so waiting for one on that thread, as from a
    // callback, would never end. The command then runs in a later step and its result isn't
    // returned here.
    if (m_threadId == std::this_thread::get_id())
        return QM2_OK;
    Wake();
    m_commands.wait(ticket);
    // The exchange hands an error to one caller only; the next command starts from OK.
    return m_resLastErr.exchange(QM2_OK);
}

uint32_t CQM2Player::GetPosition() {
    // DoStop saves the position and then resets the clock, so the clock can't answer for a stopped
    // player.
    return m_segments.GetMediaPosition(m_dwPlayerState == QM2_STATE_PLAYER_STOPPED ? m_stopPositionMs.load()
                                                                                   : m_clock.GetTime());
}

void CQM2Player::wakeFromOutside() {
    if (m_threadId != std::this_thread::get_id())
        Wake();
}

// One step takes a command, runs the action for the current state and request, and handles what
// the source has reported, all under the step mutex. A command that needs several steps gets them
// without a sleep between, and its caller is released only when no work is left.
unsigned CQM2Player::Run() {
    pthread_setname_np(pthread_self(), "player");
    m_threadId = std::this_thread::get_id();
    while (!ShouldExit()) {
        std::unique_lock lock(m_stepMutex);
        takeCommand();
        ExecuteAction();
        handleSplitterMessages();
        m_recording.endIfFailed();
        applyForwardFactor();
        const bool working = isWorkingOnCommand();
        // The wake-up time is fixed before the callbacks run, so their time comes off the sleep:
        // with a step due in about 30 ms and callbacks that take 12, the thread sleeps about 18.
        const Clock::time_point wakeUp = Clock::now() + idleTime();
        lock.unlock();

        // Callbacks run without the step mutex, since a client may call methods from them that
        // lock it, such as SetDisplay.
        m_reporter.deliver();
        if (working)
            continue;
        m_commands.finishTaken();
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeUp - Clock::now());
        // A queued command cuts the sleep to 1 ms. The same minimum replaces a wait that is
        // already negative.
        Sleep(static_cast<int>(m_commands.isEmpty() ? std::max(wait, kShortestWait).count() : kShortestWait.count()));
    }
    m_threadId = std::thread::id();
    return 0;
}

// True while a command still needs steps straight away. Opening doesn't count, as it waits for the
// source and is polled.
bool CQM2Player::isWorkingOnCommand() const {
    if (m_dwRequestState == m_dwPlayerState || m_dwRequestState == QM2_STATE_PLAYER_OPENED)
        return false;
    // A pause during buffering leaves the request at BUFFERING with state PAUSE. That pause is
    // complete, so its caller must not wait for the data.
    return m_dwRequestState != QM2_STATE_PLAYER_BUFFERING || m_dwPlayerState != QM2_STATE_PLAYER_PAUSE;
}

std::chrono::milliseconds CQM2Player::idleTime() const {
    // Checked before the state, so that a paused player that still lacks data or owes a picture is
    // polled every 20 ms instead of 50.
    if (m_dwRequestState == QM2_STATE_PLAYER_BUFFERING || m_pictureOwed)
        return kBufferingPoll;
    switch (m_dwPlayerState) {
    // This is negative when the step is overdue; Run raises it to the shortest wait.
    case QM2_STATE_PLAYER_PLAYING: return std::chrono::floor<std::chrono::milliseconds>(m_nextStep - Clock::now());
    case QM2_STATE_PLAYER_OPENING: return kOpeningPoll;
    case QM2_STATE_PLAYER_PAUSE: return kPausedPoll;
    default: return kIdleWait;
    }
}

void CQM2Player::takeCommand() {
    const QM2PlayerStatus state = m_dwPlayerState;
    // OPENING is named here because isWorkingOnCommand leaves it out. Commands other than a stop
    // stay queued until the clip is open.
    const auto command = m_commands.take(isWorkingOnCommand() || state == QM2_STATE_PLAYER_OPENING);
    if (!command)
        return;

    const QM2PlayerStatus request = command->request;
    // DoStop reads this: a stop that the client asked for neither loops the clip nor reports its
    // end.
    m_stoppedByUser = request == QM2_STATE_PLAYER_STOPPED;
    if (request == QM2_STATE_PLAYER_SEEK)
        m_dwSeekTime = command->positionMs;
    if (state == QM2_STATE_PLAYER_STOPPED) {
        m_stopError = QM2_OK;
        // The player may have stopped after Pause checked its state. The command is dropped, and
        // its caller is released because the request still equals the state.
        if (request == QM2_STATE_PLAYER_PAUSE)
            return;
    }
    if (request == QM2_STATE_PLAYER_PLAYING && m_dwRequestState == QM2_STATE_PLAYER_BUFFERING) {
        // The data is still missing, so playing can only mean waiting for it.
        if (m_pSourceController)
            m_pSourceController->Start();
        // The client hears of playing and then of buffering. The request stays BUFFERING, equal to
        // the new state, so Play returns without waiting for the data.
        reportPosition(QM2_STATE_PLAYER_PLAYING, GetPosition());
        SetStatusChangeEvent(QM2_STATE_PLAYER_BUFFERING, QM2_STATE_PLAYER_BUFFERING);
        return;
    }
    m_dwRequestState = request;
}

void CQM2Player::ExecuteAction() {
    const QM2PlayerStatus state = m_dwPlayerState;
    const bool reached = m_dwRequestState == state;
    // A transition may move the position either way, for example a seek backwards, so the next
    // report must not be measured against the last one.
    if (!reached)
        m_lastReportedMs.reset();

    switch (m_dwRequestState) {
    case QM2_STATE_PLAYER_OPENED:
        if (!reached)
            DoQuery();
        break;
    case QM2_STATE_PLAYER_PLAYING:
        if (reached) {
            DoPlay();
        } else if (state == QM2_STATE_PLAYER_PAUSE && m_clockStarted) {
            // Resuming needs a clock that has run. A player paused before its first picture goes
            // through startPlaying instead.
            DoResume();
        } else {
            startPlaying();
        }
        break;
    case QM2_STATE_PLAYER_PAUSE: reached ? stayPaused() : DoPause(); break;
    case QM2_STATE_PLAYER_BUFFERING: DoQuery(); break;
    case QM2_STATE_PLAYER_SEEK: DoSeek(); break;
    case QM2_STATE_PLAYER_STOPPED:
        if (!reached)
            DoStop();
        break;
    default: break;
    }
}

// Sets both halves of the state machine. An action that passes different values, such as BUFFERING
// and PAUSE, leaves work for later steps.
void CQM2Player::SetStatusChangeEvent(QM2PlayerStatus request, QM2PlayerStatus state) {
    m_dwRequestState = request;
    const bool changed = m_dwPlayerState.exchange(state) != state;
    if (changed) {
        PLAYER_LOG("DoPlaybackCallback, m_dwPlayerState = %u, m_resLastErr = %u", state, m_stopError);
        m_lastReportedMs.reset();
        if (m_clipInfo.bHasVideo)
            m_manager.SetConfig({QM2_CFG_MEDIASTREAM_PLAY_STATE, state});
    }
    // Playing and buffering are reported at each call, even unchanged, since they carry the moving
    // position and percentage. Other states are reported only when entered.
    if (changed || state == QM2_STATE_PLAYER_PLAYING || state == QM2_STATE_PLAYER_BUFFERING)
        DoPlaybackCallback(state);
}

void CQM2Player::DoPlaybackCallback(QM2PlayerStatus status) {
    switch (status) {
    case QM2_STATE_PLAYER_OPENED: m_reporter.post(QM2PlayerCallbackData{status, QM2_OK, 0, contentDuration()}); break;
    case QM2_STATE_PLAYER_PLAYING:
    case QM2_STATE_PLAYER_PAUSE: reportPosition(status, GetPosition()); break;
    case QM2_STATE_PLAYER_BUFFERING:
        m_reporter.post(QM2PlayerCallbackData{status, QM2_OK, m_bufferingPercent, GetPosition()});
        break;
    case QM2_STATE_PLAYER_STOPPED:
        // m_completed must still hold its value here, so DoStop clears it only after the status
        // change.
        m_reporter.post(QM2PlayerCallbackData{status, m_stopError, m_completed, contentDuration()});
        break;
    default: m_reporter.post(QM2PlayerCallbackData{status}); break;
    }
}

// The sound may set the clock back a little; the client's position never moves against the play.
void CQM2Player::reportPosition(QM2PlayerStatus status, uint32_t positionMs) {
    const bool rewinding = m_playerMode.dwMode == QM2_PLAYER_MODE_REWIND;
    // With 5000 ms reported last, 4980 is dropped in forward play and 5020 in rewind. An equal
    // position is reported again.
    if (m_lastReportedMs && (rewinding ? positionMs > *m_lastReportedMs : positionMs < *m_lastReportedMs))
        return;
    m_lastReportedMs = positionMs;
    QM2PlayerCallbackData data{status, QM2_OK, positionMs, contentDuration()};
    m_presenter.describePicture(data);
    m_reporter.post(data);
}

uint32_t CQM2Player::contentDuration() const {
    // The minimum keeps the unsigned difference from wrapping: 60000 ms with 15000 of
    // advertisements gives 45000, and a duration of 0 stays 0.
    return m_clipInfo.dwDuration - std::min(m_clipInfo.dwDuration, m_segments.advertisementTotal());
}

// Only changes the request; DoStop runs in a later step. The end of a clip (OK) and missing data
// (NOT_READY) aren't recorded as errors.
void CQM2Player::requestStop(QM2Result error) {
    if (error != QM2_OK && error != QM2_ERR_NOT_READY) {
        PLAYER_LOG("[=ERR=]CQM2Player: error(code %u), stopping", error);
        // One copy is for the next caller of a command, the other for the STOPPED status, so that
        // neither reader clears the other's.
        m_resLastErr = m_stopError = error;
    }
    m_dwRequestState = QM2_STATE_PLAYER_STOPPED;
}

// The source holds its own locks while it calls this, so the message waits for the end of a step.
void CQM2Player::SpliterCallback(const QM2SpliterMessage& message) {
    {
        // The step mutex must not be taken here: a step that holds it may itself be waiting in the
        // source for those locks.
        const std::lock_guard lock(m_messageMutex);
        m_splitterMessages.push_back(message);
    }
    wakeFromOutside();
}

void CQM2Player::handleSplitterMessages() {
    std::unique_lock lock(m_messageMutex);
    // The batch is moved out and the mutex released, so the source can add messages while these
    // are handled in their order.
    const std::vector<QM2SpliterMessage> messages = std::exchange(m_splitterMessages, {});
    lock.unlock();

    for (const auto& [kind, code] : messages) {
        // Speed messages are used up here only for a clip with audio. Otherwise they reach the
        // client like any other message.
        if (kind == QM2_MESSAGE_KIND_INFO && m_clipInfo.bHasAudio &&
            (code == QM2_MESSAGE_AUDIO_SPEED_UP || code == QM2_MESSAGE_AUDIO_SPEED_NORMAL)) {
            m_audio.SetConfig({QM2_CFG_COMMON_AUDIO_CATCH_UP, code == QM2_MESSAGE_AUDIO_SPEED_UP});
        } else if (kind == QM2_MESSAGE_KIND_EVENT && code == QM2_MESSAGE_VIDEO_CHANGED && m_recording.isRunning()) {
            // A running recording is restarted when the video changes, and the client isn't sent
            // this message. Without a recording it is.
            m_recording.restart();
        } else {
            m_reporter.postMessage(code, kind);
        }
    }
}

void CQM2Player::SetDisplay(IQM2Display* display) {
    const std::lock_guard lock(m_stepMutex);
    // NONE also holds before Open, when a display may be set; m_initialised tells the two apart. A
    // null display is accepted in either case.
    if (display && m_dwPlayerState == QM2_STATE_PLAYER_NONE && m_initialised)
        return; // Closed meanwhile.
    m_presenter.SetDisplay(display);
    m_presenter.showOverlay(m_dwPlayerState == QM2_STATE_PLAYER_PLAYING);
}

QM2Result CQM2Player::RefreshDisplay() {
    const std::lock_guard lock(m_stepMutex);
    switch (m_dwPlayerState) {
    case QM2_STATE_PLAYER_NONE:
    case QM2_STATE_PLAYER_OPENING: return QM2_ERR_NOT_INIT;
    case QM2_STATE_PLAYER_OPENED: return QM2_ERR_UNSUPPORTED;
    // The play steps keep drawing, so nothing has to be repeated.
    case QM2_STATE_PLAYER_PLAYING: return QM2_OK;
    default: m_text.repeat(); return m_presenter.DoRefreshDisplay();
    }
}

QM2Result CQM2Player::GetLastPlayedFrame(const std::string& path, uint32_t flags) {
    const std::lock_guard lock(m_stepMutex);
    if (m_dwPlayerState == QM2_STATE_PLAYER_STOPPED)
        return QM2_ERR_NOT_READY;
    QM2SnapshotRequest request{path, flags};
    return m_stream.GetConfig({QM2_CFG_CODEC_SNAPSHOT, request});
}

QM2Result CQM2Player::StartRecord() {
    const std::lock_guard lock(m_stepMutex);
    // NONE covers both a player not yet opened and a closed one.
    return m_dwPlayerState == QM2_STATE_PLAYER_NONE ? QM2_ERR_NOT_INIT : m_recording.StartRecord();
}

QM2Result CQM2Player::StopRecord() {
    const std::lock_guard lock(m_stepMutex);
    return m_recording.StopRecord();
}
