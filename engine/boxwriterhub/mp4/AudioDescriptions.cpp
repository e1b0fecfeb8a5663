/*
 * Describes each audio codec to an MP4 file and turns incoming frames into the samples to store.
 * describeAudio picks the class for the codec; convert then takes the frames, and writeEntry
 * writes the common fields before it calls writeConfiguration for what the codec adds. AAC and AMR
 * learn part of their configuration from the first frame, so their entry is complete only when it
 * is written after convert has seen one.
 */
#include "AudioHeaders.h"
#include "ConfigurationBoxes.h"
#include "SampleDescription.h"
#include "engine/common/audio/Mpeg4Audio.h"

namespace mp4 {
namespace {

// Read as signed 16-bit numbers these are -2 and -1, the compression IDs of QuickTime's sound
// description.
constexpr std::uint16_t kVariableCompression = 0xFFFE;
constexpr std::uint16_t kFixedCompression = 0xFFFF;

/// An audio sample entry (ISO/IEC 14496-12, 12.2.3). As it stands it serves PCM and G.711.
class SoundDescription : public SampleDescription {
public:
    SoundDescription(FourCC type, AudioParams params) : m_type(type), m_params(std::move(params)) {}

    // The result is a view of the caller's own bytes, so it is valid only as long as they are.
    Converted convert(zr::ByteView frame, bool) override { return {Result::Ok, frame}; }

    void writeEntry(zr::ByteWriter& out, std::uint32_t bitrate) const override {
        const bool adpcm = isAdpcm(m_params.codec);
        const bool g711 = m_params.codec == AudioCodec::ALaw || m_params.codec == AudioCodec::MuLaw;
        // Compressed sound tells its channels in its own configuration.
        const std::uint32_t channels = isPcmLike(m_params.codec) && m_params.channels != 0 ? m_params.channels : 2;
        // G.711 is entered with 8 bits whatever the parameters say; for the others a size of 0
        // means unknown and becomes 16.
        const std::uint32_t sampleBits = g711 ? 8 : m_params.bitsPerSample != 0 ? m_params.bitsPerSample : 16;
        const std::uint32_t rate = audioTimescale(m_params);

        CBox entry(out, m_type);
        // Version 1 tells a reader that four more 32-bit fields follow the rate.
        // AdpcmDescription::writeConfiguration writes them first, so the two must change together.
        entry.zeros(6).u16be(/*data reference*/ 1).u16be(/*version*/ adpcm ? 1 : 0).zeros(6);
        entry.bigEndian(channels, 2).bigEndian(sampleBits, 2);
        entry.u16be(adpcm ? kFixedCompression : m_type == code("mp4a") ? kVariableCompression : 0).u16be(0);
        // The rate is 16.16 fixed point: 8000 becomes 0x1F400000. A rate above 65535, such as
        // 96000, does not fit the upper half and is written as 0.
        entry.u32be(rate <= UINT16_MAX ? rate * CBox::kFixedOne : 0);
        writeConfiguration(entry, bitrate);
    }

protected:
    virtual void writeConfiguration(zr::ByteWriter&, std::uint32_t /*bitrate*/) const {}

    const FourCC m_type;
    const AudioParams m_params;
};

class MpegAudioDescription : public SoundDescription {
public:
    // Every codec but AAC is described as MP3 here, so describeAudio may use this class for those
    // two only.
    MpegAudioDescription(const AudioParams& params, const FileVariant& variant)
        : SoundDescription(code("mp4a"), params), m_esds{params.codec == AudioCodec::Aac ? CESDBox::Stream::Aac
                                                                                         : CESDBox::Stream::Mp3,
                                                         variant.pspMode} {}

protected:
    void writeConfiguration(zr::ByteWriter& out, std::uint32_t bitrate) const override { m_esds.write(out, bitrate); }

    // AacDescription fills in its decoderSpecificInfo at the first usable frame.
    CESDBox m_esds;
};

/// Takes raw frames, or ADTS frames, which lose their headers.
class AacDescription final : public MpegAudioDescription {
public:
    AacDescription(const AudioParams& params, const FileVariant& variant)
        : MpegAudioDescription(params, variant), m_explicitNoSbr(variant.has(FileVariant::kExplicitNoSbr)) {}

    Converted convert(zr::ByteView frame, bool) override {
        const auto adts = AdtsHeader::parse(frame);
        // The configuration is made once. After a failure it is still empty, so the next frame
        // tries again; after a success later frames no longer affect it.
        if (m_esds.decoderSpecificInfo.empty() && !DecoderConfigFromFirstSample(adts))
            return {Result::BadDecoderConfig};
        // Whether there is a header is decided for each frame, so 7 bytes, or 9 with a CRC, are
        // cut from ADTS frames, and raw ones pass whole.
        return {Result::Ok, frame.subspan(adts ? adts->size : 0)};
    }

private:
    // An ADTS header takes precedence over the parameters. Raw frames are taken to be of the LC
    // type, with the rate and channels of the parameters.
    bool DecoderConfigFromFirstSample(const std::optional<AdtsHeader>& adts) {
        constexpr std::uint32_t kSbrAbsent = 0x56E500; // ISO/IEC 14496-3, 1.6.5.2
        const auto rateIndex = adts ? adts->rateIndex : mpeg4audio::sampleRateIndexOf(m_params.sampleRate);
        // Without a header, a sample rate that has no index cannot be written in the short form
        // used below, and convert answers BadDecoderConfig.
        if (!rateIndex)
            return false;
        const std::uint32_t objectType = adts ? adts->objectType : mpeg4audio::kObjectTypeLc;
        const std::uint32_t channels = adts ? adts->channelConfiguration : std::min(m_params.channels, 7U);

        zr::ByteWriter config(m_esds.decoderSpecificInfo);
        // Five bits of object type, four of rate index, four of channels and three zero bits. LC
        // (2) at 44100 Hz (index 4) in stereo gives 0x1000 + 0x200 + 0x10 = 0x1210.
        config.bigEndian(objectType << 11 | *rateIndex << 7 | channels << 3, 2);
        if (m_explicitNoSbr)
            config.u24be(kSbrAbsent);
        return true;
    }

    bool m_explicitNoSbr;
};

/// 3GPP TS 26.244, 6.7.
class AmrDescription final : public SoundDescription {
public:
    using SoundDescription::SoundDescription;

    Converted convert(zr::ByteView frame, bool) override {
        // The mode is four bits of the first byte, and the set has one bit for each mode: 0x3C
        // gives mode 7 and so 0x80. Only the first frame is looked at, and a frame must not be
        // empty.
        if (!m_modeSet)
            m_modeSet = static_cast<std::uint16_t>(1 << (frame.front() >> 3 & 15));
        return {Result::Ok, frame};
    }

private:
    void writeConfiguration(zr::ByteWriter& out, std::uint32_t) const override {
        constexpr std::uint16_t kHighestMode = 0x80;
        CBox damr(out, "damr");
        damr.u32be(code("appl")).u8(/*decoder version*/ 0).u16be(m_modeSet.value_or(kHighestMode));
        damr.u8(/*mode change period*/ 0).u8(/*frames in a sample*/ 1);
    }

    std::optional<std::uint16_t> m_modeSet;
};

/// QuickTime's sound description of version 1, around a wave format. The entry's type is "ms" and the format's tag.
class AdpcmDescription final : public SoundDescription {
public:
    // The lower 16 bits of the type are the wave format's tag, which writeConfiguration takes from
    // m_type, so the entry's type and the tag cannot disagree.
    static constexpr FourCC kIma = code("ms\0\x11");
    static constexpr FourCC kMicrosoft = code("ms\0\x02");

    using SoundDescription::SoundDescription;

private:
    void writeConfiguration(zr::ByteWriter& out, std::uint32_t) const override {
        const AudioParams& audio = m_params;
        const std::uint32_t samplesPerBlock = audio.extraWords.empty() ? 0 : audio.extraWords.front();
        // The second field is the bytes of a block for one channel: 1024 bytes in stereo give 512.
        // An unknown channel count is taken as 2, as in writeEntry, which also avoids a division
        // by zero.
        out.u32be(samplesPerBlock).u32be(audio.blockAlignment / (audio.channels != 0 ? audio.channels : 2));
        out.u32be(audio.blockAlignment).u32be(/*bytes in a decoded sample*/ 2);

        CBox wave(out, "wave");
        CBox(out, "frma").u32be(m_type);
        {
            // The wave format keeps the little-endian order it has in a WAV file, unlike the boxes
            // around it. The braces end this box before the terminator begins, which makes them
            // neighbours inside "wave".
            CBox format(out, m_type);
            format.littleEndian(m_type, 2).littleEndian(audio.channels, 2).u32le(audio.sampleRate);
            // The data rate is kept in bits per second but written in bytes: 64000 becomes 8000.
            format.u32le(audio.dataRate / 8).littleEndian(audio.blockAlignment, 2).littleEndian(audio.bitsPerSample, 2);
            // The size of the extra data counts bytes, not words: two words give 4.
            format.littleEndian(2 * audio.extraWords.size(), 2);
            for (const std::uint16_t word : audio.extraWords)
                format.u16le(word);
        }
        // A box of type 0 without content closes the list inside "wave".
        CBox terminator(out, FourCC{0});
    }
};

} // namespace

std::unique_ptr<SampleDescription> describeAudio(const AudioParams& params, const FileVariant& variant) {
    // Without a default, a compiler that warns about unhandled enumerators points out a codec that
    // is missing here. A value outside the cases gives null.
    switch (params.codec) {
    case AudioCodec::Aac: return std::make_unique<AacDescription>(params, variant);
    case AudioCodec::Mp3: return std::make_unique<MpegAudioDescription>(params, variant);
    case AudioCodec::AmrNarrowband: return std::make_unique<AmrDescription>(code("samr"), params);
    case AudioCodec::ImaAdpcm: return std::make_unique<AdpcmDescription>(AdpcmDescription::kIma, params);
    case AudioCodec::MsAdpcm: return std::make_unique<AdpcmDescription>(AdpcmDescription::kMicrosoft, params);
    case AudioCodec::RawPcm: return std::make_unique<SoundDescription>(code("raw "), params);
    case AudioCodec::BigEndianPcm: return std::make_unique<SoundDescription>(code("twos"), params);
    case AudioCodec::LittleEndianPcm: return std::make_unique<SoundDescription>(code("sowt"), params);
    case AudioCodec::ALaw: return std::make_unique<SoundDescription>(code("alaw"), params);
    case AudioCodec::MuLaw: return std::make_unique<SoundDescription>(code("ulaw"), params);
    }
    return nullptr;
}

} // namespace mp4
