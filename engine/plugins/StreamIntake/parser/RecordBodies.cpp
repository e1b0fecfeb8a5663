/*
 * Decodes the little-endian bodies of configuration, key-frame table and face records. Lengths are
 * tested before memory is sized by a 32-bit count or a remainder is computed, and the reader's
 * ok() tells whether the fields were there. The tables can then be joined and cut to a time
 * window.
 */
#include "RecordBodies.h"

#include "base/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace intake {
namespace {

constexpr std::size_t kFisheyeBlockSize = 16;
constexpr std::size_t kTableEntrySize = 8;

/// The lens circle is measured in 1/10000 of the picture.
std::int32_t radiusInsidePicture(std::int32_t radius, std::int32_t centre) {
    constexpr std::int64_t kPicture = 10000;
    // The limit is half the picture or the distance to the far edge, whichever is less: a centre
    // at 7000 leaves at most 3000.
    return static_cast<std::int32_t>(std::min<std::int64_t>({radius, kPicture / 2, kPicture - centre}));
}

// The centre must be read before the radii, both because it comes first in the body and because it
// limits them.
QM2FishEyeParam readFisheye(zr::ByteReader& reader) {
    QM2FishEyeParam lens{};
    lens.lCenterX = static_cast<std::int32_t>(reader.u32le());
    lens.lCenterY = static_cast<std::int32_t>(reader.u32le());
    lens.lRadiusX = radiusInsidePicture(static_cast<std::int32_t>(reader.u32le()), lens.lCenterX);
    lens.lRadiusY = radiusInsidePicture(static_cast<std::int32_t>(reader.u32le()), lens.lCenterY);
    return lens;
}

struct FaceRecord {
    std::uint32_t imageId, sex, age;
    std::int32_t x, y, width, height;
    std::uint32_t unused[6];
    std::uint32_t reserve, padding;
};
// The faces are copied out as raw bytes, so this size is part of the format handed on.
static_assert(sizeof(FaceRecord) == 60);

} // namespace

std::optional<ConfigBody> readConfigBody(ByteView body, std::size_t fisheyeSize) {
    zr::ByteReader reader(body);
    ConfigBody config;
    config.videoCodec = reader.u32le();
    config.audioCodec = reader.u32le();
    // Without the size test the subtraction below could wrap around.
    if (!reader.ok() || fisheyeSize > reader.remaining())
        return std::nullopt;
    config.codecData = reader.bytes(reader.remaining() - fisheyeSize);
    // A shorter trailer is still cut off the codec data but not decoded.
    if (fisheyeSize >= kFisheyeBlockSize)
        config.fisheye = readFisheye(reader);
    return config;
}

std::optional<KeyFrameTable> KeyFrameTable::read(ByteView body) {
    zr::ByteReader reader(body);
    KeyFrameTable table;
    table.streamSize = reader.u32le();
    table.durationMs = reader.u32le();
    const std::uint32_t count = reader.u32le();
    // Dividing avoids the overflow that count * 8 could have, and keeps resize() within what the
    // body holds: 24 bytes left allow 3 entries.
    if (!reader.ok() || count > reader.remaining() / kTableEntrySize)
        return std::nullopt;
    table.entries.resize(count);
    // Braces evaluate from left to right, so the position is read before the time.
    for (Entry& entry : table.entries)
        entry = {reader.u32le(), reader.u32le()};
    return table;
}

// Positions and times of the added entries are not shifted.
void KeyFrameTable::append(const KeyFrameTable& more) {
    streamSize += more.streamSize;
    durationMs += more.durationMs;
    entries.insert(entries.end(), more.entries.begin(), more.entries.end());
}

// Relies on entries in ascending time. Times 0, 2000, 4000 and 6000 narrowed to 1000..5000 leave
// 2000 and 4000, so the bounds become 2000 and 4000 and the duration 2000. When no entry reaches
// endMs, that bound stays.
void KeyFrameTable::narrow(std::uint32_t& startMs, std::uint32_t& endMs) {
    const auto from = [](std::uint32_t timeMs) {
        return [timeMs](const Entry& entry) { return entry.timeMs >= timeMs; };
    };
    entries.erase(entries.begin(), std::ranges::find_if(entries, from(startMs)));
    if (!entries.empty())
        startMs = entries.front().timeMs;

    const auto beyond = std::ranges::find_if(entries, from(endMs));
    if (beyond != entries.end()) {
        entries.erase(beyond, entries.end());
        endMs = entries.empty() ? startMs : entries.back().timeMs;
    }
    durationMs = endMs > startMs ? endMs - startMs : 0;
}

// On false, `faces` has already been resized and overwritten, so the result must be checked before
// using it.
bool readFaces(ByteView body, Bytes& faces) {
    zr::ByteReader reader(body);
    const std::size_t count = reader.u8();
    faces.resize(count * sizeof(FaceRecord));
    for (std::size_t i = 0; i < count; ++i) {
        FaceRecord face{};
        face.imageId = reader.u32le();
        face.sex = reader.u8();
        face.age = reader.u8();
        // The cast to 16 signed bits keeps negative values: 0xFFFF becomes -1.
        for (std::int32_t* field : {&face.x, &face.y, &face.width, &face.height})
            *field = static_cast<std::int16_t>(reader.u16le());
        face.reserve = reader.u32le();
        std::memcpy(faces.data() + i * sizeof face, &face, sizeof face);
    }
    return reader.ok();
}

} // namespace intake
