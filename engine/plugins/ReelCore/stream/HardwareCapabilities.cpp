/*
 * Looks up a video stream in an ini file that lists what the machine's hardware can decode. The
 * stream's codec data is first reduced to the file's own profile numbers, a level and an
 * interlaced flag; the first section with the same codec and profile then decides. Codec data that
 * cannot be read, like a stream that is not listed, leaves the decision to the reader.
 */
#include "HardwareCapabilities.h"

#include <optional>
#include <string>

#include "engine/common/bitstream/H264Probe.h"
#include "engine/common/ini/CQM2Ini.h"

namespace {

using Verdict = HardwareCapabilities::Verdict;

/// A stream in the capability file's terms.
struct Coding {
    int32_t profile = 0;
    uint32_t level = 0;
    bool interlaced = false;
};

std::optional<int32_t> h264Profile(uint32_t profileIdc) {
    constexpr uint32_t kBaseline = 66, kMain = 77, kExtended = 88, kHigh = 100;
    if (profileIdc == kBaseline)
        return 1;
    if (profileIdc == kMain)
        return 2;
    if (profileIdc == kExtended)
        return 4;
    // Every profile from 100 up counts as High, so 110 and 122 give 3 as well. Other values, such
    // as 70, have no number in the file.
    if (profileIdc >= kHigh)
        return 3;
    return std::nullopt;
}

std::optional<Coding> h264Coding(std::span<const uint8_t> sets) {
    const int length = static_cast<int>(sets.size());
    H264SliceParams slices;
    uint32_t profileIdc = 0, level = 0, constraints = 0;
    if (KXC_H264_GetParamForSliceStructure(&slices, sets.data(), length) != 0 ||
        KXC_H264_GetProfile(&profileIdc, sets.data(), length) != 0 ||
        KXC_H264_GetLevel(&level, &constraints, sets.data(), length) != 0) {
        return std::nullopt;
    }
    const auto profile = h264Profile(profileIdc);
    if (!profile)
        return std::nullopt;
    // A sequence that is not limited to frame macroblocks may hold fields, so it counts as
    // interlaced.
    return Coding{*profile, level, slices.frameMbsOnly == 0};
}

std::optional<Coding> wmv9Coding(std::span<const uint8_t> header) {
    constexpr size_t kHeaderSize = 4;
    if (header.size() < kHeaderSize)
        return std::nullopt;
    // The top two bits hold the profile: 0x4E gives 1 and so profile 2, while 0xC0 gives 3 and is
    // rejected.
    const int profileBits = header[0] >> 6;
    if (profileBits > 1)
        return std::nullopt;
    return Coding{.profile = profileBits + 1};
}

std::optional<Coding> codingOf(QM2FourCC codec, std::span<const uint8_t> specData) {
    if (codec == fourcc::kH264)
        return h264Coding(specData);
    if (codec == fourcc::kWmv9)
        return wmv9Coding(specData);
    // Other codecs keep profile 0 and level 0, so they match a section whose Profile is 0 or
    // absent.
    return Coding{};
}

bool isWithinLimits(CQM2Ini& ini, const std::string& section, const QM2VideoInfo& video, uint32_t level) {
    constexpr int64_t kBitRateUnit = 1 << 20;
    // An absent key reads as 0, so a section that omits a limit refuses any stream with a larger
    // value. BitRate counts units of 1048576: 20 allows 20971520.
    const auto limit = [&](const char* key) -> int64_t { return ini.GetInt(section.c_str(), key, 0); };
    return limit("bSupport") != 0 && video.dwPicWidth <= limit("MAXWidth") && video.dwPicHeight <= limit("MAXHeight") &&
           level <= limit("Level") && video.dwBitrate <= limit("BitRate") * kBitRateUnit;
}

Verdict judge(CQM2Ini& ini, const QM2VideoInfo& video, const Coding& coding) {
    // Checked before the file's sections, so interlaced streams are refused even where limits are
    // not enforced.
    if (coding.interlaced)
        return Verdict::Refuse;
    const int32_t sections = ini.GetInt("Common", "SupportDecCount", 0);
    for (int32_t index = 0; index < sections; ++index) {
        const std::string section = "Decoder" + std::to_string(index);
        if (static_cast<QM2FourCC>(ini.GetInt(section.c_str(), "Type", 0)) != video.dwVideoType ||
            ini.GetInt(section.c_str(), "Profile", 0) != coding.profile) {
            continue;
        }
        if (ini.GetInt("Common", "IniRestrict", 2) == 0)
            return Verdict::Accept;
        // The first match is final; a later section for the same codec and profile is not
        // consulted.
        return isWithinLimits(ini, section, video, coding.level) ? Verdict::WithinLimits : Verdict::Refuse;
    }
    return Verdict::AskTheReader;
}

} // namespace

HardwareCapabilities GetVDecCapFromConfigFile(const std::filesystem::path& file, const QM2VideoInfo& video,
                                              std::span<const uint8_t> specData) {
    HardwareCapabilities capabilities;
    CQM2Ini ini(file);
    if (file.empty() || !ini.Load())
        return capabilities;
    // Read before the codec data is judged, so it holds even when the verdict stays AskTheReader.
    capabilities.softwareFallback = ini.GetInt("Common", "ComponentRestrict", 1) != 0;
    if (const auto coding = codingOf(video.dwVideoType, specData)) {
        capabilities.verdict = judge(ini, video, *coding);
    }
    return capabilities;
}
