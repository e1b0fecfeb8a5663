#include "encoders/CFAACEncoder.h"
#include "encoders/CG711Encoder.h"
#include "encoders/COpusEncoder.h"
#include "engine/common/audio/CodecPlugin.h"

namespace {

constexpr CodecPlugin::Codec kCodecs[]{
    {fourcc::kG711A, createComponent<CG711Encoder>},
    {fourcc::kG711U, createComponent<CG711Encoder>},
    {fourcc::kAac, createComponent<CFAACEncoder>},
    {fourcc::kOpus, createComponent<COpusEncoder>},
};

class CQM2PluginKTPSoundPack final : public CodecPlugin {
public:
    CQM2PluginKTPSoundPack() : CodecPlugin(fourcc::kEncoder, kCodecs) {}
};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginKTPSoundPack)
