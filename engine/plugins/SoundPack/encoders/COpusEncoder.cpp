#include "COpusEncoder.h"

#include "base/ByteWriter.h"
#include "engine/common/audio/OpusFormat.h"

#include <cstring>
#include <opus.h>

namespace {

constexpr size_t kRecordHeaderBytes = 8;
constexpr size_t kMaxPacketBytes = 1500;
constexpr int kBitsPerSample = 16;

constexpr std::pair<int, opus_int32> kSettings[]{
    {OPUS_SET_BANDWIDTH_REQUEST, OPUS_AUTO},
    {OPUS_SET_VBR_REQUEST, 1},
    {OPUS_SET_VBR_CONSTRAINT_REQUEST, 0},
    {OPUS_SET_COMPLEXITY_REQUEST, 10},
    {OPUS_SET_INBAND_FEC_REQUEST, 0},
    {OPUS_SET_FORCE_CHANNELS_REQUEST, OPUS_AUTO},
    {OPUS_SET_DTX_REQUEST, 0},
    {OPUS_SET_PACKET_LOSS_PERC_REQUEST, 0},
    {OPUS_SET_LSB_DEPTH_REQUEST, kBitsPerSample},
    {OPUS_SET_EXPERT_FRAME_DURATION_REQUEST, OPUS_FRAMESIZE_ARG},
};

} // namespace

void COpusEncoder::Destroy::operator()(OpusEncoder* encoder) const {
    opus_encoder_destroy(encoder);
}

COpusEncoder::~COpusEncoder() {
    PlatLogPrint("COpusEncoder::UnInit, in. ");
    m_encoder.reset();
    PlatLogPrint("COpusEncoder::UnInit, out. ");
}

QM2Result COpusEncoder::EncodeFrame(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                                    size_t& produced) {
    consumed = produced = 0;
    if (pcm.empty() || output.empty())
        return QM2_ERR_INVALID_PARAM;
    if (const QM2Result result = m_encoder ? QM2_OK : Init(); result != QM2_OK)
        return result;

    const size_t frameBytes = m_samples.size() * sizeof(int16_t);
    for (; pcm.size() - consumed >= frameBytes; consumed += frameBytes) {
        // A frame cannot be taken back once it is encoded, so the room has to be there beforehand.
        if (output.size() - produced < kRecordHeaderBytes + kMaxPacketBytes)
            return produced > 0 ? QM2_OK : QM2_ERR_OUTPUT_TOO_SMALL;
        const size_t recordBytes = writeRecord(pcm.subspan(consumed, frameBytes), output.subspan(produced));
        // The records before stand, so they are handed on; the next call meets the failing frame first.
        if (recordBytes == 0)
            return produced > 0 ? QM2_OK : QM2_ERR_MEDIACODEC_FAILED;
        produced += recordBytes;
    }
    return QM2_OK;
}

QM2Result COpusEncoder::Init() {
    PlatLogPrint("COpusEncoder::Init, in.");
    if (m_info.dwAudioType != fourcc::kOpus) {
        PlatLogPrint("COpusEncoder::Init, AudioType Wrong.");
        return QM2_ERR_INVALID_PARAM;
    }
    if (!isOpusFormat(m_info, "COpusEncoder"))
        return QM2_ERR_INVALID_PARAM;

    int error = OPUS_OK;
    m_encoder.reset(opus_encoder_create(m_info.dwSamplingRate, m_info.dwChannel, OPUS_APPLICATION_VOIP, &error));
    if (!m_encoder) {
        PlatLogPrint("COpusEncoder::Init,Cannot create encoder: %s", opus_strerror(error));
        return QM2_ERR_OPUS_CREATE;
    }
    opus_encoder_ctl(m_encoder.get(), OPUS_SET_BITRATE(kBitsPerSample * m_info.dwSamplingRate));
    for (const auto& [request, value] : kSettings)
        opus_encoder_ctl(m_encoder.get(), request, value);
    opus_int32 lookahead = 0;
    opus_encoder_ctl(m_encoder.get(), OPUS_GET_LOOKAHEAD(&lookahead));
    PlatLogPrint("COpusEncoder::Init,m_pContext->dwMaxFrameSize: %zu, skip = %d.", kMaxPacketBytes, lookahead);

    m_frameLength = m_info.dwSamplingRate * kDefaultFrameMs / 1000;
    m_samples.resize(m_frameLength * m_info.dwChannel);
    PlatLogPrint("COpusEncoder::Init, dwSampleRate = %u.", m_info.dwSamplingRate);
    PlatLogPrint("COpusEncoder::Init, out ");
    return QM2_OK;
}

/// Answers the record's size, or 0 on failure.
size_t COpusEncoder::writeRecord(std::span<const uint8_t> pcm, std::span<uint8_t> output) {
    std::memcpy(m_samples.data(), pcm.data(), pcm.size());
    const opus_int32 length =
        opus_encode(m_encoder.get(), m_samples.data(), m_frameLength, &output[kRecordHeaderBytes], kMaxPacketBytes);
    if (length < 0)
        return 0;
    opus_uint32 finalRange = 0;
    opus_encoder_ctl(m_encoder.get(), OPUS_GET_FINAL_RANGE(&finalRange));
    zr::Bytes header;
    zr::ByteWriter(header).u32be(length).u32be(finalRange);
    std::ranges::copy(header, output.begin());
    return kRecordHeaderBytes + length;
}
