// The box tree of ISO/IEC 14496-12 as far as this reader needs it: movie and track facts, sample tables, sample
// descriptions and decoder configurations. A `moov` is read whole and parsed in memory; every count is checked against
// the bytes of its box, so that a malformed file costs no more memory than its own size.
#include "Mp4Demuxer.h"
#include "engine/common/bitstream/BitReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace intake::mp4 {
namespace {

// Applies only to a stream whose `moov` comes after its `mdat`: above this size walkTopLevel stops
// with MP4_ERR_NEED_MOOV instead of reading on.
constexpr std::uint64_t kStreamedMoovLimit = 65536;
// 268435456 bytes. walkTopLevel refuses a larger `moov` before it reads the body into memory.
constexpr std::uint64_t kMaxMoovSize = 256ull << 20;
constexpr std::size_t kMaxDecoderConfig = 1024;
// 2147483647 ms, about 24.8 days. parseMvhd rejects a longer movie, while parseMehd clamps its
// duration to this.
constexpr std::uint32_t kMaxMovieMs = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kSyncSamplesOfVideoOnlyOpen = 10;
constexpr std::uint8_t kStartCode[] = {0, 0, 0, 1};
constexpr unsigned kHevcVps = 32;
constexpr unsigned kHevcPps = 34;

// These results mean that the input or the memory failed, so parseTrak passes them up and the
// whole parse stops. A result such as MP4_ERR_BAD_FILE is not among them and costs only the track
// it came from.
bool isTrackFatal(QM2Result result) {
    return result == QERR_NO_MEMORY || result == QERR_FILE_END || result == QERR_FILE_SEEK ||
           result == QERR_FILE_READ || result == QERR_HTTP_FAILED || result == QERR_HTTP_EOF;
}

// Reads an entry count and accepts it only if that many entries fit in the rest of the box, so
// callers may resize a table to it at once. Dividing the remainder avoids the overflow that count
// * entrySize could cause: with 20 bytes left and 8-byte entries, 2 passes and 3 fails.
QM2Result boundedCount(ByteReader& in, std::size_t entrySize, std::uint32_t& count) {
    count = in.u32be();
    return in.ok() && count <= in.remaining() / entrySize ? QM2_OK : MP4_ERR_BAD_FILE;
}

// ---- Language (ISO 639-2/T packed, or a Macintosh language code) ----

constexpr const char* kMacLanguages[139] = {
    "eng",   "fra",   "ger",   "ita",   "dut",   "sve",   "spa",   "dan",   "por",   "nor",   "heb",   "jpn",   "ara",
    "fin",   "gre",   "ice",   "mlt",   "tur",   "hr ",   "chi",   "urd",   "hin",   "tha",   "kor",   "lit",   "pol",
    "hun",   "est",   "lav",   nullptr, "fo ",   nullptr, "rus",   "chi",   nullptr, "iri",   "alb",   "ron",   "ces",
    "slk",   "slv",   "yid",   "sr ",   "mac",   "bul",   "ukr",   "bel",   "uzb",   "kaz",   "aze",   "aze",   "arm",
    "geo",   "mol",   "kir",   "tgk",   "tuk",   "mon",   nullptr, "pus",   "kur",   "kas",   "snd",   "tib",   "nep",
    "san",   "mar",   "ben",   "asm",   "guj",   "pa ",   "ori",   "mal",   "kan",   "tam",   "tel",   nullptr, "bur",
    "khm",   "lao",   "vie",   "ind",   "tgl",   "may",   "may",   "amh",   "tir",   "orm",   "som",   "swa",   nullptr,
    "run",   nullptr, "mlg",   "epo",   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "wel",   "baq",
    "cat",   "lat",   "que",   "grn",   "aym",   "tat",   "uig",   "dzo",   "jav",
};

// Values up to 138 index the Macintosh table; a null entry there leaves the code empty. Larger
// ones pack three letters of five bits, each an offset from 0x60: 0x15C7 splits into 5, 14 and 7,
// which gives "eng". The fourth char stays 0, so the result is terminated.
std::array<char, 4> languageCode(std::uint16_t raw) {
    std::array<char, 4> code{};
    if (raw > 138) {
        for (int i = 0; i < 3; ++i)
            code[static_cast<std::size_t>(i)] = static_cast<char>(((raw >> (10 - 5 * i)) & 0x1F) + 0x60);
    } else if (const char* mac = kMacLanguages[raw]) {
        std::copy_n(mac, 3, code.begin());
    }
    return code;
}

// ---- Codecs ----

struct FormatCodec {
    QM2FourCC format;
    QM2FourCC codec;
};

// Each pair is a wave format tag and an index into kWaveCodecs, so the order of that array must
// not change without this one.
constexpr std::uint16_t kWaveTags[][2] = {
    {0x0001, 0},  {0x0002, 1},  {0x0003, 0},  {0x0011, 2},  {0x0050, 3}, {0x0055, 4},  {0x0057, 5},
    {0x0058, 6},  {0x0069, 2},  {0x00FF, 7},  {0x566F, 8},  {0x0130, 9}, {0x0160, 10}, {0x0161, 11},
    {0x0162, 12}, {0x0163, 13}, {0x2000, 14}, {0x2001, 15}, {0x706D, 7}, {0x4143, 7},  {0xF1AC, 16},
};
constexpr const char* kWaveCodecs[] = {"pcm ", "msad", "imaa", "mp2 ", "mp3 ", "amrn", "amrw", "aac ", "ogg ",
                                       "sipr", "wmv1", "wmv2", "wm9p", "wm9l", "ac3 ", "dts ", "flac"};

// The low 16 bits of the format are the tag: 'm', 's', 0x00, 0x55 gives 0x0055, entry 4, "mp3 ".
// An exact match is tried over the whole table first, and 0 means that the tag is unknown.
QM2FourCC waveCodec(QM2FourCC format) {
    const auto tag = static_cast<std::uint16_t>(format & 0xFFFF);
    for (const auto& entry : kWaveTags) {
        if (entry[0] == tag)
            return makeFourCC(kWaveCodecs[entry[1]]);
    }
    // Some writers store the tag's bytes in letters of either case.
    const auto lower = [](std::uint16_t value) {
        const auto byte = [](unsigned b) { return b >= 'A' && b <= 'Z' ? b + 32 : b; };
        return static_cast<std::uint16_t>(byte(value >> 8) << 8 | byte(value & 0xFF));
    };
    // Both sides are folded to lower case byte by byte: a tag of 0x6163 misses the exact pass but
    // equals the folded 0x4143, and so becomes "aac ".
    for (const auto& entry : kWaveTags) {
        if (lower(entry[0]) == lower(tag))
            return makeFourCC(kWaveCodecs[entry[1]]);
    }
    return 0;
}

// Guesses the kind of track from its first sample entry. parseStsd needs this only when no `hdlr`
// has set the handler yet.
QM2FourCC handlerOfFormat(QM2FourCC format) {
    for (const QM2FourCC video : {box("avc1"), box("h263"), box("mp4v"), box("s263")}) {
        if (format == video)
            return kHandlerVideo;
    }
    for (const QM2FourCC sound : {box("mp4a"), box("evrc"), box("samr"), box("sawb"), box("sevc"), box("sqcp")}) {
        if (format == sound)
            return kHandlerSound;
    }
    return format == box("tx3g") ? kHandlerText : kHandlerUnsupported;
}

// Appends one parameter set behind a four-byte start code. The limit counts the start code too:
// with 1000 bytes stored, a unit of 20 bytes just fits and one of 21 reports QERR_BUFFER_OVERFLOW,
// leaving the configuration as it was.
void appendUnit(Mp4Track& track, ByteView unit, QM2Result& result) {
    if (track.decoderConfig.size() + sizeof(kStartCode) + unit.size() > kMaxDecoderConfig) {
        result = QERR_BUFFER_OVERFLOW;
        return;
    }
    track.decoderConfig.insert(track.decoderConfig.end(), std::begin(kStartCode), std::end(kStartCode));
    track.decoderConfig.insert(track.decoderConfig.end(), unit.begin(), unit.end());
}

// Turns the length-prefixed parameter sets of an `avcC` into start-code form through appendUnit.
// An empty box is accepted and changes nothing.
QM2Result parseAvcC(Mp4Track& track, ByteReader in) {
    if (in.remaining() == 0)
        return QM2_OK;
    in.skip(4);
    // The low two bits store the size less one: 0xFF gives 3 + 1 = 4 bytes for the length before
    // each NAL unit in the samples.
    track.nalLengthSize = (in.u8() & 3) + 1u;
    QM2Result result = QM2_OK;
    for (int kind = 0; kind < 2 && in.ok() && result == QM2_OK; ++kind) {
        // The first pass reads the sequence parameter sets, whose count shares its byte with three
        // reserved bits (0xE1 means one set). The second reads the picture parameter sets, whose
        // count fills the byte.
        const unsigned count = kind == 0 ? in.u8() & 0x1F : in.u8();
        for (unsigned i = 0; i < count && in.ok() && result == QM2_OK; ++i)
            appendUnit(track, in.bytes(in.u16be()), result);
    }
    return in.ok() ? result : MP4_ERR_BAD_FILE;
}

// Does for H.265 what parseAvcC does for H.264, but the units come in arrays that each name their
// NAL unit type. The 21 bytes skipped are profile, level and format facts that the reader does not
// keep.
QM2Result parseHvcC(Mp4Track& track, ByteReader in) {
    in.skip(21);
    track.nalLengthSize = (in.u8() & 3) + 1u;
    QM2Result result = QM2_OK;
    const unsigned arrays = in.u8();
    for (unsigned a = 0; a < arrays && in.ok() && result == QM2_OK; ++a) {
        // Only the parameter sets (H.265, 7.4.2.2): the SEI that some encoders store beside them is no configuration.
        const unsigned type = in.u8() & 0x3F;
        const bool parameterSet = type >= kHevcVps && type <= kHevcPps;
        const unsigned units = in.u16be();
        for (unsigned i = 0; i < units && in.ok() && result == QM2_OK; ++i) {
            // The unit is taken from the reader even when its type is unwanted, because the next
            // length field lies right behind it.
            const ByteView unit = in.bytes(in.u16be());
            if (parameterSet)
                appendUnit(track, unit, result);
        }
    }
    return in.ok() ? result : MP4_ERR_BAD_FILE;
}

// Reads a descriptor length of one to four bytes, seven bits in each, where a set top bit
// announces another byte. 0x81 0x05 gives 1 << 7 | 5 = 133.
std::uint32_t descriptorLength(ByteReader& in) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t byte = in.u8();
        length = length << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            break;
    }
    return length;
}

/// ISO/IEC 14496-1, 7.2.6.5 and 7.2.6.6.
QM2Result parseEsds(Mp4Track& track, ByteReader in) {
    in.skip(4);
    std::uint8_t tag = in.u8();
    descriptorLength(in);
    if (tag == 3) {
        in.skip(2);
        // Each flag announces an optional field that must be skipped to reach the next tag: two
        // bytes for a stream dependency, a counted URL string, and two bytes for a clock
        // reference.
        const std::uint8_t flags = in.u8();
        if (flags & 0x80)
            in.skip(2);
        if (flags & 0x40)
            in.skip(in.u8());
        if (flags & 0x20)
            in.skip(2);
        tag = in.u8();
        descriptorLength(in);
    }
    if (tag != 4 || !in.ok())
        return QM2_OK;
    // Only object types that contradict the sample entry are handled: an `mp4a` entry may in fact
    // hold MP3. Any other value leaves the codec that the caller set before parsing the children.
    switch (in.u8()) {
    case 0x69:
    case 0x6B: track.codec = fourcc::kMp3; break;
    case 0x6C: track.codec = fourcc::kMjpeg; break;
    case 0xDD: track.codec = makeFourCC("ogg "); break;
    case 0xE1: track.codec = makeFourCC("qcp "); break;
    default: break;
    }
    in.skip(4);
    track.maxBitrate = in.u32be();
    track.averageBitrate = in.u32be();
    if (in.u8() != 5 || !in.ok())
        return QM2_OK;
    const ByteView config = in.bytes(descriptorLength(in));
    if (!in.ok())
        return MP4_ERR_BAD_FILE;
    track.decoderConfig.assign(config.begin(), config.end());
    return QM2_OK;
}

/// ISO/IEC 14496-3, 1.6.2.1: the object type, sampling frequency and channels of an AudioSpecificConfig.
void applyAacConfig(Mp4Track& track) {
    if (track.codec != fourcc::kAac || track.decoderConfig.empty() || !track.audio)
        return;
    bitstream::BitReader bits(track.decoderConfig);
    std::uint32_t objectType = bits.bits(5);
    // 31 is an escape: the real type is 32 plus the next six bits, so types 32 to 34, the MPEG
    // audio layers, are reachable only this way.
    if (objectType == 31)
        objectType = 32 + bits.bits(6);
    if (objectType == 22) {
        track.codec = makeFourCC("bsac");
        return;
    }
    if (objectType >= 32 && objectType <= 34) {
        track.codec = fourcc::kMp3;
        return;
    }
    // The fixed positions of the common case, as the players of such files read them.
    const std::uint32_t frequencyIndex =
        (track.decoderConfig[0] & 7u) << 1 | (track.decoderConfig.size() > 1 ? track.decoderConfig[1] >> 7 : 0u);
    const std::uint32_t channels = track.decoderConfig.size() > 1 ? (track.decoderConfig[1] >> 3) & 15u : 0u;
    if (channels > 6) {
        track.codec = 0;
        return;
    }
    track.audio->channels = channels;
    static constexpr std::uint32_t kRates[] = {96000, 88200, 64000, 48000, 44100, 32000,
                                               24000, 22050, 16000, 12000, 11025, 8000};
    // An index of 12 or more has no rate in the table, so the rate from the sample entry stays.
    if (frequencyIndex < 12)
        track.audio->sampleRate = kRates[frequencyIndex];
}

QM2Result parseEntryChildren(Mp4Demuxer& demuxer, Mp4Track& track, ByteView children, std::uint64_t position,
                             std::uint32_t depth);

/// The format that an encrypted entry stands for, from its `sinf`/`frma`; schemes go to the track on the way.
QM2Result parseSinf(Mp4Demuxer& demuxer, Mp4Track& track, const Box& sinf, std::uint32_t depth, QM2FourCC& format) {
    if (depth > kMaxBoxDepth)
        return MP4_ERR_BAD_FILE;
    BoxWalker walker(sinf.body, sinf.bodyPosition);
    for (Box child; walker.next(child);) {
        ByteReader in(child.body);
        if (child.type == box("frma")) {
            format = in.u32be();
        } else if (child.type == box("schm")) {
            parseSchm(track, in);
        } else if (child.type == box("schi")) {
            BoxWalker inner(child.body, child.bodyPosition);
            for (Box leaf; inner.next(leaf);) {
                if (leaf.type == box("tenc"))
                    parseTenc(track, ByteReader(leaf.body));
                else if (leaf.type == box("uuid"))
                    parseUuid(demuxer, &track, ByteReader(leaf.body));
            }
        }
    }
    return walker.malformed() ? MP4_ERR_BAD_FILE : QM2_OK;
}

// Walks the boxes behind the fixed fields of a sample entry and stops at the first one that fails.
// QuickTime sound may wrap its `esds` in a `wave` box, hence the recursion, which the depth check
// bounds.
QM2Result parseEntryChildren(Mp4Demuxer& demuxer, Mp4Track& track, ByteView children, std::uint64_t position,
                             std::uint32_t depth) {
    if (depth > kMaxBoxDepth)
        return MP4_ERR_BAD_FILE;
    BoxWalker walker(children, position);
    for (Box child; walker.next(child);) {
        QM2Result result = QM2_OK;
        ByteReader in(child.body);
        switch (child.type) {
        case box("avcC"): result = parseAvcC(track, in); break;
        case box("hvcC"): result = parseHvcC(track, in); break;
        case box("esds"): result = parseEsds(track, in); break;
        case box("alac"): track.decoderConfig.assign(child.body.begin(), child.body.end()); break;
        case box("wave"): result = parseEntryChildren(demuxer, track, child.body, child.bodyPosition, depth + 1); break;
        default: break;
        }
        if (result != QM2_OK)
            return result;
    }
    return walker.malformed() ? MP4_ERR_BAD_FILE : QM2_OK;
}

/// The format behind 'encv' or 'enca'.
QM2Result unwrapEncrypted(Mp4Demuxer& demuxer, Mp4Track& track, ByteView children, std::uint64_t position,
                          std::uint32_t depth, QM2FourCC& format) {
    BoxWalker walker(children, position);
    for (Box child; walker.next(child);) {
        if (child.type == box("sinf"))
            return parseSinf(demuxer, track, child, depth + 1, format);
    }
    return QM2_OK;
}

// Reads the 78 fixed bytes of a video entry (24 + 2 + 2 + 12 + 2 + 36), finds the real format if
// the entry is encrypted, and only then picks the codec. The child boxes are parsed for H.264,
// H.265 and MPEG-4 video; the other formats return before that.
QM2Result parseVideoEntry(Mp4Demuxer& demuxer, Mp4Track& track, const Box& entry, std::uint32_t depth) {
    constexpr std::size_t kFixed = 78;
    ByteReader in(entry.body);
    in.skip(24);
    VideoEntry video;
    video.width = in.u16be();
    video.height = in.u16be();
    in.skip(12);
    video.frameCount = std::max<std::uint32_t>(in.u16be(), 1);
    in.skip(36);
    // This check must come before the subspan below, which is undefined if the body is shorter
    // than 78 bytes.
    if (!in.ok())
        return MP4_ERR_BAD_FILE;
    track.video = video;
    const ByteView children = entry.body.subspan(kFixed);
    const std::uint64_t childPosition = entry.bodyPosition + kFixed;

    QM2FourCC format = entry.type;
    if (format == box("encv")) {
        if (const QM2Result result = unwrapEncrypted(demuxer, track, children, childPosition, depth, format);
            result != QM2_OK)
            return result;
    }
    switch (format) {
    case box("avc1"):
    case box("avc3"):
    case box("XVSF"): track.codec = fourcc::kH264; break;
    case box("hvc1"):
    case box("hev1"): track.codec = fourcc::kHevc; break;
    case box("mp4v"): track.codec = makeFourCC("m4vs"); break;
    case box("jpeg"): track.codec = fourcc::kMjpeg; return QM2_OK;
    case box("H263"):
    case box("h263"):
    case box("s263"): track.codec = fourcc::kH263; return QM2_OK;
    // An unknown format is not an error: the track is kept with codec 0.
    default: track.codec = 0; return QM2_OK;
    }
    if (const QM2Result result = parseEntryChildren(demuxer, track, children, childPosition, depth + 1);
        result != QM2_OK)
        return result;
    // H.265 cannot go on without parameter sets, so a missing `hvcC`, or one that yields none,
    // fails the entry. H.264 is let through without them.
    return track.codec == fourcc::kHevc && track.decoderConfig.empty() ? MP4_ERR_BAD_FILE : QM2_OK;
}

void fixedAudio(Mp4Track& track, std::uint32_t rate) {
    track.audio->sampleRate = rate;
    track.audio->channels = 1;
    track.audio->bitsPerSample = 16;
}

// Reads the fixed fields, whose length depends on the version and the brand, and then the
// children. The basic form takes 28 bytes, QuickTime version 1 takes 44 and version 2 takes 64;
// in.position() carries that result to the child offset, so each skip must match the layout.
QM2Result parseAudioEntry(Mp4Demuxer& demuxer, Mp4Track& track, const Box& entry, std::uint32_t depth) {
    ByteReader in(entry.body);
    in.skip(8);
    const std::uint16_t version = in.u16be();
    in.skip(6);
    AudioEntry audio;
    audio.channels = in.u16be();
    audio.bitsPerSample = in.u16be();
    in.skip(4);
    // The rate is 16.16 fixed point: 0xAC440000 >> 16 = 44100.
    audio.sampleRate = in.u32be() >> 16;
    // Versions 1 and 2 are read as QuickTime extensions only if parseFtyp found the QuickTime
    // brand, so `ftyp` has to be handled before `moov`.
    if (!demuxer.notQuickTime && version == 1) {
        audio.samplesPerPacket = in.u32be();
        in.skip(4);
        audio.bytesPerPacket = in.u32be();
        in.skip(4);
    } else if (!demuxer.notQuickTime && version == 2) {
        in.skip(4);
        const std::uint64_t bits = in.u64be();
        double rate = 0;
        static_assert(sizeof(rate) == sizeof(bits));
        std::memcpy(&rate, &bits, sizeof(rate));
        // Converting a double that does not fit in the integer is undefined, so the range is
        // tested first. NaN fails both comparisons and gives 0 as well.
        audio.sampleRate = rate > 0 && rate < 1e7 ? static_cast<std::uint32_t>(rate) : 0;
        audio.channels = in.u32be();
        in.skip(12);
        audio.bytesPerPacket = in.u32be();
        audio.samplesPerPacket = in.u32be();
    } else if (version == 1 && entry.type == box("mp4a")) {
        // A version 1 `mp4a` entry in a file of another brand still has the 16 extra bytes. They
        // are passed over so that the children start at the right place, but their values are not
        // used.
        in.skip(16);
    }
    if (!in.ok())
        return MP4_ERR_BAD_FILE;
    track.audio = audio;
    const std::size_t fixed = in.position();
    const ByteView children = entry.body.subspan(fixed);
    const std::uint64_t childPosition = entry.bodyPosition + fixed;

    QM2FourCC format = entry.type;
    if (format == box("enca")) {
        if (const QM2Result result = unwrapEncrypted(demuxer, track, children, childPosition, depth, format);
            result != QM2_OK)
            return result;
    }
    static constexpr FormatCodec kPlain[] = {
        {box(".mp3"), fourcc::kMp3},       {box("Opus"), fourcc::kOpus},  {box("ac-3"), makeFourCC("ac3 ")},
        {box("ec-3"), makeFourCC("ac3 ")}, {box("alaw"), fourcc::kG711A}, {box("ulaw"), fourcc::kG711U},
        {box("sowt"), makeFourCC("sowt")},
    };
    track.codec = 0;
    switch (format) {
    case box("mp4a"): {
        track.codec = fourcc::kAac;
        if (const QM2Result result = parseEntryChildren(demuxer, track, children, childPosition, depth + 1);
            result != QM2_OK)
            return result;
        // Must follow the children, since `esds` supplies the configuration and may have replaced
        // the codec.
        applyAacConfig(track);
        if (track.codec == makeFourCC("qcp "))
            fixedAudio(track, 8000);
        if (track.audio->bitsPerSample == 0)
            track.audio->bitsPerSample = 16;
        return QM2_OK;
    }
    case box("alac"):
        track.codec = makeFourCC("alac");
        return parseEntryChildren(demuxer, track, children, childPosition, depth + 1);
    case box("samr"):
        track.codec = fourcc::kAmrNb;
        fixedAudio(track, 8000);
        return QM2_OK;
    case box("sawb"):
        track.codec = makeFourCC("amrw");
        fixedAudio(track, 16000);
        return QM2_OK;
    case box("sqcp"):
        track.codec = makeFourCC("qcp ");
        fixedAudio(track, 8000);
        return QM2_OK;
    case box("evrc"):
    case box("sevc"):
        track.codec = makeFourCC("evrc");
        // The configuration is this fixed table; nothing from the entry's children is used.
        track.decoderConfig = {22, 4, 10, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        fixedAudio(track, 8000);
        return QM2_OK;
    default: break;
    }
    for (const FormatCodec& plain : kPlain) {
        if (plain.format == format)
            track.codec = plain.codec;
    }
    // Formats that begin with "ms" or "ST" carry a wave tag in their low 16 bits. They are tried
    // only when the table above gave no codec.
    const QM2FourCC prefix = format >> 16;
    if (track.codec == 0 && (prefix == makeFourCC("ms") || prefix == makeFourCC("ST")))
        track.codec = waveCodec(format);
    return QM2_OK;
}

// Sends each sample entry to the parser for the track's handler. The entries start 8 bytes into
// the body, after version, flags and count, and bodyPosition is moved on equally so that file
// positions stay right.
QM2Result parseStsd(Mp4Demuxer& demuxer, Mp4Track& track, const Box& stsd, std::uint32_t depth) {
    ByteReader in(stsd.body);
    in.skip(4);
    const std::uint32_t count = in.u32be();
    if (!in.ok())
        return MP4_ERR_BAD_FILE;
    BoxWalker walker(in.rest(), stsd.bodyPosition + 8);
    Box entry;
    if (track.handler == kHandlerNone) {
        // Peeks through a copy of the walker, so that the loop below still starts at the first
        // entry. The handler set here also wins over a later `hdlr`, which dispatchTrackBox then
        // ignores.
        BoxWalker first = walker;
        if (first.next(entry))
            track.handler = handlerOfFormat(entry.type);
    }
    // Only text tracks may have several descriptions. The error is not fatal in isTrackFatal, so
    // parseTrak drops this track and keeps the others.
    if (!track.isText() && count > 1)
        return QERR_UNSUPPORTED;
    track.descriptionCount = count;
    for (std::uint32_t i = 0; i < count && walker.next(entry); ++i) {
        QM2Result result = QM2_OK;
        if (track.isVideo())
            result = parseVideoEntry(demuxer, track, entry, depth);
        else if (track.isSound())
            result = parseAudioEntry(demuxer, track, entry, depth);
        else if (track.isText())
            result = entry.type == box("tx3g") ? parseTextEntry(track, ByteReader(entry.body)) : MP4_ERR_BAD_FILE;
        if (result != QM2_OK)
            return result;
    }
    return walker.malformed() ? MP4_ERR_BAD_FILE : QM2_OK;
}

// ---- Movie and track headers ----

void parseFtyp(Mp4Demuxer& demuxer, ByteReader in) {
    demuxer.majorBrand = in.u32be();
    demuxer.notQuickTime = demuxer.majorBrand != box("qt  ");
    demuxer.minorVersion = in.u32be();
    demuxer.brands.clear();
    while (in.remaining() >= 4)
        demuxer.brands.push_back(in.u32be());
}

// Version 1 stores times and duration in 64 bits, other versions in 32. 90000 units at a timescale
// of 600 give 150000 ms. A failure here ends the whole `moov`, since no track shields it.
QM2Result parseMvhd(Mp4Demuxer& demuxer, ByteReader in) {
    const bool wide = in.u8() == 1;
    in.skip(3);
    demuxer.creationTime = static_cast<std::uint32_t>(wide ? in.u64be() : in.u32be());
    demuxer.modificationTime = static_cast<std::uint32_t>(wide ? in.u64be() : in.u32be());
    demuxer.movieTimescale = in.u32be();
    const std::uint64_t duration = wide ? in.u64be() : in.u32be();
    if (!in.ok())
        return MP4_ERR_BAD_FILE;
    // Without a timescale the duration has no meaning, so movieDurationMs is left as it is and the
    // movie is still accepted.
    if (demuxer.movieTimescale == 0)
        return QM2_OK;
    const double ms = static_cast<double>(duration) * 1000.0 / demuxer.movieTimescale;
    if (ms > kMaxMovieMs)
        return QERR_UNSUPPORTED;
    demuxer.movieDurationMs = static_cast<std::uint32_t>(ms);
    return QM2_OK;
}

// Replaces the duration from `mvhd` with that of the fragmented movie. It needs the timescale from
// `mvhd`, so it has no effect if that box has not been read.
void parseMehd(Mp4Demuxer& demuxer, ByteReader in) {
    const bool wide = in.u8() == 1;
    in.skip(3);
    const std::uint64_t duration = wide ? in.u64be() : in.u32be();
    if (in.ok() && demuxer.movieTimescale != 0)
        demuxer.movieDurationMs = std::min(toMs(duration, demuxer.movieTimescale), kMaxMovieMs);
}

// The skipped lengths follow the version: two dates of 8 or 4 bytes, then a reserved word, the
// duration and 16 bytes of layout and volume fields. Width and height are 16.16 fixed point, so
// the shift keeps whole pixels.
void parseTkhd(Mp4Track& track, ByteReader in) {
    const bool wide = in.u8() == 1;
    in.skip(3 + (wide ? 16 : 8));
    track.storedId = in.u32be();
    in.skip(4 + (wide ? 8 : 4) + 16);
    for (int i = 0; i < 9; ++i) {
        const auto value = static_cast<std::int32_t>(in.u32be());
        // Keeps six of the nine matrix values. The third of each row, marked -1, is read only to
        // move on.
        static constexpr int kKept[9] = {0, 1, -1, 2, 3, -1, 4, 5, -1};
        if (kKept[i] >= 0)
            track.matrix[kKept[i]] = value;
    }
    track.width = in.u32be() >> 16;
    track.height = in.u32be() >> 16;
}

QM2Result parseMdhd(Mp4Track& track, ByteReader in) {
    const bool wide = in.u8() == 1;
    in.skip(3 + (wide ? 16 : 8));
    track.timescale = in.u32be();
    track.duration = wide ? in.u64be() : in.u32be();
    track.language = in.u16be();
    // A track without a timescale cannot be timed. The error drops just this track in parseTrak,
    // not the file.
    if (!in.ok() || track.timescale == 0)
        return QERR_UNSUPPORTED;
    track.languageCode = languageCode(track.language);
    return QM2_OK;
}

// Builds the edit list, where start is the running sum of the durations: edits of 300 and 600
// units start at 0 and 300. Durations count in the movie's timescale and mediaTime in the track's
// own.
QM2Result parseElst(Mp4Demuxer& demuxer, Mp4Track& track, ByteReader in) {
    const bool wide = in.u8() == 1;
    in.skip(3);
    std::uint32_t count = 0;
    if (const QM2Result result = boundedCount(in, wide ? 20 : 12, count); result != QM2_OK)
        return result;
    std::uint64_t start = 0;
    track.edits.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        EditEntry edit;
        edit.start = start;
        edit.duration = wide ? in.u64be() : in.u32be();
        // The 32-bit form goes through int32_t so that 0xFFFFFFFF becomes -1, the mark of an empty
        // edit, and not 4294967295.
        edit.mediaTime = wide ? static_cast<std::int64_t>(in.u64be()) : static_cast<std::int32_t>(in.u32be());
        in.skip(4);
        start += edit.duration;
        // An empty edit delays the track: 300 units at a movie timescale of 600 make 500 ms.
        if (edit.mediaTime == -1 && demuxer.movieTimescale != 0)
            track.presentationDelayMs = edit.duration * 1000 / demuxer.movieTimescale;
        track.edits.push_back(edit);
    }
    return QM2_OK;
}

// ---- Sample tables ----

bool readsEntries(const Mp4Demuxer& demuxer, const Mp4Track& track) {
    return demuxer.openType != kOpenVideoOnly || track.isVideo();
}

// Loads the runs of equal sample durations and raises the track's duration to their sum if the
// header states less.
QM2Result parseStts(Mp4Demuxer& demuxer, Mp4Track& track, ByteReader in) {
    in.skip(4);
    std::uint32_t count = 0;
    if (const QM2Result result = boundedCount(in, 8, count); result != QM2_OK || count == 0)
        return result;
    if (!readsEntries(demuxer, track))
        return QM2_OK;
    track.stts.resize(count);
    std::uint64_t total = 0;
    for (SttsEntry& entry : track.stts) {
        entry.count = in.u32be();
        const auto delta = static_cast<std::int32_t>(in.u32be());
        // A zero or negative duration becomes 1, so that time moves on with each sample: runs of
        // 100 samples at 1000 and one at 0 sum to 100001.
        entry.delta = delta <= 0 ? 1 : static_cast<std::uint32_t>(delta);
        total += std::uint64_t{entry.count} * entry.delta;
    }
    if (!track.isPcmLike())
        track.duration = std::max(track.duration, total);
    return QM2_OK;
}

QM2Result parseCtts(Mp4Demuxer& demuxer, Mp4Track& track, ByteReader in) {
    in.skip(4);
    std::uint32_t count = 0;
    if (const QM2Result result = boundedCount(in, 8, count); result != QM2_OK || !readsEntries(demuxer, track))
        return result;
    track.ctts.resize(count);
    for (CttsEntry& entry : track.ctts) {
        entry.count = in.u32be();
        entry.offset = static_cast<std::int32_t>(in.u32be());
    }
    return QM2_OK;
}

// hasStss is set before the count is read, so a table that is present but empty can be told from a
// missing one.
QM2Result parseStss(Mp4Demuxer& demuxer, Mp4Track& track, ByteReader in) {
    in.skip(4);
    track.hasStss = true;
    std::uint32_t count = 0;
    if (const QM2Result result = boundedCount(in, 4, count); result != QM2_OK)
        return result;
    // The count has already been checked against the box, so a video-only open just stores fewer
    // entries.
    if (demuxer.openType == kOpenVideoOnly)
        count = std::min(count, kSyncSamplesOfVideoOnlyOpen);
    track.stss.resize(count);
    for (std::uint32_t& sample : track.stss)
        sample = in.u32be();
    // Sample numbers start at 1, and computeSyncTimes subtracts 1. A first entry of 0 would wrap
    // round to a huge sample number there.
    if (!track.stss.empty() && track.stss[0] == 0)
        track.stss[0] = 1;
    return QM2_OK;
}

QM2Result parseStsc(Mp4Demuxer& demuxer, Mp4Track& track, ByteReader in) {
    in.skip(4);
    std::uint32_t count = 0;
    if (const QM2Result result = boundedCount(in, 12, count); result != QM2_OK || count == 0)
        return result;
    if (!readsEntries(demuxer, track))
        return QM2_OK;
    track.stsc.resize(count);
    for (StscEntry& entry : track.stsc) {
        entry.firstChunk = in.u32be();
        entry.samplesPerChunk = in.u32be();
        entry.descriptionIndex = in.u32be();
    }
    return QM2_OK;
}

// A non-zero uniform size applies to every sample and no table follows: 160 bytes times 500
// samples give a totalSize of 80000. If it is zero, the table is read, and the maximum and total
// are worked out from its entries.
QM2Result parseStsz(Mp4Demuxer& demuxer, Mp4Track& track, ByteReader in) {
    in.skip(4);
    track.uniformSize = in.u32be();
    track.sampleCount = in.u32be();
    track.maxSampleSize = track.uniformSize;
    track.totalSize = std::uint64_t{track.uniformSize} * track.sampleCount;
    if (!in.ok())
        return MP4_ERR_BAD_FILE;
    if (track.uniformSize != 0 || track.sampleCount == 0 || !readsEntries(demuxer, track))
        return QM2_OK;
    if (track.sampleCount > in.remaining() / 4)
        return MP4_ERR_BAD_FILE;
    track.sizes.resize(track.sampleCount);
    track.totalSize = 0;
    for (std::uint32_t& size : track.sizes) {
        size = in.u32be();
        track.maxSampleSize = std::max(track.maxSampleSize, size);
        track.totalSize += size;
    }
    return QM2_OK;
}

// Unlike the other tables, this one is shortened instead of rejected when its count is too large,
// so a file that was cut off keeps the chunks it still lists. An empty `stco` is accepted, an
// empty `co64` is not.
QM2Result parseChunkOffsets(Mp4Demuxer& demuxer, Mp4Track& track, const Box& table, bool wide) {
    ByteReader in(table.body);
    in.skip(4);
    std::uint32_t count = in.u32be();
    const std::size_t entrySize = wide ? 8 : 4;
    if (!in.ok())
        return MP4_ERR_BAD_FILE;
    if (count == 0)
        return wide ? MP4_ERR_BAD_FILE : QM2_OK;
    if (!readsEntries(demuxer, track))
        return QM2_OK;
    const std::uint64_t entriesAt = table.bodyPosition + 8;
    // Limits the count to the entries that lie within the file: with a length of 1000, entries at
    // 900 and 8 bytes each, 50 becomes 100 / 8 = 12. The inner min keeps the subtraction from
    // wrapping when the table starts beyond the end.
    if (demuxer.length != kUnknownLength && entriesAt + std::uint64_t{count} * entrySize > demuxer.length)
        count = static_cast<std::uint32_t>((demuxer.length - std::min(demuxer.length, entriesAt)) / entrySize);
    // What the box itself holds bounds the table in any case.
    count = static_cast<std::uint32_t>(std::min<std::size_t>(count, in.remaining() / entrySize));

    ChunkTable& chunks = track.chunks;
    chunks = {.present = true, .wide = wide, .count = count, .filePosition = entriesAt};
    // For a long table of a local input only the first kChunkWindow offsets are loaded. count
    // still gives the full number, and filePosition tells where the entries begin in the file.
    chunks.windowed = count > kChunkWindow && demuxer.local;
    chunks.window.resize(chunks.windowed ? kChunkWindow : count);
    for (std::uint64_t& offset : chunks.window)
        offset = wide ? in.u64be() : in.u32be();
    return QM2_OK;
}

// Collects four kinds of text asset. dispatchBox calls this only while insideMoov is set, so the
// `udta` of a track does not mix with that of the movie.
void parseUdta(Mp4Demuxer& demuxer, const Box& udta) {
    BoxWalker walker(udta.body, udta.bodyPosition);
    for (Box child; walker.next(child);) {
        if (child.type != box("titl") && child.type != box("auth") && child.type != box("dscp") &&
            child.type != box("cprt"))
            continue;
        ByteReader in(child.body);
        in.skip(4);
        UserAsset asset{child.type, in.u16be()};
        asset.text = in.text(in.remaining());
        // An asset too short for its fields is left out, and the walk goes on with the next one.
        if (in.ok())
            demuxer.assets.push_back(std::move(asset));
    }
}

// ---- Tracks ----

/// Whether the tables claim more samples than the file could hold: each sample takes a byte of it at least, of its
/// own data or of its entry in the size table. Counts, not bytes, so that a file cut short keeps what it has. Not for
/// PCM-like sound, whose samples are sound frames that compressed QuickTime sound packs several to a byte; nor for a
/// file of unknown length.
bool claimsMoreThanFileHolds(const Mp4Demuxer& demuxer, const Mp4Track& track) {
    if (demuxer.length == kUnknownLength || track.isPcmLike())
        return false;
    // The sum needs 64 bits, since a single entry can already claim 4294967295 samples.
    std::uint64_t timed = 0;
    for (const SttsEntry& entry : track.stts)
        timed += entry.count;
    return timed > demuxer.length || track.sampleCount > demuxer.length;
}

// Builds one track in demuxer.building, where dispatchBox and the table parsers find it during the
// walk, and then moves it to the track list if it proved usable. A track that fails for a reason
// of its own is dropped and QM2_OK returned, so the rest of the movie still loads.
QM2Result parseTrak(Mp4Demuxer& demuxer, const Box& trak, std::uint32_t depth) {
    if (demuxer.building)
        return MP4_ERR_BAD_FILE; // A track inside a track.
    demuxer.building.emplace();
    demuxer.building->trakSize = trak.body.size() + 8;
    demuxer.insideMoov = false;
    QM2Result result = walkChildren(demuxer, trak, depth + 1);
    demuxer.insideMoov = true;
    // The track is moved out and building emptied before any return, or the next `trak` would be
    // taken for a nested one.
    Mp4Track track = std::move(*demuxer.building);
    demuxer.building.reset();

    if (isTrackFatal(result))
        return result;
    const bool usable = track.handler != kHandlerNone && track.handler != kHandlerUnsupported &&
                        !claimsMoreThanFileHolds(demuxer, track);
    // Data that is not ready yet still keeps the track, but the result is passed on to the caller.
    if ((result == QM2_OK || result == QERR_HTTP_DATA_NOT_READY) && usable) {
        track.loadedRun = -1;
        // Kept tracks are numbered from 1 in order of arrival. The number in the file stays in
        // storedId.
        track.id = static_cast<std::uint32_t>(demuxer.tracks.size() + 1);
        demuxer.tracks.push_back(std::move(track));
        return result;
    }
    return QM2_OK;
}

QM2Result dispatchTrackBox(Mp4Demuxer& demuxer, Mp4Track& track, const Box& box_, std::uint32_t depth) {
    ByteReader in(box_.body);
    switch (box_.type) {
    case box("minf"):
        // Ends the walk of a track of an unsupported kind before its sample tables are parsed;
        // parseTrak then drops it.
        return track.handler == kHandlerUnsupported ? QERR_UNSUPPORTED : walkChildren(demuxer, box_, depth + 1);
    case box("tkhd"): parseTkhd(track, in); return QM2_OK;
    case box("mdhd"): return parseMdhd(track, in);
    case box("hdlr"):
        // The first handler wins. QuickTime files have a second `hdlr` inside `minf` for the data
        // handler, which would otherwise turn the track into an unsupported one.
        if (track.handler == kHandlerNone) {
            in.skip(8);
            const QM2FourCC type = in.u32be();
            track.handler =
                type == kHandlerVideo || type == kHandlerSound || type == kHandlerText ? type : kHandlerUnsupported;
        }
        return QM2_OK;
    case box("stsd"): return parseStsd(demuxer, track, box_, depth);
    case box("stts"): return parseStts(demuxer, track, in);
    case box("ctts"): return parseCtts(demuxer, track, in);
    case box("stss"): return parseStss(demuxer, track, in);
    case box("stsc"): return parseStsc(demuxer, track, in);
    case box("stsz"): return parseStsz(demuxer, track, in);
    case box("stco"): return parseChunkOffsets(demuxer, track, box_, false);
    case box("co64"): return parseChunkOffsets(demuxer, track, box_, true);
    case box("elst"): return parseElst(demuxer, track, in);
    case box("sts2"): parseSts2(track, in); return QM2_OK;
    default: return QM2_OK;
    }
}

} // namespace

// Rounds down: 45000 units at 90000 give 500 ms. A zero timescale gives 0 instead of a division by
// zero.
std::uint32_t toMs(std::uint64_t units, std::uint32_t timescale) {
    if (timescale == 0)
        return 0;
    const double ms = static_cast<double>(units) * 1000.0 / timescale;
    // Saturates, because converting a double beyond the 32-bit range is undefined.
    return ms >= 4294967295.0 ? 0xFFFFFFFF : static_cast<std::uint32_t>(ms);
}

std::uint64_t toUnits(std::uint64_t ms, std::uint32_t timescale) {
    return static_cast<std::uint64_t>(static_cast<double>(ms) * timescale / 1000.0);
}

// Yields the next box as a view into the walker's bytes, with the position of its body in the
// file, and moves on by the whole box. Fewer than 8 bytes left simply end the walk. m_offset never
// passes the end, because the size is clipped below, so the subtraction cannot wrap.
bool BoxWalker::next(Box& box_) {
    if (m_bytes.size() - m_offset < 8)
        return false;
    ByteReader in(m_bytes.subspan(m_offset));
    std::uint64_t size = in.u32be();
    const QM2FourCC type = in.u32be();
    std::size_t header = 8;
    // A size of 1 means that the real size follows in 64 bits, which makes the header 16 bytes
    // long.
    if (size == 1) {
        size = in.u64be();
        header = 16;
    }
    // A size of 0 means that the box reaches to the end of its parent.
    if (size == 0)
        size = m_bytes.size() - m_offset;
    if (!in.ok() || size < header) {
        m_malformed = size != 0;
        return false;
    }
    // A box that claims more than its parent holds is cut to what is there: 500 claimed with 300
    // left gives 300, header included.
    size = std::min<std::uint64_t>(size, m_bytes.size() - m_offset);
    box_ = {type, m_bytes.subspan(m_offset + header, static_cast<std::size_t>(size) - header),
            m_position + m_offset + header};
    m_offset += static_cast<std::size_t>(size);
    return true;
}

// Turns sync sample numbers into decoding times, once per track. With runs of 10 samples at 1000
// and 5 at 2000, number 13 is index 12: the first run is passed with 10000 units, and two samples
// more give 14000.
QM2Result computeSyncTimes(Mp4Track& track) {
    if (!track.isVideo() || track.stss.empty() || !track.syncTimes.empty())
        return QM2_OK;
    track.syncTimes.reserve(track.stss.size());
    std::size_t entry = 0;
    std::uint64_t before = 0, timeBefore = 0;
    for (const std::uint32_t number : track.stss) {
        const std::uint64_t sample = number - 1u;
        // entry, before and timeBefore carry over from one number to the next, so both tables are
        // crossed in a single pass. This relies on ascending sample numbers.
        while (entry < track.stts.size() && sample >= before + track.stts[entry].count) {
            before += track.stts[entry].count;
            timeBefore += std::uint64_t{track.stts[entry].count} * track.stts[entry].delta;
            ++entry;
        }
        // The number lies beyond the samples that `stts` describes, so it has no time.
        if (entry == track.stts.size())
            return SOURCE_ERR_DATAEND;
        track.syncTimes.push_back(timeBefore + (sample - before) * track.stts[entry].delta);
    }
    return QM2_OK;
}

// Hands each child to dispatchBox and stops at the first failure. The two call each other for
// nested containers, and the depth check keeps a crafted nesting from exhausting the stack.
QM2Result walkChildren(Mp4Demuxer& demuxer, const Box& parent, std::uint32_t depth) {
    if (depth > kMaxBoxDepth)
        return MP4_ERR_BAD_FILE;
    BoxWalker walker(parent.body, parent.bodyPosition);
    for (Box child; walker.next(child);) {
        if (const QM2Result result = dispatchBox(demuxer, child, depth); result != QM2_OK)
            return result;
        if (child.type == box("moof"))
            break;
    }
    return QM2_OK;
}

// Routes a box by type alone, whatever its parent. Types not listed here go to dispatchTrackBox
// while a track is being built; outside a track they are ignored.
QM2Result dispatchBox(Mp4Demuxer& demuxer, const Box& box_, std::uint32_t depth) {
    ByteReader in(box_.body);
    switch (box_.type) {
    case box("moov"):
    case box("mdia"):
    case box("stbl"):
    case box("edts"):
    case box("schi"):
    case box("sinf"):
    case box("wave"): return walkChildren(demuxer, box_, depth + 1);
    case box("mvex"): demuxer.fragmented = true; return walkChildren(demuxer, box_, depth + 1);
    case box("trak"): return parseTrak(demuxer, box_, depth);
    case box("ftyp"): parseFtyp(demuxer, in); return QM2_OK;
    case box("mvhd"): return parseMvhd(demuxer, in);
    case box("mehd"): parseMehd(demuxer, in); return QM2_OK;
    case box("udta"):
        if (demuxer.insideMoov)
            parseUdta(demuxer, box_);
        return QM2_OK;
    case box("pssh"): return parsePssh(demuxer, in);
    // Inside a `trak` the box belongs to the track being built, otherwise to the current
    // trafTrack.
    case box("uuid"): return parseUuid(demuxer, demuxer.building ? &*demuxer.building : demuxer.trafTrack, in);
    case box("trex"): return parseTrex(demuxer, in);
    case box("moof"): return indexMoof(demuxer, box_);
    case box("traf"): return parseTraf(demuxer, box_, depth + 1);
    case box("tfhd"): return parseTfhd(demuxer, in);
    case box("trun"): return parseTrun(demuxer, in);
    default: break;
    }
    if (demuxer.building)
        return dispatchTrackBox(demuxer, *demuxer.building, box_, depth);
    return QM2_OK;
}

// Reads boxes from walkPosition on until both `moov` and `mdat` have been met. walkPosition moves
// only after a box is finished, so a call that failed for want of data can be repeated and starts
// again at the same box. It succeeds as long as a `moov` was parsed.
QM2Result walkTopLevel(Mp4Demuxer& demuxer) {
    const bool stream = demuxer.io.mode == SpliterIoCallbacks::Mode::Stream;
    std::uint64_t position = demuxer.walkPosition;
    while (demuxer.length == kUnknownLength || position < demuxer.length) {
        BoxHeader header;
        if (const QM2Result result = demuxer.readHeader(position, header); result != QM2_OK)
            return result;
        std::uint64_t size = header.size;
        const QM2FourCC type = header.type;
        const std::uint64_t headerSize = header.headerSize;
        if (type == box("mdat")) {
            demuxer.mdatSeen = true;
            // An `mdat` with a 64-bit size is stepped over by its header alone when the `moov` is
            // still to come. If the `moov` is already parsed, there is nothing more to look for.
            if (headerSize == 16) {
                if (size < headerSize || demuxer.moovParsed)
                    break;
                position += size;
                demuxer.walkPosition = position;
                continue;
            }
        }
        if (size < headerSize)
            break;
        if (type == box("moov")) {
            // Setting moovSize makes this test fail on the next call, which starts at the same box
            // and then reads it.
            if (demuxer.mdatSeen && size > kStreamedMoovLimit && demuxer.moovSize == 0 && stream) {
                demuxer.moovSize = size;
                demuxer.seek(position);
                return MP4_ERR_NEED_MOOV;
            }
            if (size > kMaxMoovSize)
                return MP4_ERR_BAD_FILE;
        }
        // Here the `moov` was parsed earlier and the media data has been reached. In a fragmented
        // file the next fragment can start behind this box, provided at least 8 bytes, a box
        // header, remain there.
        if (demuxer.moovParsed && demuxer.mdatSeen) {
            const std::uint64_t end = position + size;
            const bool hasRuns = std::ranges::any_of(demuxer.tracks, [](const Mp4Track& t) { return !t.runs.empty(); });
            if (demuxer.fragmented && (demuxer.length == kUnknownLength || end + 8 <= demuxer.length))
                demuxer.nextFragment = end;
            else if (!hasRuns)
                demuxer.fragmented = false; // Whatever `mvex` said, there are no fragments to read.
            if (type == box("mdat"))
                break;
        }

        const bool readsBody = type == box("moov") || type == box("moof") || type == box("ftyp") ||
                               type == box("pssh") || type == box("uuid");
        if (readsBody) {
            std::uint64_t bodySize = size - headerSize;
            // Clips the body to the end of the file, so that a `moov` cut short is still parsed as
            // far as it goes. The inner min prevents a wrap when the header itself ends beyond the
            // file.
            if (demuxer.length != kUnknownLength)
                bodySize = std::min(bodySize, demuxer.length - std::min(demuxer.length, position + headerSize));
            Bytes body;
            if (const QM2Result result = demuxer.readBytes(bodySize, body); result != QM2_OK) {
                // Goes back to the start of the box, where a repeated call will read the header
                // again.
                demuxer.seek(position);
                return result;
            }
            if (type == box("moov")) {
                demuxer.moovParsed = true;
                demuxer.insideMoov = true;
            }
            // The box is a view into body, which dies at the end of this block, so the parsers
            // must copy whatever the demuxer is to keep.
            const QM2Result result = dispatchBox(demuxer, {type, body, position + headerSize}, 0);
            demuxer.insideMoov = false;
            if (result != QM2_OK)
                return result;
        }
        position += size;
        demuxer.walkPosition = position;
        if (demuxer.moovParsed && demuxer.mdatSeen)
            break;
    }
    return demuxer.moovParsed ? QM2_OK : MP4_ERR_BAD_FILE;
}

} // namespace intake::mp4
