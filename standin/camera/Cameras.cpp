/*
 * Holds the state of the cameras, answers the commands that steer them and keeps what their
 * loudspeakers play. Access to a known camera goes through change(), which takes this class's lock
 * and then the business's; find() uses it to copy a camera out, so that callers work on a snapshot
 * without holding a lock. Recordings come from the business, less what the formatting of the card
 * removed. A background thread can have media rendered ahead of need.
 */
#include "Cameras.h"

#include "base/Crypto.h"

#include <utility>

namespace standin {

namespace {

constexpr size_t kMaxHeardBytes = 4 << 20;
constexpr int kFirstUnlistedNumber = 2001;

const std::map<std::string, Device::Video> kVideoNames{{"h264", Device::Video::H264}, {"h265", Device::Video::H265}};
const std::map<std::string, Device::Sound> kSoundNames{{"none", Device::Sound::None},
                                                       {"alaw", Device::Sound::ALaw},
                                                       {"ulaw", Device::Sound::MuLaw},
                                                       {"aac", Device::Sound::Aac}};

std::invalid_argument unknownCamera(const std::string& id) {
    return std::invalid_argument("no camera " + id);
}

} // namespace

Cameras::Cameras(Context& context) : m_context(context) {
    context.control.add(
        "camera",
        "{id, clip, video: h264|h265, sound: none|alaw|ulaw|aac, stalled, prepare} changes what is "
        "given (a camera that is no longer stalled is reported online); prepare waits until its live clip is rendered; answers its {streams, waitsForCredit, toneHz}",
        std::bind_front(&Cameras::cameraCommand, this));
    context.control.add("talk", "{id} answers what the camera's loudspeaker got: {active, codec, sampleRate, hex}",
                        std::bind_front(&Cameras::talkCommand, this));
    // The thread uses the other members. As m_warmUp is declared last, it is stopped and joined
    // before they are destroyed.
    if (context.options.warmUp > 0)
        m_warmUp = std::jthread(std::bind_front(&Cameras::warmUp, this));
}

// The edit must not call back into change() or find(), since the mutex is not recursive.
bool Cameras::change(const std::string& id, const std::function<void(Device&, Camera::Hardware&)>& edit) {
    const std::lock_guard lock(m_mutex);
    return m_context.business.with([&](Records& records) {
        const auto unlisted = m_unlisted.find(id);
        Device* device = unlisted == m_unlisted.end() ? records.device(id) : &unlisted->second;
        // Hardware comes into being at the first access, with the configured media as its clip;
        // try_emplace leaves existing hardware as it is. An unknown id gets none.
        if (device)
            edit(*device, m_hardware.try_emplace(id, Camera::Hardware{m_context.options.media}).first->second);
        return device != nullptr;
    });
}

std::optional<Camera> Cameras::find(const std::string& id) {
    std::optional<Camera> found;
    change(id, [&](const Device& device, const Camera::Hardware& hardware) { found = Camera{device, hardware}; });
    return found;
}

void Cameras::addUnlisted(const std::string& id, const std::string& name) {
    const std::lock_guard lock(m_mutex);
    // Made like the business's cameras, and taken out again; its recordings stay under its id.
    Device device = m_context.business.with([&](Records& records) {
        // A copy, because pop_back() destroys the element that addCamera() refers to. This needs
        // addCamera() to append, and at least one store.
        const Device made = records.addCamera(id, name, records.stores.front());
        records.devices.pop_back();
        return made;
    });
    device.number = kFirstUnlistedNumber + int(m_unlisted.size());
    m_unlisted.try_emplace(id, std::move(device));
}

std::vector<Section> Cameras::sections(const Camera& camera, int64_t from, int64_t to) {
    const int64_t formattedAt = camera.hardware.cardFormattedAt;
    if (to < formattedAt)
        return {};
    auto found = m_context.business.sections(camera.device.id, std::max(from, formattedAt), to);
    // With the card formatted at 500, a section from 200 to 900 becomes one from 500 to 900.
    for (Section& section : found)
        section.start = std::max(section.start, formattedAt);
    return found;
}

std::vector<Event> Cameras::events(const Camera& camera, int64_t from, int64_t to) {
    auto found = m_context.business.with([&](Records& records) { return records.timelines[camera.device.id].events; });
    // Unlike a section, an event that began before the formatting goes as a whole: with the card
    // formatted at 500, one from 450 to 520 is left out.
    std::erase_if(found, [&](const Event& event) {
        return event.start < camera.hardware.cardFormattedAt || event.end < from || event.start > to;
    });
    return found;
}

void Cameras::hear(const std::string& id, const Camera::Talk& talk, std::string_view data) {
    change(id, [&](const Device& device, Camera::Hardware& hardware) {
        if (!device.hasTalk)
            return;
        hardware.talk = talk;
        // The limit is checked before adding, so the last piece is kept whole and may exceed it.
        // Later talks are appended to earlier ones.
        if (std::string& heard = m_heard[id]; heard.size() < kMaxHeardBytes)
            heard += data;
    });
}

Json::Value Cameras::cameraCommand(const Json::Value& arguments) {
    const std::string id = arguments["id"].asString();
    bool isBack = false;
    change(id, [&](Device& device, Camera::Hardware& hardware) {
        // An unknown name throws std::out_of_range, and whatever follows it here stays unchanged.
        if (arguments.isMember("video"))
            device.video = kVideoNames.at(arguments["video"].asString());
        if (arguments.isMember("sound"))
            device.sound = kSoundNames.at(arguments["sound"].asString());
        hardware.clip = arguments.get("clip", hardware.clip.string()).asString();
        const bool wasStalled =
            std::exchange(hardware.isStalled, arguments.get("stalled", hardware.isStalled).asBool());
        isBack = wasStalled && !hardware.isStalled;
    });
    // Copied out so that the wait for rendering below holds no lock; the counts in the answer are
    // those of this moment.
    const auto camera = find(id);
    if (!camera)
        throw unknownCamera(id);
    // The camera's link to the service has come back, and the service says so as it does for any camera.
    if (isBack && camera->device.online)
        m_context.business.announce({Change::Kind::Online, camera->device});
    // A bad clip is reported here, rather than as a stream that never begins.
    if (arguments.get("prepare", arguments.isMember("clip")).asBool()) {
        // Sound is asked for before waiting for the video, so that its rendering need not wait for
        // the video's.
        const auto sound = m_studio.sound(camera->scene());
        m_studio.loopedVideo(camera->scene()).get();
        if (sound.valid())
            sound.get();
    }
    Json::Value answer;
    answer["streams"] = camera->hardware.streams;
    answer["waitsForCredit"] = camera->hardware.waitsForCredit;
    answer["toneHz"] = camera->scene().toneHz();
    return answer;
}

Json::Value Cameras::talkCommand(const Json::Value& arguments) {
    const std::string id = arguments["id"].asString();
    Json::Value answer;
    const bool isKnown = change(id, [&](const Device&, const Camera::Hardware& hardware) {
        const uint32_t codec = hardware.talk.codec;
        answer["active"] = hardware.talk.isActive;
        // The four bytes of the code become characters, highest first: 0x61626364 gives abcd.
        // Zero, as before any talk, gives an empty string.
        answer["codec"] = codec ? std::string{char(codec >> 24), char(codec >> 16), char(codec >> 8), char(codec)} : "";
        answer["sampleRate"] = hardware.talk.sampleRate;
        answer["hex"] = zr::crypto::toHex(m_heard[id]);
    });
    if (!isKnown)
        throw unknownCamera(id);
    return answer;
}

void Cameras::warmUp(std::stop_token stop) {
    auto devices = m_context.business.with([](Records& records) { return records.devices; });
    devices.resize(std::min(devices.size(), size_t(m_context.options.warmUp)));
    // One camera at a time, so that a client's own requests are not crowded out.
    for (const Device& device : devices) {
        if (stop.stop_requested())
            return;
        Scene scene = Scene::of(device, m_context.options.media);
        m_studio.sound(scene);
        m_studio.picture(scene);
        const auto current = m_studio.loopedVideo(scene);
        scene.hd = !scene.hd;
        // Both qualities are rendered. This calls wait() rather than get(), as an exception
        // leaving the thread would end the program.
        m_studio.loopedVideo(scene).wait();
        current.wait();
    }
}

} // namespace standin
