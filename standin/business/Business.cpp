/*
 * Answers questions about the shared records by value and passes announced changes on to
 * observers. The lookups run inside with() and copy what they find before the lock is released,
 * because a pointer into the records could dangle afterwards. Observers have a second mutex, which
 * announce() holds while they run, so they may still use the lookups.
 */
#include "Business.h"

#include "standin/frame/Ciphers.h"

#include <algorithm>

namespace standin {

namespace {

template <class Item>
std::optional<Item> copyOf(const Item* item) {
    return item ? std::optional(*item) : std::nullopt;
}

} // namespace

std::optional<Device> Business::device(const std::string& id) {
    return with([&](Records& records) { return copyOf(records.device(id)); });
}

std::optional<Device> Business::authorizedDevice(const std::string& id, const std::string& token) {
    auto found = device(id);
    return found && found->accepts(token) ? found : std::nullopt;
}

std::optional<Store> Business::storeOfToken(const std::string& virtualUserToken) {
    return with([&](Records& records) { return copyOf(records.storeOfToken(virtualUserToken)); });
}

std::optional<Account> Business::signedInAccount(const std::string& userToken) {
    return with([&](Records& records) {
        // An unknown token and a session whose account is gone both end as nullopt.
        const auto session = std::ranges::find(records.sessions, userToken, &Session::token);
        return copyOf(session == records.sessions.end() ? nullptr : records.account(session->username));
    });
}

bool Business::isSigned(const Form& signedFields, const std::string& signature) {
    // The fields name their own product, whose secret then has to reproduce the signature; an
    // unknown product fails.
    const auto product = with([&](Records& records) { return copyOf(records.product(signedFields["client_id"])); });
    return product && signature == signatureV2(product->secret, signedFields);
}

std::vector<Region> Business::regions() {
    return with([](Records& records) { return records.regions; });
}

std::vector<Section> Business::sections(const std::string& deviceId, int64_t from, int64_t to) {
    std::vector<Section> found = with([&](Records& records) {
        const auto timeline = records.timelines.find(deviceId);
        return timeline == records.timelines.end() ? std::vector<Section>() : timeline->second.sections;
    });
    // Only the copy gets an end, so the stored section stays open. The overlap test below needs a
    // real time to compare.
    if (!found.empty() && found.back().end == Section::kStillRecording)
        found.back().end = nowMs();
    // A window ends where the next begins, as a day at the next midnight.
    std::erase_if(found, [&](const Section& section) { return section.end < from || section.start >= to; });
    return found;
}

Business::Subscription Business::subscribe(Observer observer) {
    const std::lock_guard lock(m_observerMutex);
    const int id = ++m_lastObserver;
    m_observers[id] = std::move(observer);
    // The deleter does the unsubscribing, so this Business must outlive its subscriptions. An
    // observer must not drop its own subscription while it runs, as announce() already holds this
    // mutex.
    return {this, [this, id](void*) {
                const std::lock_guard ending(m_observerMutex);
                m_observers.erase(id);
            }};
}

void Business::announce(const Change& change) {
    const std::lock_guard lock(m_observerMutex);
    for (const auto& [id, observer] : m_observers)
        observer(change);
}

} // namespace standin
