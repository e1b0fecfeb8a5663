// NearScan finds cameras on the local network and checks or changes their
// credentials, without the cloud. Everything travels as AES-enciphered JSON in
// UDP datagrams (docs/lan-protocol.md).
//
// Every function ignores a null handle; those with a result then return -1. The
// three requests block the calling thread, use sockets of their own and may
// overlap, whether or not the handle is started.
#pragma once

#include <cstdint>
#include <string>

/// The handle: two listening sockets and their receive thread.
class UDPSend;

/// What a credential request needs of the camera's device information.
struct LanDeviceAuthInfo {
    std::string mac;
    std::int32_t timeZoneHours = 0; ///< Added to UTC for the request's time.
    std::string iv2;
    std::string key2;
    std::string sessionid;
    std::string sn;
    std::int32_t port = 0;
};

enum LanResult : int {
    LAN_OK = 0,
    LAN_ERR_FAILED = -1, ///< A null argument, an answer that cannot be
                         ///< deciphered, or a refused password change.
    LAN_ERR_SOCKET = 769,
    LAN_ERR_SEND = 770,
    LAN_ERR_NO_REPLY = 771,
    LAN_ERR_REFUSED = 772,
    LAN_ERR_BAD_REPLY = 773,
};

// Both callbacks run on the receive thread; their texts are valid only during
// the call.

/// A camera's device information, asked for or not.
using GetDeviceListCallBack = void (*)(const char* json, const char* senderIp, void* user);
/// A camera's announcement of its key material and states.
using GetDeviceInfoNotifyCallBack = void (*)(const char* mac, const char* senderIp, const char* key2, const char* iv2,
                                             int registerStatus, int passwordStatus, int netStatus, void* user);

#pragma GCC visibility push(default)
extern "C" {

/// A new, stopped handle.
UDPSend* createUdpSendHanle();
/// Stops the handle if need be, and frees it. No request may still be running.
void destoryUdpSocket(UDPSend* handle);

void setGetDeviceListCallBack(UDPSend* handle, GetDeviceListCallBack callback, void* user);
void setGetDeviceInfoNotifyCallBack(UDPSend* handle, GetDeviceInfoNotifyCallBack callback, void* user);

/// Opens (or renews) the listening sockets and starts the receive thread. 0, or
/// -1 on a socket error.
int startUdpSendProcess(UDPSend* handle);
/// Joins the receive thread and closes the sockets. Not to be called from a
/// callback.
void stopUdpSendProcess(UDPSend* handle);

/// Asks all cameras to answer; needs a started handle.
void getDeviceListByBroadcast(UDPSend* handle);

/// Asks one camera for its device information, for at most 1.2 s. 0 with the
/// JSON text in `json`; -1, with the buffer untouched, when no answer came or
/// it does not fit.
int getDeviceInfoByUnicast(UDPSend* handle, const char* ip, char* json, int jsonSize);

/// Checks the credentials, for at most 300 ms, and returns a LanResult. On
/// success copies the LAN key that the camera issued into `key3`, if it fits.
int checkingUserInfo(UDPSend* handle, const char* ip, const char* userName, const char* password,
                     const LanDeviceAuthInfo* camera, char* key3, int key3Size);

/// Changes the password, likewise. `key3` receives the key of the handle's last
/// successful check.
int changePassWord(UDPSend* handle, const char* ip, const char* oldPassword, const char* newPassword,
                   const LanDeviceAuthInfo* camera, char* key3, int key3Size);
}
#pragma GCC visibility pop
