#pragma once

#include "Picture.h"

struct SwsContext;

namespace present {

/// Converts pictures from one size and format to another, bilinearly. It sets itself up again whenever either changes.
class Scaler {
public:
    Scaler() = default;
    Scaler(const Scaler&) = delete;
    ~Scaler();

    bool convert(const Picture& from, const Picture& to);

private:
    bool prepare(const PictureFormat& from, const PictureFormat& to);

    SwsContext* m_context = nullptr;
    PictureFormat m_from;
    PictureFormat m_to;
};

} // namespace present
