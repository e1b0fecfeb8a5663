/*
 * Provides the module hub that the player and the output stream create their components from, with
 * a splitter, a video reader and an audio decoder that follow a Script. The splitter makes up
 * video times and takes sound and text from the script's queues, the reader turns each video time
 * into a picture, and the decoder turns coded blocks into PCM. Script and splitter share state in
 * both directions: the test changes fields to steer the source, and seeking or stopping writes the
 * status back. The hub counts the components it hands out, so that a test can tell whether they
 * were all released.
 */
#include "ScriptedPlugins.h"

#include "engine/plugins/ReelCore/stream/CQM2MediaOutputStream.h"

#include <algorithm>

namespace {

constexpr uint32_t kWidth = 640, kHeight = 360;

// Hands out the front entry of a queue. The frame is filled in before the size check, so a caller
// whose buffer is too small learns the size and can try again: a cue of 5000 bytes stays queued
// until a buffer of at least 5000 comes.
QM2Result readEntry(std::deque<Script::Entry>& entries, std::span<uint8_t> buffer, QM2FrameInfo& frame) {
    // A call without a buffer succeeds and takes nothing, even when the queue is empty.
    if (!buffer.data())
        return QM2_OK;
    if (entries.empty())
        return QM2_ERR_SPLITER_DATAEND;
    // A copy, because the entry is still needed after pop_front() has destroyed the one in the
    // queue.
    const Script::Entry entry = entries.front();
    frame = {static_cast<uint32_t>(entry.data.size()), entry.timeMs, entry.spanMs, true};
    if (entry.data.size() > buffer.size())
        return QM2_ERR_BUFFER_TOO_SMALL;
    entries.pop_front();
    std::ranges::copy(entry.data, buffer.begin());
    // An entry with another result is an event: it is taken from the queue like a frame, and its
    // result reaches the caller once.
    return entry.result;
}

// Acts as the source and, for a remote clip, as its own controller. It refers to the script and
// must not outlive it. The clip info is fixed on construction, since the queues empty during play
// and a track would otherwise seem to vanish.
class Splitter final : public IQM2Spliter, public MQM2MediaSourceController {
public:
    explicit Splitter(Script& script)
        : m_script(script), m_clip{.dwDuration = script.videoMs,
                                   .bHasAudio = !script.audio.empty(),
                                   .bHasVideo = script.videoMs != 0,
                                   .bHasText = !script.text.empty()},
          m_videoMs(script.videoReadFromMs) {}

    QM2Result Open(const std::string&) override {
        // Set even if opening fails: from here on SetConfig no longer records what it is given.
        // For a remote clip openResult plays no part.
        m_opened = true;
        return m_script.remote ? QM2_ERR_ASYNC_PROC : m_script.openResult;
    }
    QM2Result Close() override { return QM2_OK; }
    QM2Result Reset() override { return QM2_OK; }
    QM2Result GetClipInfo(QM2ClipInfo& info) override { return describe(info, m_clip); }
    QM2Result GetAudioInfo(QM2AudioInfo& info) override { return describe(info, m_script.audioInfo); }
    QM2Result GetTextInfo(QM2TextInfo& info) override { return describe(info, {m_script.videoMs}); }
    QM2Result GetVideoInfo(QM2VideoInfo& info) override {
        return describe(info, {fourcc::kH264, m_script.videoMs, kWidth, kHeight, 25});
    }

    QM2Result ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override {
        return isReady() ? readEntry(m_script.audio, buffer, frame) : QM2_ERR_NOT_READY;
    }
    QM2Result ReadTextFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override {
        // Text is read whatever the status is, unlike sound and video, which wait for PLAYING.
        return readEntry(m_script.text, buffer, frame);
    }
    QM2Result ReadVideoFrame(std::span<uint8_t>, QM2FrameInfo& frame) override {
        if (!isReady())
            return QM2_ERR_NOT_READY;
        if (m_videoMs >= m_script.videoMs)
            return QM2_ERR_MEDIASTREAM_VIDEOEND;
        // fetch_add returns the time before the step, so a clip of 120 ms gives 0, 40 and 80 and
        // then its end. The frame has no data, as the reader needs just the time.
        frame = {0, m_videoMs.fetch_add(Script::kFrameMs), Script::kFrameMs};
        return QM2_OK;
    }

    QM2Result SeekVideoFrame(bool, uint32_t& positionMs) override {
        // The position goes in as the wish and comes out as the key frame reached: 3500 becomes
        // 3000, and an unknown time means the next key frame.
        positionMs = positionMs == QM2_TIME_UNKNOWN ? nextKeyFrame() : positionMs - positionMs % Script::kKeyIntervalMs;
        m_videoMs = positionMs;
        if (m_script.remote)
            m_script.status = QM2_SOURCESTATUS_BUFFERING;
        return m_script.remote ? QM2_ERR_ASYNC_PROC : QM2_OK;
    }
    // Sound lands where the script says, whatever was asked for, and the queue is left as it is.
    QM2Result SeekAudioFrame(uint32_t& positionMs) override { return describe(positionMs, m_script.audioSeekLandsMs); }
    QM2Result SeekTextFrame(uint32_t&) override { return QM2_OK; }
    bool IsSeekable() override { return m_script.seekable; }

    QM2Result GetSourceControl(MQM2MediaSourceController*& controller) override {
        // A local clip succeeds with a null controller, which is how the caller can tell the two
        // kinds apart.
        controller = m_script.remote ? this : nullptr;
        return QM2_OK;
    }
    QM2Result GetConfig(const QM2Query& query) override {
        switch (query.id()) {
        case QM2_CFG_SPLITER_GETNEXTKEYTIME: return query.answer(QM2_CFG_SPLITER_GETNEXTKEYTIME, nextKeyFrame());
        case QM2_CFG_SPLITER_FIRST_VIDEO_TIME: return query.answer(QM2_CFG_SPLITER_FIRST_VIDEO_TIME, m_videoMs);
        case QM2_CFG_SPLITER_STATUS_CODE: return query.answer(QM2_CFG_SPLITER_STATUS_CODE, m_script.statusCode);
        case QM2_CFG_SPLITER_MULTISRC_LIST: return query.answer(QM2_CFG_SPLITER_MULTISRC_LIST, m_script.segments);
        default: return QM2_ERR_UNSUPPORTED;
        }
    }
    QM2Result SetConfig(const QM2Setting& setting) override {
        if (bool forward = false; setting.take(QM2_CFG_SPLITER_SYNCSEEKTYPE, forward))
            m_script.seekForward = forward;
        // Only settings made before Open are kept, and for each id the last one.
        if (!m_opened)
            m_script.settingsAtOpen.insert_or_assign(setting.id(), setting);
        return QM2_OK;
    }

    QM2Result Start() override { return QM2_OK; }
    QM2Result Pause() override { return QM2_OK; }
    QM2Result Stop() override {
        m_script.status = QM2_SOURCESTATUS_STOPPED;
        return QM2_OK;
    }
    QM2Result QueryStatus(QM2SourceStatus& status, uint32_t& percent) override {
        status = m_script.status;
        percent = 50;
        return m_script.failure;
    }

private:
    // Value is deduced from the first argument alone when the second is a braced list, so callers
    // can write the fields in place.
    template <class Value>
    static QM2Result describe(Value& out, const Value& value) {
        out = value;
        return QM2_OK;
    }
    bool isReady() const { return m_script.status == QM2_SOURCESTATUS_PLAYING; }
    uint32_t nextKeyFrame() const {
        // The key frame strictly after the current time: 40 gives 1000, and 1000 gives 2000. One
        // at or past the end of the video counts as unknown.
        const uint32_t timeMs = (m_videoMs / Script::kKeyIntervalMs + 1) * Script::kKeyIntervalMs;
        return timeMs < m_script.videoMs ? timeMs : QM2_TIME_UNKNOWN;
    }

    Script& m_script;
    const QM2ClipInfo m_clip;
    bool m_opened = false;
    std::atomic<uint32_t> m_videoMs;
};

// Stands in for a video decoder. Open or Init must come first, as it borrows the splitter from
// there. A broken one fails before it reads, so it uses up no frame of the source.
class Reader final : public IQM2FrameDecode {
public:
    explicit Reader(bool broken) : m_broken(broken) {}

    QM2Result Open(IQM2Spliter& source) override { return Init(source); }
    QM2Result Init(IQM2Spliter& source) override {
        m_source = &source;
        return QM2_OK;
    }
    QM2Result Close() override { return QM2_OK; }
    QM2Result DeInit() override { return QM2_OK; }
    QM2Result Reset() override { return QM2_OK; }
    QM2Result GetVideoInfo(QM2VideoInfo& info) override { return m_source->GetVideoInfo(info); }
    QM2Result SeekVideo(uint32_t& positionMs) override { return m_source->SeekVideoFrame(true, positionMs); }
    QM2Result SetConfig(const QM2Setting&) override { return QM2_OK; }
    QM2Result GetConfig(const QM2Query&) override { return QM2_ERR_UNSUPPORTED; }
    bool QueryAsyncSupport() override { return true; }

    QM2Result ReadVideoFrame(QM2Picture* picture, QM2FrameTime& time) override {
        QM2FrameInfo frame;
        const QM2Result result = m_broken ? QM2_ERR_MEDIACODEC_HW_FAILED : m_source->ReadVideoFrame({}, frame);
        if (result != QM2_OK)
            return result;
        time = {m_pictureMs = frame.dwTimeStart, frame.dwTimeSpan};
        // Points into the reader itself, so the next read overwrites the time that timeOf() gets
        // from an earlier picture.
        picture->data = &m_pictureMs;
        picture->info = {kWidth, kHeight, 0, QM2_COLOR_SPACE_YUV420PL};
        return QM2_OK;
    }

private:
    const bool m_broken;
    IQM2Spliter* m_source = nullptr;
    uint32_t m_pictureMs = 0;
};

class Decoder final : public IQM2Decoder {
public:
    // Turns one block of 4 bytes into 40 ms of PCM, 40 * 16 = 640 bytes, and leaves the rest of
    // the input for the next call. The input needs at least one byte and the output room for 640.
    // On an error neither count is written.
    QM2Result DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                          size_t& produced) override {
        // Checked before the length, so a marker byte counts even in an incomplete block.
        if (input[0] == Script::kDamaged || input[0] == Script::kFatal)
            return input[0] == Script::kFatal ? QM2_ERR_MEDIACODEC_FATAL : QM2_ERR_UNKOWN;
        if (input.size() < Script::kCodedBlockBytes)
            return QM2_ERR_MEDIACODEC_NEED_MORE;
        consumed = Script::kCodedBlockBytes;
        produced = Script::kFrameMs * Script::kPcmBytesPerMs;
        std::fill_n(output.begin(), produced, input[0]);
        return QM2_OK;
    }
    QM2Result SetParam(const QM2Setting& setting) override {
        setting.take(QM2_CFG_COMMON_EQUALIZER, m_equalizer);
        return QM2_OK;
    }
    QM2Result GetParam(const QM2Query& query) override {
        return query.id() == QM2_CFG_COMMON_EQUALIZER ? query.answer(QM2_CFG_COMMON_EQUALIZER, m_equalizer) : QM2_OK;
    }
    QM2Result Reset() override { return QM2_OK; }
    QM2Result QueryType(QM2FourCC&) override { return QM2_OK; }

private:
    QM2Equalizer m_equalizer;
};

// Returns null for what the script has no component for, such as a streaming splitter or a decoder
// for another codec.
IQM2Component* create(Script& script, QM2FourCC type, QM2FourCC subtype) {
    switch (type) {
    case fourcc::kOutputStream: return new CQM2MediaOutputStreamEx;
    case fourcc::kSplitter: return subtype == fourcc::kStreamingSplitter ? nullptr : new Splitter(script);
    case fourcc::kDecoder: return subtype == Script::kCodec ? new Decoder : nullptr;
    case fourcc::kVideoReader:
        // Noted in order of creation, failing hardware readers included, so that a test can follow
        // a change from one kind to another.
        script.readers.push_back(subtype);
        return new Reader(script.hardwareFails && subtype == fourcc::kHardware);
    default: return nullptr;
    }
}

} // namespace

// Defined in the program, these two take precedence over the library's.
uint32_t QM2ModuleHub_CreateInstance(QM2ModuleHub* hub, uint32_t type, uint32_t subtype, void** component) {
    *component = create(*hub, type, subtype);
    // Adds 1 or 0, since a failed creation has no release to balance it.
    hub->components += *component != nullptr;
    return *component ? QM2_OK : QM2_ERR_UNSUPPORTED;
}

uint32_t QM2ModuleHub_ReleaseInstance(QM2ModuleHub* hub, uint32_t, uint32_t, void* component) {
    // The void pointer was made from an IQM2Component*, so it has to be cast back to that same
    // type. Splitter has a second base, and its address may differ from one to the other.
    delete static_cast<IQM2Component*>(component);
    --hub->components;
    return QM2_OK;
}

// The stream gets the hub before it is opened, because it creates its own components there. The
// caller owns the result, and the script must outlive it.
modulehub::Component<IQM2MediaOutputStream> makeStream(QM2ModuleHub& script, bool hardware) {
    auto stream = modulehub::create<IQM2MediaOutputStream>(&script, fourcc::kOutputStream, fourcc::kOutputStream);
    stream->SetConfig({QM2_CFG_MODULEHUB_HDL, &script});
    stream->SetConfig({QM2_CFG_PLAYER_CODEC_MODE, hardware});
    return stream;
}
