/*
 * Binds the four decoder classes to their codec codes and exports them as one plugin of decoders.
 */
#include "CAACDecoder.h"
#include "CG711Decoder.h"
#include "CG726Decoder.h"
#include "COpusDecoder.h"
#include "engine/common/audio/CodecPlugin.h"

namespace {

// The code selects only the class. Both G.711 entries make the same decoder, which learns its law
// later from the audio information, and M4A shares the AAC decoder.
constexpr CodecPlugin::Codec kCodecs[]{
    {fourcc::kG711A, createComponent<CG711Decoder>}, {fourcc::kG711U, createComponent<CG711Decoder>},
    {fourcc::kG726, createComponent<CG726Decoder>},  {fourcc::kAac, createComponent<CAACDecoder>},
    {fourcc::kM4a, createComponent<CAACDecoder>},    {fourcc::kOpus, createComponent<COpusDecoder>},
};

/// Callers may give a decoder back under this subtype, though none is made for it.
constexpr QM2FourCC kWirelessDisplayPcm = makeFourCC("wfdl");

class CQM2PluginKTPSoundUnpack final : public CodecPlugin {
public:
    CQM2PluginKTPSoundUnpack() : CodecPlugin(fourcc::kDecoder, kCodecs) {}

private:
    // Adds the one extra subtype and leaves the others to the base class.
    bool takesBack(QM2FourCC subtype) const override {
        return subtype == kWirelessDisplayPcm || CodecPlugin::takesBack(subtype);
    }
};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginKTPSoundUnpack)
