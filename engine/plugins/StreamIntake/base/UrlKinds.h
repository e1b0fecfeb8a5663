// The three classifications of a URL: which source, input layer and parser serve it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace intake {

enum SourceType : int {
    st_None = 0,
    st_ExternalIo = 1,
    st_LocalFilePath = 2,
    st_HttpUrl = 4,
    st_PlaylistHttp = 5,
    st_PlaylistFile = 6,
    st_PlaylistAdaptor = 7,
    st_MultiFilesSD = 8,
    st_MultiFilesSB = 9,
    st_Rtsp = 11,
    st_HttpLive = 12,
    st_CPRM_MP4 = 13,
    st_CPRM_TODPath = 14,
    st_ScreenShare = 15,
    st_HDCPUrl = 16,
    st_tcpliveview = 17,
    st_RecordView = 18,
    st_RTPLiveView = 19,
    st_RtpEs = 20,
    st_Udp = 21,
    st_LocalRecordView = 23,
    st_Highlights = 24,
    st_ExternalBuf = 25,
    st_DrmRecordView = 26,
};

enum class IoType {
    None = 0,
    File = 1,
    Http = 2,
    Flv = 3,
    Forced = 4,
    Rtsp = 5,
    Descriptor = 6,
    DrmDescriptor = 7,
    Cprm = 8,
    FileBuf = 9,
    CprmCopy = 11,
    ExternalIo = 12,
    Hdcp = 13,
    RtpLive = 14,
    StreamBuf = 15,
    RtpEs = 16,
    Udp = 17,
    Local = 19,
    ExternalBuf = 20,
};

enum class ParserType {
    None = 0,
    Pull = 1,
    Forced = 2,
    PullLocal = 3,
    CprmMp4 = 4,
    CprmTod = 5,
    HttpLive = 6,
    Hdcp = 7,
    LiveView = 8,
    LiveRtp = 9,
    RecordView = 10,
    RtpEs = 11,
    Udp = 12,
    LocalRecordView = 13,
    Highlights = 14,
    ExternalBuf = 15,
    DrmRecordView = 16,
    SdCardData = 17,
};

/// Schemes are compared without regard to case; extensions and other marks exactly.
SourceType GetSourceType(std::string_view url);
IoType GetIoType(std::string_view url);
ParserType GetParserType(std::string_view url);

bool hasScheme(std::string_view url, std::string_view scheme);
bool contains(std::string_view url, std::string_view mark);

/// The part of a wrapped URL from "http://" or "https://" on; empty when it has neither.
std::string_view httpPartOf(std::string_view url);

/// The signed decimal number that follows `key` (0 when no digit does); nothing without the key.
std::optional<std::int64_t> numberAfter(std::string_view url, std::string_view key);

} // namespace intake
