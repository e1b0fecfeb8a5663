#include "CExternalBufSource.h"

#include <strings.h>

namespace intake {
namespace {

constexpr std::uint32_t kShortForMs = 1000;
constexpr std::uint32_t kLongForMs = 2000;
constexpr std::uint32_t kTooMuchSoundMs = 500;
constexpr std::uint32_t kLittleSoundMs = 50;
constexpr QM2Result kBadUrl = 29;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

std::string_view valueAfter(std::string_view url, std::string_view key) {
    const auto at = url.find(key);
    return at == std::string_view::npos ? std::string_view{} : url.substr(at + key.size());
}

} // namespace

CExternalBufSource::CExternalBufSource(PlatTimeSource now) : IBaseSource(st_ExternalBuf), m_now(std::move(now)) {
    m_levels._bReadFrameImmediately = true;
    m_live = true;
}

QM2Result CExternalBufSource::BuildIOParam(std::string_view url) {
    if (const auto at = url.find("mqtt://"); at != std::string_view::npos) {
        m_mqtt = true;
        const std::string_view media = valueAfter(url.substr(at), "mediatype=");
        if (media.data() == nullptr)
            return kBadUrl;
        if (startsWithNoCase(media, "audio")) {
            const auto number = [&](std::string_view key) {
                return static_cast<std::uint32_t>(numberAfter(url, key).value_or(0));
            };
            m_inputAudio = AudioFormat{.codec = number("audiotype="),
                                       .channels = number("channel="),
                                       .bitsPerSample = number("bitspersample="),
                                       .samplingRate = number("samplerate=")};
        }
        return QM2_OK;
    }
    if (const auto at = url.find("videochat://"); at != std::string_view::npos) {
        const std::string_view format = valueAfter(url.substr(at), "streamformat=");
        if (format.data() == nullptr)
            return kBadUrl;
        m_bIsTcpRelay = startsWithNoCase(format, "rtp");
        return QM2_OK;
    }
    return kBadUrl;
}

QM2Result CExternalBufSource::doOpen(const std::string& url) {
    m_log.info("CExternalBufSource::Open, In\r\n");
    if (url.empty())
        return QM2_ERR_INVALID_PARAM;
    constexpr std::string_view kRing = "ringrecdata://";
    if (const auto at = url.find(kRing); at != std::string::npos) {
        m_bRingRecData = true;
        m_inputAudio = AudioFormat{.codec = fourcc::kG711A, .channels = 1, .bitsPerSample = 16, .samplingRate = 8000};
        m_urlCopy = url.substr(at + kRing.size());
        m_levels._bReadFrameImmediately = false;
        m_live = false;
    } else {
        m_urlCopy = url;
        if (const QM2Result result = BuildIOParam(m_urlCopy); result != QM2_OK)
            return result;
    }
    const QM2Result result = IBaseSource::doOpen(m_urlCopy);
    if (isAccepted(result)) {
        _tagCommandParam start{.id = SourceCommand::Start, .url = m_urlCopy};
        if (m_mqtt) {
            start.parserType = ParserType::ExternalBuf;
            start.ioType = IoType::ExternalBuf;
        } else if (m_bIsTcpRelay) {
            start.parserType = ParserType::LiveView;
            start.ioType = IoType::ExternalBuf;
        } else if (m_bRingRecData) {
            start.parserType = ParserType::ExternalBuf;
            start.ioType = IoType::File;
        }
        _pushcommand(std::move(start));
    }
    m_log.info("CExternalBufSource::Open, Out, 0x%08x\r\n", result);
    return result;
}

void CExternalBufSource::PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param) {
    param.url = command.url;
    param.externalBuffer = m_config.externalBuffer;
    param.receiveTimeoutMs = m_config.receiveTimeoutMs;
}

void CExternalBufSource::PacketOpenParserParam(const _tagCommandParam&, ParserOpenParam& param) {
    param.openTimeoutMs = m_config.connectTimeoutMs;
    param.setTopBox = m_config.stbModel != 0;
    if (m_mqtt || m_bRingRecData)
        param.inputAudio = m_inputAudio;
    param.live = m_bIsTcpRelay;
    param.framedInput = m_bRingRecData;
}

bool CExternalBufSource::IsNeedBuffer() {
    if (_dwStatus == ss_Err) {
        m_log.error("CExternalBufSource::IsNeedBuffer, Out, _dwStatus == ss_Err\r\n");
        return false;
    }
    if (!m_bRingRecData && _dwPlayStatus == QM2_SOURCESTATUS_PLAYING) {
        const BufferLevels::Amounts amounts = buffered(true);
        const bool shortage = (!amounts.hasVideo && amounts.audio <= m_needBufferLevel) ||
                              (!amounts.hasAudio && amounts.video <= m_needBufferLevel);
        const std::uint32_t now = m_now();
        if (!shortage) {
            m_shortSince.reset();
        } else if (!m_shortSince) {
            m_shortSince = now;
        } else if (now - *m_shortSince > kShortForMs && !m_bufferingStartSent) {
            m_log.info("CExternalBufSource::IsNeedBuffer, send msg bufferstart \r\n");
            sendMessage(QM2_MESSAGE_KIND_INFO, kBufferingStart);
            m_bufferingStartSent = true;
        }
    }
    return IBaseSource::IsNeedBuffer();
}

bool CExternalBufSource::IsNeedPlay() {
    if (_dwStatus == ss_Err)
        return false;
    if (!m_bRingRecData) {
        checkAudioSpeed();
        if (_dwPlayStatus == QM2_SOURCESTATUS_PLAYING) {
            const BufferLevels::Amounts amounts = buffered(true);
            const bool enough = (!amounts.hasVideo && amounts.audio > m_needPlayLevel) ||
                                (!amounts.hasAudio && amounts.video > m_needPlayLevel);
            if (enough) {
                m_shortSince.reset();
                if (std::exchange(m_bufferingStartSent, false)) {
                    m_log.info("CExternalBufSource::IsNeedPlay, send msg bufferend \r\n");
                    sendMessage(QM2_MESSAGE_KIND_INFO, kBufferingEnd);
                }
            }
        }
    }
    return IBaseSource::IsNeedPlay();
}

void CExternalBufSource::checkAudioSpeed() {
    if (_dwPlayStatus != QM2_SOURCESTATUS_PLAYING)
        return;
    const auto oldest = m_frames.audio.firstTime();
    const auto newest = m_frames.audio.lastTime();
    if (!oldest || !newest)
        return;
    const std::uint32_t span = *newest - *oldest;
    const std::uint32_t now = m_now();
    if (span >= kTooMuchSoundMs) {
        if (!m_longSince)
            m_longSince = now;
        if (!m_speedUpSent && now - *m_longSince > kLongForMs) {
            sendSpeedChange(kAudioSpeedUp, span);
            m_speedUpSent = true;
        }
    } else if (span < kLittleSoundMs) {
        m_longSince.reset();
        if (std::exchange(m_speedUpSent, false))
            sendSpeedChange(kAudioNormalSpeed, span);
    }
}

void CExternalBufSource::sendSpeedChange(std::uint32_t code, std::uint32_t spanMs) {
    m_log.info("CExternalBufSource::SendAudioSpeedChangeMsg audio %u, from %d to %d \r\n", spanMs,
               code == kAudioSpeedUp ? 0 : 1, code == kAudioSpeedUp ? 1 : 0);
    m_log.info("CExternalBufSource::SendAudioSpeedChangeMsg, send msg speed audio 0x%x\r\n", code);
    sendMessage(QM2_MESSAGE_KIND_INFO, code);
}

} // namespace intake
