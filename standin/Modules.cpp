/*
 * Builds the modules in order of dependence: those that take the cameras come after Cameras, and
 * Relay comes after PeerCameras too.
 */
#include "Modules.h"

#include "standin/lan/Lan.h"
#include "standin/p2p/PeerCameras.h"
#include "standin/pages/PagesModule.h"
#include "standin/recordings/Recordings.h"
#include "standin/relay/Relay.h"
#include "standin/rest/RestModule.h"
#include "standin/thumbnails/EventThumbnails.h"

namespace standin {

Modules::Modules(Context& context) {
    m_modules.push_back(makeRestModule(context));
    auto& cameras = add<Cameras>(context);
    add<EventThumbnails>(context, cameras);
    auto& peerCameras = add<PeerCameras>(context, cameras);
    add<Relay>(context, cameras, peerCameras);
    add<Lan>(context, cameras);
    add<Recordings>(context, cameras);
    m_modules.push_back(makePagesModule(context));
}

Modules::~Modules() {
    // A vector's own destructor promises no order, so popping from the back ends each module
    // before those it refers to.
    while (!m_modules.empty())
        m_modules.pop_back();
}

} // namespace standin
