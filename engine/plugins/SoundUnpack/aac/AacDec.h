// A fixed-point decoder of AAC LC (ISO/IEC 14496-3) with frames of 1024 samples. Of streams with spectral band
// replication it decodes the core. Describe the stream (config/StreamInfo.h), open a decoder and feed it, from one
// thread at a time. It never logs, and allocates only at open.
#pragma once

#include "AacPcmState.h"
#include "config/StreamInfo.h"

#include <memory>

namespace aac {

struct AacDecoder;
void AacDecClose(AacDecoder* decoder);

struct AacDecCloser {
    void operator()(AacDecoder* decoder) const { AacDecClose(decoder); }
};
using AacDecHandle = std::unique_ptr<AacDecoder, AacDecCloser>;

enum class AacStatus {
    Ok = 0,
    OutputFull = 1, ///< the rest comes first in the next call, which needs no input
    NoHeader = 2,
    FrameSkipped = 3,
    NeedMore = 5, ///< and nothing was used
    Corrupt = 6,  ///< the decoder has been reset
};

struct AacDecResult {
    AacStatus status = AacStatus::Ok;
    size_t used = 0; ///< of the input; offer the rest again
    size_t written = 0;
    bool needsPairing = false; ///< the program has several channels but no pair among them
};

/// Null for an object type other than LC, Main and SBR, for more than 64 channels, and for a rate that is not standard
/// unless the stream is ADTS (of which no frame will then match).
AacDecHandle AacDecOpen(const AacStreamInfo& info, const AacOutputFormat& format);
/// Decodes as many frames as fit into 16-bit PCM, interleaved when stereo. The input may be cut anywhere.
AacDecResult AacDecDecode(AacDecoder& decoder, Bytes input, std::span<uint8_t> output);
/// For a jump in the stream.
void AacDecReset(AacDecoder& decoder);

} // namespace aac
