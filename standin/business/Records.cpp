/*
 * Finds and edits the records in memory and makes up a recording history for each camera added.
 * Lookups scan a vector and return a pointer to the element itself, or null, so callers can edit
 * in place but must drop the pointer once that vector grows or shrinks. Nothing here takes a lock;
 * Business does that around its calls. Times are milliseconds since the Unix epoch.
 */
#include "Records.h"

#include "base/Files.h"
#include "base/Text.h"
#include "standin/frame/Ciphers.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace standin {

namespace {

constexpr int64_t kMinuteMs = 60 * 1000;
constexpr int64_t kHourMs = 60 * kMinuteMs;
constexpr int64_t kSectionPeriodMs = 4 * kHourMs;
// The gap is part of the period, so a finished section lasts 3 hours 40 minutes.
constexpr int64_t kSectionGapMs = 20 * kMinuteMs;
constexpr int64_t kEventPeriodMs = 50 * kMinuteMs;
constexpr int64_t kEventLengthMs = 30 * 1000;

// The key may be a member pointer or a function, since std::ranges::find takes either as a
// projection. The first match wins.
template <class Item, class Key>
Item* findBy(std::vector<Item>& items, const std::string& wanted, Key key) {
    const auto found = std::ranges::find(items, wanted, key);
    return found == items.end() ? nullptr : &*found;
}

std::map<std::string, std::string> usualSettings() {
    return {
        {"timeZone", "Europe/London (GMT+0) offset 0"},
        {"title", ""},
        {"wifiNetWork", "Harbour-Staff"},
        {"status", "On"},
        {"HDVideo", "On"},
        {"volumeMute", "On"},
        {"statusLight", "On"},
        {"cameraImageRotate", "0"},
        {"soundSensitivity", "50"},
        {"motionSensitivity", "50"},
        {"nightVision", "Auto"},
        {"scheduleTurnOff", "<schedules></schedules><status>Off</status><type>0</type>"},
        {"personStatus", "OffByManual"},
        {"personRegion", "<regions></regions>"},
        {"personSchedules", "<schedules></schedules>"},
        {"sdCard", "<status>3</status><recordModel>2</recordModel>"},
        {"viewTimeline", "1"},
        {"description", "audio=2"}, // talk is G.711 A-law
    };
}

/// Sections with short gaps between them. The last began hours ago and still grows, so "a moment ago" always plays.
Timeline recordedSince(int64_t begin, int deviceNumber) {
    Timeline timeline;
    const int64_t now = nowMs();
    int64_t start = begin;
    // Stopping two periods before now leaves the open section at least four and less than eight
    // hours old, given a long enough history. Ten hours after begin, one section is finished and
    // the open one starts at hour 4.
    for (; start + 2 * kSectionPeriodMs <= now; start += kSectionPeriodMs)
        timeline.sections.push_back({start / 1000, start, start + kSectionPeriodMs - kSectionGapMs});
    timeline.sections.push_back({start / 1000, start, Section::kStillRecording});

    int count = deviceNumber;
    // The shift of 1 to 15 minutes keeps neighbouring cameras from having their events at the same
    // moment.
    const int64_t offset = (1 + deviceNumber % 15) * kMinuteMs;
    for (const Section& section : timeline.sections) {
        // An event has to end before both its section and the present. For camera 1 a finished
        // section of 220 minutes gets five, at minutes 2, 52, 102, 152 and 202.
        for (start = section.start + offset; start + kEventLengthMs < std::min(section.end, now);
             start += kEventPeriodMs) {
            const std::string id = std::to_string(deviceNumber) + "-" + std::to_string(start);
            // The three types take turns, and the device number decides which comes first.
            timeline.events.push_back({id, Event::Movement + count++ % 3, start, start + kEventLengthMs});
        }
    }
    return timeline;
}

} // namespace

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Device* Records::device(const std::string& id) {
    return findBy(devices, id, &Device::id);
}

Store* Records::store(const std::string& id) {
    return findBy(stores, id, &Store::id);
}

Store* Records::storeOfToken(const std::string& virtualUserToken) {
    return findBy(stores, virtualUserToken, [](const Store& store) { return store.user.token; });
}

Account* Records::account(const std::string& username) {
    return findBy(accounts, username, &Account::username);
}

const Product* Records::product(const std::string& key) const {
    // The built-in products are tried first, so they win over an account's product with the same
    // key.
    for (const Product* builtIn : {&application, &ownCameras, &sharedCameras}) {
        if (builtIn->key == key)
            return builtIn;
    }
    const auto owner =
        std::ranges::find_if(accounts, [&](const Account& account) { return account.product.key == key; });
    return owner == accounts.end() ? nullptr : &owner->product;
}

// At least one region must exist, because the timeline starts at the last one. The returned
// reference is valid until the devices change again.
Device& Records::addCamera(const std::string& id, const std::string& name, const Store& store) {
    Device camera;
    camera.id = id;
    // Devices are appended in rising order, so the last has the highest number. After 1, 2 and 3,
    // removing 2 makes the next one 4, but removing 3 gives out 3 again.
    camera.number = devices.empty() ? 1 : devices.back().number + 1;
    camera.name = name;
    camera.storeId = store.id;
    camera.longitude = store.longitude;
    camera.latitude = store.latitude;
    camera.productKey = ownCameras.key;
    camera.token = store.user.token;
    camera.settings = usualSettings();
    timelines[id] = recordedSince(regions.back().start, camera.number);
    return devices.emplace_back(std::move(camera));
}

void Records::removeDevice(const std::string& id) {
    // The ids are copied first because erasing shifts the devices and would upset the loop over
    // them. A recorder takes its channels with it.
    std::vector<std::string> removed;
    for (const Device& device : devices) {
        if (device.id == id || device.recorderId == id)
            removed.push_back(device.id);
    }
    for (const std::string& gone : removed) {
        std::erase_if(devices, [&](const Device& device) { return device.id == gone; });
        std::erase(followed, gone);
        timelines.erase(gone);
        for (PollingPlan& plan : plans)
            std::erase(plan.deviceIds, gone);
    }
}

Account& Records::addAccount(const std::string& username, const std::string& password, const std::string& name) {
    // Ids count up from 1001, so the first account's product key is "account-1001".
    const std::string id = std::to_string(1001 + accounts.size());
    return accounts.emplace_back(Account{id, username, password, name, {"account-" + id, randomHex(24)}});
}

void Records::carryOverTokens(const std::filesystem::path& file) {
    // A file that cannot be read counts as empty, as on a first run.
    std::string tokens = zr::readFile(file).value_or("");
    // What earlier runs wrote becomes ended tokens. The pieces may point into the text, so the
    // loop must finish before anything is appended.
    for (const std::string_view token : zr::split(tokens, '\n')) {
        if (!token.empty())
            endedTokens.emplace(token);
    }
    for (const Store& store : stores)
        tokens += store.user.token + '\n';
    // A camera's ordinary token is its store's, which is already listed, so only share tokens are
    // added.
    for (const Device& device : devices) {
        if (!device.shareToken.empty())
            tokens += device.shareToken + '\n';
    }
    // The file keeps the old tokens along with the new, so the next run ends them all.
    if (!zr::writeFile(file, tokens))
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace standin
