/*
 * Fills new Records with the demo business: products, an account, regions, a tree of stores, their
 * cameras, polling plans and followed cameras. The order in demoRecords() matters, because
 * addCamera() copies the product key and the store's token and position into each camera and
 * starts its timeline at the last region's start. Products, regions and stores must therefore be
 * complete before the first camera. The branch functions take the defaults of addCamera() and
 * change only what sets a camera apart.
 */
#include "DemoRecords.h"

#include "Demo.h"
#include "standin/frame/Ciphers.h"

#include <array>

namespace standin {

namespace {

constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;

constexpr std::array kCameraPlaces = {
    "Entrance", "Counter", "Till",        "Kitchen",  "Window seats", "Terrace",  "Stock room", "Back door",
    "Roastery", "Office",  "Upper floor", "Stairway", "Loading bay",  "Car park", "Cold store", "Bakery",
};

// The name is a prefix: "camera" looks up "cameraProductKey" and "cameraProductSecret".
Product storedProduct(const std::string& name) {
    return {storedCredential(name + "ProductKey"), storedCredential(name + "ProductSecret")};
}

void addStores(Records& records) {
    // The root store must stay first, since addMainStoreCameras() takes it from the front.
    records.stores = {
        {demo::kRootStore, "", "Harbour Coffee", -2.5970, 51.4490, {}},
        {demo::kNorth, demo::kRootStore, "North", -1.5491, 53.8008, {}},
        {demo::kMillLane, demo::kNorth, "Mill Lane", -1.5437, 53.7953, {}},
        {demo::kStationRoad, demo::kNorth, "Station Road", -1.0915, 53.9583, {}},
        {demo::kSouth, demo::kRootStore, "South", -1.4044, 50.9097, {}},
        {demo::kQuayside, demo::kSouth, "Quayside", -1.9870, 50.7120, {}},
    };
    int uid = 5001;
    // The six stores get the uids 5001 to 5006 in the order above.
    for (Store& store : records.stores) {
        store.user = {store.id + "@harbour.example",
                      randomHex(16),
                      randomHex(32),
                      randomHex(12),
                      "unified-" + std::to_string(uid),
                      uid};
        ++uid;
    }
}

void addMainStoreCameras(Records& records, int count) {
    PollingPlan tour{demo::kMainStorePlan, "Main store", 10, {}};
    for (int index = 0; index < count; ++index) {
        std::string name = kCameraPlaces[index % kCameraPlaces.size()];
        // Names repeat after 16 places with a number added: index 0 is "Entrance", index 16 is
        // "Entrance 2".
        if (const size_t round = index / kCameraPlaces.size(); round > 0)
            name += " " + std::to_string(round + 1);
        tour.deviceIds.push_back(records.addCamera(demo::cameraId(index + 1), name, records.stores.front()).id);
    }
    // With no cameras the plan still exists but is empty, and nothing is followed.
    records.plans.push_back(tour);
    if (count > 0)
        records.followed.push_back(demo::cameraId(1));
}

void addMillLane(Records& records) {
    const Store& store = *records.store(demo::kMillLane);
    // The reference holds only until the next addCamera(), which may move the devices, so each
    // camera is finished before another is added.
    Device& h265 = records.addCamera(demo::kH265Camera, "Mill Lane entrance", store);
    h265.video = Device::Video::H265;
    h265.sound = Device::Sound::Aac;

    records.addCamera(demo::kSilentCamera, "Mill Lane counter", store).sound = Device::Sound::None;

    Device& shared = records.addCamera(demo::kSharedCamera, "Landlord's yard", store);
    shared.shareId = demo::kShareId;
    shared.shareToken = randomHex(32);
    // This replaces the key of the own cameras, which addCamera() has set.
    shared.productKey = records.sharedCameras.key;

    records.addCamera(demo::kOfflineCamera, "Mill Lane cellar", store).online = false;
}

void makePlain(Device& camera) {
    camera.hasPanTilt = camera.hasTalk = camera.hasSdCard = false;
    // The setting goes along with the flag, so that the two agree about the missing card.
    camera.settings.erase("sdCard");
}

void addStationRoad(Records& records) {
    const Store& store = *records.store(demo::kStationRoad);
    makePlain(records.addCamera(demo::kGbCamera, "Station forecourt", store));
    records.addCamera(demo::kRecorder, "Station recorder", store).isRecorder = true;
    // The channels are devices of their own, tied to the recorder by its id; removeDevice()
    // follows that tie.
    records.addCamera(demo::kRecorderChannel1, "Platform kiosk", store).recorderId = demo::kRecorder;
    records.addCamera(demo::kRecorderChannel2, "Waiting room", store).recorderId = demo::kRecorder;
}

void addQuayside(Records& records) {
    Device& camera = records.addCamera(demo::kFixedCamera, "Quayside deck", *records.store(demo::kQuayside));
    makePlain(camera);
    camera.sound = Device::Sound::MuLaw;
}

} // namespace

Records demoRecords(int cameras) {
    Records records;
    records.application = storedProduct("application");
    records.ownCameras = storedProduct("camera");
    records.sharedCameras = storedProduct("partner");
    records.addAccount(demo::kUsername, demo::kPassword, "Dana Moreno");

    // Integer division cuts the time down to midnight UTC: 1,000,000,000 ms is 11.57 days, which
    // becomes 11 days or 950,400,000 ms.
    const int64_t today = nowMs() / kDayMs * kDayMs;
    // The newest region comes first and each older one ends where the next begins. The oldest must
    // stay last, as its start, seven days before today, is where the timelines begin.
    records.regions = {
        {"region-3", today - kDayMs, 0},
        {"region-2", today - 3 * kDayMs, today - kDayMs},
        {"region-1", today - 7 * kDayMs, today - 3 * kDayMs},
    };

    addStores(records);
    addMainStoreCameras(records, cameras);
    addMillLane(records);
    addStationRoad(records);
    addQuayside(records);
    records.plans.push_back(
        {demo::kBranchPlan, "Branches", 15, {demo::kH265Camera, demo::kSharedCamera, demo::kFixedCamera}});
    records.followed.emplace_back(demo::kSharedCamera);
    return records;
}

} // namespace standin
