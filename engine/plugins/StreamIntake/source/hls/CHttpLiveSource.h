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

    // ---- For a caller that fetches the playlist itself ----
    /// The playlist comes through `input` from now on, which the source neither closes nor lets go of: the caller
    /// writes the text into the playlist buffer, and the input's end says that it is all there.
    void setPlaylistInput(std::shared_ptr<IBaseIo> input);
    /// The free part of the playlist buffer. It stays where it is until commitPlaylist.
    std::span<char> playlistWriteSpace();
    /// `count` bytes were written at the start of the free part; -1 counts as 0.
    void commitPlaylist(std::int64_t count);

    /// False while the segment input knows its size and has read less of it.
    bool IsRecvComplete();

    /// What the segment parser was told as each segment started: for tests.
    struct SegmentStart {
        std::uint32_t index = 0;
        StartMode startMode = StartMode::Single;
        bool openedBefore = false;
        bool indexAdjusted = false;
        bool sourceChanged = false;
        std::uint32_t positionMs = 0;
    };
    std::vector<SegmentStart> segmentStarts() const;
    /// The playlist fetches that failed since the last one that did not: for tests.
    std::uint32_t playlistFailures() const;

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
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;

    QM2Result takePlaylist();
    std::shared_ptr<IBaseIo> playlistInput() const;
    /// The variant whose playlist was fetched last.
    std::size_t fetchedVariant() const;
    M3u8Playlist& list();
    const M3u8Playlist& list() const;
    std::int64_t baseTimeOf(std::size_t index) const;
    std::uint32_t startOf(std::size_t index) const;
    void adjustIndexToVariant(std::size_t previous);
    /// Whether the segment parser lets the variant change at this point of the stream.
    bool parserAllowsSwitch() const;
    std::optional<std::size_t> chooseByRate() const;
    _tagCommandParam startCommand(std::size_t index, std::optional<std::int64_t> offset) const;

    const ParserType m_segmentParser;
    mutable std::mutex m_listMutex; ///< The lists and the indices, between the reader's calls and the worker.
    std::string m_playlistUrl;
    bool m_localPlaylist = false;
    std::shared_ptr<IBaseIo> m_playlistInput;
    bool m_outsidePlaylistInput = false;
    std::string m_playlistText;         ///< The one taken last.
    mutable std::mutex m_playlistMutex; ///< The buffer's fill, between the worker and a caller that writes into it.
    std::vector<char> m_playlistBuffer;
    std::size_t m_playlistFill = 0;
    bool m_playlistPending = false;
    std::uint32_t m_playlistFailures = 0;
    std::vector<M3u8Playlist> m_lists{1};
    std::size_t m_variant = 0;
    std::size_t m_previousVariant = 0; ///< The one that played before a switch.
    std::int64_t m_dwCurUrlIndex = -1;
    std::int64_t m_dwUrlNum = 0;
    bool m_autoBandwidth = false;
    bool m_autoSwitchArmed = false; ///< From the start of a segment to the next playlist taken.
    bool m_switchPending = false;
    bool m_indexAdjusted = false; ///< Since the last segment's parser.
    bool m_parserOpened = false;
    std::optional<std::size_t> m_parserVariant; ///< Whose segment the last parser read.
    std::vector<SegmentStart> m_segmentStarts;
};

} // namespace intake
