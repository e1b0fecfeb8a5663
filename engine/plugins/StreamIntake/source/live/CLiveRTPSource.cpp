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
    // The transport keeps to itself which way it has taken.
    if (query.id() == QM2_CFG_SPLITTER_CONNECTION_TYPE)
        return query.answer(QM2_CFG_SPLITTER_CONNECTION_TYPE, 0);
    return TransportSource::doGetConfig(query);
}

void CLiveRTPSource::PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) {
    TransportSource::PacketOpenParserParam(command, param);
    param.newP2pMode = m_bNewP2pMode;
    m_log.info("CLiveRTPSource::PacketOpenParserParam, p.dwParam1 = %ld, p.dwParam2 = %ld, p.dwParam5 = %ld, "
               "p.dwParam7 = %ld, p.dwParam8= %d\r\n",
               -1L, -1L, static_cast<long>(param.newP2pMode), static_cast<long>(param.eventDurationMs), 0);
}

} // namespace intake
