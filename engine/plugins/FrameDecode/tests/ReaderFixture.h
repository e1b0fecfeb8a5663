#pragma once

#include "adapters/modulehub/Component.h"
#include "engine/include/QM2Codec.h"
#include "engine/include/QM2Spliter.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <gmock/gmock.h>

inline constexpr uint32_t kFrameMs = 40;

/// A splitter that hands out a script of frames and notices, then the end.
class ScriptedSource final : public IQM2Spliter {
public:
    struct Step {
        QM2Result result = QM2_OK;
        std::vector<uint8_t> bytes;
        QM2FrameInfo frame;
    };

    /// Adds the access units of an Annex B file with delimiters, kFrameMs apart in the order of decoding.
    void append(const std::filesystem::path& clip);

    QM2Result ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result SeekVideoFrame(bool, uint32_t& positionMs) override;
    QM2Result GetClipInfo(QM2ClipInfo& info) override;
    QM2Result GetVideoInfo(QM2VideoInfo& info) override;
    QM2Result GetConfig(const QM2Query& query) override;
    bool IsSeekable() override { return true; }

    QM2Result Open(const std::string&) override { return QM2_OK; }
    QM2Result Close() override { return QM2_OK; }
    QM2Result Reset() override { return QM2_OK; }
    QM2Result GetAudioInfo(QM2AudioInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result GetTextInfo(QM2TextInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result ReadAudioFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result ReadTextFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SeekAudioFrame(uint32_t&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SeekTextFrame(uint32_t&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result GetSourceControl(MQM2MediaSourceController*&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SetConfig(const QM2Setting&) override { return QM2_OK; }

    std::vector<Step> script;
    size_t next = 0;
    QM2VideoInfo video;
    QM2SpecData spec;
    bool switchReady = true;
};

/// The real plug-in, loaded through the real plug-in list.
class ReaderFixture : public testing::Test {
protected:
    struct Playback {
        std::vector<std::string> hashes;
        std::vector<uint32_t> times;
        std::vector<QM2Result> notices;
    };

    /// Opens the reader so that it delivers planes.
    void openForPlanes();
    /// Reads until there is a picture, or something else to act on.
    QM2Result read();
    Playback playToEnd();

    modulehub::Hub m_hub = modulehub::open(test::builtFile("QM3Plugin.ini").c_str());
    ScriptedSource m_source;
    modulehub::Component<IQM2FrameDecode> m_reader =
        modulehub::create<IQM2FrameDecode>(m_hub.get(), fourcc::kVideoReader, fourcc::kSoftware);
    QM2Picture m_picture;
    QM2FrameTime m_time;
};
