#pragma once

#include "flowrelay/include/FlowRelayTypes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

/// What a start of streaming asks of the camera.
struct HRStartPlayInfo {
    TRB::EuChannelMode channelMode = TRB::EuChannelMode::Relay;
    std::int64_t cameraTime = 0; ///< Where to start, in milliseconds; 0 for live.
    std::string params;          ///< Play parameters as JSON, or empty.
    std::string requestText;
};

/// Owns one handle of the stream transport and answers its relay lookups; the core of every session.
///
/// Open it once, before sharing it; then any thread may call it. Without a handle (refused, or closed) every
/// operation does nothing and fails.
class TransportLink {
public:
    /// Runs on the transport's thread for each pushed message, and never after close().
    using MessageHandler = std::function<void(const std::string&)>;

    TransportLink() = default;
    TransportLink(const TransportLink&) = delete;
    TransportLink& operator=(const TransportLink&) = delete;
    ~TransportLink() { close(); }

    /// False when the transport refused the block. The connection itself is made in the background.
    bool open(const TRB::TsConnectParam& block, TRB::TsCreateFlags flags, MessageHandler onMessage = {});
    /// Waits for a running callback. Gives the transport's result, 0 without a handle.
    int close();

    TRB::TsHandle handle() const { return m_handle; }
    bool isOpen() const { return m_handle != TRB::kNoHandle; }

    void startStream(const HRStartPlayInfo& info) const;
    void stopStream() const;

    /// Sends a request to a camera and waits until it is out. Gives the transport's result: 0 when it went out.
    int sendToCamera(const std::string& deviceId, const std::string& message, std::chrono::milliseconds wait,
                     int channelNo, TRB::MessageRoute route) const;

private:
    static void FlowRelayInternalCallBack(int kind, char* json, void* link);
    static void onCommonMessage(char* message, void* link);

    std::atomic<TRB::TsHandle> m_handle{TRB::kNoHandle};
    MessageHandler m_onMessage;
};
