#pragma once

#include "Certificates.h"
#include "Control.h"
#include "Http.h"
#include "Options.h"
#include "RequestLog.h"

namespace standin {

class Business;

/// Where a client finds the services. Modules fill it while they are made; afterwards it is only read.
struct Endpoints {
    std::string url;       ///< of the HTTPS server, without a final "/"
    std::string relayHost; ///< what the relay lookups answer; the listening address unless a module changes it
    int relayPort = 0;     ///< 0: there is no relay, and lookups are refused
    Json::Value hosts;     ///< the client's host_config.json
};

/// What modules share. All of it outlives them.
struct Context {
    const Options& options;
    const Certificates& certificates;
    Business& business;
    Endpoints& endpoints;
    Routes& routes;
    Control& control;
    RequestLog& log;
};

/// One part of the stand-in, listed in standin/Modules.cpp. Its constructor adds routes and commands and opens its
/// own listeners; it must be quick, because hundreds of tests start a stand-in: make clips on first use.
/// Routes and commands are served only between the last module's construction and the first one's destruction.
class Module {
public:
    virtual ~Module() = default;
};

} // namespace standin
