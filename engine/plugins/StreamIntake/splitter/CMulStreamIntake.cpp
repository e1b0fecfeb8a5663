/*
 * Plays a list of main media and advertisements as one stream with two sources at most: m_first,
 * which is read, and m_second, which is opened ahead or waits with an interrupted medium. Reads
 * and seeks queue commands, and one worker thread carries them out in order. When each track of
 * the current source has reached its stop, a switch is queued, and reads are held back until the
 * worker has finished it. m_mutex guards the slots and the list, m_queueMutex the queue; where
 * both are held, m_mutex is taken first.
 */
#include "CMulStreamIntake.h"
#include "engine/common/text/UrlText.h"
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"
#include "engine/plugins/StreamIntake/source/multi/CMulMediaNormalSource.h"

#include <algorithm>
#include <chrono>

namespace intake {
namespace {

constexpr std::string_view kScheme = "multisource://";
/// How often a seek asks its source whether it has landed, at most.
constexpr auto kSeekPoll = std::chrono::milliseconds(50);

// Takes what stands between the key and the next ';', or up to the end without one. A missing key
// gives an empty string.
std::string valueAfter(std::string_view text, std::string_view key) {
    const auto at = text.find(key);
    if (at == std::string_view::npos)
        return {};
    const std::string_view rest = text.substr(at + key.size());
    return std::string(rest.substr(0, rest.find(';')));
}

bool isMain(const MultiSourceUnit& unit) {
    return unit.kind == MultiSourceUnit::Main;
}

} // namespace

CMulStreamIntake::~CMulStreamIntake() {
    Close();
}

// ---- The thread ----

void CMulStreamIntake::post(Command command) {
    const std::lock_guard lock(m_queueMutex);
    m_commands.push_back(command);
    // Close and the worker wait on the same condition variable, so a single wake-up could reach
    // the wrong one.
    m_wake.notify_all();
}

void CMulStreamIntake::run() {
    for (;;) {
        Command command;
        {
            std::unique_lock lock(m_queueMutex);
            // Once m_stopped is set, commands left in the queue are not run, and only m_exit wakes
            // the thread.
            m_wake.wait(lock, [this] { return m_exit || (!m_stopped && !m_commands.empty()); });
            if (m_exit)
                return;
            command = m_commands.front();
            m_commands.pop_front();
            // Set under the lock that takes the command out, so isOpening sees an open either in
            // the queue or here, with no gap between.
            m_opening = command.code == Code::Open;
        }
        execute(command);
        const std::lock_guard lock(m_queueMutex);
        m_opening = false;
    }
}

void CMulStreamIntake::execute(const Command& command) {
    switch (command.code) {
    case Code::Open: {
        const std::lock_guard lock(m_mutex);
        OpenSource(command);
        break;
    }
    case Code::Switch: SwitchSource(command.flag); break;
    case Code::SwitchReady: {
        const std::lock_guard lock(m_mutex);
        // A switch queues this behind its close and its open, so both are done before reads go on.
        m_reached[kAudio] = m_reached[kVideo] = false;
        break;
    }
    case Code::Seek: SeekSource(command); break;
    case Code::Close: CloseSource(command); break;
    }
}

// Runs on the worker with m_mutex held. A relative command counts from the last unit opened: after
// a run of units 0 to 2 that is 2, so unit 1 relative means 3. This cannot be settled when the
// command is queued, because it depends on how many units the open before it takes in.
QM2Result CMulStreamIntake::OpenSource(const Command& command) {
    const std::size_t index = command.unit + (command.relative ? m_lastOpened.value_or(0) : 0);
    if (index >= m_units->size())
        return QERR_UNKNOWN;
    const MultiSourceUnit& unit = m_units->unit(index);
    Slot slot{.unit = index, .advertisement = !isMain(unit)};
    std::string url = unit.url;
    MultiSourceUnitList::Run run;
    if (slot.advertisement && m_units->mergeRun(index, run) == QM2_OK && run.count > 1) {
        slot.units = run.count;
        // Several advertisements at one place open as one source, so no switch is needed between
        // them. That source is given the list's registry id, the first index and the count in
        // place of the units' own URLs.
        slot.source = std::make_shared<CMulMediaNormalSource>();
        url = "playlist://http://multisrc=" + std::to_string(m_unitsId) + ";index=" + std::to_string(index) +
              ";num=" + std::to_string(run.count);
    } else {
        slot.source = CreateSource(m_settings.logLevel, GetSourceType(url));
    }
    if (!slot.source)
        return QERR_UNKNOWN;
    slot.source->SetGlobalConfig(m_settings);
    slot.source->placeOnTimeline(0, command.positionMs != 0 ? std::optional(command.positionMs) : std::nullopt);
    if (const QM2Result result = slot.source->Open(url); !isAccepted(result)) {
        slot.source->Close();
        // From here on QueryStatus reports the failure, until an Open that starts a new thread
        // clears it.
        m_openFailed = true;
        return result;
    }
    slot.baseTimeMs = slot.advertisement ? m_units->baseTime(index) : resumedBaseTime(index, command.positionMs);
    slot.resumeMs = command.positionMs;
    // A run covers several units, so its last one counts; otherwise the next open would take up a
    // unit from inside the run.
    m_lastOpened = index + slot.units - 1;

    if (m_first && !m_second) {
        m_second = std::move(slot);
    } else if (m_second && !m_first) {
        // Advertisements before the main medium, which waits in the second slot.
        m_first = std::move(slot);
        // The medium is open already, so the list goes on after it and not after the advertisement
        // just opened.
        m_lastOpened = m_second.unit;
    } else if (!m_first) {
        m_first = std::move(slot);
        if (!m_first.advertisement)
            handOutSwitch(m_first, m_first.resumeMs, true);
    } else {
        slot.source->Close(); // Both slots are taken: a seek has replaced what this was opened for.
        return QERR_UNKNOWN;
    }
    if (m_second && !m_second.advertisement)
        m_largestMs[kAudio] = m_largestMs[kVideo] = 0;
    return QM2_OK;
}

// Tells a medium where to stop for the next advertisement after fromMs; no position lets it play
// to its end. Unless always is set, a position equal to the last one handed out is not sent again.
void CMulStreamIntake::handOutSwitch(Slot& slot, std::uint32_t fromMs, bool always) {
    const auto at = m_units->switchPosition(slot.unit, fromMs);
    if (always || at.positionMs != m_lastSwitchMs)
        slot.source->setSourceChangePosition(at.positionMs);
    m_lastSwitchMs = at.positionMs;
}

void CMulStreamIntake::SwitchSource(bool ended) {
    const std::lock_guard lock(m_mutex);
    if (!m_first)
        return;
    if (!ended) {
        // The main medium stopped where an advertisement plays: that one goes on, the medium waits behind it.
        std::swap(m_first, m_second);
        // The largest video time read so far is where closeUnit takes the medium up again.
        m_second.resumeMs = m_largestMs[kVideo];
        // correctStop may have moved the advertisement since it was opened, so its base is worked
        // out again.
        m_first.baseTimeMs = m_units->baseTime(m_first.unit);
        m_reached[kAudio] = m_reached[kVideo] = false;
        return;
    }
    // The order of the commands queued from here matters: the close brings the second slot forward
    // and frees it, the open fills it again, and SwitchReady lets reads continue.
    post({.code = Code::Close, .unit = m_first.unit});
    if (!m_first.advertisement) {
        m_units->correctMainEnd(m_first.unit, std::max(m_largestMs[kAudio], m_largestMs[kVideo]));
    } else if (const auto merged = std::dynamic_pointer_cast<CMulMediaNormalSource>(m_first.source)) {
        // Only a run knows its real length; a lone advertisement keeps the length the list gave it.
        MultiSourceUnitList::Run run;
        // mergeRun supplies the length that the list still holds, against which the difference to
        // the real one is taken. The number of units comes from the slot, as that is what was
        // opened.
        if (m_units->mergeRun(m_first.unit, run) == QM2_OK)
            m_units->correctAdvertisementRun({run.first, m_first.units, run.durationMs}, merged->durationMs());
    }
    if (m_lastOpened && *m_lastOpened + 1 < m_units->size()) {
        std::size_t next = *m_lastOpened + 1;
        if (m_resumeMs != 0) {
            // After a resume at 30000, advertisements placed at 10000 and 20000 are passed over.
            // This happens once, as the position is then cleared, and it stops at the last unit at
            // the latest.
            while (next + 1 < m_units->size() && m_units->unit(next).moff < m_resumeMs)
                ++next;
            m_resumeMs = 0;
        }
        post({.code = Code::Open, .unit = next, .unitCount = m_units->size()});
    }
    post({.code = Code::SwitchReady});
}

// Needs m_mutex. Sources are named by their unit, not their slot, because closing the first moves
// the second forward.
void CMulStreamIntake::closeUnit(std::size_t unit) {
    if (m_first && unit == m_first.unit) {
        m_first.source->Close();
        m_first = std::exchange(m_second, Slot{});
        // A medium that comes back gets its next stop and a base that counts the advertisement
        // just played. With one of 5000 at 20000 the base goes from 0 to 5000, so the frame at
        // 20000 shows at 25000.
        if (m_first && !m_first.advertisement) {
            handOutSwitch(m_first, m_first.resumeMs, false);
            m_first.baseTimeMs = resumedBaseTime(m_first.unit, m_first.resumeMs);
        } else if (m_first) {
            m_first.baseTimeMs = m_units->baseTime(m_first.unit);
        }
    } else if (m_second && unit == m_second.unit) {
        m_second.source->Close();
        m_second = {};
    }
}

std::int64_t CMulStreamIntake::resumedBaseTime(std::size_t unit, std::uint32_t mediaMs) const {
    // baseTimeResumed compares with the places in the list, hence the medium's own moff is added
    // to the position inside it.
    return mediaMs == 0 ? m_units->baseTime(unit) : m_units->baseTimeResumed(unit, m_units->unit(unit).moff + mediaMs);
}

void CMulStreamIntake::CloseSource(const Command& command) {
    {
        const std::lock_guard lock(m_mutex);
        closeUnit(command.unit);
    }
    // The flag marks the last command that Close queues; Close is waiting for m_stopped.
    if (command.flag) {
        const std::lock_guard lock(m_queueMutex);
        m_stopped = true;
        m_wake.notify_all();
    }
}

QM2Result CMulStreamIntake::SeekSource(const Command& command) {
    std::unique_lock lock(m_mutex);
    // Each way out has to call this, because read delivers nothing from a list while m_seeks is
    // not 0.
    const auto done = [this] {
        const std::lock_guard queue(m_queueMutex);
        if (m_seeks != 0) // Close forgets the seeks it drops.
            --m_seeks;
    };
    bool newest = false;
    {
        const std::lock_guard queue(m_queueMutex);
        // The count includes this seek, so 1 means that no newer one waits. An older seek gives up
        // here, and only the last place asked for is sought.
        newest = m_seeks == 1 && !m_stopped;
    }
    if (!newest) {
        done();
        return QERR_UNKNOWN;
    }
    // The current source when it plays the medium sought, else the one opened ahead, which takes its place at once,
    // so that no read meets the one that is going.
    const bool replaced = m_first && m_first.unit != command.unit && m_second && m_second.unit == command.unit;
    if (replaced)
        closeUnit(m_first.unit);
    if (!m_first || m_first.unit != command.unit) {
        // Neither source plays the medium sought: open it afresh there, and what follows it.
        for (const Slot* slot : {&m_first, &m_second}) {
            if (*slot)
                post({.code = Code::Close, .unit = slot->unit});
        }
        // The closes queued before this free both slots. The second open is relative because it
        // depends on what the first one takes in.
        post(
            {.code = Code::Open, .unit = command.unit, .unitCount = m_units->size(), .positionMs = command.positionMs});
        post({.code = Code::Open, .unit = 1, .relative = true, .unitCount = m_units->size()});
        m_changedReport[kAudio] = m_changedReport[kVideo] = true;
        done();
        return QERR_UNKNOWN;
    }
    std::uint32_t reachedMs = 0;
    const QM2Result result = waitForSeek(m_first, command, reachedMs);
    if (result == QM2_OK && m_first) {
        // The source may land elsewhere than asked, so the base, the next stop and the position
        // reported all come from reachedMs. Landing at 30000 behind an advertisement of 5000 gives
        // a base of 5000 and a timeline position of 35000.
        m_first.baseTimeMs = resumedBaseTime(m_first.unit, reachedMs);
        m_lastSeekMs = static_cast<std::uint32_t>(m_first.baseTimeMs + reachedMs);
        m_first.resumeMs = reachedMs;
        m_largestMs[kAudio] = m_largestMs[kVideo] = 0;
        const auto next = m_units->switchPosition(m_first.unit, reachedMs);
        m_first.source->setSourceChangePosition(next.positionMs);
        m_lastSwitchMs = next.positionMs;
        // What was opened ahead may no longer come next; nothing may follow at all.
        const bool secondIsNext = m_second && next.next && m_second.unit == *next.next;
        // A source that already holds the right unit is kept. Otherwise its close is queued ahead
        // of the open, which needs the slot.
        if (m_second && !secondIsNext) {
            m_second.source->Interrupt();
            post({.code = Code::Close, .unit = m_second.unit});
        }
        if (next.next && !secondIsNext)
            post({.code = Code::Open, .unit = *next.next, .unitCount = m_units->size()});
        if (replaced)
            m_changedReport[kAudio] = m_changedReport[kVideo] = true;
    }
    done();
    return result;
}

// Called with m_mutex held and returns with it held. Goes on asking the source for its position
// until it answers, the seek fails, or a stop or a newer seek ends the wait. The caller may use
// reachedMs only after QM2_OK.
QM2Result CMulStreamIntake::waitForSeek(Slot& candidate, const Command& command, std::uint32_t& reachedMs) {
    // The old stop belongs to the place that is being left; SeekSource hands out a new one after
    // the landing.
    candidate.source->setSourceChangePosition(std::nullopt);
    std::uint32_t position = command.positionMs;
    QM2Result result =
        command.flag ? candidate.source->SeekVideoFrame(position) : candidate.source->SeekAudioFrame(position);
    while (result == QM2_OK || result == QM2_ERR_NOT_READY || result == QM2_ERR_ASYNC_PROC) {
        if (const QM2Result asked = candidate.source->GetConfig({QM2_CFG_SPLITER_GETNEXTKEYTIME, reachedMs});
            asked == QM2_OK)
            return QM2_OK;
        if (m_stopping)
            return QM2_ERR_NOT_READY;
        // The source lock is let go while waiting, so that the player goes on asking; a newer seek ends the wait.
        m_mutex.unlock();
        bool superseded = false;
        {
            std::unique_lock queue(m_queueMutex);
            superseded = m_wake.wait_for(queue, kSeekPoll, [this] { return m_seeks > 1 || m_exit; });
        }
        // The caller's unique_lock still counts itself as the owner, so the mutex has to be taken
        // again before either return. The slot may have been emptied meanwhile, hence the check on
        // it.
        m_mutex.lock();
        if (superseded || !candidate)
            return QM2_ERR_NOT_READY;
        result = QM2_OK;
    }
    return result;
}

// ---- Opening and closing ----

QM2Result CMulStreamIntake::openList(const std::string& rest) {
    // Two forms are taken: fields divided by ';' that name one medium and its advertisement file,
    // or else the path of a list file. QM2_ERR_ASYNC_PROC tells Open to go on; another result is
    // handed to its caller as it is.
    if (rest.find("mediaurl=") != std::string::npos) {
        const std::size_t media = rest.find("mediaurl=") + 9;
        const std::size_t end = rest.find(';', media);
        if (end == std::string::npos || rest.find("advpath=") == std::string::npos)
            return QM2_OK;
        const auto duration = static_cast<std::uint32_t>(numberAfter(rest, "mediaduration=").value_or(0));
        m_resumeMs = static_cast<std::uint32_t>(numberAfter(rest, "mediaresumetime=").value_or(0));
        // Only the path is kept here. setUp reads the file once the medium can tell its length.
        m_advertisementFile = valueAfter(rest, "advpath=");
        m_units->clear();
        m_units->append({.kind = MultiSourceUnit::Main,
                         .listCode = MultiSourceUnit::kFromSplitter,
                         .duration = duration,
                         .url = urlUnescape(rest.substr(media, end - media))});
        m_units->recomputeOffsets();
        return QM2_ERR_ASYNC_PROC;
    }
    if (const QM2Result result = m_units->readListFile(rest); result != QM2_OK)
        return m_units->empty() && result == QERR_UNKNOWN ? QM2_OK : result;
    if (m_units->size() == 1)
        return QERR_UNKNOWN;
    // In the other form this stays false until setUpAdvertisements runs, and reads pass straight
    // through to the one source until then.
    m_multi = true;
    return QM2_ERR_ASYNC_PROC;
}

QM2Result CMulStreamIntake::Open(const std::string& url) {
    const std::lock_guard lock(m_mutex);
    if (m_first || url.empty() || url.size() > kMaxUrlLength)
        return QERR_UNKNOWN;
    if (!m_thread.joinable()) {
        // Whatever an earlier list left behind.
        m_units->clear();
        m_resumeMs = 0;
        m_lastOpened.reset();
        m_lastSwitchMs.reset();
        m_lastSeekMs.reset();
        m_multi = m_advertisementsRead = m_setupDone = m_openFailed = m_stopping = false;
        m_reached[kAudio] = m_reached[kVideo] = m_changedReport[kAudio] = m_changedReport[kVideo] = false;
        m_largestMs[kAudio] = m_largestMs[kVideo] = 0;
        m_sourceEnded = false;
        m_switchReady = true;
    }
    if (url.starts_with(kScheme)) {
        if (const QM2Result result = openList(url.substr(kScheme.size())); result != QM2_ERR_ASYNC_PROC)
            return result;
    }
    // A URL of another kind adds no unit: the open that is queued finds none, and nothing plays.
    if (m_unitsId == 0)
        m_unitsId = UnitListRegistry::add(m_units);
    if (!m_thread.joinable()) {
        const std::lock_guard queue(m_queueMutex);
        m_stopped = m_exit = false;
        m_commands.clear();
        m_thread = std::thread([this] { run(); });
    }
    const auto startOf = [&](std::size_t index) {
        // The resume position applies to a main medium only; an advertisement opens from its
        // start.
        return index < m_units->size() && isMain(m_units->unit(index)) ? m_resumeMs : 0;
    };
    post({.code = Code::Open, .unit = 0, .unitCount = m_units->size(), .positionMs = startOf(0)});
    if (m_multi)
        post({.code = Code::Open, .unit = 1, .relative = true, .unitCount = m_units->size(), .positionMs = startOf(1)});
    return QM2_ERR_ASYNC_PROC;
}

QM2Result CMulStreamIntake::Close() {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return QM2_OK;
        m_stopping = true;
        const std::lock_guard queue(m_queueMutex);
        m_commands.clear();
        m_seeks = 0;
        for (Slot* slot : {&m_first, &m_second}) {
            if (*slot)
                slot->source->Interrupt();
        }
        // With no source open there is no close command to set the flag, so it is set here for the
        // wait below.
        if (!m_first && !m_second)
            m_stopped = true;
        else if (m_first && m_second)
            m_commands.push_back({.code = Code::Close, .unit = m_first.unit});
        // Closing the first source moves the second forward, but its unit still finds it. The last
        // command carries the flag that makes CloseSource set m_stopped.
        const Slot& last = m_second ? m_second : m_first;
        if (last)
            m_commands.push_back({.code = Code::Close, .unit = last.unit, .flag = true});
        m_wake.notify_all();
    }
    {
        // m_mutex has been released by now, because the close commands need it.
        std::unique_lock queue(m_queueMutex);
        m_wake.wait(queue, [this] { return m_stopped; });
        m_exit = true;
        m_wake.notify_all();
    }
    m_thread.join();
    const std::lock_guard lock(m_mutex);
    // An open that had already left the queue may still fill a slot after the closes were queued.
    // Once the thread is joined that can no longer happen, so what is left is closed here.
    for (Slot* slot : {&m_first, &m_second}) {
        if (*slot)
            slot->source->Close();
        *slot = {};
    }
    if (m_unitsId != 0)
        UnitListRegistry::remove(std::exchange(m_unitsId, 0));
    return QM2_OK;
}

// ---- Status and the set-up ----

QM2Result CMulStreamIntake::QueryStatus(QM2SourceStatus& status, uint32_t& bufferingPercent) {
    const std::lock_guard lock(m_mutex);
    if (m_openFailed)
        return QERR_OPEN_FAILED;
    if (!m_first) {
        status = QM2_SOURCESTATUS_OPENING;
        return QM2_OK;
    }
    QM2Result result = m_first.source->QueryStatus(status, bufferingPercent);
    if (result != QM2_OK)
        return result;
    // Once the stream has been shown as open, a successor that is still opening shows as buffering
    // instead of a new start.
    if (m_setupDone) {
        if (status == QM2_SOURCESTATUS_OPENING || status == QM2_SOURCESTATUS_OPENED)
            status = QM2_SOURCESTATUS_BUFFERING;
        return QM2_OK;
    }
    // The set-up moves on only when the status is asked for, and until it is done the stream is
    // shown as opening.
    if (status >= QM2_SOURCESTATUS_OPENED && status <= QM2_SOURCESTATUS_BUFFERING)
        setUp(status, result);
    if (!m_setupDone && status < QM2_SOURCESTATUS_STOPPING)
        status = QM2_SOURCESTATUS_OPENING;
    return result;
}

void CMulStreamIntake::setUp(QM2SourceStatus& status, QM2Result& result) {
    if (m_units->size() == 1 && !m_advertisementsRead) {
        // A medium with its advertisement file, which needs the medium's length.
        m_advertisementsRead = true;
        QM2ClipInfo clip;
        m_first.source->GetClipInfo(clip);
        // The limits and places in the advertisement file are measured against the medium's
        // length, so the real one has to be entered first.
        if (clip.dwDuration != 0)
            m_units->correctMainDuration(0, clip.dwDuration);
        m_units->readAdvertisementFile(m_advertisementFile, m_units->unit(0).duration);
        // No advertisement was taken: m_multi stays false, and the medium plays alone with its own
        // times.
        if (m_units->size() == 1) {
            m_setupDone = true;
            return;
        }
        setUpAdvertisements(clip.dwDuration);
        return;
    }
    if (m_units->size() > 1) {
        // The source opened ahead decides.
        QM2SourceStatus second = QM2_SOURCESTATUS_NONE;
        std::uint32_t percent = 0;
        if (!m_second) {
            m_setupDone = true;
        } else if (const QM2Result failed = m_second.source->QueryStatus(second, percent); failed != QM2_OK) {
            status = QM2_SOURCESTATUS_STOPPED;
            result = failed;
        } else if (second >= QM2_SOURCESTATUS_OPENED) {
            m_setupDone = true;
        }
    }
}

void CMulStreamIntake::setUpAdvertisements(std::uint32_t mediaMs) {
    m_multi = true;
    std::size_t main = 0;
    while (main < m_units->size() && !isMain(m_units->unit(main)))
        ++main;
    if (main == m_units->size())
        main = 0;
    if (mediaMs != 0)
        m_units->correctMainDuration(main, mediaMs);
    std::size_t next = 1;
    if (main == 0) {
        const auto at = m_units->switchPosition(0, m_resumeMs);
        m_first.source->setSourceChangePosition(at.positionMs);
        m_lastSwitchMs = at.positionMs;
        m_first.baseTimeMs = m_units->baseTimeResumed(0, m_resumeMs);
        // After a resume at 30000 with advertisements at 20000 and 40000, the medium stops at
        // 40000, and the unit to open ahead is the one placed there, not unit 1.
        if (m_resumeMs != 0 && at.next)
            next = *at.next;
        m_lastOpened = 0;
        m_setupDone = true;
    } else {
        // Advertisements come first: the medium waits in the second slot, placed after them.
        m_second = std::exchange(m_first, Slot{});
        // The medium was opened as unit 0, but two advertisements put before it make it unit 2.
        // The first slot is left empty for OpenSource to fill with them.
        m_second.unit = main;
        m_second.baseTimeMs = m_units->baseTime(main);
        m_second.resumeMs = m_resumeMs;
        const auto at = m_units->switchPosition(main, m_resumeMs);
        m_second.source->setSourceChangePosition(at.positionMs);
        m_lastSwitchMs = at.positionMs;
        next = 0;
    }
    post({.code = Code::Open, .unit = next, .unitCount = m_units->size()});
}

// ---- Reading ----

bool CMulStreamIntake::hasTrack(IBaseSource& source, Track track) {
    QM2ClipInfo clip;
    // Without clip information a source is taken to have video only.
    if (source.GetClipInfo(clip) != QM2_OK)
        return track == kVideo;
    return track == kVideo ? clip.bHasVideo : clip.bHasAudio;
}

bool CMulStreamIntake::everyTrackReached() const {
    for (const Track track : {kAudio, kVideo}) {
        // A track that the source lacks is not waited for; otherwise a medium without sound would
        // never hand over.
        if (!m_reached[track] && hasTrack(*m_first.source, track))
            return false;
    }
    return true;
}

bool CMulStreamIntake::isOpening() {
    const std::lock_guard queue(m_queueMutex);
    return m_opening ||
           std::ranges::any_of(m_commands, [](const Command& command) { return command.code == Code::Open; });
}

QM2Result CMulStreamIntake::read(Track track, std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    const std::lock_guard lock(m_mutex);
    const auto readFrom = [&](IBaseSource& source) {
        return track == kVideo ? source.ReadVideoFrame(buffer, frame) : source.ReadAudioFrame(buffer, frame);
    };
    if (!m_multi)
        return m_first ? readFrom(*m_first.source) : QM2_ERR_NOT_READY;
    bool seeking = false;
    {
        const std::lock_guard queue(m_queueMutex);
        seeking = m_seeks != 0;
    }
    // A track at its stop waits for the other one and for the switch. During a seek nothing is
    // read, so no frame from the old place gets out.
    if (m_reached[track] || seeking || !m_first)
        return QM2_ERR_NOT_READY;
    if (m_changedReport[track] && !buffer.empty()) {
        m_changedReport[track] = false;
        return QM2_ERR_SPLITER_SOURCE_CHANGED;
    }
    QM2Result result = readFrom(*m_first.source);
    if (result == QM2_OK) {
        // Kept in the medium's own time, before the base is added, because correctMainEnd and the
        // resume position work with that.
        if (!m_first.advertisement)
            m_largestMs[track] = std::max(m_largestMs[track], frame.dwTimeStart);
        frame.dwTimeStart = static_cast<std::uint32_t>(frame.dwTimeStart + m_first.baseTimeMs);
        return result;
    }
    if (result == QM2_ERR_SPLITER_SOURCE_CHANGED) {
        if (!m_second) {
            m_reached[kAudio] = m_reached[kVideo] = false;
            return QM2_ERR_NOT_READY;
        }
        if (track == kVideo) {
            // Where the medium really stopped: the key frame at or after the planned place.
            m_largestMs[kVideo] = std::max(m_largestMs[kVideo], frame.dwTimeStart);
            // Comes before the switch is queued, so that SwitchSource bases the advertisement on
            // the corrected place.
            m_units->correctStop(m_first.unit, m_second.unit, m_largestMs[kVideo]);
        }
        m_sourceEnded = false;
    } else if (result == QM2_ERR_SPLITER_DATAEND && m_second) {
        // Makes SwitchSource close this source instead of keeping it waiting in the second slot.
        m_sourceEnded = true;
    } else if (result == QM2_ERR_SPLITER_DATAEND && isOpening()) {
        // A source read faster than its successor opens, as a short one on a slow machine or server may be, waits
        // for it: the list goes on.
        return QM2_ERR_NOT_READY;
    } else {
        return result;
    }
    m_reached[track] = true;
    m_switchReady = false;
    // One source serves both tracks, so it cannot be exchanged while one of them still has frames
    // to read from it.
    if (everyTrackReached())
        post({.code = Code::Switch, .flag = m_sourceEnded});
    return QM2_ERR_SPLITER_SOURCE_CHANGED;
}

QM2Result CMulStreamIntake::ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    return read(kVideo, buffer, frame);
}

QM2Result CMulStreamIntake::ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    return read(kAudio, buffer, frame);
}

// ---- Seeking ----

QM2Result CMulStreamIntake::SeekVideoFrame(bool, uint32_t& positionMs) {
    const std::lock_guard lock(m_mutex);
    if (!m_multi)
        return m_first ? m_first.source->SeekVideoFrame(positionMs) : QM2_ERR_NOT_READY;
    MultiSourceUnitList::Place place;
    if (const QM2Result result = m_units->map(positionMs, place); result != QM2_OK)
        return result;
    // Until the seek has landed, the query for its position answers QM2_ERR_NOT_READY.
    m_lastSeekMs.reset();
    if (m_reached[kAudio] != m_reached[kVideo])
        m_reached[kAudio] = m_reached[kVideo] = false; // A hand-over half done is dropped.
    if (m_resumeMs != 0 && m_largestMs[kVideo] == 0 && place.mediaMs == m_resumeMs)
        return QM2_ERR_ASYNC_PROC; // Where it opens anyway.
    // SwitchSource would otherwise skip units on account of a resume that no longer holds.
    m_resumeMs = 0;
    const std::lock_guard queue(m_queueMutex);
    // Counted and queued under one lock, so reads stop at once and the worker finds a count that
    // matches the queue.
    ++m_seeks;
    m_commands.push_back({.code = Code::Seek, .unit = place.mainUnit, .positionMs = place.mediaMs, .flag = true});
    m_wake.notify_all();
    return QM2_ERR_ASYNC_PROC;
}

QM2Result CMulStreamIntake::SeekAudioFrame(uint32_t& positionMs) {
    const std::lock_guard lock(m_mutex);
    if (!m_multi)
        return m_first ? m_first.source->SeekAudioFrame(positionMs) : QM2_ERR_NOT_READY;
    MultiSourceUnitList::Place place;
    if (const QM2Result result = m_units->map(positionMs, place); result != QM2_OK)
        return result;
    Slot* holder = m_first && m_first.unit == place.mainUnit     ? &m_first
                   : m_second && m_second.unit == place.mainUnit ? &m_second
                                                                 : nullptr;
    if (!holder)
        return QM2_OK;
    if (hasTrack(*holder->source, kVideo)) {
        // The video's seek moves this source; the sound goes with it.
        std::uint32_t media = place.mediaMs;
        return holder->source->SeekAudioFrame(media);
    }
    // Without video the sound leads: the flag stays false, which makes waitForSeek use
    // SeekAudioFrame.
    const std::lock_guard queue(m_queueMutex);
    ++m_seeks;
    m_commands.push_back({.code = Code::Seek, .unit = place.mainUnit, .positionMs = place.mediaMs});
    m_wake.notify_all();
    return QM2_ERR_ASYNC_PROC;
}

// ---- Everything else goes to the current source ----

QM2Result CMulStreamIntake::GetClipInfo(QM2ClipInfo& info) {
    const std::lock_guard lock(m_mutex);
    if (!m_first || (m_reached[kAudio] && m_reached[kVideo]))
        return QM2_ERR_NOT_READY;
    const QM2Result result = m_first.source->GetClipInfo(info);
    // In a list the length is that of the whole timeline, advertisements included.
    if (m_multi)
        info.dwDuration = m_units->totalDuration();
    return result;
}

QM2Result CMulStreamIntake::GetAudioInfo(QM2AudioInfo& info) {
    const std::lock_guard lock(m_mutex);
    // Once a track has reached its stop, its format is that of a source about to be left, so it is
    // withheld until the switch is done.
    return m_first && !m_reached[kAudio] ? m_first.source->GetAudioInfo(info) : QM2_ERR_NOT_READY;
}

QM2Result CMulStreamIntake::GetVideoInfo(QM2VideoInfo& info) {
    const std::lock_guard lock(m_mutex);
    if (!m_first || m_reached[kVideo])
        return QM2_ERR_NOT_READY;
    const QM2Result result = m_first.source->GetVideoInfo(info);
    if (m_multi)
        info.dwDuration = m_units->totalDuration();
    return result;
}

QM2Result CMulStreamIntake::Reset() {
    const std::lock_guard lock(m_mutex);
    return m_first ? m_first.source->Reset() : QM2_OK;
}

bool CMulStreamIntake::IsSeekable() {
    const std::lock_guard lock(m_mutex);
    return m_first && m_first.source->IsSeekable();
}

QM2Result CMulStreamIntake::GetSourceControl(MQM2MediaSourceController*& controller) {
    const std::lock_guard lock(m_mutex);
    controller = m_first ? this : nullptr;
    if (m_openFailed)
        return QERR_OPEN_FAILED;
    return controller ? QM2_OK : QM2_ERR_NOT_INIT;
}

QM2Result CMulStreamIntake::GetConfig(const QM2Query& query) {
    const std::lock_guard lock(m_mutex);
    switch (query.id()) {
    case QM2_CFG_SPLITER_MULTISRC_LIST: {
        QM2SegmentList segments;
        for (std::size_t i = 0; i < m_units->size(); ++i) {
            const MultiSourceUnit& unit = m_units->unit(i);
            segments.push_back({isMain(unit) ? QM2Segment::Content : QM2Segment::Advertisement,
                                static_cast<std::uint32_t>(i), unit.moff, unit.toff, unit.duration, unit.verId});
        }
        return query.answer(QM2_CFG_SPLITER_MULTISRC_LIST, segments);
    }
    case QM2_CFG_SPLITER_MULTISRC_SWITCH_READY:
        // read lowers m_switchReady at a hand-over, and it is raised only here, when someone asks:
        // the current source must describe itself, and no track that it has may still be held
        // back. It then stays raised until the next hand-over.
        if (!m_switchReady && m_first) {
            QM2ClipInfo clip;
            const bool pending = (m_reached[kAudio] && hasTrack(*m_first.source, kAudio)) ||
                                 (m_reached[kVideo] && hasTrack(*m_first.source, kVideo));
            m_switchReady = m_first.source->GetClipInfo(clip) == QM2_OK && !pending;
        }
        return query.answer(QM2_CFG_SPLITER_MULTISRC_SWITCH_READY, m_switchReady);
    case QM2_CFG_SPLITER_MULTISRC_ADS_DURATION:
        return query.answer(QM2_CFG_SPLITER_MULTISRC_ADS_DURATION, m_units->advertisementDuration());
    case QM2_CFG_SPLITER_MULTISRC_SEEK_POSITION:
        if (!m_lastSeekMs)
            return QM2_ERR_NOT_READY;
        return query.answer(QM2_CFG_SPLITER_MULTISRC_SEEK_POSITION, *m_lastSeekMs);
    default: return m_first ? m_first.source->GetConfig(query) : QM2_OK;
    }
}

QM2Result CMulStreamIntake::SetConfig(const QM2Setting& setting) {
    const std::lock_guard lock(m_mutex);
    // Stored even without a source, because OpenSource gives these settings to each source that it
    // opens.
    m_settings.store(setting);
    return m_first ? m_first.source->SetConfig(setting) : QM2_ERR_NOT_READY;
}

QM2Result CMulStreamIntake::Start() {
    const std::lock_guard lock(m_mutex);
    return m_first ? m_first.source->Play() : QERR_UNKNOWN;
}

QM2Result CMulStreamIntake::Pause() {
    const std::lock_guard lock(m_mutex);
    return m_first ? m_first.source->Pause() : QERR_UNKNOWN;
}

QM2Result CMulStreamIntake::Stop() {
    const std::lock_guard lock(m_mutex);
    // Also ends a seek that is waiting in waitForSeek.
    m_stopping = true;
    QM2Result result = QERR_UNKNOWN;
    // Without a list, whatever waits in the second slot is no part of what plays.
    for (Slot* slot : {&m_first, &m_second}) {
        if (*slot && (m_multi || slot == &m_first))
            result = slot->source->Stop();
    }
    return result;
}

std::vector<CMulStreamIntake::SlotView> CMulStreamIntake::slots() const {
    const std::lock_guard lock(m_mutex);
    std::vector<SlotView> views;
    for (const Slot* slot : {&m_first, &m_second}) {
        if (*slot)
            views.push_back({slot->unit, slot->units, slot->advertisement, slot->baseTimeMs});
    }
    return views;
}

MultiSourceUnitList CMulStreamIntake::units() const {
    const std::lock_guard lock(m_mutex);
    // A copy taken under the lock, since the list has no lock of its own and the worker goes on
    // changing it.
    return *m_units;
}

} // namespace intake
