#include "CMulMediaNormalSource.h"
#include "base/Files.h"
#include "base/Locked.h"
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/xml/CXmlDoc.h"

#include <charconv>

namespace intake {
namespace {

constexpr std::string_view kUnitsScheme = "playlist://http://multisrc=";
constexpr std::size_t kPlaylistPrefix = 11; // "playlist://"
constexpr std::size_t kMaxListBytes = 2097152;
constexpr std::string_view kUrlSeparator = "[=]";

std::vector<std::string> splitOn(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(separator, from);
        parts.emplace_back(text.substr(from, at - from));
        if (at == std::string_view::npos)
            return parts;
        from = at + separator.size();
    }
}

template <class Number>
std::vector<Number> numbers(const std::string& text) {
    std::vector<Number> values;
    for (const std::string& part : splitOn(text, ",")) {
        std::int64_t value = 0;
        if (std::from_chars(part.data(), part.data() + part.size(), value).ec == std::errc{})
            values.push_back(static_cast<Number>(value));
        else
            values.push_back(static_cast<Number>(-1));
    }
    return values;
}

} // namespace

CMulMediaNormalSource::CMulMediaNormalSource(PlatTimeSource now)
    : IBaseSource(st_PlaylistHttp), m_now(std::move(now)) {}

std::vector<CMulMediaNormalSource::_tagMMUrlParam> CMulMediaNormalSource::entries() const {
    return zr::copyLocked(m_listMutex, m_entries);
}

std::uint32_t CMulMediaNormalSource::durationMs() const {
    return zr::copyLocked(m_listMutex, m_dwDuration);
}

QM2Result CMulMediaNormalSource::addEntry(std::uint32_t index, std::uint32_t durationMs, std::uint64_t size,
                                          std::string url) {
    // The list keeps its own bounds; a unit index is no slot to write to unchecked.
    if (index >= kMaxUrls || url.size() >= kMaxUrlLength || m_entries.size() >= kMaxUrls)
        return QERR_UNKNOWN;
    m_entries.push_back({index, durationMs, size, m_dwDuration, std::move(url)});
    m_dwDuration += durationMs;
    m_llTotalSize += size;
    return QM2_OK;
}

QM2Result CMulMediaNormalSource::fromUnitList(std::string_view url) {
    const auto id = numberAfter(url, "multisrc=");
    const auto first = numberAfter(url, ";index=");
    const auto count = numberAfter(url, ";num=");
    if (!id || !first || !count || *first < 0 || *count < 0)
        return QERR_UNKNOWN;
    const auto list = UnitListRegistry::find(static_cast<std::uint32_t>(*id));
    if (!list || list->empty())
        return QERR_UNKNOWN;
    for (std::int64_t i = *first; i < *first + *count; ++i) {
        const std::size_t index = static_cast<std::size_t>(i) < list->size() ? static_cast<std::size_t>(i) : 0;
        const MultiSourceUnit& unit = list->unit(index);
        if (const QM2Result result = addEntry(static_cast<std::uint32_t>(i), unit.duration, 0, unit.url);
            result != QM2_OK)
            return result;
    }
    return QM2_OK;
}

QM2Result CMulMediaNormalSource::ParserXml1(std::string_view url) {
    const std::size_t slashes = url.find("//", kPlaylistPrefix);
    if (url.size() < kPlaylistPrefix || slashes == std::string_view::npos)
        return QERR_UNKNOWN;
    auto text = zr::readFile(std::filesystem::path(std::string(url.substr(slashes + 2))));
    if (!text)
        return kCannotOpenList;
    text->resize(std::min(text->size(), kMaxListBytes));
    CXmlDoc xml;
    if (!xml.LoadDocument(*text) || !xml.SeekElement("segmentvideo") || !xml.EnterElement())
        return QERR_UNKNOWN;
    if (!xml.SeekElement("duration"))
        return QERR_UNKNOWN;
    std::vector<std::uint32_t> durations;
    for (const std::int64_t seconds : numbers<std::int64_t>(xml.text())) {
        if (seconds > 0)
            durations.push_back(static_cast<std::uint32_t>(seconds * 1000));
    }
    if (!xml.SeekElement("size"))
        return QERR_UNKNOWN;
    std::vector<std::uint64_t> sizes;
    for (const std::int64_t size : numbers<std::int64_t>(xml.text())) {
        if (size >= 0)
            sizes.push_back(static_cast<std::uint64_t>(size));
    }
    if (durations.empty() || durations.size() != sizes.size())
        return QERR_UNKNOWN;
    if (!xml.SeekElement("videoSource") || !xml.EnterElement())
        return QERR_UNKNOWN;
    for (std::size_t i = 0; i < durations.size() && xml.SeekElement("seg"); ++i) {
        if (const QM2Result result = addEntry(static_cast<std::uint32_t>(i), durations[i], sizes[i], xml.text());
            result != QM2_OK)
            return result;
    }
    xml.LeaveElement();
    if (xml.SeekElement("ServerAPI"))
        m_refreshAddress = xml.text();
    return m_entries.empty() ? QERR_UNKNOWN : QM2_OK;
}

QM2Result CMulMediaNormalSource::ParserXml2(std::string_view answer) {
    m_entries.clear();
    m_dwDuration = 0;
    m_llTotalSize = 0;
    CXmlDoc xml;
    if (!xml.LoadDocument(answer) || !xml.SeekElement("response") || !xml.EnterElement() ||
        !xml.SeekElement("duration"))
        return QERR_UNKNOWN;
    const auto seconds = numbers<std::int64_t>(xml.text());
    if (!xml.SeekElement("size"))
        return QERR_UNKNOWN;
    const auto sizes = numbers<std::int64_t>(xml.text());
    if (!xml.SeekElement("videoSource"))
        return QERR_UNKNOWN;
    const auto urls = splitOn(xml.text(), kUrlSeparator);
    if (seconds.empty() || seconds.size() != sizes.size() || sizes.size() != urls.size())
        return QERR_UNKNOWN;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const QM2Result result = addEntry(static_cast<std::uint32_t>(i),
                                          static_cast<std::uint32_t>(std::max<std::int64_t>(seconds[i], 0) * 1000),
                                          static_cast<std::uint64_t>(std::max<std::int64_t>(sizes[i], 0)), urls[i]);
        if (result != QM2_OK)
            return result;
    }
    return QM2_OK;
}

_tagCommandParam CMulMediaNormalSource::startOf(std::size_t index, std::optional<std::int64_t> offset) const {
    const _tagMMUrlParam& entry = m_entries[index];
    return {.id = SourceCommand::Start,
            .url = entry.url,
            .dwIndex = static_cast<std::uint32_t>(index),
            .dwTotalIndex = static_cast<std::uint32_t>(m_entries.size() - 1),
            .basicTimeMs = entry.baseTimeMs,
            .position = offset,
            .forSeek = offset.has_value()};
}

QM2Result CMulMediaNormalSource::doOpen(const std::string& url) {
    if (url.empty())
        return QERR_UNKNOWN;
    QM2Result result = QM2_OK;
    {
        const std::lock_guard lock(m_listMutex);
        m_entries.clear();
        m_dwDuration = 0;
        m_llTotalSize = 0;
        result = url.starts_with(kUnitsScheme) ? fromUnitList(url) : ParserXml1(url);
        if (result != QM2_OK)
            return result == kCannotOpenList ? result : QERR_UNKNOWN;
        m_dwCurUrlIndex = 0;
        if (m_entries.empty() || m_entries[0].url.empty())
            return QERR_UNKNOWN;
    }
    m_refreshTick = m_now();
    if (!m_refreshAddress.empty() && !(m_refreshInput = CreateIo(IoType::Http)))
        return QERR_UNKNOWN;
    result = IBaseSource::doOpen(m_entries[0].url);
    if (isAccepted(result)) {
        _pushcommand(startOf(0, std::nullopt));
        if (m_refreshInput)
            _pushcommand({SourceCommand::UpdateUrl});
    }
    return result;
}

bool CMulMediaNormalSource::IsHasNextMedia() {
    const std::lock_guard lock(m_listMutex);
    // The last medium's end is the end of the whole.
    return m_dwCurUrlIndex + 1 < m_entries.size();
}

QM2Result CMulMediaNormalSource::OpenNext(const _tagCommandParam&) {
    const std::lock_guard lock(m_listMutex);
    ++m_dwCurUrlIndex;
    if (m_dwCurUrlIndex > m_entries.size())
        return QERR_UNKNOWN;
    if (m_dwCurUrlIndex == m_entries.size())
        return QM2_OK;
    switchMedia(startOf(m_dwCurUrlIndex, std::nullopt));
    return QM2_OK;
}

QM2Result CMulMediaNormalSource::doSeekVideo(std::uint32_t& positionMs) {
    {
        const std::lock_guard lock(m_listMutex);
        // After a refresh that could not be read there is nothing to seek in.
        if (m_entries.empty() || positionMs > m_dwDuration)
            return QERR_UNKNOWN;
    }
    const std::uint32_t wanted = positionMs;
    const QM2Result result = IBaseSource::doSeekVideo(positionMs);
    if (result != QM2_ERR_ASYNC_PROC)
        return result;
    const std::lock_guard lock(m_listMutex);
    if (m_entries.empty())
        return QERR_UNKNOWN;
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].baseTimeMs <= wanted)
            index = i;
    }
    const std::int64_t offset = std::int64_t{wanted} - m_entries[index].baseTimeMs;
    if (index == m_dwCurUrlIndex) {
        _pushcommand({.id = SourceCommand::Seek, .url = m_entries[index].url, .position = offset}, true);
        return result;
    }
    m_dwCurUrlIndex = static_cast<std::uint32_t>(index);
    _clearcommand();
    _pushcommand({SourceCommand::End});
    _pushcommand(startOf(index, offset));
    return QM2_ERR_ASYNC_PROC;
}

QM2Result CMulMediaNormalSource::UpdateUrl(const _tagCommandParam&) {
    if (!m_refreshInput || m_refreshAddress.empty())
        return QERR_UNKNOWN;
    m_refreshInput->IoClose();
    m_refreshAnswer.clear();
    IoOpenParam param;
    param.url = m_refreshAddress;
    param.httpHeaders = m_config.httpHeaders;
    if (const QM2Result result = m_refreshInput->IoOpen(param); result != QM2_OK)
        return result;
    m_refreshPending = true;
    return QM2_OK;
}

QM2Result CMulMediaNormalSource::Active() {
    if (!m_refreshAddress.empty() && m_now() - m_refreshTick >= kRefreshMs) {
        m_refreshTick = m_now();
        _pushcommand({SourceCommand::UpdateUrl});
    }
    if (!m_refreshPending || !m_refreshInput)
        return QM2_OK;
    std::uint8_t chunk[16384];
    for (;;) {
        const std::int32_t count = m_refreshInput->IoRead(chunk);
        if (count == 0)
            return QM2_OK;
        if (count < 0)
            break;
        if (m_refreshAnswer.size() + static_cast<std::size_t>(count) > kMaxListBytes)
            break;
        m_refreshAnswer.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(count));
    }
    m_refreshPending = false;
    const std::lock_guard lock(m_listMutex);
    // A refresh that cannot be read leaves nothing to follow the entry that plays.
    ParserXml2(m_refreshAnswer);
    return QM2_OK;
}

void CMulMediaNormalSource::doInterrupt() {
    if (m_refreshInput)
        m_refreshInput->IoInterrupt(true);
}

} // namespace intake
