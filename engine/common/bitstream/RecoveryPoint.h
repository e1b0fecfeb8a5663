// Where a decoder can begin an H.264 stream that holds no IDR picture there.
#pragma once

#include "BitReader.h"

namespace bitstream::h264 {

/// Whether the access unit is a random access point of an open group of pictures: an I picture (every slice I or SI)
/// behind a recovery point SEI message that leaves no frames to recover (recovery_frame_cnt 0, H.264 Annex D). A
/// decoder that begins there shows it and every picture after it in the order of showing as they were meant; those
/// that follow it in the order of decoding but are shown before it refer to pictures before it. Stateless, and safe on
/// any input.
bool isRecoveryPoint(Bytes accessUnit);

} // namespace bitstream::h264
