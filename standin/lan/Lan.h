#pragma once

#include "LanCamera.h"

namespace standin {

/// The cameras on the local network: those of --lan, and those that the command "lan-camera" adds.
class Lan : public Module {
public:
    Lan(Context& context, Cameras& cameras);

private:
    Json::Value command(const Json::Value& arguments);
    LanCamera& place(int number, const std::string& address);

    Context& m_context;
    Cameras& m_cameras;
    std::mutex m_mutex;
    std::map<int, std::unique_ptr<LanCamera>> m_present;
};

} // namespace standin
