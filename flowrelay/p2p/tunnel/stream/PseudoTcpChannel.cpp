#include "PseudoTcpChannel.h"

#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/SocketServer.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/TransportChannel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace TRBP2P {

namespace {

#define P2P_LOG_SCOPE "TRBP2P::pseudoTcpChannel"

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

} // namespace

struct pseudoTcpChannel::eventData : TRBBase::messageData {
    eventData(int streamEvent, int errorNumber) : event(streamEvent), error(errorNumber) {}
    int event;
    int error;
};

pseudoTcpChannel::pseudoTcpChannel(TRBBase::thread* streamThread, streamSession* session, pseudoTcp::Clock clock)
    : m_streamThread(streamThread), m_clock(std::move(clock)), m_session(session) {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("pseudoTcpChannel"), "construct pseudoTcpChannel (%p) #####",
            static_cast<void*>(this));
}

pseudoTcpChannel::~pseudoTcpChannel() {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("~pseudoTcpChannel"), "begin destroy pseudoTcpChannel (%p) #####",
            static_cast<void*>(this));
    disconnectAll();
    m_streamThread->clear(this);
    if (m_workerThread)
        m_workerThread->clear(this);
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("~pseudoTcpChannel"), "end destroy pseudoTcpChannel (%p) #####",
            static_cast<void*>(this));
}

bool pseudoTcpChannel::connect() {
    transportChannel* channel = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_channel || !m_session)
            return false;
        m_tcp = std::make_unique<pseudoTcp>(this, m_session->tcpOptions(), m_clock);
        m_workerThread = m_session->workerThread();
        m_readyToConnect = m_session->isInitiator();
        channel = m_session->acquireTransportChannel();
        if (!channel) {
            m_tcp.reset();
            return false;
        }
        m_channel = channel;
    }
    // Connected outside the lock: each slot takes it while its signal holds the slot's own lock, so connecting under
    // it would order the locks both ways. Its session destroys the transport channel on this thread only, so the
    // channel is still there.
    channel->setOption(transportChannel::OPT_DONTFRAGMENT, 1);
    channel->signalDestroyed.connect(this, &pseudoTcpChannel::onChannelDestroyed);
    channel->signalStateChanged.connect(this, &pseudoTcpChannel::onChannelStateChanged);
    channel->signalReadPacket.connect(this, &pseudoTcpChannel::onChannelRead);
    channel->signalRouteChange.connect(this, &pseudoTcpChannel::onChannelRouteChange);
    std::lock_guard lock(m_mutex);
    // A channel that is writable already will not say so again; one that said so meanwhile was taken up by its slot.
    if (m_channel == channel && m_readyToConnect && channel->writable()) {
        m_readyToConnect = false;
        m_tcp->connect();
        adjustClock(true);
    }
    return true;
}

bool pseudoTcpChannel::usable(const char* function) const {
    if (!m_channel) {
        P2P_LOG(TRBBase::logWarn, function, "null channel");
        return false;
    }
    if (!m_tcp) {
        P2P_LOG(TRBBase::logWarn, function, "null tcp");
        return false;
    }
    return true;
}

void pseudoTcpChannel::onChannelStateChanged(transportChannel*, bool readableFlag) {
    if (readableFlag)
        return;
    std::lock_guard lock(m_mutex);
    if (!usable(P2P_FUNCTION("onChannelStateChanged")))
        return;
    if (m_readyToConnect && m_channel->writable()) {
        m_readyToConnect = false;
        m_tcp->connect();
        adjustClock(true);
    }
}

void pseudoTcpChannel::onChannelRead(transportChannel*, connection*, const char* data, std::size_t length) {
    std::lock_guard lock(m_mutex);
    if (!usable(P2P_FUNCTION("onChannelRead")))
        return;
    m_tcp->notifyPacket(reinterpret_cast<const std::uint8_t*>(data), length);
    adjustClock(true);
}

void pseudoTcpChannel::onChannelRouteChange(transportChannel*, const TRBBase::socketAddress& remote) {
    std::lock_guard lock(m_mutex);
    if (!usable(P2P_FUNCTION("onChannelRouteChange")) || !m_workerThread)
        return;
    auto socket = m_workerThread->socketServer()->createAsyncSocket(SOCK_DGRAM, remote.family());
    if (!socket)
        return;
    std::uint16_t mtu = 65535;
    if (socket->connect(remote) < 0) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("onChannelRouteChange"), "socket::connect: %d", socket->getError());
    } else if (socket->estimateMTU(&mtu) < 0) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("onChannelRouteChange"), "socket::estimateMTU: %d", socket->getError());
    } else {
        m_tcp->notifyMTU(mtu);
        adjustClock(true);
    }
}

void pseudoTcpChannel::onChannelDestroyed(transportChannel* channel) {
    // The destroyed signal is being emitted: leave only the other three.
    channel->signalStateChanged.disconnect(this);
    channel->signalReadPacket.disconnect(this);
    channel->signalRouteChange.disconnect(this);

    std::lock_guard lock(m_mutex);
    m_streamThread->clear(this, JOB_SIGNAL_DESTROYCHANNEL);
    if (m_workerThread) {
        m_workerThread->clear(this, JOB_IO_TIMER);
        m_workerThread->post(this, JOB_IO_FLUSH);
    } else {
        m_streamThread->post(this, JOB_SIGNAL_DESTROY);
    }
    m_session = nullptr;
    m_channel = nullptr;
    if (!m_tcp || m_tcp->state() != pseudoTcp::TCP_CLOSED)
        postEvent(SE_CLOSE, 0);
    if (m_tcp) {
        m_tcp->close(true);
        adjustClock(true);
    }
}

void pseudoTcpChannel::adjustClock(bool clear) {
    long timeout = 0;
    if (m_tcp->getNextClock(m_clock(), timeout)) {
        if (!m_workerThread)
            return;
        if (clear)
            m_workerThread->clear(this, JOB_IO_TIMER);
        m_workerThread->postDelayed(static_cast<int>(std::max(timeout, 0L)), this, JOB_IO_TIMER);
        return;
    }
    m_tcp.reset();
    m_readyToConnect = false;
    if (m_channel)
        m_streamThread->post(this, JOB_SIGNAL_DESTROYCHANNEL);
}

void pseudoTcpChannel::onMessage(TRBBase::message& msg) {
    switch (msg.id) {
    case JOB_IO_TIMER: {
        P2P_LOG(TRBBase::logDebug, P2P_FUNCTION("onMessage"), "onMessage(JOB_IO_TIMER)");
        std::lock_guard lock(m_mutex);
        if (m_tcp) {
            m_tcp->notifyClock(m_clock());
            adjustClock(false);
        }
        break;
    }
    case JOB_STREAM_EVENT: {
        const auto* data = msg.dataAs<eventData>();
        if (!data)
            break;
        if (data->event & SE_READ) {
            std::lock_guard lock(m_mutex);
            m_readPending = false;
        }
        P2P_LOG(TRBBase::logDebug, P2P_FUNCTION("onMessage"), "onMessage(JOB_STREAM_EVENT, %d,%d)", data->event,
                data->error);
        signalEvent(this, data->event, data->error);
        break;
    }
    case JOB_IO_FLUSH: {
        std::lock_guard lock(m_mutex);
        if (m_workerThread)
            m_workerThread->clear(this);
        m_workerThread = nullptr;
        m_streamThread->post(this, JOB_SIGNAL_DESTROY);
        break;
    }
    case JOB_SIGNAL_DESTROYCHANNEL: {
        P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("onMessage"), "(JOB_SIGNAL_DESTROYCHANNEL)");
        streamSession* session = nullptr;
        {
            std::lock_guard lock(m_mutex);
            session = m_session;
        }
        // Raises the destroyed signal, which takes the lock itself.
        if (session)
            session->destroyTransportChannel();
        break;
    }
    case JOB_SIGNAL_DESTROY: {
        P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("onMessage"), "(JOB_SIGNAL_DESTROY)");
        m_streamThread->clear(this);
        { std::lock_guard lock(m_mutex); }
        delete this;
        break;
    }
    default: break;
    }
}

void pseudoTcpChannel::postEvent(int event, int error, bool timeSensitive) {
    m_streamThread->post(this, JOB_STREAM_EVENT, std::make_unique<eventData>(event, error), timeSensitive);
}

void pseudoTcpChannel::postRead() {
    if (m_readPending)
        return;
    m_readPending = true;
    postEvent(SE_READ, 0, true);
}

pseudoTcpChannel::streamResult pseudoTcpChannel::read(std::uint8_t* buffer, std::size_t length, std::size_t* count) {
    std::lock_guard lock(m_mutex);
    if (!m_tcp)
        return SR_BLOCK;
    m_readable = false;
    const int got = m_tcp->recv(buffer, length);
    if (got > 0) {
        *count = static_cast<std::size_t>(got);
        // Whatever remains is read on the next event.
        m_readable = true;
        postRead();
        return SR_SUCCESS;
    }
    return wouldBlock(m_tcp->error()) ? SR_BLOCK : SR_ERROR;
}

pseudoTcpChannel::streamResult pseudoTcpChannel::write(const std::uint8_t* data, std::size_t length,
                                                       std::size_t* count) {
    std::lock_guard lock(m_mutex);
    if (!m_tcp)
        return SR_BLOCK;
    const int sent = m_tcp->send(data, length);
    P2P_LOG(TRBBase::logDebug, P2P_FUNCTION("write"), "send returned: %d", sent);
    if (sent > 0) {
        *count = static_cast<std::size_t>(sent);
        // The engine started its retransmission timer; the clock asked for before may be seconds away.
        adjustClock(true);
        return SR_SUCCESS;
    }
    return wouldBlock(m_tcp->error()) ? SR_BLOCK : SR_ERROR;
}

void pseudoTcpChannel::onTcpOpen(pseudoTcp*) {
    m_readable = true;
    postEvent(SE_OPEN, 0);
}

void pseudoTcpChannel::onTcpReadable(pseudoTcp*) {
    m_readable = true;
    postRead();
}

void pseudoTcpChannel::onTcpWriteable(pseudoTcp*) {
    postEvent(SE_WRITE, 0);
}

void pseudoTcpChannel::onTcpClosed(pseudoTcp*, int error) {
    postEvent(SE_CLOSE, error);
}

ipseudoTcpNotify::WriteResult pseudoTcpChannel::tcpWritePacket(pseudoTcp*, const std::uint8_t* data,
                                                               std::size_t length) {
    if (!m_channel)
        return WR_FAIL;
    if (m_channel->sendPacket(reinterpret_cast<const char*>(data), length) > 0)
        return WR_SUCCESS;
    const int error = m_channel->getError();
    // No usable pair yet (the transport channel says ENOTCONN) is a wait too: the peer's first segment can come in
    // before this side has selected its pair.
    if (wouldBlock(error) || error == ENOTCONN) {
        // Counts as sent: a lost segment is retransmitted.
        P2P_LOG(TRBBase::logDebug, P2P_FUNCTION("tcpWritePacket"), "blocking");
        return WR_SUCCESS;
    }
    if (error == EMSGSIZE) {
        P2P_LOG(TRBBase::logDebug, P2P_FUNCTION("tcpWritePacket"), "EMSGSIZE");
        return WR_TOO_LARGE;
    }
    P2P_LOG(TRBBase::logError, P2P_FUNCTION("tcpWritePacket"), "writePacket length %zu, %s", length,
            std::strerror(error));
    return WR_FAIL;
}

} // namespace TRBP2P
