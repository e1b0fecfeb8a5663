// A pseudo-TCP stream over the transport channel of one signalling session, for a tunnel channel.
//
// Two threads enter: the worker thread (the transport channel's signals and the engine's clock) and the stream thread
// (read, write, stream events and the steps of its own end). Every entry point takes the object's lock and calls the
// engine only under it; signals are never connected or disconnected under it, as the slots take it. `write` may also
// come from an application thread.
//
// Lifetime: the owner never deletes it. When the engine no longer wants a clock, the object asks its session to
// destroy the transport channel; once the channel is destroyed (for that reason or the session's own), it purges its
// messages from the worker thread and then deletes itself on the stream thread. The owner hears SE_CLOSE first, and
// must stop calling it then.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/base/SocketAddress.h"
#include "flowrelay/p2p/tunnel/stream/PseudoTcp.h"

#include <memory>
#include <mutex>

namespace TRBBase {
class thread;
}

namespace TRBP2P {

class connection;
class transportChannel;

/// What the pseudo-TCP channel needs of the signalling session that owns its transport channel.
class streamSession {
public:
    virtual ~streamSession() = default;
    virtual TRBBase::thread* workerThread() const = 0;
    virtual std::uint32_t tcpOptions() const = 0;
    virtual bool isInitiator() const = 0;
    /// The session's transport channel, made on first use (the session owns it).
    virtual transportChannel* acquireTransportChannel() = 0;
    /// Destroys the transport channel, which emits its destroyed signal.
    virtual void destroyTransportChannel() = 0;
};

class pseudoTcpChannel : public ipseudoTcpNotify, public TRBBase::messageHandler, public evtlink::hasSlots {
public:
    enum streamEvent : int { SE_OPEN = 1, SE_READ = 2, SE_WRITE = 4, SE_CLOSE = 8 };
    enum streamResult : int { SR_ERROR = 0, SR_SUCCESS = 1, SR_BLOCK = 2 };
    enum : std::uint32_t {
        JOB_IO_TIMER = 1,
        JOB_STREAM_EVENT = 2,
        JOB_IO_FLUSH = 3,
        JOB_SIGNAL_DESTROYCHANNEL = 4,
        JOB_SIGNAL_DESTROY = 5,
    };

    pseudoTcpChannel(TRBBase::thread* streamThread, streamSession* session, pseudoTcp::Clock clock);

    /// Makes the engine and binds the session's transport channel; false when one is bound already. On the thread
    /// on which the session destroys its transport channel.
    bool connect();
    streamResult read(std::uint8_t* buffer, std::size_t length, std::size_t* count);
    streamResult write(const std::uint8_t* data, std::size_t length, std::size_t* count);

    /// (channel, SE_ bits, error number), on the stream thread.
    evtlink::signal<pseudoTcpChannel*, int, int> signalEvent;

    void onMessage(TRBBase::message& msg) override;

private:
    struct eventData;
    ~pseudoTcpChannel() override;

    // ipseudoTcpNotify, called by the engine under m_mutex.
    void onTcpOpen(pseudoTcp* tcp) override;
    void onTcpReadable(pseudoTcp* tcp) override;
    void onTcpWriteable(pseudoTcp* tcp) override;
    void onTcpClosed(pseudoTcp* tcp, int error) override;
    WriteResult tcpWritePacket(pseudoTcp* tcp, const std::uint8_t* data, std::size_t length) override;

    // Transport channel slots.
    void onChannelDestroyed(transportChannel* channel);
    void onChannelStateChanged(transportChannel* channel, bool readableFlag);
    void onChannelRead(transportChannel* channel, connection* pair, const char* data, std::size_t length);
    void onChannelRouteChange(transportChannel* channel, const TRBBase::socketAddress& remote);

    bool usable(const char* function) const;
    void adjustClock(bool clear);
    void postEvent(int event, int error, bool timeSensitive = false);
    void postRead();

    TRBBase::thread* const m_streamThread;
    pseudoTcp::Clock m_clock;

    mutable std::mutex m_mutex; // guards everything below
    TRBBase::thread* m_workerThread = nullptr;
    streamSession* m_session;
    transportChannel* m_channel = nullptr;
    std::unique_ptr<pseudoTcp> m_tcp;
    bool m_readable = false;
    bool m_readPending = false;
    bool m_readyToConnect = false;
};

} // namespace TRBP2P
