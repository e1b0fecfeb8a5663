#pragma once

#include "engine/plugins/SceneView/render/GlesRenderEffect.h"

#include <memory>

/// The dewarping view of a fisheye mode from 1 to 10; `platform` chooses the half sphere's radius law.
std::unique_ptr<GlesRenderEffect> makeFisheyeView(int mode, uint32_t platform);
