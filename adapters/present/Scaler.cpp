/*
 * Converts pictures through one libswscale context, kept between calls. Each conversion first
 * compares both formats with those the context was made for and rebuilds it if either differs,
 * colours and range included.
 */
#include "Scaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace present {

Scaler::~Scaler() {
    sws_freeContext(m_context);
}

bool Scaler::convert(const Picture& from, const Picture& to) {
    return prepare(from.format, to.format) &&
           sws_scale(m_context, from.planes.data(), from.strides.data(), 0, from.format.size.height, to.planes.data(),
                     to.strides.data()) > 0;
}

bool Scaler::prepare(const PictureFormat& from, const PictureFormat& to) {
    if (m_context && from == m_from && to == m_to)
        return true;
    sws_freeContext(m_context);
    // A failure leaves the context null, so the next call tries again whatever formats are
    // remembered.
    m_context = sws_getContext(from.size.width, from.size.height, from.pixels, to.size.width, to.size.height, to.pixels,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_context)
        return false;
    constexpr int kUnchanged = 1 << 16; // contrast and saturation, in 16.16 fixed point
    // sws_getContext is told neither matrix, so without this call the pictures' own colours would
    // have no effect.
    sws_setColorspaceDetails(m_context, sws_getCoefficients(from.colours), from.fullRange,
                             sws_getCoefficients(to.colours), to.fullRange, 0, kUnchanged, kUnchanged);
    m_from = from;
    m_to = to;
    return true;
}

} // namespace present
