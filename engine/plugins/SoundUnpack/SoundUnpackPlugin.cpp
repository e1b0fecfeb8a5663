#include "CG711Decoder.h"
#include "engine/include/QM2PluginExport.h"

#include <algorithm>
#include <array>

namespace {

struct Codec {
    QM2FourCC subtype;
    QM2Result (*create)(IQM2Component*& component, QM2Result failure);
};

constexpr std::array kCodecs{
    Codec{fourcc::kG711A, createComponent<CG711Decoder>},
    Codec{fourcc::kG711U, createComponent<CG711Decoder>},
};

/// Callers may give a decoder back under this subtype, though none is made for it.
constexpr QM2FourCC kWirelessDisplayPcm = makeFourCC("wfdl");

const Codec* findCodec(QM2FourCC subtype) {
    const auto codec = std::ranges::find(kCodecs, subtype, &Codec::subtype);
    return codec == kCodecs.end() ? nullptr : &*codec;
}

class CQM2PluginKTPSoundUnpack final : public IQM2Plugin {
public:
    QM2Result QueryType(QM2FourCC type) override { return type == fourcc::kDecoder ? QM2_OK : QM2_ERR_NOT_FOUND; }
    QM2Result QuerySubType(QM2FourCC subtype) override { return findCodec(subtype) ? QM2_OK : QM2_ERR_NOT_FOUND; }

    QM2Result CreateInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component*& component) override {
        component = nullptr;
        if (type != fourcc::kDecoder)
            return QM2_ERR_INVALID_PARAM;
        const Codec* codec = findCodec(subtype);
        return codec ? codec->create(component, QM2_ERR_UNSUPPORTED) : QM2_ERR_UNSUPPORTED;
    }

    QM2Result DestroyInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component* component) override {
        const bool isOurs = type == fourcc::kDecoder && (findCodec(subtype) || subtype == kWirelessDisplayPcm);
        return isOurs ? destroyComponent(component) : QM2_ERR_INVALID_PARAM;
    }
};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginKTPSoundUnpack)
