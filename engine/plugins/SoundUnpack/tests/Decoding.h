#pragma once

#include "adapters/modulehub/Component.h"
#include "base/Bytes.h"
#include "engine/include/QM2Codec.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <gtest/gtest.h>

/// Gets decoders from the plug-in and drives them as the player does.
class Decoding : public testing::Test {
protected:
    using Decoder = modulehub::Component<IQM2Decoder>;

    Decoder decoderFor(const QM2AudioInfo& info) {
        auto decoder = modulehub::create<IQM2Decoder>(m_hub.get(), fourcc::kDecoder, info.dwAudioType);
        EXPECT_EQ(decoder->SetParam({QM2_CFG_CODEC_AUDIOINFO, info}), QM2_OK);
        return decoder;
    }

    /// Offers the stream `chunkBytes` at a time, with whatever was not consumed before. Errors are counted.
    test::Samples decode(IQM2Decoder& decoder, zr::ByteView stream, size_t chunkBytes, size_t capacity = 32768) {
        std::vector<uint8_t> output(capacity);
        std::string pcm;
        for (size_t begin = 0, end = 0; end < stream.size();) {
            end = std::min(end + chunkBytes, stream.size());
            do {
                // A copy of its own size, so that the sanitizer sees any read beyond it.
                const std::vector<uint8_t> input(stream.begin() + begin, stream.begin() + end);
                const QM2Result result = decoder.DecodeFrame(input, m_consumed, output, m_produced);
                m_errors += result != QM2_OK && result != QM2_ERR_OUTPUT_TOO_SMALL && !input.empty();
                pcm.append(output.begin(), output.begin() + m_produced);
                begin += m_consumed;
            } while (m_consumed > 0 || m_produced > 0);
        }
        return test::toSamples(pcm);
    }

    modulehub::Hub m_hub = modulehub::open(test::builtFile("QM3Plugin.ini").c_str());
    size_t m_consumed = 999;
    size_t m_produced = 999;
    int m_errors = 0;
};
