#include "CNormalSource.h"

namespace intake {
namespace {

constexpr std::string_view kRawTool = "rawdatatool://";
constexpr std::string_view kCardTool = "sdcarddatatool://";
constexpr std::string_view kKeyMark = ";key=";
/// What the key buffer of the card's format holds.
constexpr std::size_t kMaxKeyLength = 255;

} // namespace

QM2Result CNormalSource::doOpen(const std::string& url) {
    if (url.empty())
        return QERR_UNKNOWN;
    m_log.info("CNormalSource::Open, In,%s\r\n", url.c_str());
    std::string_view rest = url;
    if (const auto at = rest.find(kRawTool); at != std::string_view::npos) {
        rest = rest.substr(at + kRawTool.size());
        m_toolUrl = true;
    } else if (const auto card = rest.find(kCardTool); card != std::string_view::npos) {
        rest = rest.substr(card + kCardTool.size());
        m_toolUrl = true;
        if (const auto key = rest.find(kKeyMark); key != std::string_view::npos) {
            m_key = rest.substr(key + kKeyMark.size(), kMaxKeyLength);
            rest = rest.substr(0, key);
        }
    }
    m_urlCopy = rest;
    const QM2Result result = IBaseSource::doOpen(m_urlCopy);
    if (isAccepted(result)) {
        const SourceCommand first = m_fileType != 0 ? SourceCommand::Start : SourceCommand::ParserProbe;
        _pushcommand({.id = first, .url = m_urlCopy});
    }
    m_log.info("CNormalSource::Open, Out, 0x%08x\r\n", result);
    return result;
}

QM2Result CNormalSource::doSeekVideo(std::uint32_t& positionMs) {
    const QM2Result result = IBaseSource::doSeekVideo(positionMs);
    if (result == QM2_ERR_ASYNC_PROC)
        _pushcommand({.id = SourceCommand::Seek, .url = m_urlCopy, .position = positionMs}, true);
    return result;
}

void CNormalSource::PacketOpenParserParam(const _tagCommandParam&, ParserOpenParam& param) {
    param.fileFormatPreset = m_config.fileFormatPreset;
    param.blockSize = m_config.blockSize;
    // A unit of a spliced timeline begins with a whole picture, not with what the frames before it leave broken.
    param.waitsForKeyFrame = isMultiSourceUnit();
    if (m_toolUrl)
        param.key = m_key;
}

void CNormalSource::PlayerStatusChanged(QM2SourceStatus status) {
    if (status == QM2_SOURCESTATUS_OPENED && m_parser)
        m_played = m_parser->playedValues();
    IBaseSource::PlayerStatusChanged(status);
}

QM2Result CNormalSource::doGetConfig(const QM2Query& query) {
    if (query.id() == QM2_CFG_SPLITER_AUDIO_STREAM_PARAM) {
        // The value taken second goes first.
        return query.answer(QM2_CFG_SPLITER_AUDIO_STREAM_PARAM, {.spare = m_played[1], .headerType = m_played[0]});
    }
    return IBaseSource::doGetConfig(query);
}

QM2Result CNormalSource::OpenNext(const _tagCommandParam& command) {
    if (command.url.empty())
        return QERR_UNKNOWN;
    m_log.info("CNormalSource::OpenNext, In,%s\r\n", command.url.c_str());
    const QM2Result result = IBaseSource::OpenNext(command);
    // The media is this source's own, whatever the command names; reconnects and seeks then go to the same one.
    if (result == QM2_OK)
        switchMedia({.id = SourceCommand::Start, .url = m_urlCopy});
    m_log.info("CNormalSource::OpenNext, Out, 0x%08x\r\n", result);
    return result;
}

bool CNormalSource::IsReconnect() {
    const bool wanted = IBaseSource::IsReconnect();
    const std::int64_t position = m_parser ? m_parser->receivedLength().value_or(0) : 0;
    const std::uint32_t before = m_noProgress;
    if (position == m_lastPosition) {
        ++m_noProgress;
    } else {
        m_noProgress = 0;
        m_lastPosition = position;
    }
    return wanted && before < kStalledChecks;
}

} // namespace intake
