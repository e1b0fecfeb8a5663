#include "Modules.h"

#include "standin/rest/RestModule.h"

namespace standin {

Modules::Modules(Context& context) {
    m_modules.push_back(makeRestModule(context));
}

Modules::~Modules() {
    while (!m_modules.empty())
        m_modules.pop_back();
}

} // namespace standin
