#pragma once

#include "engine/plugins/StreamIntake/source/IBaseSource.h"

namespace intake {

/// Plays media that the application pushes into a buffer ("mqtt://", "videochat://") or a ring recording that it
/// wrote ("ringrecdata://" and a path). Pushed media plays as it comes, as live media does; the engine hears when it
/// runs short ({0x102, 0x800C}) and has enough again (0x800D), and when too much sound waits so that it should play
/// faster (0x8017) and back at normal speed (0x8018).
class CExternalBufSource final : public IBaseSource {
public:
    static constexpr std::uint32_t kBufferingStart = 0x800C;
    static constexpr std::uint32_t kBufferingEnd = 0x800D;
    static constexpr std::uint32_t kAudioSpeedUp = 0x8017;
    static constexpr std::uint32_t kAudioNormalSpeed = 0x8018;

    explicit CExternalBufSource(PlatTimeSource now = PlatGetTickCount);

    /// The format of pushed sound that the URL states; none for video.
    const std::optional<AudioFormat>& inputAudio() const { return m_inputAudio; }

private:
    QM2Result doOpen(const std::string& url) override;
    QM2Result doSeekVideo(std::uint32_t&) override { return QM2_OK; }
    void PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param) override;
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;
    bool IsReconnect() override { return false; }
    bool IsNeedBuffer() override;
    bool IsNeedPlay() override;

    QM2Result BuildIOParam(std::string_view url);
    void checkAudioSpeed();
    void sendSpeedChange(std::uint32_t code, std::uint32_t spanMs);

    PlatTimeSource m_now;
    std::string m_urlCopy;
    std::optional<AudioFormat> m_inputAudio;
    bool m_mqtt = false;
    bool m_bIsTcpRelay = false;
    bool m_bRingRecData = false;
    bool m_bufferingStartSent = false;
    std::optional<std::uint32_t> m_shortSince;
    bool m_speedUpSent = false;
    std::optional<std::uint32_t> m_longSince;
    std::uint32_t m_needPlayLevel = 0;
    std::uint32_t m_needBufferLevel = 0;
};

} // namespace intake
