// Protection metadata of ISO/IEC 23001-7 and of PIFF, handed on and never used to decrypt; and the private key-frame
// check of the 'sts2' box.
#include "Mp4Demuxer.h"

#include <algorithm>
#include <bit>

namespace intake::mp4 {
namespace {

using Uuid = std::array<std::uint8_t, 16>;

// This and the two box types after it are compared as whole sixteen-byte values in the order the
// file stores them, so no byte swapping takes place.
constexpr Uuid kPiffProtectionHeader = {0xd0, 0x8a, 0x4f, 0x18, 0x10, 0xf3, 0x4a, 0x82,
                                        0xb6, 0xc8, 0x32, 0xd8, 0xab, 0xa1, 0x83, 0xd3};
constexpr Uuid kPiffTrackEncryption = {0x89, 0x74, 0xdb, 0xce, 0x7b, 0xe7, 0x4c, 0x51,
                                       0x84, 0xf9, 0x71, 0x48, 0xf9, 0x88, 0x25, 0x54};
constexpr Uuid kPiffSampleEncryption = {0xa2, 0x39, 0x4f, 0x52, 0x5a, 0x9b, 0x4f, 0x14,
                                        0xa2, 0x44, 0x6c, 0x42, 0x7c, 0x64, 0x8d, 0xf4};
/// The one protection system whose PIFF header is kept.
constexpr Uuid kPiffSystem = {0x9a, 0x04, 0xf0, 0x79, 0x98, 0x40, 0x42, 0x86,
                              0xab, 0x92, 0xe6, 0x5b, 0xe0, 0x88, 0x5f, 0x95};
// One mebibyte, 1048576 bytes. checkKeyFrame leaves a larger key frame unchecked.
constexpr std::size_t kCollectedSampleLimit = 1 << 20;

// Takes sixteen bytes off the reader, so what follows the identifier is next in line. The result
// starts zeroed, and bytes the reader did not supply stay zero.
Uuid uuidOf(ByteReader& in) {
    Uuid id{};
    const ByteView bytes = in.bytes(id.size());
    std::copy(bytes.begin(), bytes.end(), id.begin());
    return id;
}

// Reads a 32-bit length and that many bytes. The first complete block wins: parsePssh and
// parseUuid both come through here, so a later block of either kind changes nothing, and a block
// of length zero counts as held too.
void holdData(Mp4Demuxer& demuxer, ByteReader& in) {
    const ByteView data = in.bytes(in.u32be());
    if (in.ok() && !demuxer.protectionDataHeld) {
        demuxer.protectionData.assign(data.begin(), data.end());
        demuxer.protectionDataHeld = true;
    }
}

// A box cut short leaves the earlier KID whole instead of half overwritten.
void readKid(std::array<std::uint8_t, 16>& kid, ByteReader& in) {
    const ByteView bytes = in.bytes(kid.size());
    if (in.ok())
        std::copy(bytes.begin(), bytes.end(), kid.begin());
}

// FIPS 180-4, 4.2.2 and 5.3.3.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Mixes one block into the running state. The caller must have 64 readable bytes at `block`;
// foldedDigest pads its last block for that reason.
void compress(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) {
        // The one departure of this file format: message words are taken little-endian.
        const std::uint8_t* b = block + 4 * t;
        w[t] = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    }
    // The sixteen message words are stretched to 64. Each new word depends on ones up to sixteen
    // places back, so the loop has to run upwards.
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    // Working copies: `state` keeps its old values until the rounds are over, because they are
    // added back in at the end.
    auto [a, b, c, d, e, f, g, h] = state;
    for (int t = 0; t < 64; ++t) {
        const std::uint32_t t1 =
            h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[t] + w[t];
        const std::uint32_t t2 =
            (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) ^ ((a & b) ^ (a & c) ^ (b & c));
        // The shift runs from h down to a, so each variable takes its neighbour's old value. Both
        // sums must be computed beforehand, as they need the values from before the shift.
        h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    const std::uint32_t result[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i)
        state[static_cast<std::size_t>(i)] += result[i];
}

} // namespace

// Skips the version, the flags and the system identifier, so the data of whichever system comes
// first is kept. The marker is set even when the data turns out to be cut short.
QM2Result parsePssh(Mp4Demuxer& demuxer, ByteReader in) {
    // Version 1 boxes carry a KID list first; they are read like version 0 ones.
    in.skip(4 + 16);
    demuxer.protectionMarker = kProtectionCenc;
    holdData(demuxer, in);
    return QM2_OK;
}

// A scheme that is neither of the two known ones leaves `track.scheme` as it was.
void parseSchm(Mp4Track& track, ByteReader in) {
    in.skip(4);
    const QM2FourCC scheme = in.u32be();
    if (scheme == kProtectionCenc)
        track.scheme = kProtectionCenc;
    else if (scheme == makeFourCC("piff"))
        track.scheme = kProtectionPiff;
}

void parseTenc(Mp4Track& track, ByteReader in) {
    in.skip(4);
    // The low byte is the IV length and the bits above it the protection flag: 0x00000108 gives
    // isProtected 1 and ivSize 8.
    const std::uint32_t word = in.u32be();
    track.isProtected = word >> 8;
    track.ivSize = word & 0xFF;
    readKid(track.defaultKid, in);
}

namespace {

/// The IVs and subsample lists of a run's samples. A box that claims more than it holds, or IVs longer than a sample
/// keeps room for, leaves the run without them; it plays all the same.
void readSampleEncryption(LoadedRun& run, ByteReader& in, std::uint32_t flags, std::uint32_t ivSize) {
    constexpr std::uint32_t kSubsamples = 2;
    constexpr std::size_t kSubsampleBytes = 6;
    const std::uint32_t count = in.u32be();
    // The fewest bytes one sample can take: its IV, and the two-byte subsample count if there is
    // one. With 8-byte IVs and subsamples that is 10, so 100 remaining bytes allow at most 10
    // samples. The check bounds the allocation below by the box's real size, and the test for zero
    // keeps the division valid.
    const std::size_t leastPerSample = ivSize + ((flags & kSubsamples) ? 2 : 0);
    if (!in.ok() || ivSize > SampleEncryption::kLongestIv || leastPerSample == 0 ||
        count > in.remaining() / leastPerSample)
        return;
    // Filled on the side and moved into the run only once everything has been read, so a failure
    // halfway leaves the run as it was.
    std::vector<SampleEncryption> samples(count);
    for (SampleEncryption& sample : samples) {
        const ByteView iv = in.bytes(ivSize);
        std::copy(iv.begin(), iv.end(), sample.iv.begin());
        sample.ivLength = static_cast<std::uint8_t>(ivSize);
        if (!(flags & kSubsamples))
            continue;
        const std::uint16_t entries = in.u16be();
        // The same bound for the inner list: six bytes an entry, checked before the resize.
        if (!in.ok() || entries > in.remaining() / kSubsampleBytes)
            return;
        sample.subsamples.resize(entries);
        for (SampleEncryption::Subsample& subsample : sample.subsamples) {
            subsample.clearBytes = in.u16be();
            subsample.encryptedBytes = in.u32be();
        }
    }
    if (in.ok())
        run.encryption = std::move(samples);
}

} // namespace

// `track` may be null, in which case only the protection header is taken. An unknown type, or one
// that does not apply here, is passed over with QM2_OK.
QM2Result parseUuid(Mp4Demuxer& demuxer, Mp4Track* track, ByteReader in) {
    const Uuid type = uuidOf(in);
    if (type == kPiffProtectionHeader) {
        in.skip(4);
        // The identifier has to be read before `ok` is asked, as the reading itself may run out of
        // data. A header of another system leaves both the marker and the data alone.
        if (uuidOf(in) == kPiffSystem && in.ok()) {
            demuxer.protectionMarker = kProtectionPiff;
            holdData(demuxer, in);
        }
    } else if (type == kPiffTrackEncryption && track) {
        // Passes over the version, the flags and the upper two bytes of the three-byte field that
        // follows, whose low byte is kept as the flag.
        in.skip(6);
        track->isProtected = in.u8();
        track->ivSize = in.u8();
        readKid(track->defaultKid, in);
    } else if (type == kPiffSampleEncryption && track && !demuxer.indexing && track->loadedRun >= 0) {
        in.skip(1);
        const std::uint32_t flags = in.u24be();
        // Bit 0 says that the box brings its own values. They replace the track's and stay in
        // force for later runs, and they must be read first, as the IV length is needed to parse
        // the samples.
        if (flags & 1) {
            in.skip(3);
            track->isProtected = 1;
            track->ivSize = in.u8();
            readKid(track->defaultKid, in);
        }
        // The first box that yields entries for a run is the one that counts.
        if (track->run.encryption.empty())
            readSampleEncryption(track->run, in, flags, track->ivSize);
    }
    return QM2_OK;
}

void parseSts2(Mp4Track& track, ByteReader in) {
    track.check.present = true;
    in.skip(4);
    const std::uint32_t count = in.u32be();
    in.skip(4);
    // Twelve bytes an entry: four skipped, then the parameter and the expected value. A count that
    // the box cannot hold leaves the entries as they were.
    if (!in.ok() || count > in.remaining() / 12)
        return;
    track.check.entries.resize(count);
    for (KeyFrameCheck::Entry& entry : track.check.entries) {
        in.skip(4);
        entry.parameter = in.u32be();
        entry.expected = in.u32be();
    }
}

// Turns the parameter into a share of 1 to 1000 thousandths. Parameter 499 on a sample of 20001
// bytes gives 20001 * 500 / 1000 = 10000 bytes; 999 and above cover the whole sample. The product
// is taken in 64 bits so that it cannot overflow.
std::uint32_t checkedLength(std::uint32_t parameter, std::uint32_t sampleLength) {
    const std::uint64_t permille = std::min<std::uint32_t>(parameter, 999) + 1;
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, sampleLength * permille / 1000));
}

std::uint32_t foldedDigest(ByteView message) {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::size_t done = 0;
    for (; message.size() - done >= 64; done += 64)
        compress(state, message.data() + done);
    // Room for two blocks, zeroed, so the gap between the 0x80 byte and the length needs no
    // filling.
    std::uint8_t tail[128]{};
    const std::size_t rest = message.size() - done;
    std::copy_n(message.data() + done, rest, tail);
    tail[rest] = 0x80;
    // The marker byte and the eight length bytes must fit behind the rest: 55 left-over bytes make
    // exactly 64 and one block, 56 make 65 and need a second.
    const std::size_t blocks = rest + 1 + 8 > 64 ? 2 : 1;
    const std::uint64_t bits = std::uint64_t{message.size()} * 8;
    // The two length words, high first, each laid down as the compression reads its words.
    std::uint8_t* words = tail + blocks * 64 - 8;
    for (int half = 0; half < 2; ++half) {
        const auto word = static_cast<std::uint32_t>(half == 0 ? bits >> 32 : bits);
        for (int i = 0; i < 4; ++i)
            words[half * 4 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
    for (std::size_t block = 0; block < blocks; ++block)
        compress(state, tail + block * 64);
    // Folds the eight state words into the 32 bits that a table entry holds.
    std::uint32_t folded = 0;
    for (const std::uint32_t word : state)
        folded ^= word;
    return folded;
}

void checkKeyFrame(Mp4Track& track, ByteView stored) {
    const std::uint32_t ordinal = track.cursor.syncIndex;
    // The table counts the samples of the sync-sample box; a track without one has no ordinals to check by.
    const bool listed = ordinal < track.syncTimes.size() && track.syncTimes[ordinal] == track.cursor.decodeTime;
    if (!track.check.present || !listed || ordinal >= track.check.entries.size() ||
        stored.size() > kCollectedSampleLimit)
        return;
    const KeyFrameCheck::Entry& entry = track.check.entries[ordinal];
    // checkedLength returns at least 1, even for an empty sample, so the result is capped at the
    // bytes there are.
    const auto length =
        std::min<std::size_t>(checkedLength(entry.parameter, static_cast<std::uint32_t>(stored.size())), stored.size());
    // Only noted here; readFrame turns it into an error once the sample has been read.
    track.check.mismatch = foldedDigest(stored.first(length)) != entry.expected;
}

} // namespace intake::mp4
