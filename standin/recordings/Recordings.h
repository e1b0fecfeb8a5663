#pragma once

#include "standin/camera/Cameras.h"

namespace standin {

/// The cloud store's downloads, one service for each region: sections, highlights and scrambled ranges.
/// docs/recording-service.md describes them.
class Recordings : public Module {
public:
    Recordings(Context& context, Cameras& cameras);

private:
    using Download = Reply (Recordings::*)(const Region&, const Camera&, const Form&);

    Json::Value describe(const std::string& deviceId);
    Reply serve(const Region& region, Download download, const Request& request);
    Reply section(const Region& region, const Camera& camera, const Form& form);
    Reply highlight(const Region& region, const Camera& camera, const Form& form);
    Reply protectedRange(const Region& region, const Camera& camera, const Form& form);
    /// What the region holds of [from, to), cut to that; of a running recording also what is still to come.
    std::vector<Section> recorded(const Region& region, const Camera& camera, int64_t from, int64_t to);

    Business& m_business;
    Cameras& m_cameras;
};

} // namespace standin
