#pragma once

#include "standin/camera/Cameras.h"

namespace standin {

/// The signed addresses at which each region serves the picture of an event.
class EventThumbnails : public Module {
public:
    EventThumbnails(Context& context, Cameras& cameras);

private:
    Reply serve(const Region& region, const Form& query);

    Business& m_business;
    Cameras& m_cameras;
};

} // namespace standin
