// Boxes that no standard defines, but that certain players and cameras' tools look for.
#pragma once

#include "CBox.h"

#include <string_view>

namespace mp4 {

/// The portable player's profile, right behind the file type. Its size does not depend on the frame rate.
void writePspProfile(zr::ByteWriter& out, bool lowFrameRate);
void writePspMovieMetadata(zr::ByteWriter& out, std::u16string_view title);
void writePspTrackMetadata(zr::ByteWriter& out);

struct PictureFormat {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    float frameRate = 0;
};

/// The make of camera whose user data a movie carries.
struct CameraInfo {
    enum class Kind { Generic = 0, Compact = 1, Named = 2, None = 3, Extended = 4 };

    Kind kind = Kind::Generic;
    std::uint32_t value = 0; ///< For Extended.
    zr::Bytes name;          ///< For Named.
};

void writeTorsaUserData(zr::ByteWriter& out, const PictureFormat& picture);
/// False, with nothing written, when this kind of camera needs a text that is empty.
bool writeVelmoUserData(zr::ByteWriter& out, const PictureFormat& picture, const CameraInfo& camera,
                        zr::ByteView copyright);

} // namespace mp4
