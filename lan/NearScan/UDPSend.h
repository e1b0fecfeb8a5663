#pragma once

#include "NearScan.h"
#include "UdpSocket.h"

#include <mutex>
#include <thread>

/// NearScan's handle: listens for cameras while started, and puts requests to single cameras. Thread-safe.
class UDPSend {
public:
    template <typename Callback>
    struct Listener {
        Callback callback = nullptr;
        void* user = nullptr;
    };

    ~UDPSend() { StopProcess(); }

    void setListListener(Listener<GetDeviceListCallBack> listener);
    void setNoticeListener(Listener<GetDeviceInfoNotifyCallBack> listener);

    bool StartProcess();
    void StopProcess();
    void GetDeviceListByBroadcast();

    static std::optional<std::string> GetDeviceInfoByUnicast(const char* ip);
    /// On success both give the key of the last successful check.
    LanResult CheckingUserInfo(const char* ip, const std::string& userName, const std::string& password,
                               const LanDeviceAuthInfo& camera, std::string& key3);
    LanResult ChangePassWord(const char* ip, const std::string& oldPassword, const std::string& newPassword,
                             const LanDeviceAuthInfo& camera, std::string& key3);

private:
    struct Sockets {
        nearscan::UdpSocket broadcast;
        nearscan::UdpSocket multicast;
        zr::UniqueFd stopEvent;
    };

    static LanResult SendToDevice(const char* ip, const LanDeviceAuthInfo& camera, std::string_view request,
                                  std::string& answer);
    void stopLocked();
    void RecvThread(const Sockets& sockets);
    void HandleResponse(const nearscan::Datagram& datagram);

    std::mutex m_lifecycleMutex; ///< Held while the thread is joined, so the thread never takes it.
    std::thread m_thread;

    std::mutex m_mutex;
    std::optional<Sockets> m_sockets; ///< Outlive the thread.
    Listener<GetDeviceListCallBack> m_listListener;
    Listener<GetDeviceInfoNotifyCallBack> m_noticeListener;
    std::string m_key3;
};
