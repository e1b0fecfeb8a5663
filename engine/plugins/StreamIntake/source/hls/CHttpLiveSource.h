#pragma once

#include "M3u8Playlist.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"

namespace intake {

/// Plays HTTP Live Streaming: fetches the playlist (over HTTP or from a local file), follows a master playlist to the
/// variant of middle bandwidth, and opens the segments one after the other through the base, each with its own input
/// and the segment parser (kind 6). A live playlist is fetched again when its segments run out. Variants switch on
/// the caller's request, or automatically by the measured rate of the segment input.
class CHttpLiveSource final : public IBaseSource {
public:
    explicit CHttpLiveSource(ParserType segmentParser = ParserType::HttpLive);

    /// The segment URLs of the playlist that plays, in order.
    std::vector<std::string> segmentUrls() const;
    std::size_t variantCount() const;
    std::size_t currentVariant() const;

private:
    QM2Result doOpen(const std::string& url) override;
    QM2Result doSeekVideo(std::uint32_t& positionMs) override;
    QM2Result doGetConfig(const QM2Query& query) override;
    QM2Result doSetConfig(const QM2Setting& setting) override;
    QM2Result Active() override;
    bool IsReconnect() override { return false; }
    bool IsHasNextMedia() override;
    QM2Result OpenNext(const _tagCommandParam& command) override;
    QM2Result UpdateUrl(const _tagCommandParam& command) override;
    void doInterrupt() override;

    QM2Result takePlaylist();
    /// The variant whose playlist was fetched last.
    std::size_t fetchedVariant() const;
    M3u8Playlist& list();
    const M3u8Playlist& list() const;
    std::int64_t baseTimeOf(std::size_t index) const;
    std::uint32_t startOf(std::size_t index) const;
    void adjustIndexToVariant(std::size_t previous);
    std::optional<std::size_t> chooseByRate() const;
    _tagCommandParam startCommand(std::size_t index, std::optional<std::int64_t> offset) const;

    const ParserType m_segmentParser;
    mutable std::mutex m_listMutex; ///< The lists and the indices, between the reader's calls and the worker.
    std::string m_playlistUrl;
    bool m_localPlaylist = false;
    std::shared_ptr<IBaseIo> m_playlistInput;
    std::string m_playlistText;
    bool m_playlistPending = false;
    std::vector<M3u8Playlist> m_lists{1};
    std::size_t m_variant = 0;
    std::size_t m_previousVariant = 0; ///< The one that played before a switch.
    std::int64_t m_dwCurUrlIndex = -1;
    std::int64_t m_dwUrlNum = 0;
    bool m_autoBandwidth = false;
    bool m_switchPending = false;
};

} // namespace intake
