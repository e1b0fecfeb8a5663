#pragma once

#include "standin/frame/Module.h"

#include <memory>

namespace standin {

/// The web pages that the client embeds: site/NAME.html is served as /pc/NAME, any other file under its own name.
/// What the pages ask of the service lies below /pc/api/.
std::unique_ptr<Module> makePagesModule(Context& context);

} // namespace standin
