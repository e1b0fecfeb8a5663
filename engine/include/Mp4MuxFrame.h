// How a source hands the frames it reads to the MP4 muxer, without linking it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

struct Mp4MuxFrame {
    bool bVideo = false;
    std::span<const uint8_t> data; ///< Annex B units, or audio as received. Copied by the muxer.
    bool bSync = false;
    uint32_t dwTimeStamp = 0;
    uint32_t dwTimeSpan = 0;
};

/// The muxer's frame entry; empty when nothing records. It answers 0 for a
/// frame it took.
using StreamDataCbEntry = std::function<int(const Mp4MuxFrame&)>;
using LPQM2SPLITTERRECORDCALLBACK = StreamDataCbEntry;
