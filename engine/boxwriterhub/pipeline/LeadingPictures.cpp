#include "LeadingPictures.h"

namespace mux {

void LeadingPictures::beginAt(mp4::VideoCodec codec, zr::ByteView entry) {
    m_active = true;
    m_hevc = codec == mp4::VideoCodec::H265;
    if (m_hevc)
        return;
    // Counts follow from those of the pictures before, so they are counted afresh from the point on.
    m_counter.emplace(/*hevc=*/false);
    const auto count = m_counter->next(entry);
    m_entryCount = count ? std::optional(count->value) : std::nullopt;
}

bool LeadingPictures::leavesOut(zr::ByteView picture, VideoConfig::Picture kind) {
    if (!m_active)
        return false;
    if (m_hevc)
        return kind == VideoConfig::Picture::SkippedLeading;
    const auto count = m_counter->next(picture);
    return count && m_entryCount && count->value < *m_entryCount;
}

} // namespace mux
