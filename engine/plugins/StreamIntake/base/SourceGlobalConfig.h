#pragma once

#include "engine/include/QM2Config.h"

#include <optional>

namespace intake {

/// What the engine tells a splitter before there is a source. Each source gets a copy when it is made.
struct SourceGlobalConfig {
    /// False for an id that has no place here. A time-out or count of 0 keeps the value before it.
    bool store(const QM2Setting& setting);

    std::int32_t logLevel = 0;
    QM2SPLITERCALLBACK messageCallback;
    QM2BufferingCallback bufferingCallback;
    LPQM2SPLITTERRECORDCALLBACK recordCallback;
    CMClock* clock = nullptr;
    bool dataCollection = false;
    bool countBitrate = false;
    bool disableAvSync = false;
    bool dumpConvert = false;
    std::uint32_t stbModel = 0;

    // The network.
    std::uint32_t connectTimeoutMs = 15000;
    std::uint32_t receiveTimeoutMs = 30000;
    std::int32_t reconnectCount = 3;
    std::string httpHeaders;
    std::string httpsCertFile;
    std::string requestId;
    bool disuseTurn = false;

    // Live view.
    bool liveNeedBuffer = false;
    bool liveDynamicBuffer = false;
    std::uint32_t liveMaxDynamicBufferMs = 0;

    // Recordings.
    std::optional<QM2Timeline> timeline;
    std::string updateTimelineUrl;
    std::string cloudSectionId;
    std::uint32_t highlightsTimespanLevel = 0;
    bool enablePreciseRequest = false;
    bool enablePlaybackCache = false;
    std::string playbackCachePath;
    std::uint32_t playbackCacheSize = 0;

    // What is known of the media in advance.
    std::string presetFile;
    QM2FourCC fileFormatPreset = 0;
    std::uint32_t streamTypePreset = 0;
    std::uint32_t blockSize = 0;
    QM2VideoInfo videoInfo;
    QM2AudioInfo audioInfo;
    QM2ExternalBuffer externalBuffer;

    // Protected links.
    QM2DtcpIpParam dtcpIp;
    std::string hdcpAddress;
    std::int32_t hdcpPort = 0;
    QM2Triple rtpParams{};
};

} // namespace intake
