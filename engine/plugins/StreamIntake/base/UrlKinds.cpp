/*
 * Classifies a URL in three separate ways: which source handles it, which input layer reads it and
 * which parser cuts it. Each classifier runs its tests in a fixed order and the first match
 * decides, so moving a test can change the result for URLs that fit several. Schemes are compared
 * without regard to case, whereas marks and extensions must match exactly. The three don't consult
 * each other, so a new scheme has to be considered in each of them.
 */
#include "UrlKinds.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include <strings.h>

namespace intake {
namespace {

// One row of a scheme table. Rows are tried from top to bottom.
template <typename Kind>
struct SchemeRule {
    std::string_view scheme;
    Kind kind;
    bool wrapsHttp = false; ///< The scheme counts only in front of an HTTP address.
};

constexpr bool kWrapsHttp = true;

template <typename Kind>
Kind kindByScheme(std::string_view url, std::initializer_list<SchemeRule<Kind>> rules, Kind otherwise) {
    for (const auto& rule : rules) {
        if (!hasScheme(url, rule.scheme))
            continue;
        const auto rest = url.substr(rule.scheme.size());
        if (!rule.wrapsHttp || hasScheme(rest, "http://") || hasScheme(rest, "https://"))
            return rule.kind;
    }
    return otherwise;
}

// Both prefixes are needed, because the colon in "http:" keeps it from matching "https:".
bool isHttp(std::string_view url) {
    return hasScheme(url, "http:") || hasScheme(url, "https:");
}

// Covers ".m3u8" as well, and finds the mark anywhere, so a query string behind it does no harm.
bool namesPlaylist(std::string_view url) {
    return contains(url, ".m3u");
}

// Looks at the very end of the URL: "a.sb1" matches ".sb1", but "a.sb1?x=1" doesn't.
bool endsInAny(std::string_view url, std::initializer_list<std::string_view> extensions) {
    return std::ranges::any_of(extensions, [url](std::string_view extension) { return url.ends_with(extension); });
}

/// An ".sb2" file that was copied off the SD card is no longer protected.
bool isCopiedCardFile(std::string_view url) {
    // hasScheme serves here as a plain prefix test on paths. "/data/a.sb2" counts as copied and
    // "/sdcard/a.sb2" doesn't; an ".sb1" file is never counted.
    return url.ends_with(".sb2") && !hasScheme(url, "/mnt/sdcard/") && !hasScheme(url, "/sdcard/");
}

std::optional<SourceType> sourceTypeOfFile(std::string_view url) {
    // A name with neither suffix isn't settled here and drops through to the tests below.
    if (contains(url, "MultiFilesInfo_PRG") || contains(url, "MultiFilesInfo_Playlist_")) {
        if (contains(url, "_SB.xml"))
            return st_MultiFilesSB;
        if (contains(url, "_SD.xml"))
            return st_MultiFilesSD;
    }
    if (contains(url, "MultiFilesInfo.xml"))
        return st_MultiFilesSB;
    if (endsInAny(url, {".sd1", ".sdv"}))
        return st_CPRM_MP4;
    if (endsInAny(url, {".sb1", ".sb2"}))
        return isCopiedCardFile(url) ? st_LocalFilePath : st_CPRM_TODPath;
    if (hasScheme(url, "real://"))
        return hasScheme(url, "real://http:") ? st_ScreenShare : st_None;
    if (endsInAny(url, {".tod", ".toe"}))
        return st_CPRM_TODPath;
    return std::nullopt;
}

} // namespace

// Goes from HTTP addresses to source lists, network schemes, file names and finally the remaining
// schemes.
SourceType GetSourceType(std::string_view url) {
    if (isHttp(url))
        return namesPlaylist(url) ? st_HttpLive : contains(url, "screenshare") ? st_ScreenShare : st_HttpUrl;

    for (const std::string_view list : {"playlist://", "multisrc://"}) {
        if (hasScheme(url, list))
            return kindByScheme<SourceType>(
                url.substr(list.size()),
                {{"http:", st_PlaylistHttp}, {"file:", st_PlaylistFile}, {"adaptor:", st_PlaylistAdaptor}}, st_None);
    }

    const auto network = kindByScheme<SourceType>(url,
                                                  {
                                                      {"externalio:", st_ExternalIo},
                                                      {"udp:", st_Udp},
                                                      {"rtpes:", st_RtpEs},
                                                      {"flv:", st_HttpUrl},
                                                      {"flvs:", st_HttpUrl},
                                                      {"rtsp:", st_Rtsp},
                                                  },
                                                  st_None);
    if (network != st_None)
        return network;
    if (const auto file = sourceTypeOfFile(url))
        return *file;

    return kindByScheme<SourceType>(url,
                                    {
                                        {"WFDLive://", st_HDCPUrl},
                                        {"tcpliveview://", st_tcpliveview},
                                        {"rtpliveview://", st_RTPLiveView},
                                        {"ipcamera://", st_RecordView, kWrapsHttp},
                                        {"fastipcamera://", st_RecordView, kWrapsHttp},
                                        {"drmipcamera://", st_DrmRecordView, kWrapsHttp},
                                        {"highlights://", st_Highlights, kWrapsHttp},
                                        {"ipcamera://local://", st_LocalRecordView},
                                        {"mqtt://", st_ExternalBuf},
                                        {"videochat://", st_ExternalBuf},
                                        {"ringrecdata://", st_ExternalBuf},
                                        {"rawdatatool://", st_HttpUrl, kWrapsHttp},
                                        {"sdcarddatatool://", st_LocalFilePath},
                                        {"rawdatatool://", st_LocalFilePath},
                                    },
                                    url.ends_with(".m3u8") ? st_HttpLive : st_LocalFilePath);
}

// Answers how the bytes are read, which can be finer than the source type: "fd:5" is
// st_LocalFilePath for GetSourceType, but IoType::Descriptor here and ParserType::Pull for the
// parser.
IoType GetIoType(std::string_view url) {
    const auto network = kindByScheme<IoType>(url,
                                              {
                                                  {"externalio:", IoType::ExternalIo},
                                                  {"http:", IoType::Http},
                                                  {"https:", IoType::Http},
                                                  {"udp:", IoType::Udp},
                                                  {"rtpes:", IoType::RtpEs},
                                                  {"rtsp:", IoType::Rtsp},
                                                  {"flv:", IoType::Flv},
                                                  {"fd:", IoType::Descriptor},
                                                  {"drmfd:", IoType::DrmDescriptor},
                                              },
                                              IoType::None);
    if (network != IoType::None)
        return network;
    // Of these extensions just ".sb2" can turn out to be a copy; the others give IoType::Cprm
    // wherever the file lies.
    if (endsInAny(url, {".sd1", ".sb1", ".sb2", ".sdv"}))
        return isCopiedCardFile(url) ? IoType::CprmCopy : IoType::Cprm;

    return kindByScheme<IoType>(url,
                                {
                                    {"wfdlive://", IoType::Hdcp},
                                    {"tcpliveview://", IoType::StreamBuf},
                                    {"ipcamera://", IoType::Http, kWrapsHttp},
                                    {"fastipcamera://", IoType::Http, kWrapsHttp},
                                    {"drmipcamera://", IoType::Http, kWrapsHttp},
                                    {"highlights://", IoType::Http, kWrapsHttp},
                                    {"local://", IoType::Local},
                                    {"rtpliveview://", IoType::RtpLive},
                                    {"mqtt://", IoType::ExternalBuf},
                                    {"rawdatatool://", IoType::Http, kWrapsHttp},
                                },
                                IoType::File);
}

ParserType GetParserType(std::string_view url) {
    if (isHttp(url))
        return namesPlaylist(url) ? ParserType::HttpLive : ParserType::Pull;
    // Has to return directly. In the table below, None means that no row matched, so an rtsp row
    // with that kind would be ignored and the URL would end up as ParserType::Pull.
    if (hasScheme(url, "rtsp:"))
        return ParserType::None;

    const auto network = kindByScheme<ParserType>(url,
                                                  {
                                                      {"externalio:", ParserType::Pull},
                                                      {"udp:", ParserType::Udp},
                                                      {"rtpes:", ParserType::RtpEs},
                                                      {"fd:", ParserType::Pull},
                                                      {"drmfd:", ParserType::Pull},
                                                  },
                                                  ParserType::None);
    if (network != ParserType::None)
        return network;
    if (endsInAny(url, {".sd1", ".sdv"}))
        return ParserType::CprmMp4;
    // A copied ".sb2" file is read like any ordinary file, in step with the st_LocalFilePath that
    // GetSourceType gives it.
    if (endsInAny(url, {".sb1", ".sb2", ".tod", ".toe"}))
        return isCopiedCardFile(url) ? ParserType::Pull : ParserType::CprmTod;

    return kindByScheme<ParserType>(url,
                                    {
                                        {"wfdlive://", ParserType::Hdcp},
                                        {"tcpliveview://", ParserType::LiveView},
                                        {"ipcamera://", ParserType::RecordView, kWrapsHttp},
                                        {"fastipcamera://", ParserType::RecordView, kWrapsHttp},
                                        {"drmipcamera://", ParserType::DrmRecordView, kWrapsHttp},
                                        {"highlights://", ParserType::Highlights, kWrapsHttp},
                                        {"ipcamera://local://", ParserType::LocalRecordView},
                                        {"rtpliveview://", ParserType::LiveRtp},
                                        {"mqtt://", ParserType::ExternalBuf},
                                        {"rawdatatool://", ParserType::RecordView},
                                        {"sdcarddatatool://", ParserType::SdCardData},
                                    },
                                    ParserType::Pull);
}

// The length is checked first because a string_view need not end in a null character, and the
// comparison would otherwise run past a short URL.
bool hasScheme(std::string_view url, std::string_view scheme) {
    return url.size() >= scheme.size() && ::strncasecmp(url.data(), scheme.data(), scheme.size()) == 0;
}

bool contains(std::string_view url, std::string_view mark) {
    return url.find(mark) != std::string_view::npos;
}

std::string_view httpPartOf(std::string_view url) {
    return url.substr(std::min({url.find("http://"), url.find("https://"), url.size()}));
}

// Reads the number behind the first occurrence of `key`: with "begin=", the URL
// "x?begin=+15&end=20" gives 15. An absent key gives nullopt, which a caller can tell from a key
// that is there without a usable number.
std::optional<std::int64_t> numberAfter(std::string_view url, std::string_view key) {
    const auto at = url.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    auto digits = url.substr(at + key.size());
    // from_chars accepts a minus sign but no plus sign, so a leading plus must go first.
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    // from_chars leaves its target alone on failure, so text that isn't a number, or one too large
    // for 64 bits, gives 0.
    std::int64_t number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

} // namespace intake
