#pragma once

class MgrLanDevice;
class ModelLanAddDevice;
class ModelLanPlay;

namespace zr {

/// Has the two lists follow what the manager reports, for as long as both ends live.
void feedLanLists(MgrLanDevice& manager, ModelLanAddDevice& addable, ModelLanPlay& playable);

} // namespace zr
