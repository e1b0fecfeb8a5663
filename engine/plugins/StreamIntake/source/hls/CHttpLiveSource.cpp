#include "CHttpLiveSource.h"
#include "base/Locked.h"
#include "engine/plugins/StreamIntake/base/Factories.h"

#include <algorithm>

namespace intake {
namespace {

constexpr std::size_t kPlaylistBytes = 2097152;
constexpr std::uint32_t kLiveGapMs = 40;
/// A live playlist this long starts near its end, which is what the camera sends now.
constexpr std::int64_t kLiveJumpFromUrls = 3;
constexpr std::int64_t kLiveStartFromEnd = 2;
/// What the test accessor keeps of the segments started.
constexpr std::size_t kSegmentStartsKept = 32;

} // namespace

CHttpLiveSource::CHttpLiveSource(ParserType segmentParser)
    : IBaseSource(st_HttpLive), m_segmentParser(segmentParser), m_playlistBuffer(kPlaylistBytes) {}

void CHttpLiveSource::setPlaylistInput(std::shared_ptr<IBaseIo> input) {
    const std::lock_guard lock(m_playlistMutex);
    m_playlistInput = std::move(input);
    m_outsidePlaylistInput = m_playlistInput != nullptr;
}

std::shared_ptr<IBaseIo> CHttpLiveSource::playlistInput() const {
    return zr::copyLocked(m_playlistMutex, m_playlistInput);
}

std::span<char> CHttpLiveSource::playlistWriteSpace() {
    const std::lock_guard lock(m_playlistMutex);
    return std::span(m_playlistBuffer).subspan(m_playlistFill);
}

void CHttpLiveSource::commitPlaylist(std::int64_t count) {
    const std::lock_guard lock(m_playlistMutex);
    const auto room = static_cast<std::int64_t>(m_playlistBuffer.size() - m_playlistFill);
    m_playlistFill += static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, room));
}

bool CHttpLiveSource::IsRecvComplete() {
    const std::shared_ptr<IBaseIo> input = currentInput();
    return !input || input->EndPosition() <= 0 || input->Tell() >= input->EndPosition();
}

std::vector<CHttpLiveSource::SegmentStart> CHttpLiveSource::segmentStarts() const {
    return zr::copyLocked(m_listMutex, m_segmentStarts);
}

std::uint32_t CHttpLiveSource::playlistFailures() const {
    return zr::copyLocked(m_listMutex, m_playlistFailures);
}

M3u8Playlist& CHttpLiveSource::list() {
    return m_lists[std::min(m_variant, m_lists.size() - 1)];
}

const M3u8Playlist& CHttpLiveSource::list() const {
    return m_lists[std::min(m_variant, m_lists.size() - 1)];
}

std::vector<std::string> CHttpLiveSource::segmentUrls() const {
    const std::lock_guard lock(m_listMutex);
    std::vector<std::string> urls;
    for (const _tagM3USegment& segment : list().segments)
        urls.push_back(segment.url);
    return urls;
}

std::size_t CHttpLiveSource::variantCount() const {
    const std::lock_guard lock(m_listMutex);
    return m_lists.front().variants.size();
}

std::size_t CHttpLiveSource::currentVariant() const {
    return zr::copyLocked(m_listMutex, m_variant);
}

QM2Result CHttpLiveSource::doOpen(const std::string& url) {
    if (url.empty())
        return QERR_UNKNOWN;
    m_localPlaylist = !hasScheme(url, "http://") && !hasScheme(url, "https://");
    if (!m_outsidePlaylistInput) {
        const std::lock_guard lock(m_playlistMutex);
        m_playlistInput = CreateIo(m_localPlaylist ? IoType::File : IoType::Http);
    }
    if (!playlistInput())
        return QERR_UNKNOWN;
    const QM2Result result = IBaseSource::doOpen(url);
    m_playlistUrl = url;
    if (isAccepted(result))
        _pushcommand({.id = SourceCommand::UpdateUrl, .url = url});
    return result;
}

QM2Result CHttpLiveSource::UpdateUrl(const _tagCommandParam& command) {
    // The caller who fetches the playlist writes it and says when it is all there.
    if (m_outsidePlaylistInput) {
        m_playlistPending = true;
        return QM2_OK;
    }
    const std::shared_ptr<IBaseIo> input = playlistInput();
    input->IoClose();
    {
        const std::lock_guard lock(m_playlistMutex);
        m_playlistFill = 0;
    }
    IoOpenParam param;
    param.url = command.url.empty() ? m_playlistUrl : command.url;
    param.httpHeaders = m_config.httpHeaders;
    if (!m_localPlaylist) {
        param.connectTimeoutMs = m_config.connectTimeoutMs;
        param.receiveTimeoutMs = m_config.receiveTimeoutMs;
    }
    if (!m_localPlaylist)
        param.followsLocation = true;
    if (const QM2Result result = input->IoOpen(param); result != QM2_OK) {
        {
            const std::lock_guard lock(m_listMutex);
            ++m_playlistFailures;
        }
        m_log.error(!command.url.empty() && !list().live ? "CHttpLiveSource::UpdateUrl: ts stream open failed \r\n"
                                                         : "CHttpLiveSource::UpdateUrl: playlist update failed \r\n");
        return result;
    }
    {
        const std::lock_guard lock(m_listMutex);
        m_playlistFailures = 0;
    }
    m_playlistUrl = param.url;
    // Segments named relative to the playlist are where the server moved it to.
    if (std::string location = input->locationUrl(); !location.empty() && location != param.url) {
        m_log.info("CHttpLiveSource::UpdateUrl: initial open, http redirect url = %s\r\n", location.c_str());
        m_playlistUrl = std::move(location);
    }
    m_playlistPending = true;
    return QM2_OK;
}

QM2Result CHttpLiveSource::Active() {
    if (!m_playlistPending)
        return QM2_OK;
    const std::shared_ptr<IBaseIo> input = playlistInput();
    // A playlist that fills the buffer is taken as far as it goes.
    for (std::span<char> room = playlistWriteSpace(); !room.empty(); room = playlistWriteSpace()) {
        const std::int32_t count = input->IoRead({reinterpret_cast<std::uint8_t*>(room.data()), room.size()});
        if (count == 0)
            return QM2_OK;
        if (count < 0)
            break;
        commitPlaylist(count);
    }
    {
        const std::lock_guard lock(m_playlistMutex);
        // An input of the caller's that ends before its text is written has said nothing yet.
        if (m_outsidePlaylistInput && m_playlistFill == 0)
            return QM2_OK;
        m_playlistText.assign(m_playlistBuffer.data(), m_playlistFill);
        // The caller writes the next one from the start.
        if (m_outsidePlaylistInput)
            m_playlistFill = 0;
    }
    m_playlistPending = false;
    return takePlaylist();
}

QM2Result CHttpLiveSource::takePlaylist() {
    const std::lock_guard lock(m_listMutex);
    const bool master = m_lists.size() == 1 && !m_lists.front().variantsFixed;
    const std::size_t fetched = master ? m_variant : fetchedVariant();
    M3u8Playlist& target = master ? m_lists.front() : m_lists[std::min(fetched, m_lists.size() - 1)];
    const std::int64_t before = m_dwUrlNum;
    target.log = m_log;
    if (const QM2Result result = target.ParseM3U8File(m_playlistText, m_playlistUrl, m_localPlaylist); result != QM2_OK)
        return result;
    if (target.segments.empty() && !target.variants.empty()) {
        // A master playlist: the variant of middle bandwidth plays first.
        const std::vector<_tagM3UVariant> variants = target.variants;
        m_lists.assign(variants.size(), M3u8Playlist{});
        m_lists.front().variants = variants;
        m_lists.front().variantsFixed = true;
        m_variant = m_previousVariant = (variants.size() - 1) / 2;
        _pushcommand({.id = SourceCommand::UpdateUrl, .url = variants[m_variant].url});
        return QM2_OK;
    }
    if (fetched != m_variant)
        return QM2_OK; // the playlist of the variant switched to since is on its way
    const M3u8Playlist& playing = list();
    m_dwUrlNum = playing.currentSequence + static_cast<std::int64_t>(playing.segments.size()) - playing.firstSequence;
    // A switch ends here whatever else holds, or the next segment would wait for it for ever.
    const bool switched = std::exchange(m_switchPending, false);
    if (switched)
        adjustIndexToVariant(std::exchange(m_previousVariant, m_variant));
    if (switched || m_dwCurUrlIndex < 0 || m_dwCurUrlIndex + 1 == before) {
        // The next segment opens as it is: a rate measured before this playlist came says nothing of it.
        m_autoSwitchArmed = false;
        _pushcommand({SourceCommand::OpenNext}, true);
    }
    return QM2_OK;
}

std::size_t CHttpLiveSource::fetchedVariant() const {
    // A switch asked for while the playlist of an earlier one was on its way leaves that playlist behind.
    const auto& variants = m_lists.front().variants;
    if (m_variant >= variants.size() || variants[m_variant].url == m_playlistUrl)
        return m_variant;
    const auto named = std::ranges::find(variants, m_playlistUrl, &_tagM3UVariant::url);
    return named != variants.end() ? static_cast<std::size_t>(named - variants.begin()) : m_variant;
}

bool CHttpLiveSource::IsHasNextMedia() {
    const std::lock_guard lock(m_listMutex);
    return m_dwCurUrlIndex + 1 < m_dwUrlNum || list().live;
}

std::int64_t CHttpLiveSource::baseTimeOf(std::size_t index) const {
    const M3u8Playlist& playing = list();
    if (playing.live)
        return m_frames._dwMaxVideoTime != 0 ? m_frames._dwMaxVideoTime + kLiveGapMs : 0;
    // Within a continuous run the media's own times run on; a discontinuity restarts them.
    std::int64_t base = 0, sum = 0;
    for (std::size_t i = 0; i <= index && i < playing.segments.size(); ++i) {
        if (playing.segments[i].discontinuity)
            base = sum;
        sum += playing.segments[i].durationMs;
    }
    return base;
}

std::uint32_t CHttpLiveSource::startOf(std::size_t index) const {
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < index && i < list().segments.size(); ++i)
        start += list().segments[i].durationMs;
    return start;
}

// Variants need not cut their segments alike: the next segment is the new variant's at the time the old one was at.
void CHttpLiveSource::adjustIndexToVariant(std::size_t previous) {
    const M3u8Playlist& before = m_lists[std::min(previous, m_lists.size() - 1)];
    const M3u8Playlist& after = list();
    if (previous == m_variant || before.live || after.live)
        return;
    const auto next = static_cast<std::size_t>(std::max<std::int64_t>(m_dwCurUrlIndex + 1, 0));
    std::uint64_t positionMs = 0;
    for (std::size_t i = 0; i < next && i < before.segments.size(); ++i)
        positionMs += before.segments[i].durationMs;
    std::size_t index = 0;
    for (std::uint64_t endMs = 0; index + 1 < after.segments.size(); ++index) {
        endMs += after.segments[index].durationMs;
        if (endMs > positionMs)
            break;
    }
    m_indexAdjusted = m_indexAdjusted || index != next;
    if (index != next)
        m_log.info("CHttpLiveSource, index %zu of the new variant goes on from index %zu\r\n", index, next);
    m_dwCurUrlIndex = static_cast<std::int64_t>(index) - 1;
}

bool CHttpLiveSource::parserAllowsSwitch() const {
    // A parser that keeps no rule of its own never stands in the way.
    bool allowed = true;
    if (m_parser)
        m_parser->GetConfig({QM2_CFG_SPLITER_CAN_SWITCH_VARIANT, allowed});
    return allowed;
}

std::optional<std::size_t> CHttpLiveSource::chooseByRate() const {
    const auto& variants = m_lists.front().variants;
    if (!m_autoBandwidth || !m_autoSwitchArmed || variants.size() < 2 || !m_io || !parserAllowsSwitch())
        return std::nullopt;
    const std::uint32_t rate = m_io->bitrate();
    const auto above = std::ranges::find_if(variants, [&](const _tagM3UVariant& v) { return v.bandwidth > rate; });
    const std::size_t chosen = above == variants.end()     ? variants.size() - 1
                               : above == variants.begin() ? 0
                                                           : static_cast<std::size_t>(above - variants.begin()) - 1;
    return chosen != m_variant ? std::optional(chosen) : std::nullopt;
}

_tagCommandParam CHttpLiveSource::startCommand(std::size_t index, std::optional<std::int64_t> offset) const {
    const M3u8Playlist& playing = list();
    const auto slot =
        static_cast<std::size_t>(index - static_cast<std::size_t>(playing.currentSequence - playing.firstSequence));
    return {.id = SourceCommand::Start,
            .url = playing.segments.at(slot).url,
            .parserType = m_segmentParser,
            .dwIndex = static_cast<std::uint32_t>(index),
            .dwTotalIndex = playing.live ? 0xFFFFFFFF : static_cast<std::uint32_t>(m_dwUrlNum - 1),
            .basicTimeMs = baseTimeOf(slot),
            .startMode = isMultiSourceUnit() ? StartMode::TimelineUnit : StartMode::Single,
            .position = offset,
            .forSeek = offset.has_value()};
}

QM2Result CHttpLiveSource::OpenNext(const _tagCommandParam&) {
    const std::lock_guard lock(m_listMutex);
    // The variant switched to has no segments until its playlist is in, and that playlist starts the next one.
    if (m_switchPending)
        return QM2_OK;
    if (const auto variant = chooseByRate()) {
        m_log.info("CHttpLiveSource::OpenNext, AUTO Change bandwidth from %zu to %zu \r\n", m_variant, *variant);
        m_variant = *variant;
        m_switchPending = true;
        _pushcommand({.id = SourceCommand::UpdateUrl, .url = m_lists.front().variants[m_variant].url});
        return QM2_OK;
    }
    const M3u8Playlist& playing = list();
    std::int64_t next = std::max(m_dwCurUrlIndex + 1, playing.currentSequence - playing.firstSequence);
    const bool jumps = playing.live && next == 0 && m_dwUrlNum > kLiveJumpFromUrls;
    if (jumps) {
        m_log.info("CHttpLiveSource::OpenNext,live stream jump, set lost\r\n");
        next = m_dwUrlNum - kLiveStartFromEnd;
    }
    if (next >= m_dwUrlNum) {
        if (!playing.live)
            return QERR_UNKNOWN;
        _pushcommand({.id = SourceCommand::UpdateUrl, .url = m_playlistUrl});
        return QM2_OK;
    }
    m_dwCurUrlIndex = next;
    _tagCommandParam start = startCommand(static_cast<std::size_t>(next), std::nullopt);
    start.framesLost = jumps;
    switchMedia(start);
    m_autoSwitchArmed = m_lists.front().variants.size() > 1 && m_autoBandwidth;
    return QM2_OK;
}

QM2Result CHttpLiveSource::doSeekVideo(std::uint32_t& positionMs) {
    const std::lock_guard lock(m_listMutex);
    if (list().live)
        return positionMs == 0 || positionMs == QM2_TIME_UNKNOWN ? QM2_OK : QERR_NO_MEMORY;
    if (positionMs > list().durationMs || list().segments.empty())
        return QERR_UNKNOWN;
    const std::uint32_t wanted = positionMs;
    const QM2Result result = IBaseSource::doSeekVideo(positionMs);
    if (result != QM2_ERR_ASYNC_PROC)
        return result;
    std::size_t index = 0;
    for (std::size_t i = 0; i < list().segments.size() && startOf(i + 1) <= wanted; ++i)
        index = i + 1 < list().segments.size() ? i + 1 : i;
    m_dwCurUrlIndex = static_cast<std::int64_t>(index);
    // The segment sought is the new variant's already, so a switch under way is done; its playlist update goes with
    // the commands dropped here, and nothing else would end it.
    if (std::exchange(m_switchPending, false))
        m_previousVariant = m_variant;
    _clearcommand();
    _pushcommand({SourceCommand::End});
    _tagCommandParam start = startCommand(index, std::nullopt);
    start.forSeek = true;
    _pushcommand(std::move(start));
    positionMs = startOf(index);
    return QM2_ERR_ASYNC_PROC;
}

QM2Result CHttpLiveSource::doGetConfig(const QM2Query& query) {
    if (query.id() == QM2_CFG_SPLITER_VARIANT_COUNT) {
        const std::lock_guard lock(m_listMutex);
        return query.answer(QM2_CFG_SPLITER_VARIANT_COUNT, static_cast<std::uint32_t>(m_lists.front().variants.size()));
    }
    return IBaseSource::doGetConfig(query);
}

QM2Result CHttpLiveSource::doSetConfig(const QM2Setting& setting) {
    if (setting.id() == QM2_CFG_SPLITER_AUTO_BANDWIDTH) {
        m_autoBandwidth = setting.get(QM2_CFG_SPLITER_AUTO_BANDWIDTH);
        return QM2_OK;
    }
    if (setting.id() != QM2_CFG_SPLITER_BANDWIDTH)
        return IBaseSource::doSetConfig(setting);
    const std::lock_guard lock(m_listMutex);
    const std::uint32_t variant = setting.get(QM2_CFG_SPLITER_BANDWIDTH);
    m_autoBandwidth = false;
    if (variant < m_lists.front().variants.size() && variant != m_variant) {
        m_variant = variant;
        // The segment under way is fetched again from the new variant, once however often the choice changes. When
        // the old variant was read to its end already, that end must not reach the reader before the new one does.
        if (!std::exchange(m_switchPending, true) && m_dwCurUrlIndex >= 0)
            --m_dwCurUrlIndex;
        withdrawEnd();
        _pushcommand({.id = SourceCommand::UpdateUrl, .url = m_lists.front().variants[variant].url});
    }
    return QM2_OK;
}

void CHttpLiveSource::doInterrupt() {
    if (const std::shared_ptr<IBaseIo> input = playlistInput())
        input->IoInterrupt(true);
}

void CHttpLiveSource::PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) {
    const std::lock_guard lock(m_listMutex);
    param.segmentOpenedBefore = std::exchange(m_parserOpened, true);
    param.segmentIndexAdjusted = std::exchange(m_indexAdjusted, false);
    param.sourceChanged = m_parserVariant.has_value() && *m_parserVariant != m_variant;
    m_parserVariant = m_variant;
    param.segmentStartMs =
        list().live ? 0 : startOf(static_cast<std::size_t>(std::max<std::int64_t>(m_dwCurUrlIndex, 0)));
    if (m_segmentStarts.size() == kSegmentStartsKept)
        m_segmentStarts.erase(m_segmentStarts.begin());
    m_segmentStarts.push_back({command.dwIndex, command.startMode, param.segmentOpenedBefore,
                               param.segmentIndexAdjusted, param.sourceChanged, param.segmentStartMs});
}

} // namespace intake
