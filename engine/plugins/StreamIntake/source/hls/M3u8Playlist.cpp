/*
 * Turns playlist text into the variants and segments kept in a M3u8Playlist, across repeated calls
 * on the same object. ParseM3U8File walks the text from one '#' to the next, reads the addresses
 * that follow a tag with the line helpers, and makes them absolute through resolveUrl. Media
 * sequence numbers tie one call to the next: segments that slid out are dropped, and those already
 * held are not added twice. The sequence tag therefore has to come before the segments it numbers.
 */
#include "M3u8Playlist.h"

#include <algorithm>
#include <charconv>

namespace intake {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view lineAt(std::string_view text, std::size_t from) {
    const std::size_t end = text.find_first_of("\r\n", from);
    return text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

// Passes over a whole run of CR and LF, so CRLF endings and empty lines need no care from the
// caller. Returns text.size() when no further line exists, which callers test before reading.
std::size_t nextLine(std::string_view text, std::size_t from) {
    const std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos)
        return text.size();
    return text.find_first_not_of("\r\n", end) == std::string_view::npos ? text.size()
                                                                         : text.find_first_not_of("\r\n", end);
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

/// An attribute's value: quoted, or up to a blank, a comma or the line's end; at most kMaxUrl characters.
std::string attribute(std::string_view line, std::string_view key) {
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos)
        return {};
    std::string_view value = line.substr(at + key.size());
    // Quotes come first because a quoted value may hold commas: CODECS="avc1.4d,mp4a" must give
    // both names. Without a closing quote the rest of the line is taken.
    if (value.starts_with('"')) {
        value.remove_prefix(1);
        value = value.substr(0, value.find('"'));
    } else {
        value = value.substr(0, value.find_first_of(" \t,"));
    }
    return std::string(value.substr(0, M3u8Playlist::kMaxUrl));
}

// Reads the leading digits and ignores what follows. Text without a number, or one too large for
// 64 bits, gives 0.
std::int64_t integer(std::string_view text) {
    std::int64_t value = 0;
    text = trimmed(text);
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::string resolveUrl(std::string_view line, std::string_view base, bool localPlaylist) {
    std::string result;
    // A drive path such as C:\a.ts, or a leading slash, counts as absolute only in a local
    // playlist.
    const bool absolute = line.starts_with("http://") || line.starts_with("https://") ||
                          (localPlaylist && line.size() > 1 && line[1] == ':') ||
                          (localPlaylist && line.starts_with('/'));
    if (absolute) {
        result = line;
    } else {
        const char separator = localPlaylist ? '\\' : '/';
        const std::size_t cut = localPlaylist ? base.find_last_of("\\/") : base.rfind(separator);
        if (!localPlaylist && line.starts_with(separator)) {
            const std::size_t host = base.find(separator, std::min<std::size_t>(7, base.size()));
            result = std::string(base.substr(0, host)) + std::string(line);
        } else {
            result = std::string(base.substr(0, cut == std::string_view::npos ? 0 : cut + 1)) + std::string(line);
        }
    }
    return result.size() >= M3u8Playlist::kMaxUrl ? std::string{} : result;
}

QM2Result M3u8Playlist::ParseM3U8File(std::string_view text, std::string_view playlistUrl, bool local) {
    if (text.empty())
        return QM2_ERR_INVALID_PARAM;
    const std::size_t head = text.find("EXTM3U");
    if (head == std::string_view::npos)
        return QERR_UNKNOWN;
    live = text.find("EXT-X-ENDLIST") == std::string_view::npos;
    bool sawVariant = false, sawSequence = false, discontinuity = false, hasVideoVariants = false;
    std::size_t skip = 0;
    std::uint32_t total = 0;
    const bool firstOfList = segments.empty();
    std::size_t added = 0;

    // The search resumes one character after the '#', not after the lines an entry looked ahead
    // at, so tags between EXTINF and its address are still handled here.
    for (std::size_t at = text.find('#', head); at != std::string_view::npos; at = text.find('#', at + 1)) {
        const std::string_view line = trimmed(lineAt(text, at + 1));
        if (!line.starts_with("EXT"))
            continue;
        if (line.starts_with("EXT-X-MEDIA-SEQUENCE:") && !sawSequence) {
            sawSequence = true;
            const std::int64_t sequence = integer(line.substr(21));
            // A negative value means that no playlist has set the window yet, so there is nothing
            // to merge with.
            if (currentSequence >= 0) {
                if (sequence < currentSequence)
                    break; // An older playlist.
                const auto known = static_cast<std::int64_t>(segments.size());
                if (sequence >= currentSequence + known) {
                    log.info("ParseM3U8File clear all %d segments \r\n", static_cast<int>(known));
                    segments.clear();
                } else {
                    // Example: 10, 11 and 12 are held and the new text starts at 11. Then skip is
                    // 10 + 3 - 11 = 2, the erase drops segment 10, and the first two entries are
                    // passed over, so the next one added is 13.
                    skip = static_cast<std::size_t>(currentSequence + known - sequence);
                    segments.erase(segments.begin(), segments.begin() + (sequence - currentSequence));
                }
            }
            // Keeps the rule the merge relies on: currentSequence is the number of the front
            // segment. firstSequence stays at the first value seen.
            currentSequence = sequence;
            if (firstSequence < 0)
                firstSequence = sequence;
        } else if (line.starts_with("EXTINF:")) {
            if (sawVariant)
                return QERR_UNKNOWN;
            if (skip > 0) {
                --skip;
                continue;
            }
            // strtod needs a terminated string, hence the copy, and stops at the comma before a
            // title. With the rounding below, "9.009,x" gives 9009 ms; a negative length gives 0.
            const double seconds = std::strtod(std::string(line.substr(7)).c_str(), nullptr);
            std::string url;
            // Other tags may stand between EXTINF and its address. A further EXTINF or the end tag
            // stops the search, so an entry without an address cannot take the next one's.
            for (std::size_t next = nextLine(text, at); next < text.size(); next = nextLine(text, next)) {
                const std::string_view candidate = trimmed(lineAt(text, next));
                if (candidate.empty() ||
                    (candidate.starts_with("#EXT") && candidate.find("EXTINF:") == std::string_view::npos &&
                     candidate.find("EXT-X-ENDLIST") == std::string_view::npos))
                    continue;
                if (!candidate.starts_with('#'))
                    url = std::string(candidate);
                break;
            }
            if (url.empty())
                continue;
            const std::string absolute = resolveUrl(url, playlistUrl, local);
            // An address that is too long ends the reading, so no later segment is added behind
            // the gap.
            if (absolute.empty())
                break;
            const auto ms = static_cast<std::uint32_t>(std::max(seconds, 0.0) * 1000 + 0.5);
            // The first segment of a list that was empty at the start of the call has nothing
            // before it to break from, so its mark is dropped.
            segments.push_back({absolute, ms, discontinuity && !(firstOfList && added == 0)});
            discontinuity = false;
            ++added;
            total += ms;
        } else if (line.starts_with("EXT-X-STREAM-INF:")) {
            sawVariant = true;
            _tagM3UVariant variant{.bandwidth = static_cast<std::uint32_t>(integer(attribute(line, "BANDWIDTH="))),
                                   .programId = static_cast<std::int32_t>(integer(attribute(line, "PROGRAM-ID="))),
                                   .hasResolution = line.find("RESOLUTION=") != std::string_view::npos,
                                   .codecs = attribute(line, "CODECS=")};
            hasVideoVariants = hasVideoVariants || variant.codecs.find("avc1") != std::string::npos;
            const std::size_t next = nextLine(text, at);
            const std::string_view url = next < text.size() ? trimmed(lineAt(text, next)) : std::string_view{};
            if (url.empty() || url.starts_with("#EXT") || variantsFixed)
                continue;
            variant.url = resolveUrl(url, playlistUrl, local);
            // Inserting before the first larger bandwidth keeps the list ascending, with equal
            // ones in text order: 1200 goes between 800 and 2000.
            const auto before = std::ranges::find_if(
                variants, [&](const _tagM3UVariant& v) { return v.bandwidth > variant.bandwidth; });
            variants.insert(before, std::move(variant));
        } else if (line.starts_with("EXT-X-VERSION:")) {
            version = static_cast<std::int32_t>(integer(line.substr(14)));
        } else if (line.starts_with("EXT-X-DISCONTINUITY")) {
            discontinuity = true;
        }
    }
    if (variants.empty() && segments.empty())
        return QERR_UNKNOWN;
    if (!variants.empty() && !variantsFixed) {
        // Low-bandwidth entries are removed only if some variant names avc1; when none does,
        // missing codecs prove nothing and all stay. The limit is strict: 128000 itself is kept.
        if (hasVideoVariants)
            std::erase_if(variants, [this](const _tagM3UVariant& v) {
                const bool audioOnly = v.codecs.find("avc1") == std::string::npos && v.bandwidth < kAudioOnlyBandwidth;
                if (audioOnly)
                    log.info("CHttpLiveSource::ParseM3UData: rm audio stream, bandwidth %d \r\n",
                             static_cast<int>(v.bandwidth));
                return audioOnly;
            });
        // Later calls neither add nor remove variants, so an index into the list keeps its
        // meaning.
        variantsFixed = true;
    }
    // Without a sequence tag numbering starts at 0.
    if (!segments.empty() && currentSequence < 0)
        firstSequence = currentSequence = 0;
    if (!live)
        durationMs = total;
    return QM2_OK;
}

} // namespace intake
