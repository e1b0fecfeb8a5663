// 3GPP timed text (3GPP TS 26.245): the sample entries of a text track and the style record of each sample.
#include "Mp4Demuxer.h"

#include <algorithm>
#include <strings.h>

namespace intake::mp4 {
namespace {

// Longest font name kept, in bytes. The cut never changes the result of faceOf, whose longest
// known name has ten characters.
constexpr std::size_t kFontNameHeld = 64;
// An end that no stored record can give, since those ends are 16-bit and stop at 65535. It marks a
// span that runs to the end of the text, whatever its length.
constexpr std::uint32_t kStyleToEnd = 0xFFFFFFFF;

// Maps the stored code to the caller's numbering: 0 becomes 1, 1 becomes 3, and everything else
// becomes 2, including 255, which is the stored form of -1.
std::uint32_t justification(std::uint8_t stored) {
    return stored == 0 ? 1 : stored == 1 ? 3 : 2;
}

TextRgba rgba(ByteReader& in) {
    TextRgba colour;
    colour.r = in.u8();
    colour.g = in.u8();
    colour.b = in.u8();
    colour.a = in.u8();
    return colour;
}

// Resolves a font id through the entry's own table to one of three generic faces, ignoring case.
// The first font with that id decides, even if a later one repeats it. An unknown id or an
// unlisted name gives 0.
QM2FourCC faceOf(const TextEntry& entry, std::uint32_t fontId) {
    static constexpr struct {
        const char* name;
        const char* face;
    } kFaces[] = {{"Serif", "seri"}, {"Sans-Serif", "sans"}, {"Monospace", "mono"}};
    for (const FontEntry& font : entry.fonts) {
        if (font.id != fontId)
            continue;
        for (const auto& face : kFaces) {
            if (::strcasecmp(font.name.c_str(), face.name) == 0)
                return makeFourCC(face.face);
        }
        return 0;
    }
    return 0;
}

struct ModifierCounts {
    std::size_t styles = 0, links = 0, karaoke = 0, highlights = 0, blinks = 0;
};

// First pass over a sample's modifier boxes. It proves that each box has a full header and fits in
// the region, which the second pass in fillTextStyle relies on, and adds up the style records so
// that storage can be reserved.
QM2Result countModifiers(ByteView region, ModifierCounts& counts) {
    for (ByteReader in(region); !in.atEnd();) {
        const std::uint32_t size = in.u32be();
        const QM2FourCC type = in.u32be();
        // The order matters: size - 8 would wrap round for a size below 8. One to seven stray
        // bytes after the last box also fail here, because the header read runs out.
        if (!in.ok() || size < 8 || size - 8 > in.remaining())
            return MP4_ERR_BAD_FILE;
        ByteReader body = in.sub(size - 8);
        if (type == box("styl")) {
            counts.styles += body.u16be();
        } else if (type == box("krok")) {
            body.skip(4);
            counts.karaoke += body.u16be();
        } else if (type == box("href")) {
            ++counts.links;
        } else if (type == box("hlit")) {
            ++counts.highlights;
        } else if (type == box("blnk")) {
            ++counts.blinks;
        }
    }
    return QM2_OK;
}

TextRange range(ByteReader& in) {
    TextRange r;
    r.startChar = in.u16be();
    r.endChar = in.u16be();
    return r;
}

// Turns the sparse style records into a list without gaps, filling uncovered characters with the
// entry's default style. Records 5-10 and 10-12 give default 0-5, then 5-10, 10-12 and default 12
// to the end. With no records, one default span covers everything.
void readStyles(const TextEntry& entry, ByteReader in, std::vector<TextStyleEntry>& styles) {
    const std::uint32_t count = in.u16be();
    std::uint32_t previousEnd = 0;
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        TextStyleEntry style;
        style.startChar = in.u16be();
        style.endChar = in.u16be();
        const std::uint16_t fontId = in.u16be();
        style.faceFlags = in.u8();
        style.fontSize = in.u8();
        style.colour = rgba(in);
        style.fontFace = faceOf(entry, fontId);
        // A record cut off by the end of the box is dropped, but the closing default span is still
        // added after the last whole one.
        if (!in.ok())
            break;
        if (style.startChar > previousEnd) {
            TextStyleEntry gap = entry.defaultStyle;
            gap.startChar = previousEnd;
            gap.endChar = style.startChar;
            styles.push_back(gap);
        }
        styles.push_back(style);
        previousEnd = style.endChar;
    }
    TextStyleEntry rest = entry.defaultStyle;
    rest.startChar = previousEnd;
    rest.endChar = kStyleToEnd;
    styles.push_back(rest);
}

void readLink(ByteReader& in, TextLink& link) {
    link.startChar = in.u16be();
    link.endChar = in.u16be();
    // Copies a string that has a one-byte length in front. At most 255 bytes go into the 256-byte
    // array, so the last byte keeps its initial zero and the text stays terminated. The link must
    // therefore be a fresh one.
    const auto copy = [&](std::array<char, 256>& into, std::uint32_t& length) {
        const ByteView text = in.bytes(in.u8());
        length = static_cast<std::uint32_t>(std::min(text.size(), into.size() - 1));
        std::copy_n(text.begin(), length, into.begin());
    };
    copy(link.url, link.urlLength);
    copy(link.alt, link.altLength);
}

} // namespace

// Parses one sample entry and appends it to track.texts. The reader is a copy, so the caller's
// position does not move, and a failed parse appends nothing.
QM2Result parseTextEntry(Mp4Track& track, ByteReader in) {
    // Skips the fields common to all sample entries: six reserved bytes and the data reference
    // index.
    in.skip(8);
    TextEntry entry;
    const std::uint32_t flags = in.u32be();
    entry.scrollIn = (flags & 0x20) != 0;
    entry.scrollOut = (flags & 0x40) != 0;
    static constexpr std::uint32_t kDirections[4] = {2, 4, 1, 3};
    // Bits 7 and 8 hold the direction, which is renumbered for the caller. Flags of 0x100 give
    // index 2 and so direction 1.
    entry.scrollDirection = kDirections[(flags >> 7) & 3];
    entry.fillTextBox = (flags & 0x40000) != 0;
    entry.verticalText = (flags & 0x20000) != 0;
    entry.continuousKaraoke = (flags & 0x800) != 0;
    entry.horizontal = justification(in.u8());
    entry.vertical = justification(in.u8());
    entry.background = rgba(in);
    entry.top = in.u16be();
    entry.left = in.u16be();
    entry.bottom = in.u16be();
    entry.right = in.u16be();
    // Read only to step over them; both are set to 0 further down, since the default style has no
    // range of its own.
    entry.defaultStyle.startChar = in.u16be();
    entry.defaultStyle.endChar = in.u16be();
    entry.defaultFontId = in.u16be();
    entry.defaultStyle.faceFlags = in.u8();
    entry.defaultStyle.fontSize = in.u8();
    entry.defaultStyle.colour = rgba(in);
    const std::uint32_t tableSize = in.u32be();
    // Both header words are read before ok() is tested, so a truncated header fails too. The lower
    // limit of 8 protects the subtraction below.
    if (in.u32be() != box("ftab") || !in.ok() || tableSize < 8)
        return MP4_ERR_BAD_FILE;
    // A table that claims more bytes than the entry has left is read as far as they go, and the
    // fonts that are complete are kept.
    ByteReader table = in.sub(std::min<std::size_t>(tableSize - 8, in.remaining()));
    const std::uint32_t fonts = table.u16be();
    for (std::uint32_t i = 0; i < fonts && table.ok(); ++i) {
        FontEntry font;
        font.id = table.u16be();
        const std::string_view name = table.text(table.u8());
        font.name = name.substr(0, kFontNameHeld);
        if (table.ok())
            entry.fonts.push_back(std::move(font));
    }
    // Has to follow the font loop, because faceOf searches entry.fonts.
    entry.defaultStyle.fontFace = faceOf(entry, entry.defaultFontId);
    entry.defaultStyle.startChar = 0;
    entry.defaultStyle.endChar = 0;
    track.texts.push_back(std::move(entry));
    return QM2_OK;
}

// Builds the style of one sample from its description's defaults, then lets the modifier boxes
// override them. Both checks come before the track's lists are cleared, so a failure returns a
// blank style and leaves those lists as they were.
QM2Result fillTextStyle(Mp4Track& track, ByteView modifiers, std::uint32_t descriptionIndex, SpliterTextStyle& style) {
    style = {};
    ModifierCounts counts;
    if (const QM2Result result = countModifiers(modifiers, counts); result != QM2_OK)
        return result;
    if (descriptionIndex == 0 || descriptionIndex > track.texts.size())
        return MP4_ERR_BAD_FILE;
    // Description indexes count from 1, in the order in which parseTextEntry appended the entries.
    const TextEntry& entry = track.texts[descriptionIndex - 1];
    style.left = entry.left;
    style.top = entry.top;
    style.right = entry.right;
    style.bottom = entry.bottom;
    style.horizontalJustification = entry.horizontal;
    style.verticalJustification = entry.vertical;
    style.verticalText = entry.verticalText;
    style.background = entry.background;
    style.scrollIn = entry.scrollIn;
    style.scrollOut = entry.scrollOut;
    style.scrollDirection = entry.scrollDirection;
    style.fillTextBox = entry.fillTextBox;

    auto& styles = track.styleEntries;
    styles.clear();
    // Each record can add a gap and itself, and the closing span adds one more: 3 records need at
    // most 7 places. A second style box may exceed this, and the vector then simply grows.
    styles.reserve(2 * counts.styles + 1);
    track.highlightEntries.clear();
    track.blinkEntries.clear();
    track.karaokeEntries.clear();
    track.linkEntries.clear();
    bool styled = false;
    for (ByteReader in(modifiers); !in.atEnd() && in.ok();) {
        const std::uint32_t size = in.u32be();
        const QM2FourCC type = in.u32be();
        // The subtraction cannot wrap, because countModifiers has already rejected any size below
        // 8.
        ByteReader body = in.sub(size - 8);
        switch (type) {
        case box("styl"):
            readStyles(entry, body, styles);
            styled = true;
            break;
        case box("hlit"): track.highlightEntries.push_back(range(body)); break;
        case box("blnk"): track.blinkEntries.push_back(range(body)); break;
        case box("hclr"): style.highlightColour = rgba(body); break;
        case box("dlay"): style.scrollDelayMs = toMs(body.u32be(), track.timescale); break;
        case box("twrp"): style.textWrap = body.u8() & 1; break;
        // Replaces the box copied from the entry for this sample only. The stored order is top,
        // left, bottom, right.
        case box("tbox"):
            style.top = body.u16be();
            style.left = body.u16be();
            style.bottom = body.u16be();
            style.right = body.u16be();
            break;
        case box("krok"): {
            body.skip(4);
            style.karaokeStartMs = toMs(body.u32be(), track.timescale);
            const std::uint32_t count = body.u16be();
            for (std::uint32_t i = 0; i < count && body.ok(); ++i) {
                TextKaraoke karaoke;
                karaoke.endTimeMs = toMs(body.u32be(), track.timescale);
                karaoke.startChar = body.u16be();
                karaoke.endChar = body.u16be();
                // In continuous mode each highlight starts at the first character, so a record for
                // 4-9 becomes 0-9.
                if (entry.continuousKaraoke)
                    karaoke.startChar = 0;
                track.karaokeEntries.push_back(karaoke);
            }
            break;
        }
        case box("href"): readLink(body, track.linkEntries.emplace_back()); break;
        default: break;
        }
    }
    // Without a style box the default style covers the whole text, so the style list is never
    // empty.
    if (!styled) {
        TextStyleEntry whole = entry.defaultStyle;
        whole.startChar = 0;
        whole.endChar = kStyleToEnd;
        styles.push_back(whole);
    }
    const auto list = [](const auto& entries) {
        return TextList<typename std::decay_t<decltype(entries)>::value_type>{
            entries.data(), static_cast<std::uint32_t>(entries.size())};
    };
    // The lists point into the track's vectors, so they are taken only now that nothing more is
    // appended; growth could move the storage. The next successful call for this track overwrites
    // what they point to.
    style.styles = list(styles);
    style.highlights = list(track.highlightEntries);
    style.blinks = list(track.blinkEntries);
    style.karaoke = list(track.karaokeEntries);
    style.links = list(track.linkEntries);
    return QM2_OK;
}

// Shifts a sample time by the edit list, in track units on both sides. With timescales 600 and
// 48000, an edit with start 0 and mediaTime 2400 turns 48000 into 600 - 30 = 570 movie units, and
// so 45600. A track without edits keeps its time, and a zero timescale returns early because it
// would be a divisor.
std::uint64_t mapThroughEdits(const Mp4Track& track, std::uint64_t decodeTime, std::uint32_t movieTimescale) {
    if (track.edits.empty() || movieTimescale == 0 || track.timescale == 0)
        return decodeTime;
    // Edits are in the movie's timescale, the samples in the track's.
    const auto toMovie = [&](std::uint64_t t) { return t * movieTimescale / track.timescale; };
    const auto toTrack = [&](std::uint64_t t) { return t * track.timescale / movieTimescale; };
    // Division rounds down, so the result is only as fine as the movie timescale: at 600 and
    // 48000, time 100 becomes 1 and comes back as 80.
    const std::uint64_t t = toMovie(decodeTime);
    // The last edit serves when no other ends after t. An edit with mediaTime -1 is empty, showing
    // no media, and the search passes over it.
    std::size_t chosen = track.edits.size() - 1;
    for (std::size_t i = 0; i < track.edits.size(); ++i) {
        const EditEntry& edit = track.edits[i];
        if (edit.mediaTime != -1 && edit.start + edit.duration > t) {
            chosen = i;
            break;
        }
    }
    while (chosen + 1 < track.edits.size() && track.edits[chosen].duration == 0)
        ++chosen;
    const EditEntry& edit = track.edits[chosen];
    // The last edit can be chosen without the search, so its mediaTime may still be -1; it then
    // counts as 0 and does not wrap to a huge value.
    const auto media = static_cast<std::uint64_t>(std::max<std::int64_t>(edit.mediaTime, 0));
    const std::uint64_t movieMedia = toMovie(media);
    // A time before the edit's media start becomes 0, since the unsigned subtraction would wrap.
    return toTrack(t + edit.start >= movieMedia ? t + edit.start - movieMedia : 0);
}

} // namespace intake::mp4
