/*
 * Describes a video track for its sample table: turns incoming frames into samples and writes the
 * sample entry that a decoder needs to read them. describeVideo picks the class for the codec.
 * VisualDescription writes the part of the entry that all codecs share and calls
 * writeConfiguration for the rest. Parameter sets and headers are gathered by convert, so the
 * entry has to be written after the frames that bring them.
 */
#include "CH265.h"
#include "ConfigurationBoxes.h"
#include "SampleDescription.h"
#include "engine/common/bitstream/AnnexB.h"
#include "engine/common/bitstream/RecoveryPoint.h"

#include <algorithm>
#include <utility>

namespace mp4 {
namespace {

namespace h264 = bitstream::h264;
namespace h265 = bitstream::h265;

/// A visual sample entry (ISO/IEC 14496-12, 12.1.3). As it stands it serves Motion JPEG, which needs no configuration.
class VisualDescription : public SampleDescription {
public:
    VisualDescription(FourCC type, const VideoParams& params, const FileVariant& variant)
        : m_variant(variant), m_type(type), m_width(params.width), m_height(params.height) {}

    Converted convert(zr::ByteView frame, bool sync) override { return {Result::Ok, frame, sync}; }
    std::uint32_t width() const override { return m_width; }
    std::uint32_t height() const override { return m_height; }

    // The codec's own boxes come last and go inside the entry, because writeConfiguration gets the
    // entry itself as its writer.
    void writeEntry(zr::ByteWriter& out, std::uint32_t bitrate) const override {
        constexpr std::uint32_t kDotsPerInch = 72 * CBox::kFixedOne;
        constexpr std::uint32_t kPspQuality = 512;
        constexpr std::uint16_t kColourDepth = 24;
        constexpr std::size_t kCompressorNameSize = 32;

        CBox entry(out, m_type);
        entry.zeros(6).u16be(/*data reference*/ 1);
        // Both branches fill 16 bytes, so width and height stand at the same place in either form.
        if (m_variant.pspMode)
            entry.words({0, code("FFMP"), kPspQuality, kPspQuality});
        else
            entry.zeros(16);
        entry.bigEndian(m_width, 2).bigEndian(m_height, 2);
        entry.words({kDotsPerInch, kDotsPerInch, 0}).u16be(/*frames in a sample*/ 1);
        // The name begins with its own length, 4, and is filled up to 32 bytes: 5 bytes of text
        // and 27 zeros, or 32 zeros when there is none.
        const std::string_view compressor = m_variant.pspMode ? "\4xvid" : "";
        entry.text(compressor).zeros(kCompressorNameSize - compressor.size()).u16be(kColourDepth).u16be(0xFFFF);
        writeConfiguration(entry, bitrate);
    }

protected:
    virtual void writeConfiguration(zr::ByteWriter&, std::uint32_t /*bitrate*/) const {}

    /// Some portable players take only entries that end with this box.
    static void writePlayerMark(zr::ByteWriter& out) {
        CBox(out, "uuid").words({0x6B6840F2, 0x5F244FC5, 0xBA39A51B, 0xCF0323F3, 0});
    }

    // The size in the stream replaces the one from the parameters. A set that could not be read as
    // far as its size, or that gives a zero, leaves the last known size in place.
    void takeSize(const bitstream::Sps& sps) {
        if (!sps.reached(bitstream::SpsStage::Size) || sps.width == 0 || sps.height == 0)
            return;
        m_width = sps.width;
        m_height = sps.height;
    }

    const FileVariant m_variant;

private:
    FourCC m_type;
    std::uint32_t m_width;
    std::uint32_t m_height;
};

class H263Description final : public VisualDescription {
public:
    using VisualDescription::VisualDescription;

private:
    void writeConfiguration(zr::ByteWriter& out, std::uint32_t) const override {
        constexpr std::uint8_t kLevel = 70;
        CBox(out, "d263").u32be(code("HNTR")).u8(/*decoder version*/ 0).u8(kLevel).u8(/*profile*/ 0);
    }
};

class Mpeg4Description final : public VisualDescription {
public:
    using VisualDescription::VisualDescription;

    // Only the first frame is split: what precedes its first group or picture moves into the
    // decoder's configuration, and the remainder becomes the sample. Later frames pass whole, even
    // if they repeat the headers.
    Converted convert(zr::ByteView frame, bool sync) override {
        if (std::exchange(m_firstFrame, false)) {
            const std::size_t length = configurationLength(frame);
            m_esds.decoderSpecificInfo.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(length));
            frame = frame.subspan(length);
        }
        return {Result::Ok, frame, sync};
    }

private:
    /// All that comes before the first group or picture (ISO/IEC 14496-2, 6.2.1).
    static std::size_t configurationLength(zr::ByteView frame) {
        constexpr std::uint8_t kGroupOfPlanes = 0xB3;
        constexpr std::uint8_t kObjectPlane = 0xB6;
        const zr::ByteView rest =
            bitstream::seekNal(frame, [](std::uint8_t type) { return type == kGroupOfPlanes || type == kObjectPlane; });
        // The rest begins behind the start code, whose three bytes are taken off as well. In a
        // frame of 100 bytes with a start code at 30 the rest has 67, and 100 - 67 - 3 = 30.
        // Without a group or picture the whole frame is configuration and the sample is empty.
        return rest.empty() ? frame.size() : frame.size() - rest.size() - bitstream::kShortStartCodeSize;
    }

    void writeConfiguration(zr::ByteWriter& out, std::uint32_t bitrate) const override {
        m_esds.write(out, bitrate);
        writePlayerMark(out);
    }

    // Reads m_variant, which is ready by then because the base class is constructed before this
    // member.
    CESDBox m_esds{CESDBox::Stream::Mpeg4Visual, m_variant.pspMode};
    bool m_firstFrame = true;
};

/// Turns Annex B access units into samples of length-prefixed units (ISO/IEC 14496-15, 4.3.2).
class NalDescription : public VisualDescription {
public:
    using VisualDescription::VisualDescription;

    // The caller's sync flag is ignored: the types of the units decide.
    Converted convert(zr::ByteView frame, bool) override { return ConvertAccessUnit(frame); }

protected:
    /// One bit for each type of unit that stayed in a sample.
    using TypeSet = std::uint64_t;
    // 64 bits are enough, since unit types have 5 bits in H.264 and 6 in H.265.
    static bool holds(TypeSet types, int type) { return (types >> type & 1) != 0; }

    virtual int typeOf(zr::ByteView unit) const = 0;
    /// True when the unit is not to stay in the sample.
    virtual bool absorb(zr::ByteView unit) = 0;
    /// Whether a decoder can begin at the access unit whose units of these types stayed in the sample.
    virtual bool isSync(TypeSet kept, zr::ByteView frame) const = 0;

private:
    Converted ConvertAccessUnit(zr::ByteView frame) {
        const auto start = bitstream::findStartCode(frame);
        // Only zeros may precede the first start code, so a longer start code passes and stray
        // bytes are refused. Without any start code the frame is refused too.
        if (!start || !std::ranges::all_of(frame.first(*start), [](std::uint8_t byte) { return byte == 0; }))
            return {Result::BadAccessUnit};

        m_sample.clear();
        TypeSet kept = 0;
        bitstream::NalReader reader(frame);
        while (const auto unit = reader.next()) {
            // A unit that is absorbed leaves no bit in kept, so isSync sees only what really
            // stands in the sample.
            if (absorb(unit->bytes))
                continue;
            // The start code gives way to a length of four bytes: a unit of 500 bytes takes 504.
            zr::ByteWriter(m_sample).bigEndian(unit->bytes.size(), 4).bytes(unit->bytes);
            kept |= TypeSet{1} << typeOf(unit->bytes);
        }
        return {Result::Ok, m_sample, isSync(kept, frame)};
    }

    // Used again for each frame, so a view of it is good only until the next convert.
    zr::Bytes m_sample;
};

class AvcDescription final : public NalDescription {
public:
    AvcDescription(const VideoParams& params, const FileVariant& variant)
        : NalDescription(code("avc1"), params, variant), m_multiview(params.codec == VideoCodec::H264Mvc) {}

    bool isComplete() const override { return m_avcC.isComplete(); }

private:
    int typeOf(zr::ByteView unit) const override { return h264::nalType(unit.front()); }
    // An open group of pictures begins at an I picture with a recovery point, and its leading pictures are dropped by
    // a decoder that begins there, as in H.265.
    bool isSync(TypeSet kept, zr::ByteView frame) const override {
        // The recovery point is looked for in the whole frame, because the unit that carries it
        // may have been kept out of the sample under kSlicesOnly.
        return holds(kept, h264::kIdrSlice) || (holds(kept, h264::kSlice) && h264::isRecoveryPoint(frame));
    }

    // Parameter sets go to the configuration record. Other units stay, except under kSlicesOnly,
    // where the two slice types alone remain.
    bool absorb(zr::ByteView unit) override {
        const int type = typeOf(unit);
        if (type != h264::kSps && type != h264::kPps && type != h264::kSubsetSps)
            return m_variant.has(FileVariant::kSlicesOnly) && type != h264::kSlice && type != h264::kIdrSlice;

        // With two views a set is offered to both records, but only the answer of m_avcC decides
        // what happens to the unit.
        if (m_multiview)
            m_mvcC.store(unit, type == h264::kSps ? 1 : 2);
        const bool stored = m_avcC.store(unit, 1);
        if (stored && type != h264::kPps)
            takeSize(bitstream::parseH264Sps(unit));
        // A set that the record did not take stays in the sample, where a decoder can still find
        // it; in a strict file it is left out all the same.
        return stored || m_variant.isStrict();
    }

    void writeConfiguration(zr::ByteWriter& out, std::uint32_t) const override {
        m_avcC.write(out, code("avcC"));
        if (m_multiview)
            m_mvcC.write(out, code("mvcC"));
        writePlayerMark(out);
    }

    bool m_multiview;
    CAVCConfigurationBox m_avcC;
    CAVCConfigurationBox m_mvcC;
};

class HevcDescription final : public NalDescription {
public:
    using NalDescription::NalDescription;

    bool isComplete() const override { return !m_hvcC.sequenceSet().empty(); }

private:
    int typeOf(zr::ByteView unit) const override { return h265::nalType(unit.front()); }

    // A decoder can begin at any random access picture, BLA, IDR or CRA (H.265, 8.1.3): it drops the leading
    // pictures that refer to pictures before it.
    bool isSync(TypeSet kept, zr::ByteView) const override {
        for (int type = h265::kFirstIrap; type <= h265::kCra; ++type) {
            if (holds(kept, type))
                return true;
        }
        // Sets stay in the sample only when the record did not take them (see absorb). A frame
        // that still carries both counts as a place to begin, whatever its picture type.
        return holds(kept, h265::kSps) && holds(kept, h265::kPps);
    }

    bool absorb(zr::ByteView unit) override {
        const int type = typeOf(unit);
        // The three types are consecutive, and store is asked only about those. A set that it
        // refuses stays in the sample like any other unit.
        if (type < h265::kVps || type > h265::kPps || !m_hvcC.store(unit))
            return false;
        // The set is already stored here, so one that cannot be parsed still leaves the sample and
        // merely keeps the old size.
        if (CH265 parser; type == h265::kSps && parser.ParseSps(unit))
            takeSize(parser.sps());
        return true;
    }

    void writeConfiguration(zr::ByteWriter& out, std::uint32_t) const override { m_hvcC.write(out); }

    CHEVCConfigurationBox m_hvcC;
};

} // namespace

std::unique_ptr<SampleDescription> describeVideo(const VideoParams& params, const FileVariant& variant) {
    switch (params.codec) {
    case VideoCodec::H264:
    case VideoCodec::H264Mvc: return std::make_unique<AvcDescription>(params, variant);
    // Under hvc1 the parameter sets belong in the sample entry, which is why absorb takes them out
    // of the samples.
    case VideoCodec::H265: return std::make_unique<HevcDescription>(code("hvc1"), params, variant);
    case VideoCodec::Mpeg4: return std::make_unique<Mpeg4Description>(code("mp4v"), params, variant);
    case VideoCodec::H263: return std::make_unique<H263Description>(code("s263"), params, variant);
    case VideoCodec::MotionJpeg: return std::make_unique<VisualDescription>(code("jpeg"), params, variant);
    }
    // Reached only with a value outside the enumeration, so callers have to expect null.
    return nullptr;
}

} // namespace mp4
