// A muxer plug-in for the tests. It writes the frames to its destination, and a line for each call to "<it>.calls".
#include "engine/include/QM2PluginExport.h"
#include "engine/include/QM2Recorder.h"

#include <fstream>

namespace {

class JournalMuxer final : public IQM2Muxer {
public:
    QM2Result Create(const std::string& url) override {
        m_frames.open(url);
        m_calls.open(url + ".calls");
        // Only the destination decides the result, so a path in a missing directory fails here.
        return m_frames ? QM2_OK : QM2_ERR_FILESTREAM_OPEN;
    }
    // Logs the bytes written so far, such as "close 480" after three frames of 160 bytes.
    QM2Result Close() override { return note("close", m_frames.tellp()); }
    QM2Result SetClipInfo(const QM2ClipInfo& info) override { return note("clip", info.bHasAudio); }
    QM2Result SetVideoInfo(const QM2VideoInfo& info) override { return note("video", info.fFrameRate); }
    QM2Result SetAudioInfo(const QM2AudioInfo& info) override { return note("audio", info.dwSamplingRate); }
    // Logs the low byte of the id and leaves out the value.
    QM2Result SetConfig(const QM2Setting& setting) override { return note("config", setting.id() & 0xFF); }
    QM2Result GetConfig(const QM2Query&) override { return QM2_ERR_NOT_FOUND; }

    QM2Result WriteAudioFrame(std::span<const uint8_t> data, uint32_t durationMs) override {
        // Flushed at once, so that a test can read the frames while the muxer is open and a failed
        // write shows in the check below.
        m_frames.write(reinterpret_cast<const char*>(data.data()), std::ssize(data)).flush();
        return m_frames ? note("frame", durationMs) : QM2_ERR_FILESTREAM_OPEN;
    }
    QM2Result GetWrittenSize(uint64_t& bytes) override {
        // The write position serves as the size, as the file is written from its start without
        // seeking.
        bytes = m_frames.tellp();
        return QM2_OK;
    }

private:
    QM2Result note(const char* call, int64_t value) {
        // std::endl flushes each line, which tests need that watch the log grow during a
        // recording.
        m_calls << call << ' ' << value << std::endl;
        return QM2_OK;
    }

    std::ofstream m_frames;
    std::ofstream m_calls;
};

class JournalPlugin final : public IQM2Plugin {
public:
    QM2Result QueryType(QM2FourCC type) override { return type == fourcc::kMuxer ? QM2_OK : QM2_ERR_NOT_FOUND; }
    QM2Result QuerySubType(QM2FourCC) override { return QM2_OK; }
    // Ignores both types, so this muxer stands in for whichever container a test asks for.
    QM2Result CreateInstance(QM2FourCC, QM2FourCC, IQM2Component*& muxer) override {
        return createComponent<JournalMuxer>(muxer);
    }
    QM2Result DestroyInstance(QM2FourCC, QM2FourCC, IQM2Component* muxer) override { return destroyComponent(muxer); }
};

} // namespace

QM2_EXPORT_PLUGIN(JournalPlugin)
