/*
 * Pumps fixed-size blocks from an input to a callback on a worker thread until it is stopped or
 * the input is lost; a read that comes back pending just leads to another round.
 */
#include "Capture.h"

#include <vector>

namespace audio {

Capture::Capture(std::unique_ptr<Input> input, size_t blockSamples, BlockCallback onBlock, LossCallback onLoss)
    : m_input(std::move(input)), m_onBlock(std::move(onBlock)), m_onLoss(std::move(onLoss)),
      m_thread([this, blockSamples](const std::stop_token& stop) { run(stop, blockSamples); }) {}

void Capture::run(const std::stop_token& stop, size_t blockSamples) {
    // Cuts short a read that could otherwise delay destruction by up to a second.
    const std::stop_callback wakeOnStop(stop, [this] { m_input->wake(); });
    std::vector<int16_t> block(blockSamples);
    while (!stop.stop_requested()) {
        const Input::Status status = m_input->read(bytesOf(block), std::chrono::seconds(1));
        if (status == Input::Status::Lost)
            return m_onLoss();
        if (status == Input::Status::Filled)
            m_onBlock(block);
    }
}

} // namespace audio
