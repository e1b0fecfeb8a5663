#include "CFileSource.h"
#include "engine/plugins/StreamIntake/io/BufIo.h"
#include "engine/plugins/StreamIntake/io/DescriptorIo.h"

namespace intake {
namespace {

constexpr QM2Result kNoTrack = 1;
constexpr QM2Result kNotOpen = 5;
constexpr QM2Result kEnded = 0x400D;
constexpr int kOpenAttempts = 3;
/// The demultiplexer's id of the container's flags, which the MP4 one does not keep.
constexpr std::uint32_t kContainerFlags = 10;

} // namespace

QM2Result CFileSource::Open(const std::string& url) {
    if (url.empty())
        return QM2_OK;
    m_status = Status::Opening;
    const bool descriptor = hasScheme(url, "fd:");
    m_input = descriptor ? std::shared_ptr<IBaseIo>(std::make_shared<FileDescriptorBufIo>())
                         : std::shared_ptr<IBaseIo>(std::make_shared<FileBufIo>());
    if (const QM2Result result = m_input->IoOpen({.url = url}); result != QM2_OK)
        return result;
    QM2Result result = QM2_OK;
    if (!descriptor) {
        m_parser = std::make_unique<CPullLocalParser>();
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            result = m_parser->Open(*m_input);
            if (result != QERR_HTTP_DATA_NOT_READY)
                break;
        }
        if (result != QM2_OK) {
            m_parser.reset();
            return result;
        }
        std::uint32_t zero = 0;
        for (const auto track :
             {CPullLocalParser::Track::Audio, CPullLocalParser::Track::Video, CPullLocalParser::Track::Text}) {
            zero = 0;
            m_parser->Seek(track, zero);
        }
    }
    m_status = Status::Opened;
    return result;
}

void CFileSource::Close() {
    m_parser.reset();
    if (m_input)
        m_input->IoClose();
    m_input.reset();
    m_status = Status::Idle;
}

QM2Result CFileSource::read(CPullLocalParser::Track track, std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    if (!m_parser)
        return kNotOpen;
    const auto size = m_parser->maxFrameSize(track);
    if (!size)
        return kNoTrack;
    if (buffer.empty()) {
        frame.dwFrameSize = *size;
        return QM2_OK;
    }
    mp4::SpliterFrameInfo info;
    const QM2Result result = m_parser->ReadFrame(track, buffer, info);
    frame.dwFrameSize = info.dwFrameSize;
    frame.dwTimeStart = info.dwStartTime;
    frame.dwTimeSpan = info.dwTimeSpan;
    frame.bIsSync = track == CPullLocalParser::Track::Video ? info.dwSync != 0 : true;
    return result;
}

QM2Result CFileSource::ReadAudioFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    return read(CPullLocalParser::Track::Audio, buffer, frame);
}

QM2Result CFileSource::ReadVideoFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    return read(CPullLocalParser::Track::Video, buffer, frame);
}

QM2Result CFileSource::ReadTextFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    return read(CPullLocalParser::Track::Text, buffer, frame);
}

QM2Result CFileSource::seek(CPullLocalParser::Track track, std::uint32_t& positionMs) {
    if (!m_parser)
        return kNoTrack;
    return m_parser->Seek(track, positionMs);
}

QM2Result CFileSource::SeekAudioFrame(std::uint32_t& positionMs) {
    return seek(CPullLocalParser::Track::Audio, positionMs);
}

QM2Result CFileSource::SeekVideoFrame(std::uint32_t& positionMs) {
    const QM2Result result = seek(CPullLocalParser::Track::Video, positionMs);
    return result == kEnded ? QM2_OK : result;
}

QM2Result CFileSource::SeekTextFrame(std::uint32_t& positionMs) {
    return seek(CPullLocalParser::Track::Text, positionMs);
}

QM2Result CFileSource::GetConfig(const QM2Query& query) {
    const QM2ConfigId id = query.id();
    const bool known = id == QM2_CFG_SPLITER_GETNEXTKEYTIME || id == QM2_CFG_SPLITER_CONTAINER_FLAGS ||
                       id == QM2_CFG_SPLITER_TEXT_DESCRIPTION || id == QM2_CFG_SPLITER_AUDIO_STREAM_PARAM;
    if (!known)
        return QM2_ERR_UNSUPPORTED;
    if (!m_parser)
        return QM2_OK;
    if (id == QM2_CFG_SPLITER_GETNEXTKEYTIME) {
        const auto next = m_parser->nextKeyFrameMs();
        return next ? query.answer(QM2_CFG_SPLITER_GETNEXTKEYTIME, *next) : kNoTrack;
    }
    if (id == QM2_CFG_SPLITER_CONTAINER_FLAGS) {
        std::uint32_t flags = 0;
        const QM2Result result = m_parser->demuxerConfig(kContainerFlags, &flags, sizeof(flags));
        return result == QM2_OK ? query.answer(QM2_CFG_SPLITER_CONTAINER_FLAGS, flags) : result;
    }
    if (id == QM2_CFG_SPLITER_AUDIO_STREAM_PARAM) {
        const auto played = m_parser->playedValues();
        return query.answer(QM2_CFG_SPLITER_AUDIO_STREAM_PARAM, {.spare = played[1], .headerType = played[0]});
    }
    mp4::SpliterBrands brands;
    if (const QM2Result result = m_parser->demuxerConfig(mp4::SPLITER_CFG_BRANDS, &brands, sizeof(brands));
        result != QM2_OK)
        return result;
    zr::Bytes words;
    const auto put = [&](std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8)
            words.push_back(static_cast<std::uint8_t>(word >> shift));
    };
    put(brands.major);
    put(brands.minorVersion);
    put(brands.count);
    for (std::uint32_t i = 0; i < brands.count; ++i)
        put(brands.brands[i]);
    return query.answer(QM2_CFG_SPLITER_TEXT_DESCRIPTION, std::move(words));
}

} // namespace intake
