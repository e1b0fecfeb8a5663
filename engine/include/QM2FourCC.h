// Four-character codes: they name component kinds, codecs and containers.
#pragma once

#include <cstdint>
#include <string_view>

using QM2FourCC = uint32_t;

/// Packs up to four characters, the last one into the least significant byte.
constexpr QM2FourCC makeFourCC(std::string_view characters) {
    QM2FourCC code = 0;
    for (const char character : characters)
        code = code << 8 | static_cast<uint8_t>(character);
    return code;
}

namespace fourcc {

// Component types and subtypes, as given to the plug-in manager.
inline constexpr QM2FourCC kPlayer = makeFourCC("plyr");
inline constexpr QM2FourCC kOutputStream = makeFourCC("mops");
inline constexpr QM2FourCC kSplitter = makeFourCC("splt");
inline constexpr QM2FourCC kMultiSplitter = makeFourCC("muls");
inline constexpr QM2FourCC kStreamingSplitter = makeFourCC("strm");
inline constexpr QM2FourCC kCallerSplitter = makeFourCC("dtv ");
inline constexpr QM2FourCC kDisplay = makeFourCC("disp");
inline constexpr QM2FourCC kDecoder = makeFourCC("decd");
inline constexpr QM2FourCC kVideoReader = makeFourCC("vrdr");
inline constexpr QM2FourCC kHardware = makeFourCC("hw");
inline constexpr QM2FourCC kSoftware = makeFourCC("sw");
inline constexpr QM2FourCC kEncoder = makeFourCC("encd");
inline constexpr QM2FourCC kRecorder = makeFourCC("recd");
inline constexpr QM2FourCC kMuxer = makeFourCC("muxr");
inline constexpr QM2FourCC kDumpConvert = makeFourCC("r2m4");

// Video codecs.
inline constexpr QM2FourCC kH264 = makeFourCC("264 ");
inline constexpr QM2FourCC kHevc = makeFourCC("hevc");
inline constexpr QM2FourCC kH263 = makeFourCC("263 ");
inline constexpr QM2FourCC kMjpeg = makeFourCC("mjpg");
inline constexpr QM2FourCC kWmv9 = makeFourCC("wmv9");

// Audio codecs.
inline constexpr QM2FourCC kAac = makeFourCC("aac ");
inline constexpr QM2FourCC kM4a = makeFourCC("m4a ");
inline constexpr QM2FourCC kG711A = makeFourCC("711a");
inline constexpr QM2FourCC kG711U = makeFourCC("711u");
inline constexpr QM2FourCC kG726 = makeFourCC("726 ");
inline constexpr QM2FourCC kOpus = makeFourCC("opus");
inline constexpr QM2FourCC kPcm = makeFourCC("pcm ");
inline constexpr QM2FourCC kImaAdpcm = makeFourCC("imaa");
inline constexpr QM2FourCC kGsm610 = makeFourCC("gsm6");
inline constexpr QM2FourCC kAmrNb = makeFourCC("amrn");
inline constexpr QM2FourCC kMp2 = makeFourCC("mp2 ");
inline constexpr QM2FourCC kMp3 = makeFourCC("mp3 ");

/// In place of a codec: the clip offers several tracks of this kind to choose
/// from.
inline constexpr QM2FourCC kMultipleTracks = makeFourCC("mult");

// Containers and transports.
inline constexpr QM2FourCC kMp4 = makeFourCC("mp4 ");
inline constexpr QM2FourCC kAudioRtp = makeFourCC("artp");
inline constexpr QM2FourCC kAudioTcp = makeFourCC("tcpa");

} // namespace fourcc
