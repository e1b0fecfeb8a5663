#include "CFileSource.h"
#include "engine/plugins/StreamIntake/io/BufIo.h"
#include "engine/plugins/StreamIntake/io/DescriptorIo.h"

namespace intake {
namespace {

using Track = CPullLocalParser::Track;

constexpr QM2Result kNoTrack = 1;
constexpr QM2Result kNotOpen = 5;
constexpr int kOpenAttempts = 3;
/// The demultiplexer's id of the container's flags, which the MP4 one does not keep.
constexpr std::uint32_t kContainerFlags = 10;

const char* nameOf(Track track) {
    return track == Track::Audio ? "Audio" : track == Track::Video ? "Video" : "Text";
}

} // namespace

CFileSource::CFileSource() : IBaseSource(st_LocalFilePath) {
    // Everything runs on the caller's thread: the base must not start a worker, and nothing runs its steps.
    setDriver([] {});
}

QM2Result CFileSource::Open(const std::string& url) {
    if (url.empty())
        return QM2_OK;
    m_log.info("CFileSource::Open, In,%s\r\n", url.c_str());
    if (const QM2Result result = IBaseSource::Open(url); !isAccepted(result))
        return result;
    const bool descriptor = hasScheme(url, "fd:");
    m_input = descriptor ? std::shared_ptr<IBaseIo>(std::make_shared<FileDescriptorBufIo>())
                         : std::shared_ptr<IBaseIo>(std::make_shared<FileBufIo>());
    m_input->setLog(m_log);
    if (const QM2Result result = m_input->IoOpen({.url = url}); result != QM2_OK)
        return result;
    const QM2Result result = descriptor ? QM2_OK : openParser();
    if (result == QM2_OK && !m_localParser)
        _setparserdata(ParserData{});
    m_log.info("CFileSource::Open, Out, 0x%08x\r\n", result);
    return result;
}

QM2Result CFileSource::openParser() {
    m_localParser = std::make_unique<CPullLocalParser>();
    QM2Result result = QM2_OK;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        result = m_localParser->Open(*m_input);
        if (result != QERR_HTTP_DATA_NOT_READY)
            break;
    }
    if (result != QM2_OK) {
        m_localParser.reset();
        return result;
    }
    _setparserdata({.audio = m_localParser->audio(),
                    .video = m_localParser->video(),
                    .text = m_localParser->text(),
                    .fileType = mp4::kMp4FileType,
                    .seekable = m_localParser->isSeekable()});
    // Every track starts from the beginning, whatever the opening read.
    for (const Track track : {Track::Audio, Track::Video, Track::Text}) {
        std::uint32_t start = 0;
        m_localParser->Seek(track, start);
    }
    return QM2_OK;
}

void CFileSource::Close() {
    m_log.info("CFileSource::Close, In\r\n");
    m_localParser.reset();
    if (m_input)
        m_input->IoClose();
    m_input.reset();
    IBaseSource::Close();
    m_log.info("CFileSource::Close, Out\r\n");
}

QM2Result CFileSource::read(Track track, std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    frame = {};
    if (!m_localParser)
        return kNotOpen;
    const auto id = m_localParser->idOf(track);
    if (!id)
        return kNoTrack;
    if (!buffer.data()) {
        frame.dwFrameSize = m_localParser->maxFrameSize(track).value_or(0);
        return QM2_OK;
    }
    mp4::SpliterFrameInfo info;
    QM2Result result = QM2_OK;
    {
        std::optional<CMBenchmark::Scope> timing;
        if (track != Track::Text)
            timing.emplace(m_benchmark, track == Track::Audio ? kAudioReadTiming : kVideoReadTiming);
        result = m_localParser->ReadFrame(track, buffer, info);
    }
    frame.dwFrameSize = info.dwFrameSize;
    frame.dwTimeStart = info.dwStartTime;
    frame.dwTimeSpan = info.dwTimeSpan;
    frame.bIsSync = track == Track::Video ? info.dwSync != 0 : true;
    m_log.verbose("CFileSource::Read%sFrame, ReadFrame, Out, trackID:%ld, start:%ld, span:%ld, size:%ld, sync:%ld, "
                  "mRet:0x%x\r\n",
                  nameOf(track), static_cast<long>(*id), static_cast<long>(frame.dwTimeStart),
                  static_cast<long>(frame.dwTimeSpan), static_cast<long>(frame.dwFrameSize),
                  static_cast<long>(frame.bIsSync), result);
    return result;
}

QM2Result CFileSource::ReadAudioFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    return read(Track::Audio, buffer, frame);
}

QM2Result CFileSource::ReadVideoFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    return read(Track::Video, buffer, frame);
}

QM2Result CFileSource::ReadTextFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
    return read(Track::Text, buffer, frame);
}

QM2Result CFileSource::seek(Track track, std::uint32_t& positionMs) {
    if (!m_localParser)
        return kNoTrack;
    return m_localParser->Seek(track, positionMs);
}

QM2Result CFileSource::SeekAudioFrame(std::uint32_t& positionMs) {
    return seek(Track::Audio, positionMs);
}

QM2Result CFileSource::SeekVideoFrame(std::uint32_t& positionMs) {
    const QM2Result result = seek(Track::Video, positionMs);
    return result == QM2_ERR_SPLITER_DATAEND ? QM2_OK : result;
}

QM2Result CFileSource::SeekTextFrame(std::uint32_t& positionMs) {
    return seek(Track::Text, positionMs);
}

QM2Result CFileSource::SetConfig(const QM2Setting& setting) {
    m_log.info("CFileSource::SetConfig, In,%d\r\n", static_cast<int>(setting.id()));
    return IBaseSource::SetConfig(setting);
}

QM2Result CFileSource::GetConfig(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_SPLITER_GETNEXTKEYTIME:
    case QM2_CFG_SPLITER_CONTAINER_FLAGS:
    case QM2_CFG_SPLITER_TEXT_DESCRIPTION:
    case QM2_CFG_SPLITER_AUDIO_STREAM_PARAM: return m_localParser ? answerFromParser(query) : QM2_OK;
    default: return IBaseSource::GetConfig(query);
    }
}

QM2Result CFileSource::answerFromParser(const QM2Query& query) {
    const QM2ConfigId id = query.id();
    if (id == QM2_CFG_SPLITER_GETNEXTKEYTIME) {
        const auto next = m_localParser->nextKeyFrameMs();
        m_log.info("CFileSource::GetConfig, QM2_CFG_SPLITER_GETNEXTKEYTIME,%ld\r\n",
                   static_cast<long>(next.value_or(0)));
        return next ? query.answer(QM2_CFG_SPLITER_GETNEXTKEYTIME, *next) : kNoTrack;
    }
    if (id == QM2_CFG_SPLITER_CONTAINER_FLAGS) {
        std::uint32_t flags = 0;
        const QM2Result result = m_localParser->demuxerConfig(kContainerFlags, &flags, sizeof(flags));
        return result == QM2_OK ? query.answer(QM2_CFG_SPLITER_CONTAINER_FLAGS, flags) : result;
    }
    if (id == QM2_CFG_SPLITER_AUDIO_STREAM_PARAM) {
        const auto played = m_localParser->playedValues();
        return query.answer(QM2_CFG_SPLITER_AUDIO_STREAM_PARAM, {.spare = played[1], .headerType = played[0]});
    }
    mp4::SpliterBrands brands;
    if (const QM2Result result = m_localParser->demuxerConfig(mp4::SPLITER_CFG_BRANDS, &brands, sizeof(brands));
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
