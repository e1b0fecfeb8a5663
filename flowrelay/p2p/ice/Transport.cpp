/*
 * Owns one channel and moves work on it to the worker thread: public calls send or post messages,
 * and onMessage creates, connects, feeds and deletes the channel there. Connect requests and
 * remote candidates that arrive before the channel exists are remembered and applied on creation.
 * Signals from the channel come back through the onChannel handlers, which cache its state and
 * pass it on. m_mutex guards the channel pointer, the two state flags and the connect request.
 */
#include "flowrelay/p2p/ice/Transport.h"

#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/P2PTransportChannel.h"

#include <json/value.h>

namespace TRBP2P {

transport::transport(const std::string& name, TRBBase::thread* worker, portAllocator* allocator)
    : m_name(name), m_worker(worker), m_allocator(allocator) {}

transport::~transport() {
    disconnectAll();
    // Teardown belongs on the worker. It runs in place when this already is the worker, or when
    // the worker is stopping and a message could go unhandled.
    if (m_worker->isStopping() || m_worker->isCurrent())
        deleteChannel();
    else
        m_worker->send(this, MSG_DESTROYALL);
}

p2pTransportChannel* transport::createChannel() {
    // Relies on send() returning only after the handler has run; otherwise channel() could still
    // be null.
    m_worker->send(this, MSG_CREATECHANNEL);
    return channel();
}

p2pTransportChannel* transport::channel() const {
    std::lock_guard lock(m_mutex);
    return m_channel.get();
}

void transport::destroyChannel(p2pTransportChannel* which) {
    // Only the current channel can be destroyed this way; null or a pointer to an earlier channel
    // is ignored.
    if (which && which == channel())
        m_worker->send(this, MSG_DESTROYCHANNEL);
}

void transport::connectChannels() {
    m_worker->post(this, MSG_CONNECTCHANNELS);
}

bool transport::onRemoteCandidates(const Json::Value& message) {
    // The null value lets the array check below also cover messages that aren't objects.
    const Json::Value& candidates = message.isObject() ? message["candidates"] : Json::Value::nullSingleton();
    if (!candidates.isArray() || candidates.empty()) {
        P2P_LOG(TRBBase::logError, "TRBP2P::transport::onRemoteCandidates", "no candidates in message");
        return false;
    }
    for (const Json::Value& each : candidates) {
        candidate read;
        if (const std::string reason = readCandidate(each, m_allowLocal, &read); !reason.empty()) {
            P2P_LOG(TRBBase::logError, "TRBP2P::transport::onRemoteCandidates", "%s", reason.c_str());
            return false;
        }
        // Candidates are posted as they are parsed. If the third is invalid the call returns
        // false, yet the first two are already queued for the channel.
        m_worker->post(this, MSG_ONREMOTECANDIDATE, std::make_unique<TRBBase::typedMessageData<candidate>>(read));
    }
    return true;
}

bool transport::readable() const {
    std::lock_guard lock(m_mutex);
    return m_readable;
}

bool transport::writable() const {
    std::lock_guard lock(m_mutex);
    return m_writable;
}

void transport::onMessage(TRBBase::message& msg) {
    switch (msg.id) {
    case MSG_CREATECHANNEL: {
        // A repeated create keeps the existing channel, which createChannel then returns.
        if (channel())
            return;
        std::unique_ptr<p2pTransportChannel> made = makeChannel();
        made->signalStateChanged.connect(this, [this](transportChannel* which, bool readableFlag) {
            onChannelState(static_cast<p2pTransportChannel*>(which));
            (void)readableFlag;
        });
        made->signalCandidatesReady.connect(this, &transport::onChannelCandidates);
        made->signalConnectionState.connect(this, &transport::onChannelConnectionState);
        p2pTransportChannel* created = made.get();
        bool connectNow = false;
        {
            // The lock covers only publishing the pointer and reading the flag. Connecting and
            // delivering candidates happen after its release, because the handlers connected above
            // lock m_mutex themselves.
            std::lock_guard lock(m_mutex);
            m_channel = std::move(made);
            connectNow = m_connectRequested;
        }
        if (connectNow)
            created->connect();
        // Handed over in order of arrival, after any connect, then cleared so that a later channel
        // doesn't receive them again.
        for (const candidate& each : m_pendingRemote)
            created->onRemoteCandidate(each);
        m_pendingRemote.clear();
        break;
    }
    case MSG_CONNECTCHANNELS:
        if (p2pTransportChannel* existing = channel()) {
            existing->connect();
        }
        {
            std::lock_guard lock(m_mutex);
            // Set even when a channel exists, so one created after a destroy connects at once.
            m_connectRequested = true;
        }
        break;
    case MSG_ONREMOTECANDIDATE:
        if (const auto* data = msg.dataAs<TRBBase::typedMessageData<candidate>>()) {
            if (p2pTransportChannel* existing = channel())
                existing->onRemoteCandidate(data->data);
            else
                m_pendingRemote.push_back(data->data);
        }
        break;
    case MSG_DESTROYCHANNEL: deleteChannel(); break;
    case MSG_DESTROYALL:
        deleteChannel();
        // Drops messages still queued for this object, such as posted candidates, before its
        // destruction goes on.
        m_worker->clear(this);
        break;
    }
}

void transport::deleteChannel() {
    // Declared outside the locked block so that the channel is destroyed after m_mutex is
    // released; its destructor may then call back into code that locks. The flags fall to false
    // without a signal.
    std::unique_ptr<p2pTransportChannel> gone;
    {
        std::lock_guard lock(m_mutex);
        gone = std::move(m_channel);
        m_readable = false;
        m_writable = false;
    }
}

void transport::onChannelState(p2pTransportChannel* which) {
    bool readableChanged = false;
    bool writableChanged = false;
    bool nowWritable = false;
    {
        std::lock_guard lock(m_mutex);
        // Compared with the cached values, so a notification that changes neither flag raises no
        // signal.
        readableChanged = m_readable != which->readable();
        writableChanged = m_writable != which->writable();
        m_readable = which->readable();
        m_writable = nowWritable = which->writable();
    }
    // Signals go out after the lock is released, so a slot can call readable() or writable()
    // without deadlock. When both flags change, readability is announced first.
    if (readableChanged)
        signalReadableState(this);
    if (writableChanged) {
        signalWritableState(this);
        signalWritable(nowWritable);
    }
}

void transport::onChannelCandidates(p2pTransportChannel*, const std::vector<candidate>& candidates) {
    // The whole batch becomes one JSON array and one signal; an empty batch gives an empty array.
    Json::Value list(Json::arrayValue);
    for (const candidate& each : candidates) {
        Json::Value written;
        writeCandidate(each, &written);
        list.append(written);
    }
    signalCandidatesReady(this, {list});
}

void transport::onChannelConnectionState(p2pTransportChannel*, int state) {
    signalConnectionState(state);
}

p2pTransport::p2pTransport(TRBBase::thread* worker, portAllocator* allocator, const std::string& name)
    : transport(name, worker, allocator) {}

p2pTransport::~p2pTransport() {
    P2P_LOG(TRBBase::logInfo, "TRBP2P::p2pTransport::~p2pTransport", "destroy p2pTransport(%p)#####",
            static_cast<void*>(this));
}

// Called from onMessage, so the channel is constructed on the worker.
std::unique_ptr<p2pTransportChannel> p2pTransport::makeChannel() {
    return std::make_unique<p2pTransportChannel>(name(), this, *workerThread(), allocator());
}

} // namespace TRBP2P
