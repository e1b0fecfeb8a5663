#pragma once

#include "StreamConfig.h"

namespace aac {

enum class HeaderType : uint32_t { Raw = 0, Adts = 1, Adif = 2 };

/// The description from which a decoder is opened.
struct AacStreamInfo {
    /// The size of the form in which it may stand at the head of a stream.
    static constexpr size_t kRecordBytes = 48;

    uint32_t objectType = kObjectLc;
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
    HeaderType headerType = HeaderType::Raw;
    std::optional<AacProgramConfig> program;
};

enum class ProbeResult { Ok = 0, TooShort = 7, BadTag = 8, BadAdifHeader = 10, NoHeader = 11 };

// A failure leaves `info` as it was.

/// From an AudioSpecificConfig; the header type stays. An object type that is not known is taken for LC.
bool AacDecGetStreamInfo(Bytes specificConfig, AacStreamInfo& info);
/// From the first bytes of an ADIF or ADTS stream, which may begin with an ID3v2 tag.
ProbeResult AacProbeStream(Bytes stream, AacStreamInfo& info);
/// From a record of kRecordBytes. The program configuration stays: a record cannot carry one.
void readStreamInfoRecord(Bytes record, AacStreamInfo& info);

} // namespace aac
