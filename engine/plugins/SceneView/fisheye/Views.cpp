/*
 * Turns a fisheye mode number into a newly constructed view that the caller owns; Initialize is
 * not called here.
 */
#include "Views.h"

#include "CylinderSide.h"
#include "CylinderSphere.h"
#include "HalfSphere.h"
#include "MultiView.h"
#include "MultiViewMap.h"
#include "WallOneView.h"
#include "WallOneView180.h"
#include "WallThreeView.h"
#include "WallTwoView.h"

std::unique_ptr<GlesRenderEffect> makeFisheyeView(int mode, uint32_t platform) {
    switch (mode) {
    case 1: return std::make_unique<HalfSphere>(platform);
    case 2: return std::make_unique<CylinderSide>();
    case 3: return std::make_unique<MultiView>();
    case 4: return std::make_unique<MultiViewMap>();
    // Modes 5 and 6 share one class and differ in the shape handed to its constructor.
    case 5: return std::make_unique<CylinderSphere>(CylinderSphere::Shape::Cylinder);
    case 6: return std::make_unique<CylinderSphere>(CylinderSphere::Shape::Hemisphere);
    case 7: return std::make_unique<WallThreeView>();
    case 8: return std::make_unique<WallTwoView>();
    case 9: return std::make_unique<WallOneView>();
    case 10: return std::make_unique<WallOneView180>();
    // Any other number, 0 and negatives included, gives null, so the caller has to test the
    // result.
    default: return nullptr;
    }
}
