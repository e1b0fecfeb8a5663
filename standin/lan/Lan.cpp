#include "Lan.h"

#include "standin/business/Demo.h"
#include "standin/frame/Ciphers.h"

namespace standin {

namespace {

constexpr size_t kKeyDigits = 16;

/// Cameras answer on fixed ports, so each needs an address of its own, also among those of other stand-ins.
std::string loopbackAddress(int number) {
    const int pid = getpid();
    return "127." + std::to_string(1 + pid / 256 % 254) + "." + std::to_string(pid % 256) + "." +
           std::to_string(number);
}

} // namespace

Lan::Lan(Context& context, Cameras& cameras) : m_context(context), m_cameras(cameras) {
    for (int number = 1; number <= context.options.lanCameras; ++number)
        place(number, loopbackAddress(number));
    context.control.add("lan-camera",
                        "{number, address, password, gone} puts a camera on the LAN, or moves, changes or removes it; "
                        "answers its {mac, address, port, username, password, key3}",
                        std::bind_front(&Lan::command, this));
}

LanCamera& Lan::place(int number, const std::string& address) {
    const auto present = m_present.find(number);
    if (present != m_present.end() && present->second->address() == address)
        return *present->second;
    const LanCamera::Identity identity =
        present != m_present.end()
            ? present->second->identity()
            : LanCamera::Identity{demo::lanCameraMac(number), demo::kLanPassword, randomHex(kKeyDigits),
                                  randomHex(kKeyDigits), randomHex(kKeyDigits)};
    m_cameras.addUnlisted(identity.mac, "LAN camera " + std::to_string(number));
    auto camera = std::make_unique<LanCamera>(m_context, m_cameras, identity, address);
    return *(m_present[number] = std::move(camera));
}

Json::Value Lan::command(const Json::Value& arguments) {
    const int number = arguments.get("number", 1).asInt();
    const std::lock_guard lock(m_mutex);
    if (arguments["gone"].asBool()) {
        m_present.erase(number);
        return {};
    }
    const std::string address = m_present.contains(number) ? m_present[number]->address() : loopbackAddress(number);
    LanCamera& camera = place(number, arguments.get("address", address).asString());
    if (arguments.isMember("password"))
        camera.setPassword(arguments["password"].asString());
    return camera.describe();
}

} // namespace standin
