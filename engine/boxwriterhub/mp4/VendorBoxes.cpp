/*
 * Fills fixed layouts, mostly constants, for a portable player and for cameras' tools. A function
 * that writes anything opens an outer CBox and then writes further boxes to the same writer while
 * that one is alive, so the order of the statements is the order of the bytes. Nothing is kept
 * between calls.
 */
#include "VendorBoxes.h"

namespace mp4 {
namespace {

// QuickTime's user data texts.
constexpr FourCC kFormatText = code("\251fmt");
constexpr FourCC kInformationText = code("\251inf");

void writePspUuid(CBox& box, FourCC purpose) {
    box.words({purpose, 0x21D24FCE, 0xBB88695C, 0xFAC9C740});
}

void writeUtf16(zr::ByteWriter& out, std::u16string_view text) {
    for (const char16_t unit : text)
        out.u16be(unit);
}

std::uint32_t utf16Size(std::u16string_view text) {
    return static_cast<std::uint32_t>(2 * text.size());
}

// The stated length is the caller's and may differ from the bytes that follow: an odd text gets a
// zero behind it, whether or not the length counts that zero.
void writeUserText(zr::ByteWriter& out, FourCC type, zr::ByteView text, std::size_t statedLength) {
    CBox(out, type).bigEndian(statedLength, 2).u16be(/*language*/ 0).bytes(text).zeros(text.size() % 2);
}

void writeEncoderHead(CBox& box, const PictureFormat& picture, std::uint32_t flags) {
    constexpr std::uint32_t kFieldClock = 180000;
    // Ticks of the field clock for one frame, rounded down: 29.97 frames a second give 6006, and
    // 25 give 7200. Rates below 1, zero among them, give 0 instead of a division by zero.
    const auto frameTicks = picture.frameRate >= 1 ? static_cast<std::uint32_t>(kFieldClock / picture.frameRate) : 0;
    box.u16be(picture.width).u16be(picture.height);
    box.words({flags, 4, frameTicks, kFieldClock});
}

void writeEncoderSettings(zr::ByteWriter& out, const PictureFormat& picture, const CameraInfo& camera) {
    CBox box(out, "AMBA");
    writeEncoderHead(box, picture, camera.kind == CameraInfo::Kind::Generic ? 0x01000064 : 0x01000000);
    // Each begins with the highest and the average bit rate.
    switch (camera.kind) {
    case CameraInfo::Kind::Compact: box.words({6'000'000, 6'000'000}); break;
    case CameraInfo::Kind::Extended: box.words({10'000'000, 8'000'000, 1, camera.value}).zeros(80).u32be(257); break;
    default: box.words({7'500'000, 4'500'000, 1}); break;
    }
}

} // namespace

void writePspProfile(zr::ByteWriter& out, bool lowFrameRate) {
    constexpr std::uint32_t kFullFrameRate = 0x001DF851; // 29.97, as 16.16
    const std::uint32_t frameRate = lowFrameRate ? kFullFrameRate / 2 : kFullFrameRate;

    CBox profile(out, "uuid");
    writePspUuid(profile, code("PROF"));
    // The count covers the three boxes below and has to change with them.
    profile.words({0, /*boxes*/ 3});
    CBox(out, "FPRF").words({0, 0, 0});
    // Flags, track, codec, profile, attributes, average and highest kbit/s, and what is special to the medium.
    CBox(out, "APRF").words({0, 2, code("mp4a"), 0x20F, 0, 64, 64, 24000, 2});
    CBox(out, "VPRF").words({0, 1, code("mp4v"), 0x103, 0, 768, 768, frameRate, frameRate, 320 << 16 | 240, 0x10001});
}

void writePspMovieMetadata(zr::ByteWriter& out, std::u16string_view title) {
    constexpr std::u16string_view kEncoder = u"QDX MPEG-4 Encoder";
    constexpr std::u16string_view kDate = u"2006/03/10 13:16:04.";

    CBox box(out, "uuid");
    writePspUuid(box, code("USMT"));
    // Each item: its size, its kind, its language and encoding, its value.
    CBox items(out, "MTDT");
    items.words({0x0004000C, 11, 0x55C40000}).u16be(0x021C);
    // The size counts 10 bytes of head, the text and 2 bytes for a closing zero: 36 + 12 = 48
    // here. That zero is the upper half of the next item's size, which is written as a 32-bit
    // word, so the title may have at most 32761 units. The date comes last, has no closing zero
    // and therefore adds only 10.
    items.bigEndian(utf16Size(kEncoder) + 12, 2);
    writeUtf16(items.words({4, 0x15C70001}), kEncoder);
    writeUtf16(items.words({utf16Size(title) + 12, 1, 0x2A0E0001}), title);
    writeUtf16(items.words({utf16Size(kDate) + 10, 3, 0x55C40001}), kDate);
}

void writePspTrackMetadata(zr::ByteWriter& out) {
    CBox box(out, "uuid");
    writePspUuid(box, code("USMT"));
    CBox(out, "MTDT").words({0x00010012, 10, 0x55C40000, 1, 0});
}

void writeTorsaUserData(zr::ByteWriter& out, const PictureFormat& picture) {
    CBox udta(out, "udta");
    CBox(out, kInformationText).text("2006-00-01").u8(0).u8(0xFF);
    CBox settings(out, "AMBA");
    writeEncoderHead(settings, picture, 0x01030F00);
    settings.words({0, 385});
}

bool writeVelmoUserData(zr::ByteWriter& out, const PictureFormat& picture, const CameraInfo& camera,
                        zr::ByteView copyright) {
    using Kind = CameraInfo::Kind;
    const bool named = camera.kind == Kind::Named;
    const bool hasTexts = named || camera.kind == Kind::Generic;
    const zr::ByteView text = named ? zr::ByteView(camera.name) : copyright;
    // Decided before the box is opened, so that no empty one is left behind. Kind::None succeeds
    // with nothing written, while a missing text fails.
    if (camera.kind == Kind::None || (hasTexts && text.empty()))
        return camera.kind == Kind::None;

    CBox udta(out, "udta");
    if (hasTexts) {
        const zr::ByteView format = zr::asBytes(std::string_view("Digital Camera"));
        writeUserText(out, kFormatText, format, format.size());
        writeUserText(out, kInformationText, text, text.size() + (named ? text.size() % 2 : 0));
    } else if (!text.empty()) {
        // The length counts its own four bytes.
        udta.bigEndian(text.size() + 4, 4).bytes(text);
    }
    if (!named)
        writeEncoderSettings(out, picture, camera);
    return true;
}

} // namespace mp4
