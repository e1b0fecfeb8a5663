#include "Views.h"

#include "CylinderSide.h"

std::unique_ptr<GlesRenderEffect> makeFisheyeView(int mode, uint32_t) {
    switch (mode) {
    case 2: return std::make_unique<CylinderSide>();
    default: return nullptr;
    }
}
