#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

/// What the service knows about the demo business. Times are milliseconds since 1970 (UTC).
namespace standin {

inline constexpr std::string_view kDeviceIdPrefix = "zzcaM_";

int64_t nowMs();

/// A client id and the secret that signs its requests.
struct Product {
    std::string key;
    std::string secret;
};

/// A member of staff. All of them see the whole business.
struct Account {
    std::string id;
    std::string username;
    std::string password;
    std::string name;
    Product product;
};

struct Session {
    std::string username;
    std::string token;
    std::string sessionId;
};

/// The account under which the devices of one store are reached.
struct VirtualUser {
    std::string username;
    std::string password;
    std::string token;
    std::string shortToken;
    std::string unifiedId;
    int uid = 0;
};

/// A node of the organisation tree: the business, a sales region or a shop.
struct Store {
    std::string id;
    std::string parentId; ///< empty for the root
    std::string name;
    double longitude = 0;
    double latitude = 0;
    VirtualUser user;
};

struct Device {
    enum class Video { H264, H265 };
    enum class Sound { None, ALaw, MuLaw, Aac };

    std::string id;
    int number = 0; ///< unique, from 1; also the device's "did"
    std::string name;
    std::string storeId;
    bool isRecorder = false; ///< has channels in place of a picture
    std::string recorderId;  ///< set for a channel
    std::string productKey;
    std::string token;      ///< as the lists give it: that of its store's virtual user
    std::string shareId;    ///< set when another business shares the device with this one
    std::string shareToken; ///< what the share id is exchanged for
    double longitude = 0;
    double latitude = 0;
    bool online = true;
    bool hasPanTilt = true;
    bool hasTalk = true;
    bool hasSdCard = true;
    bool hasP2p = false;
    int cloudDays = 7; ///< 0: no cloud service
    Video video = Video::H264;
    Sound sound = Sound::ALaw;
    /// What lies between the tags of each element of "profile/general", as XML.
    std::map<std::string, std::string> settings;

    bool isGb() const { return id.find("gb") != std::string::npos; }
    bool isSwitchedOn() const { return setting("status") == "On"; }
    bool isHd() const { return setting("HDVideo") == "On"; }
    bool accepts(const std::string& offered) const {
        return !offered.empty() && (offered == token || offered == shareToken);
    }
    std::string setting(const std::string& element) const {
        const auto found = settings.find(element);
        return found == settings.end() ? std::string() : found->second;
    }
};

struct PollingPlan {
    std::string id;
    std::string name;
    int intervalSeconds = 0;
    std::vector<std::string> deviceIds;
};

/// The recording service that holds every device's recordings of one span of time.
struct Region {
    std::string name;
    int64_t start = 0;
    int64_t end = 0; ///< 0: still open

    /// The region's `cds_url` is the server's address followed by this.
    std::string pathPrefix() const { return "/" + name; }
    bool holds(int64_t time) const { return time >= start && (end == 0 || time < end); }
};

/// An unbroken cloud recording.
struct Section {
    static constexpr int64_t kStillRecording = std::numeric_limits<int64_t>::max();

    int64_t id = 0;
    int64_t start = 0;
    int64_t end = 0;
};

struct Event {
    enum Type { Movement = 1, Sound = 2, HumanShape = 3 };

    std::string id;
    int type = Movement;
    int64_t start = 0;
    int64_t end = 0;
};

/// A device's cloud recordings, oldest first.
struct Timeline {
    std::vector<Section> sections;
    std::vector<Event> events;
};

/// The client version on offer; none while `url` is empty.
struct UpdateOffer {
    std::string version;
    std::string url;
    std::string notes;
    int type = 1;
    std::string installer; ///< the bytes behind `url`
};

struct Records {
    Product application;   ///< the client before anyone signs in
    Product ownCameras;    ///< the business's own devices
    Product sharedCameras; ///< devices shared with it
    std::vector<Account> accounts;
    std::vector<Session> sessions;
    /// Given out by sign-ins that have ended: the stores' and shares' tokens of the service before a restart.
    std::set<std::string> endedTokens;
    std::vector<Store> stores; ///< the root first
    std::vector<Device> devices;
    std::vector<PollingPlan> plans;
    std::vector<std::string> followed;                   ///< device ids of the one follow group
    std::vector<Region> regions;                         ///< newest first
    std::map<std::string, Timeline> timelines;           ///< by device id
    std::map<std::string, std::string> bindingTimeZones; ///< of bindings that have begun, by check id
    UpdateOffer update;
    int playLimit = 0;
    int playerIdleSeconds = 24 * 60 * 60;
    int maxPageItems = 200; ///< of section and event lists, whatever a request asks for

    // Null when there is none. The pointers last until their list changes.
    Device* device(const std::string& id);
    Store* store(const std::string& id);
    Store* storeOfToken(const std::string& virtualUserToken);
    Account* account(const std::string& username);
    const Product* product(const std::string& key) const;

    /// Adds a camera with the usual settings and a week of recordings.
    Device& addCamera(const std::string& id, const std::string& name, const Store& store);
    /// Also removes its channels, follows and places in plans.
    void removeDevice(const std::string& id);
    Account& addAccount(const std::string& username, const std::string& password, const std::string& name);
    /// Takes the tokens that `file` holds, of earlier runs, as ended, and adds those that this run gives out to it.
    /// A restarted service has ended every sign-in, but still knows the tokens that it gave them.
    void carryOverTokens(const std::filesystem::path& file);
};

} // namespace standin
