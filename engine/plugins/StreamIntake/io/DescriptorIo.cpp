/*
 * Parses descriptor URLs and offers two inputs on them, neither of which delivers bytes.
 * FileDescriptorBufIo plugs into BufIo with the descriptor number as its stream handle, while
 * FileDescriptorIo keeps only a size and a position. Both take descriptor 0 as a failed open.
 */
#include "DescriptorIo.h"

#include <charconv>

namespace intake {
namespace {

constexpr std::size_t kSchemeLength = 5; // "fd://", not compared
constexpr std::size_t kBufUrlLimit = 8192;
constexpr std::size_t kPlainUrlLimit = 1024;

std::uint64_t decimal(std::string_view text) {
    std::uint64_t value = 0;
    // Stops at the first character that is no digit, so "12ab" gives 12; without digits or on
    // overflow the value stays 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::optional<DescriptorUrl> parseDescriptorUrl(std::string_view url, std::size_t limit) {
    if (url.size() >= limit || url.size() < kSchemeLength)
        return std::nullopt;
    DescriptorUrl target;
    const std::size_t question = url.find('?', kSchemeLength);
    if (question == std::string_view::npos)
        return target;
    target.descriptor = static_cast<std::int64_t>(decimal(url.substr(kSchemeLength, question - kSchemeLength)));
    for (std::string_view pairs = url.substr(question + 1); !pairs.empty();) {
        const std::size_t amp = pairs.find('&');
        const std::string_view pair = pairs.substr(0, amp);
        pairs = amp == std::string_view::npos ? std::string_view{} : pairs.substr(amp + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = pair.substr(0, equals);
        if (key == "offset")
            target.offset = decimal(pair.substr(equals + 1));
        else if (key == "length")
            target.length = decimal(pair.substr(equals + 1));
    }
    return target;
}

BufIo::Stream FileDescriptorBufIo::BIoOpen(const std::string& url) {
    const auto target = parseDescriptorUrl(url, kBufUrlLimit);
    // A URL that cannot be parsed clears the target, so nothing remains from an earlier open.
    m_target = target.value_or(DescriptorUrl{});
    // The descriptor number is the handle; none fails the open.
    return reinterpret_cast<Stream>(static_cast<std::intptr_t>(m_target.descriptor));
}

QM2Result FileDescriptorIo::IoOpen(const IoOpenParam& param) {
    const auto target = parseDescriptorUrl(param.url, kPlainUrlLimit);
    if (!target)
        return QM2_ERR_INVALID_PARAM;
    m_target = *target;
    if (m_target.descriptor == 0)
        return QERR_UNKNOWN;
    m_llFileSize = static_cast<std::int64_t>(m_target.length);
    m_position = static_cast<std::int64_t>(m_target.offset);
    return QM2_OK;
}

QM2Result FileDescriptorIo::IoSeek(const IoSeekParam& param) {
    // Negative offsets are refused for every origin, so a seek from the current position only goes
    // forward.
    if (m_target.descriptor == 0 || param.offset < 0)
        return QM2_ERR_INVALID_PARAM;
    const auto start = static_cast<std::int64_t>(m_target.offset);
    switch (param.origin) {
    case SeekOrigin::Begin: m_position = start + param.offset; break;
    case SeekOrigin::End: m_position = start + static_cast<std::int64_t>(m_target.length) + param.offset; break;
    // The position already includes the start offset, which must not be added again. With offset
    // 100 and length 50, seeking to 10 from the beginning gives 110, and 5 more from there gives
    // 115.
    case SeekOrigin::Current: m_position = m_position + param.offset; break;
    default: return QM2_ERR_INVALID_PARAM;
    }
    return QM2_OK;
}

} // namespace intake
