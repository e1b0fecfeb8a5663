#pragma once

#include "engine/plugins/StreamIntake/base/SourceCodes.h"
#include "engine/plugins/StreamIntake/base/SourceLog.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace intake {

struct _tagM3USegment {
    std::string url; ///< Absolute; fewer than kMaxUrl characters.
    std::uint32_t durationMs = 0;
    bool discontinuity = false;
};

struct _tagM3UVariant {
    std::uint32_t bandwidth = 0;
    std::int32_t programId = 0;
    std::string url;
    bool hasResolution = false;
    std::string codecs;
};

/// What the playlists of an HTTP Live Streaming source have said so far (RFC 8216): its variants, its segments, and
/// for a live playlist the window of segments that slides with the media sequence number. Not thread-safe.
class M3u8Playlist {
public:
    static constexpr std::size_t kMaxUrl = 2048;
    static constexpr std::uint32_t kAudioOnlyBandwidth = 128000;

    /// 0, 1 for a text that is no playlist (or mixes segments and variants), 2 for an empty one.
    QM2Result ParseM3U8File(std::string_view text, std::string_view playlistUrl, bool localPlaylist);

    bool live = false;
    std::int32_t version = 0;
    std::int64_t firstSequence = -1;
    std::int64_t currentSequence = -1;
    std::uint32_t durationMs = 0; ///< Of a playlist with an end.
    std::vector<_tagM3UVariant> variants;
    bool variantsFixed = false;
    std::deque<_tagM3USegment> segments; ///< Of the playlist that plays now.
    SourceLog log{SourceLog::kSilent};   ///< The source's.
};

/// A playlist line made absolute against the playlist's own address; empty when the result would be too long.
std::string resolveUrl(std::string_view line, std::string_view base, bool localPlaylist);

} // namespace intake
