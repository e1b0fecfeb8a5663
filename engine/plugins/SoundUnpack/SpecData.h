#pragma once

#include "engine/include/QM2Config.h"

/// Heads this plug-in's log lines.
inline constexpr const char* kLogTag = "SoundUnpack";

/// Takes the rate and the channel count from the start of an AudioSpecificConfig (ISO/IEC 14496-3, 1.6.2.1), which is
/// how the sources describe G.711 and G.726 too. What it does not state stays as it is. `decoder` is for the log.
void applySpecData(const QM2SpecData& spec, QM2AudioInfo& info, const char* decoder);

/// Takes the rate and the channel count where `info` states them.
void takeStatedFormat(const QM2AudioInfo& info, uint32_t& sampleRate, uint32_t& channels);

/// Answers QM2_CFG_CODEC_AUDIOINFO with these two fields; the caller's others stay as they are.
QM2Result answerFormat(const QM2Query& query, uint32_t sampleRate, uint32_t channels);
