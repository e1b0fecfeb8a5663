#pragma once

#include "TimelineTicker.h"

#include <cstdint>
#include <string>

class TileActivities;

/// The life of a tile's device and player: attach, play, seek, stop, and what the player reports (TilePlayReports.cpp).
/// Called on the tile's thread.
///
///     any -attach-> LOADING -> READY -play, seek-> LOADING -reports-> PLAYING, BUFFERING, RETRYING ...
///     any -stop-> READY        any -detach-> NONE        any -fail-> FAILED
///
/// An attach goes straight to LOADING: the tile never passes through NONE from one device to the next.
class TilePlay {
public:
    TilePlay(Tile& tile, TileActivities& activities);

    ZrStatus attach(const std::string& deviceId, bool isLive, const std::string& sessionSuffix);
    void detach(bool notify, bool announceGbThumbnail);
    void play(bool checkDevice);
    void stop(bool notify);
    void retry();

    void setRange(ZrInt64 start, ZrInt64 end);
    void seek(ZrInt64 time, bool inRecord);
    /// Plays nothing, forgets the position and shows `reason`: a retry then starts afresh.
    void failWithoutPosition(ZrStatus reason);
    void pause();
    void resume();

    /// Ends the position reports, the recording, the talk and the download.
    void stopAllOperations();

private:
    ZrStatus check(const std::string& deviceId, bool checkOnline);
    void fail(ZrStatus reason);
    void finish();
    void createPlayer();
    void destroyPlayer();
    void keepLastPicture(bool announce);
    /// Stops the player and forgets the device, leaving the tile in `left`.
    void release(bool announceGbThumbnail, PLAY_STATUS_E left, bool notify = false);
    bool sourceIsOnline() const;
    ZrStatus seekGbDevice(ZrInt64 time);
    ZrStatus seekOwnDevice(ZrInt64 time);

    void handlePlayerStatus(int kind, int status, int value);
    void onStopped(int reason);
    void onReady(int);
    void onRenderingStart(int);
    void onMessage(int message);
    void onBuffering(int percent);

    Tile& m_tile;
    TileActivities& m_activities;
    TimelineTicker m_ticker;
    std::string m_sessionSuffix;
    bool m_isLiveTile = true;
    bool m_isPlayback = false; ///< The player has been sought into a recording.
    bool m_qualityChosen = false;
    /// Changes with the player, so that what the last one still had to say is not taken for the next one's.
    std::uint64_t m_playerSerial = 0;
};
