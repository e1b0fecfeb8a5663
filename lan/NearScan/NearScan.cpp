#include "NearScan.h"

#include "UDPSend.h"

#include <cstring>
#include <utility>

namespace {

bool copyIfItFits(const std::string& text, char* buffer, int size) {
    if (!buffer || std::cmp_less_equal(size, text.size()))
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

/// Both credential requests take two texts and give a key.
int credentialRequest(decltype(&UDPSend::CheckingUserInfo) request, UDPSend* handle, const char* ip, const char* first,
                      const char* second, const LanDeviceAuthInfo* camera, char* key3, int key3Size) {
    if (!handle || !ip || !first || !second || !camera)
        return LAN_ERR_FAILED;
    std::string key;
    const LanResult result = (handle->*request)(ip, first, second, *camera, key);
    if (result == LAN_OK)
        copyIfItFits(key, key3, key3Size);
    return result;
}

} // namespace

UDPSend* createUdpSendHanle() {
    return new UDPSend;
}

void destoryUdpSocket(UDPSend* handle) {
    delete handle;
}

void setGetDeviceListCallBack(UDPSend* handle, GetDeviceListCallBack callback, void* user) {
    if (handle)
        handle->setListListener({callback, user});
}

void setGetDeviceInfoNotifyCallBack(UDPSend* handle, GetDeviceInfoNotifyCallBack callback, void* user) {
    if (handle)
        handle->setNoticeListener({callback, user});
}

int startUdpSendProcess(UDPSend* handle) {
    return handle && handle->StartProcess() ? LAN_OK : LAN_ERR_FAILED;
}

void stopUdpSendProcess(UDPSend* handle) {
    if (handle)
        handle->StopProcess();
}

void getDeviceListByBroadcast(UDPSend* handle) {
    if (handle)
        handle->GetDeviceListByBroadcast();
}

int getDeviceInfoByUnicast(UDPSend* handle, const char* ip, char* json, int jsonSize) {
    const auto text = handle && ip ? UDPSend::GetDeviceInfoByUnicast(ip) : std::nullopt;
    return text && copyIfItFits(*text, json, jsonSize) ? LAN_OK : LAN_ERR_FAILED;
}

int checkingUserInfo(UDPSend* handle, const char* ip, const char* userName, const char* password,
                     const LanDeviceAuthInfo* camera, char* key3, int key3Size) {
    return credentialRequest(&UDPSend::CheckingUserInfo, handle, ip, userName, password, camera, key3, key3Size);
}

int changePassWord(UDPSend* handle, const char* ip, const char* oldPassword, const char* newPassword,
                   const LanDeviceAuthInfo* camera, char* key3, int key3Size) {
    return credentialRequest(&UDPSend::ChangePassWord, handle, ip, oldPassword, newPassword, camera, key3, key3Size);
}
