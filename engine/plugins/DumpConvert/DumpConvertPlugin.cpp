/*
 * Exports a plug-in whose one component is CDumpConvert, offered under fourcc::kDumpConvert.
 */
#include "CDumpConvert.h"
#include "engine/common/OneComponentPlugin.h"

namespace {

class CQM2PluginWinDumpConvert final : public OneComponentPlugin<fourcc::kDumpConvert, CDumpConvert> {};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginWinDumpConvert)
