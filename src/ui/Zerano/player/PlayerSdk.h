#pragma once

// Set-up and tear-down of the player front end. Any thread may call these.

#include <filesystem>
#include <string>

/// The cloud environment the client talks to.
enum SERVER_ENV_INDEX : int {
    SERVER_ENV_PRODUCTION = 0,
    SERVER_ENV_STAGING = 1,
    SERVER_ENV_PRODUCTION_ABROAD = 2,
    SERVER_ENV_STAGING_ABROAD = 3,
};

/// The account under which streams are opened: the signed-in user's first store virtual user.
struct PLAYER_ENV_INFO {
    std::string virtualUserName;
    std::string virtualPassword;
    std::string virtualUnifiedId;
    std::string virtualToken;
    std::string transportUser;
    std::string userName;
};

namespace zr {

/// Call before InitializePlayerSDK, which hands the transport its level.
void SetPlayerLogLevel(int playerLevel, int transportLevel);

/// Starts the stream transport. Once per process; `serverEnvIndex` is a SERVER_ENV_INDEX.
void InitializePlayerSDK(int serverEnvIndex);

/// Stores the account and, when it names a virtual user, opens the websocket session. Call after each sign-in.
void InitializePlayerEnv(PLAYER_ENV_INFO account);

/// Completes the recordings in `folder` that a client killed while recording left without their index, and logs
/// each. Call it before anything records into the folder.
void CompleteInterruptedRecordings(const std::filesystem::path& folder);

/// Disconnects every device and ends the websocket session, and with it every listener of CameraNotices.h.
/// No listener runs after it returns, so never call it from one.
void UnInitializePlayerSDK();

/// Both always give 0. A key is the device id, "_" and the view's unique id, plus "_AP" on the LAN.
int DisconnectAllSessions();
int DisconnectSession(const std::string& sessionKey);

} // namespace zr
