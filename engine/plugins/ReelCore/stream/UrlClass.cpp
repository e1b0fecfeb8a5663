/*
 * Sorts a URL into a class by its scheme, refines plain files and HTTP addresses by their
 * extension, and maps the class to the splitter that opens it. The scheme table is searched from
 * the top, and GetProtocol() lets the extension speak only after the scheme has been settled.
 * Nothing here keeps state, so the order of calls does not matter.
 */
#include "UrlClass.h"

#include <strings.h>

namespace {

struct Scheme {
    std::string_view prefix;
    UrlClass urlClass;
};

// The first match wins.
constexpr Scheme kSchemes[] = {
    {"http://", UrlClass::Http},
    {"udp://", UrlClass::Udp},
    {"https://", UrlClass::Http},
    {"ipcamera://https://", UrlClass::Http},
    {"highlights://https://", UrlClass::Http},
    {"rtmp://", UrlClass::Rtmp},
    {"flv://", UrlClass::Http},
    {"flvs://", UrlClass::Http},
    {"rtsp://", UrlClass::Rtsp},
    {"rtpes://", UrlClass::RtpElementary},
    {"mms://", UrlClass::Mms},
    {"mos:", UrlClass::OutputStream},
    {"dtv:", UrlClass::CallerSplitter},
    {"file:", UrlClass::File},
    {"playlist://", UrlClass::Playlist},
    {"multisource://", UrlClass::MultiSource},
    {"fd://", UrlClass::Descriptor},
    {"s264live://", UrlClass::Descriptor},
    {"wfdlive://", UrlClass::Camera},
    {"tcpliveview://", UrlClass::Camera},
    {"rtpliveview://", UrlClass::Camera},
    {"ipcamera://", UrlClass::Camera},
    {"highlights://", UrlClass::Camera},
    {"mqtt://", UrlClass::Camera},
    {"videochat://", UrlClass::Camera},
    {"fastipcamera://", UrlClass::Camera},
    {"drmipcamera://", UrlClass::Camera},
    {"rawdatatool://", UrlClass::Camera},
    {"sdcarddatatool://", UrlClass::Camera},
    {"ringrecdata://", UrlClass::Camera},
    {"externalio://", UrlClass::ExternalIo},
};

constexpr size_t kShortestUrl = 4;

// Ignores case. The size is checked first because a string_view need not end in a null that would
// stop the comparison.
bool hasPrefix(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && hasPrefix(text.substr(text.size() - suffix.size()), suffix);
}

UrlClass classOfScheme(std::string_view url) {
    for (const Scheme& scheme : kSchemes) {
        if (hasPrefix(url, scheme.prefix))
            return scheme.urlClass;
    }
    // Text without "://" is taken for a path, such as "/videos/a.mp4".
    return url.find("://") == std::string_view::npos ? UrlClass::File : UrlClass::Unknown;
}

} // namespace

UrlClass GetProtocol(std::string_view url) {
    if (url.size() < kShortestUrl)
        return UrlClass::Unknown;
    const UrlClass urlClass = classOfScheme(url);
    if (urlClass != UrlClass::File && urlClass != UrlClass::Http)
        return urlClass;
    // Without a '?' find() gives npos and substr() keeps the whole URL; with one, "a.vdx?b=c" is
    // judged as "a.vdx".
    if (hasSuffix(url.substr(0, url.find('?')), ".vdx"))
        return UrlClass::Vdx;
    if (urlClass == UrlClass::File && hasSuffix(url, ".sdp"))
        return UrlClass::Rtsp;
    return urlClass;
}

QM2FourCC splitterSubtype(UrlClass urlClass) {
    switch (urlClass) {
    case UrlClass::Unknown:
    case UrlClass::OutputStream: return 0;
    case UrlClass::Rtsp:
    case UrlClass::Mms: return fourcc::kStreamingSplitter;
    case UrlClass::CallerSplitter: return fourcc::kCallerSplitter;
    case UrlClass::MultiSource: return fourcc::kMultiSplitter;
    default: return fourcc::kSplitter;
    }
}

bool usesHttp(UrlClass urlClass) {
    using enum UrlClass;
    return urlClass == Http || urlClass == Vdx || urlClass == Playlist || urlClass == ExternalIo ||
           urlClass == MultiSource;
}
