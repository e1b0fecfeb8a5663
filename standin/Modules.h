#pragma once

#include "standin/frame/Module.h"

#include <memory>
#include <vector>

namespace standin {

/// All parts of the stand-in, made in order and destroyed in reverse.
class Modules {
public:
    explicit Modules(Context& context);
    ~Modules();

private:
    std::vector<std::unique_ptr<Module>> m_modules;
};

} // namespace standin
