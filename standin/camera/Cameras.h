#pragma once

#include "standin/business/Business.h"
#include "standin/camera/media/Studio.h"
#include "standin/frame/Module.h"

#include <thread>

namespace standin {

/// A camera as the service knows it, and what only the camera itself knows.
struct Camera {
    struct Talk {
        uint32_t codec = 0;
        uint32_t sampleRate = 0;
        bool isActive = false;
    };
    struct Hardware {
        std::filesystem::path clip;
        bool isStalled = false; ///< connected, but neither streams nor answers
        int64_t cardFormattedAt = 0;
        int streams = 0;
        bool waitsForCredit = false; ///< a playback is held up by its client
        Talk talk;
    };

    Device device;
    Hardware hardware;

    Scene scene() const { return Scene::of(device, hardware.clip); }
    bool isReachable() const { return device.online && !device.isRecorder; }
};

/// All cameras, those of the business and those that only stand on the LAN, and the commands that steer them.
/// Thread-safe.
class Cameras : public Module {
public:
    explicit Cameras(Context& context);

    Studio& studio() { return m_studio; }
    RequestLog& log() { return m_context.log; }

    std::optional<Camera> find(const std::string& id);
    /// Runs `edit` under the locks. False for an unknown camera.
    bool change(const std::string& id, const std::function<void(Device&, Camera::Hardware&)>& edit);
    /// Adds a camera that belongs to no business.
    void addUnlisted(const std::string& id, const std::string& name);

    /// The sections and events that the camera's own storage holds of [from, to], oldest first.
    std::vector<Section> sections(const Camera& camera, int64_t from, int64_t to);
    std::vector<Event> events(const Camera& camera, int64_t from, int64_t to);

    /// Keeps what the camera's loudspeaker plays, for the command "talk".
    void hear(const std::string& id, const Camera::Talk& talk, std::string_view data);

private:
    Json::Value cameraCommand(const Json::Value& arguments);
    Json::Value talkCommand(const Json::Value& arguments);
    void warmUp(std::stop_token stop);

    Context& m_context;
    Studio m_studio;

    std::mutex m_mutex; ///< taken before the business's
    std::map<std::string, Device> m_unlisted;
    std::map<std::string, Camera::Hardware> m_hardware;
    std::map<std::string, std::string> m_heard;

    std::jthread m_warmUp;
};

} // namespace standin
