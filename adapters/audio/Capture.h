#pragma once

#include "Input.h"

#include <functional>
#include <thread>

namespace audio {

/// Reads a 16-bit input in equal blocks, on a thread of its own, until it is destroyed or the input is lost.
class Capture {
public:
    /// Called on the capture's thread, and free to change the samples.
    using BlockCallback = std::function<void(std::span<int16_t> samples)>;
    using LossCallback = std::function<void()>;

    Capture(std::unique_ptr<Input> input, size_t blockSamples, BlockCallback onBlock, LossCallback onLoss);

private:
    void run(const std::stop_token& stop, size_t blockSamples);

    const std::unique_ptr<Input> m_input;
    const BlockCallback m_onBlock;
    const LossCallback m_onLoss;
    std::jthread m_thread;
};

} // namespace audio
