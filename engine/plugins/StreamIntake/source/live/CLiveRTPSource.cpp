#include "CLiveRTPSource.h"

namespace intake {

QM2Result CLiveRTPSource::doOpen(const std::string& url) {
    const auto scheme = url.find("rtpliveview://");
    if (scheme == std::string::npos)
        return QM2_ERR_SOURCE_REFUSED;
    m_bNewP2pMode = contains(url, "rtpliveview://tcphandle=");
    return openStream(url, {SourceCommand::Start, url.substr(scheme), ParserType::LiveRtp,
                            m_bNewP2pMode ? IoType::StreamBuf : IoType::None});
}

QM2Result CLiveRTPSource::doGetConfig(const QM2Query& query) {
    if (query.id() == QM2_CFG_SPLITTER_CONNECTION_TYPE) {
        // The input answers for as long as it plays; an input that cannot tell leaves the query unanswered.
        if (!m_io || _dwPlayStatus == QM2_SOURCESTATUS_STOPPED)
            return query.answer(QM2_CFG_SPLITTER_CONNECTION_TYPE, 0);
        if (const auto type = m_io->connectionType())
            return query.answer(QM2_CFG_SPLITTER_CONNECTION_TYPE, *type);
    }
    return TransportSource::doGetConfig(query);
}

IoOpenParam CLiveRTPSource::inputRecord() {
    IoOpenParam param;
    PacketOpenIoParam({SourceCommand::Start, m_url}, param);
    return param;
}

void CLiveRTPSource::PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param) {
    if (m_bNewP2pMode) {
        TransportSource::PacketOpenIoParam(command, param);
        m_log.info("CLiveRTPSource::PacketOpenIoParam, m_ptrTcpHandle:%d, p.dwParam4:%d \r\n", param.streamHandle,
                   static_cast<int>(param.receiveTimeoutMs));
        return;
    }
    param.url = command.url;
    param.httpHeaders = m_config.httpHeaders;
    param.connectTimeoutMs = m_config.connectTimeoutMs;
    param.disuseTurn = m_config.disuseTurn;
    param.linkMode = m_live ? IoOpenParam::kLinkLive : IoOpenParam::kLinkRecording;
    if (!m_live) {
        param.linkStartMs = m_llStartTime;
        param.linkEndMs = m_llEndTime;
    }
}

void CLiveRTPSource::PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) {
    TransportSource::PacketOpenParserParam(command, param);
    param.newP2pMode = m_bNewP2pMode;
    m_log.info("CLiveRTPSource::PacketOpenParserParam, p.dwParam1 = %ld, p.dwParam2 = %ld, p.dwParam5 = %ld, "
               "p.dwParam7 = %ld, p.dwParam8= %d\r\n",
               -1L, -1L, static_cast<long>(param.newP2pMode), static_cast<long>(param.eventDurationMs), 0);
}

} // namespace intake
