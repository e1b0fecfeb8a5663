#pragma once

#include "Outlet.h"

namespace relay {
class Relayed;
}

namespace standin {

class Cameras;

/// Has the addressed camera carry out an app message (Wi-Fi, SD card, pan and tilt, picture quality) and answer it.
/// Enters it in the request log as "camera/message". A camera that is offline or stalled says nothing.
void serveAppMessage(Cameras& cameras, const relay::Relayed& request, Outlet& outlet);

} // namespace standin
