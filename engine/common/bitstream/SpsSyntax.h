// The pieces of syntax that the H.264 and H.265 sequence parameter sets share.
#pragma once

#include "ParameterSets.h"

namespace bitstream {

/// Records that `stage` has been read, unless the reader has failed.
bool complete(const BitReader& reader, Sps& sps, SpsStage stage);

/// chroma_format_idc and separate_colour_plane_flag.
void readChromaFormat(BitReader& reader, Sps& sps);

/// The cropping flag and rectangle; sets the size. `rowsPerUnit` is 2 for H.264 fields.
void readCropping(BitReader& reader, Sps& sps, uint32_t rowsPerUnit);

/// The beginning of the VUI (Annex E), in two steps.
void readAspectRatio(BitReader& reader, Sps& sps);
void skipSignalDescription(BitReader& reader);

/// num_units_in_tick and time_scale.
Ratio readTick(BitReader& reader);

} // namespace bitstream
