#pragma once

// The player of one tile. Any thread may call these, but many block on the network or the engine: keep them off
// the GUI thread. Every function accepts a null pointer, and one to a destroyed player, and then fails.
// Times are milliseconds since the epoch.

#include "PlayerStatus.h"
#include "src/ui/Zerano/devices/DeviceInfo.h"

#include <QtGui/qwindowdefs.h>

#include <cstdint>
#include <memory>
#include <string>

class CQM2AudioOutput;
class HRXPlayerController;
class HRXPlayerUse;

namespace zr {

using PlayerUsePtr = std::shared_ptr<HRXPlayerUse>;
/// Keeps its player use alive, so a thread that holds a copy may outlast DestroyPlayer.
using ControllerPtr = std::shared_ptr<HRXPlayerController>;

// Life cycle

/// Never null. Fetches the device's cloud regions when it has any. `window` must outlive the play.
PlayerUsePtr CreatePlayer(WId window, const ZR_DEVICE_INFO& device, int playerIndex);
/// Ends talk, download and play, and disconnects the device's stream. No callback runs after it returns.
void DestroyPlayer(const PlayerUsePtr& use);
ControllerPtr GetPlayerController(const PlayerUsePtr& use);
/// Stores the window that the next start of the stream asks the camera for. Returns `use`.
PlayerUsePtr SetPlayerTimeRange(const PlayerUsePtr& use, int hdSd, int windowKind, std::int64_t start,
                                std::int64_t end);

void SetPlayerStatusCallback(const ControllerPtr& controller, PlayerStatusHandler handler);
void SetMp4RecordCallback(const ControllerPtr& controller, RecordTimeHandler handler);

// Opening. True when the engine took the source; progress then comes through the status callback.

bool PrepareLivePlayer(const ControllerPtr& controller);
bool PreparePlayerWithPath(const ControllerPtr& controller, const std::string& path);
/// Plays recordings. `playUrl` is a cloud region's host, or empty to let the player find the source.
bool PreparePlayer(const ControllerPtr& controller, const std::string& playUrl, std::int64_t start, std::int64_t end);

/// Both reopen the player at `position`. kStatusOk; kStatusFailed when the engine did not open;
/// kStatusBadArgument when `end` lies before `position`. A non-empty `playUrl` selects the cloud's recordings.
ZrStatus Seek(const ControllerPtr& controller, std::int64_t position, std::int64_t end);
ZrStatus SeekByUrl(const ControllerPtr& controller, const std::string& playUrl, std::int64_t position,
                   std::int64_t end);

// Transport controls

bool Play(const ControllerPtr& controller);
bool Pause(const ControllerPtr& controller);
/// kStatusFailed only when a running engine refused.
ZrStatus ResumePlay(const ControllerPtr& controller);
/// Waits until the engine has stopped. The stop that it causes is not reported.
ZrStatus Stop(const ControllerPtr& controller);
/// Stops, and lets go of engine and stream; the controller can be prepared again.
bool ReleasePlayer(const ControllerPtr& controller);

/// The time of the picture being shown.
std::int64_t GetPlayPosition(const ControllerPtr& controller);
/// Milliseconds since the start of the source.
double GetPosition(const ControllerPtr& controller);
void SetVolume(const ControllerPtr& controller, float volume);
void SetPlaybackSpeed(const ControllerPtr& controller, float rate);
/// SetPlaybackSpeed, after telling a GB28181 device to send at that speed. kStatusOk unless the controller is null.
ZrStatus SendScaleMessageWithDevice(const ControllerPtr& controller, const ZR_DEVICE_INFO& device, float rate);

// Picture and recording

/// Writes the last picture to a file. The engine's result code goes to `engineResult` when there is an engine.
bool GetPlayerOpenGLSnapshot(const ControllerPtr& controller, const std::string& filePath, int* engineResult = nullptr);
/// 1 when the picture was redrawn, 0 when not, -1 for a null controller.
int RefreshDisplay(const ControllerPtr& controller);
/// `path` is a file, or a folder in which the recorder names the file.
bool StartRecord(const ControllerPtr& controller, const std::string& path);
bool StopRecord(const ControllerPtr& controller);

// Downloading recordings to an MP4 file in the folder `path`. A download ends by itself when it is complete or fails.

void SetDownloadVideoCallback(const ControllerPtr& controller, DownloadProgressHandler handler);
void SetDownloadVideoErrorCallback(const ControllerPtr& controller, DownloadErrorHandler handler);
bool StartPlayBackDownload(const ControllerPtr& controller, const std::string& path, std::int64_t start,
                           std::int64_t end);
/// False when no download was running.
bool StopPlayBackDownload(const ControllerPtr& controller);

// Queries

bool IsPlayerValid(const ControllerPtr& controller);
bool IsNotLivePlay(const ControllerPtr& controller);
ZrStatus CheckNotNull(const void* pointer);
/// The engine's sound output, as the echo canceller needs it. It goes with the engine, at the next seek or retry.
bool GetAudioOutputHandle(const ControllerPtr& controller, CQM2AudioOutput** handle);
int GetPlayerConfig80000014(const ControllerPtr& controller);
int GetPlayerConfig80000015(const ControllerPtr& controller);

} // namespace zr
