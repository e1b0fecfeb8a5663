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
    template <class Part, class... Arguments>
    Part& add(Arguments&... arguments) {
        return static_cast<Part&>(*m_modules.emplace_back(std::make_unique<Part>(arguments...)));
    }

    std::vector<std::unique_ptr<Module>> m_modules;
};

} // namespace standin
