#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QString>

struct RECORD_TIME_INFO;
struct Tile;

namespace zr {
inline constexpr ZrStatus kErrorSnapshotNoMemory = 519;
inline constexpr ZrStatus kErrorSnapshotFailed = 520;
} // namespace zr

/// What goes on beside a tile's play: snapshots, the local recording, talk and the download. Called on the tile's
/// thread; outcomes go out through the tile's signals.
class TileActivities {
public:
    /// Whether the user is offered the file that a stop leaves behind.
    enum class Saved { Announce, Silent };

    explicit TileActivities(Tile& tile) : m_tile(tile) {}

    ZrStatus snapshot(const QString& filePath);
    void startRecord();
    void stopRecord(Saved saved);
    void startTalk();
    void stopTalk();
    void startDownload(ZrInt64 start, ZrInt64 end);
    void stopDownload(Saved saved);

    /// Silently ends whichever of the three is running.
    void stopAll();
    /// The player stopped by itself, and the recording and the talk with it.
    void playerStopped();

private:
    ZrStatus record();
    /// On the player's callback thread.
    void noteRecorded(const RECORD_TIME_INFO& info);
    void recordFailed(const QString& savedFile);
    void announceStop(Saved saved, ZrStatus status);
    ZrStatus openTalk();
    void talkLost();
    void downloadProgressed(ZrInt64 doneMs, bool finished);
    void downloadFailed(int code);

    Tile& m_tile;
    ZrInt64 m_downloadDurationMs = 0;
    ZrInt64 m_downloadPercent = 0;
};
