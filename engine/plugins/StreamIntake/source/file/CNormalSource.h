#pragma once

#include "engine/plugins/StreamIntake/source/IBaseSource.h"

namespace intake {

/// Plays a media file, local or over HTTP, and the client's raw recordings and SD-card data files
/// ("rawdatatool://", "sdcarddatatool://" with an optional ";key=").
class CNormalSource final : public IBaseSource {
public:
    explicit CNormalSource(SourceType type) : IBaseSource(type) {}

    /// What the URL names once its tool prefix and key are gone.
    const std::string& mediaUrl() const { return m_urlCopy; }
    const std::string& key() const { return m_key; }
    /// Posts the worker's command to go on with the next media, which the worker itself never posts for a single
    /// media: for tests.
    void requestOpenNext(std::string url) { postCommand({.id = SourceCommand::OpenNext, .url = std::move(url)}); }

private:
    /// Reconnect checks in a row without progress, after which reconnecting stops.
    static constexpr std::uint32_t kStalledChecks = 5;

    QM2Result doOpen(const std::string& url) override;
    QM2Result doSeekVideo(std::uint32_t& positionMs) override;
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;
    bool IsReconnect() override;
    void PlayerStatusChanged(QM2SourceStatus status) override;
    /// Plays the media again from its start; the frames buffered play on before it.
    QM2Result OpenNext(const _tagCommandParam& command) override;
    QM2Result doGetConfig(const QM2Query& query) override;

    std::string m_urlCopy;
    std::string m_key;
    bool m_toolUrl = false;
    std::uint32_t m_noProgress = 0;
    std::int64_t m_lastPosition = -1;
    /// What the parser keeps of what has been played, taken when the media opens; the first is unknown till then.
    std::array<std::uint32_t, 2> m_played{UINT32_MAX, 0};
};

} // namespace intake
