#pragma once

#include "RecordedDay.h"
#include "src/ui/Zerano/core/support/Guarded.h"
#include "src/ui/Zerano/core/support/TaskPool.h"

#include <QDateTime>
#include <QObject>

#include <cstdint>

class Stage;

/// Runs the playback tile: gives it a device, loads the recordings of a day, and seeks.
class PlaybackDesk {
public:
    explicit PlaybackDesk(Stage& stage);

    // Called from the stage's decisions.

    enum class Day { Today, Kept };
    /// Attaches the device and starts to load its recordings of today. With `Day::Kept`, the device that is open
    /// again loads the day last asked for, as when the user changes between the cloud's recordings and the card's.
    void open(const QString& deviceId, bool fromLanList, Day day = Day::Today);
    void close(bool notify);

    // Any thread. Of two loads that overlap, the later one stays.

    void loadDayAsync(QDate date);
    void loadDay(QDate date) { load(date, ++m_latestLoad); }
    /// Lets every load that is under way come to nothing.
    void abandonLoads();
    bool hasRecordingAt(ZrInt64 start, ZrInt64 end) const;
    const Guarded<RecordedDay>& day() const { return m_day; }
    void finishWork();

    /// GUI thread. One seek a tile runs at a time; when it ends, the latest time asked of that tile is caught up with.
    void seek(ZrInt64 time, bool eventClip);

private:
    void loadChosenDay();
    void load(QDate date, std::uint64_t serial);
    /// `listed` is the status of the request for the day's sections.
    void show(const RecordedDay& day, ZrStatus listed);
    void catchUp(ZrInt64 reached, bool eventClip);

    /// The seeks of one tile: the playback tile's and the event clip's never wait for or replace each other's.
    struct SeekSlot {
        ZrInt64 wanted = 0;
        bool seeking = false;
    };
    SeekSlot& slotOf(bool eventClip) { return m_seekSlots[eventClip ? 1 : 0]; }

    Stage& m_stage;
    Guarded<QDate> m_chosenDate; ///< Invalid until a day of the current device has been asked for.
    Guarded<RecordedDay> m_day;
    /// Held while a load touches the tile, so that none does once it has been overtaken.
    std::mutex m_loadMutex;
    std::atomic<std::uint64_t> m_latestLoad{0};

    SeekSlot m_seekSlots[2];
    QObject m_guiContext;
    TaskPool m_loads{2};
    TaskPool m_seeks{1};
};
