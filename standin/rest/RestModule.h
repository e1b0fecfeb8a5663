#pragma once

#include "standin/frame/Module.h"

#include <memory>

namespace standin {

/// Every REST path of the cloud service, and the commands that change the business.
std::unique_ptr<Module> makeRestModule(Context& context);

} // namespace standin
