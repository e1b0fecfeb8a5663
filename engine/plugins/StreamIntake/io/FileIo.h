#pragma once

#include "IBaseIo.h"
#include "engine/platform/PlatFile.h"

namespace intake {

/// Reads a local file. Files of 2 GiB and more go through the 64-bit file functions; every later call keeps to the
/// family chosen at open. One thread uses it; IoInterrupt has nothing to end.
class FileIo final : public IBaseIo {
public:
    ~FileIo() override;

    IoType type() const override { return IoType::File; }
    QM2Result IoOpen(const IoOpenParam& param) override;
    void IoClose() override;
    /// kReadEnd at the end and on failure.
    std::int32_t IoRead(std::span<std::uint8_t> into) override;
    /// QM2_ERR_INVALID_PARAM without a file or for an unknown origin; -1 when the file cannot get there.
    QM2Result IoSeek(const IoSeekParam& param) override;
    void IoInterrupt(bool) override {}

private:
    enum class State { Closed, Opening, Open, Closing };

    PlatStream* m_stream = nullptr;
    bool m_largeFile = false;
    State m_state = State::Closed;
};

} // namespace intake
