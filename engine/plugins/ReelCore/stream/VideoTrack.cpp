/*
 * Takes the video reader of a clip from choice to replacement. LoadVDecoder() asks the splitter
 * what the video is, creates a reader, has a hardware one vetted, and then configures and opens
 * it; read() fetches pictures and swaps a failing hardware reader for a software one. The steps
 * share m_info, which is refreshed from the reader once it is open, and flags for the mode in use,
 * the permission to fall back and the outcome of opening.
 */
#include "VideoTrack.h"

#include <chrono>
#include <thread>

#include "HardwareCapabilities.h"
#include "engine/plugins/ReelCore/support/Log.h"

using namespace std::chrono_literals;

namespace {

// Replayed as soon as a reader exists, so they are in place before vetting may call Init().
constexpr QM2ConfigId kCreationSettings[] = {
    QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, QM2_CFG_MODULEHUB_HDL, QM2_CFG_DISPLAY_PARAM, QM2_CFG_DISPLAY_FISHEYE_MODE,
    QM2_CFG_DISPLAY_OPENGLES_SUPPORT,
};

constexpr QM2ConfigId kOpenSettings[] = {
    QM2_CFG_MEDIASTREAM_FOR_PLAYBACK,   QM2_CFG_COMMON_FORWARD_FACTOR, QM2_CFG_DISPLAY_3D,     QM2_CFG_CODEC_DEBLOCKING,
    QM2_CFG_SET_STRM_ADDITIONAL_CONFIG, QM2_CFG_COMMON_SEEK_MODE,      QM2_CFG_DISPLAY_STATUS,
};

/// The word of the additional configuration that makes a reader wait for a key frame.
constexpr size_t kWaitForKeyFrameWord = 6;
// At one read per step of at least 5 ms, this allows 100 reads at most.
constexpr auto kHardwarePollLimit = 500ms;
constexpr auto kHardwarePollStep = 5ms;

} // namespace

// Until a reader exists this is the wanted mode, afterwards the one in use.
bool VideoTrack::usesHardware() const {
    return m_reader ? m_hardware : m_source.settings().value(QM2_CFG_PLAYER_CODEC_MODE);
}

void VideoTrack::release() {
    m_reader.reset();
    m_info = {};
    m_bVDecOpenOk = true;
    m_bFirstVFrame = true;
}

QM2Result VideoTrack::LoadVDecoder(uint32_t& selectedTrack) {
    if (m_reader)
        return QM2_OK;
    QM2Result result = m_source.call(&IQM2Spliter::GetVideoInfo, m_info);
    if (result == QM2_OK) {
        result = m_info.dwVideoType == fourcc::kMultipleTracks ? createForFirstUsableTrack(selectedTrack)
                                                               : CreateVideoDecoder();
    }
    if (result == QM2_OK)
        result = ConfigVDecoder();
    // A hardware reader that fails only in Open() does not end here, since ConfigVDecoder()
    // reports that as success.
    if (result != QM2_OK) {
        PLAYER_LOG("MOS::LoadDecoder LoadVDecoder return err %u", result);
        m_reader.reset();
        selectedTrack = 0;
        m_source.decoderFailed(QM2_TRACK_VIDEO);
    }
    return result;
}

// Track numbers start at 1, and the first one without a video type ends the list. A track is
// chosen by whether a reader can be created and passes vetting; opening comes later, and its
// failure does not lead on to the next track.
QM2Result VideoTrack::createForFirstUsableTrack(uint32_t& selectedTrack) {
    for (uint32_t index = 1;; ++index) {
        const auto track = configValue(m_source, QM2_CFG_SPLITER_TRACK_INFO, {QM2_TRACK_VIDEO, index, {}, {}});
        if (track.video.dwVideoType == 0)
            break;
        m_info = track.video;
        if (CreateVideoDecoder() == QM2_OK) {
            selectedTrack = index;
            return QM2_OK;
        }
    }
    PLAYER_LOG("CQM2MediaOutputStream:Rtsp Select Track Failed, Undefined Video type");
    return QM2_ERR_MEDIACODEC_VIDEO_UNSUPPORTED;
}

QM2Result VideoTrack::CreateVideoDecoder() {
    if (!m_source.settings().value(QM2_CFG_PLAYER_CODEC_MODE))
        return createReader(false);

    if (const QM2Result result = createReader(true); result != QM2_OK) {
        PLAYER_LOG("CQM2MediaOutputStream::CreateVideoDecoder create hw codec fail, res = %u", result);
        return m_softwareFallback ? createReader(false) : result;
    }
    const QM2Result result = vetHardwareReader();
    // The reader may have settled for software by itself.
    m_hardware = configValue(*m_reader, QM2_CFG_PLAYER_CODEC_MODE, true);
    if (result != QM2_OK)
        m_reader.reset();
    return result;
}

QM2Result VideoTrack::createReader(bool hardware) {
    QM2Result result = QM2_OK;
    // The old reader goes before the new one is created, so the two never work on the splitter
    // side by side.
    m_reader.reset();
    m_hardware = hardware;
    m_reader = modulehub::create<IQM2FrameDecode>(m_source.hub(), fourcc::kVideoReader,
                                                  hardware ? fourcc::kHardware : fourcc::kSoftware, &result);
    if (!m_reader)
        return result;
    m_reader->SetConfig({QM2_CFG_PLAYER_CODEC_MODE, hardware});
    replaySettings(kCreationSettings);
    // The reader gets the address of the lock that StreamSource holds around its own splitter
    // calls.
    m_reader->SetConfig({QM2_CFG_CODEC_SPLITER_MUXER, m_source.lock()});
    return QM2_OK;
}

// Refuse and Accept settle the matter without Init(). WithinLimits needs Init() to succeed, and
// the remaining verdict asks for asynchronous decoding as well.
QM2Result VideoTrack::vetHardwareReader() {
    using enum HardwareCapabilities::Verdict;
    const auto [verdict, softwareFallback] =
        GetVDecCapFromConfigFile(m_source.settings().value(QM2_CFG_HWDECCAPMGR_CONFIG_FILE), m_info,
                                 configValue(m_source, QM2_CFG_COMMON_VIDEOSPECDATA).info);
    m_softwareFallback = softwareFallback;
    if (verdict == Refuse)
        return QM2_ERR_MEDIACODEC_VIDEO_UNSUPPORTED;
    if (verdict == Accept)
        return QM2_OK;

    if (const QM2Result result = m_reader->Init(*m_source.splitter()); result != QM2_OK) {
        PLAYER_LOG("CQM2MediaOutputStream:: QueryVDecCapFromConfigFile Video decoder init fail,res=0x%x", result);
        return result;
    }
    if (verdict == WithinLimits || m_reader->QueryAsyncSupport())
        return QM2_OK;
    PLAYER_LOG("CQM2MediaOutputStream: QueryVDecCapbility async video decoder do not support");
    return QM2_ERR_MEDIACODEC_VIDEO_UNSUPPORTED;
}

QM2Result VideoTrack::ConfigVDecoder() {
    const auto additional = m_source.settings().value(QM2_CFG_SET_STRM_ADDITIONAL_CONFIG);
    // Word 6 exists only from seven words on. Zero there lets the reader decode before a key
    // frame, anything else makes it wait.
    if (additional.size() > kWaitForKeyFrameWord) {
        m_reader->SetConfig({QM2_CFG_CODEC_DECODE_BEFORE_KEY_FRAME, additional[kWaitForKeyFrameWord] == 0});
    }
    if (const QM2Result result = m_reader->SetConfig({QM2_CFG_CODEC_VIDEOINFO, m_info}); result != QM2_OK) {
        PLAYER_LOG("CQM2MediaOutputStream::LoadDecoder Load V Dec Set VIDEOINFO Into Dec Error %u", result);
        return result;
    }
    replaySettings(kOpenSettings);
    // A software reader that takes over after the first picture is not given it. m_keyFrame is
    // declared before m_reader and so outlives it on destruction.
    if (m_hardware || m_bFirstVFrame)
        m_reader->SetConfig({QM2_CFG_CODEC_SHARED_KEY_FRAME, &m_keyFrame});

    const QM2Result opened = m_reader->Open(*m_source.splitter());
    m_bVDecOpenOk = opened == QM2_OK;
    if (!m_bVDecOpenOk) {
        PLAYER_LOG("CQM2MediaOutputStream::ConfigVDecoder Open failed, res = 0x%x", opened);
        // A hardware reader stays in place, for the first read to replace.
        return m_hardware ? QM2_OK : opened;
    }
    m_reader->SetConfig({QM2_CFG_COMMON_VIDEOSPECDATA, configValue(m_source, QM2_CFG_COMMON_VIDEOSPECDATA)});
    adoptReaderInfo();
    return QM2_OK;
}

void VideoTrack::replaySettings(std::span<const QM2ConfigId> ids) {
    m_source.settings().replay(ids, [this](const QM2Setting& setting) { m_reader->SetConfig(setting); });
}

void VideoTrack::adoptReaderInfo() {
    m_info = configValue(*m_reader, QM2_CFG_CODEC_VIDEOINFO, m_info);
}

QM2Result VideoTrack::read(QM2Picture* picture, QM2FrameTime& time) {
    if (!m_reader)
        return QM2_ERR_INVALID_PARAM;
    // A reader that failed to open is not called; the made-up hardware failure sends it down the
    // same path to software.
    QM2Result result = m_bVDecOpenOk ? m_reader->ReadVideoFrame(picture, time) : QM2_ERR_MEDIACODEC_HW_FAILED;
    if (m_hardware && result == QM2_ERR_MEDIACODEC_HW_FAILED)
        return switchToSoftware();

    // The picture is checked because pollHardware() takes a reference to it; playback does not
    // wait here.
    if (result == QM2_ERR_NOT_READY && m_hardware && picture &&
        !m_source.settings().value(QM2_CFG_MEDIASTREAM_FOR_PLAYBACK)) {
        result = pollHardware(*picture, time);
    }
    if (result == QM2_ERR_MEDIACODEC_RESTART || result == QM2_ERR_SPLITER_SOURCE_CHANGED)
        adoptReaderInfo();
    if (result == QM2_OK)
        m_bFirstVFrame = false;
    return result;
}

// Reads no picture itself, so the caller must read again. The result tells whether a picture had
// been read before: SWITCHED_TO_SW if not, HW_FAILED if so. When fallback is forbidden, the ||
// stops before createReader() and the hardware reader stays in place.
QM2Result VideoTrack::switchToSoftware() {
    PLAYER_LOG("CQM2MediaOutputStream::ReadVideoFrame QM2_READER_TYPE_SW");
    if (!m_softwareFallback || createReader(false) != QM2_OK || ConfigVDecoder() != QM2_OK) {
        m_source.addCodecError(QM2_CODECERR_VIDEO);
        return QM2_ERR_MEDIACODEC_NO_FALLBACK;
    }
    return m_bFirstVFrame ? QM2_ERR_MEDIACODEC_SWITCHED_TO_SW : QM2_ERR_MEDIACODEC_HW_FAILED;
}

// Who only inspects a clip asks once, and hardware takes a moment over its first picture.
QM2Result VideoTrack::pollHardware(QM2Picture& picture, QM2FrameTime& time) {
    const auto deadline = std::chrono::steady_clock::now() + kHardwarePollLimit;
    QM2Result result = QM2_ERR_NOT_READY;
    while (result == QM2_ERR_NOT_READY && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kHardwarePollStep);
        result = m_reader->ReadVideoFrame(&picture, time);
    }
    return result;
}
