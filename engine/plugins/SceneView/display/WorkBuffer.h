#pragma once

#include "Planes.h"

/// The latest picture, on its way from the player thread to a renderer's. Pixels and size change together, and its
/// lock is never held while another is awaited.
class WorkBuffer {
public:
    void store(const Planes& picture) {
        const std::lock_guard lock(m_mutex);
        m_pixels.resize(picture.packedBytes());
        picture.packInto(m_pixels.data());
        m_size = picture.size;
        ++m_serial;
    }

    /// Calls `use(planes, serial)` unless the buffer is still empty. The planes are packed, of even size, and valid
    /// during the call only; the serial tells a new picture from the last one.
    template <typename Use>
    void read(Use use) const {
        const std::lock_guard lock(m_mutex);
        if (!m_pixels.empty())
            use(Planes::ofPacked(m_pixels.data(), m_size), m_serial);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_pixels;
    QM2Size m_size;
    uint64_t m_serial = 0;
};
