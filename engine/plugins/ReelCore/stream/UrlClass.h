#pragma once

#include <string_view>

#include "engine/include/QM2FourCC.h"

/// What a URL's scheme and extension say about how it is opened.
enum class UrlClass {
    Unknown = 0,
    File = 1,
    Http = 2,
    Rtsp = 3,
    Mms = 4,
    OutputStream = 5,
    CallerSplitter = 6,
    Vdx = 7,
    Descriptor = 8,
    Playlist = 9,
    ExternalIo = 10,
    Camera = 13,
    MultiSource = 15,
    RtpElementary = 16,
    Udp = 17,
    Rtmp = 18,
};

UrlClass GetProtocol(std::string_view url);

/// The splitter that serves the class; 0 for none.
QM2FourCC splitterSubtype(UrlClass urlClass);

/// Whether the source may make HTTP requests, and so needs the extra headers.
bool usesHttp(UrlClass urlClass);
