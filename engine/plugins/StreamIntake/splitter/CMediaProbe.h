#pragma once

#include "engine/plugins/StreamIntake/base/MediaFormat.h"
#include "engine/plugins/StreamIntake/base/SourceGlobalConfig.h"
#include "engine/plugins/StreamIntake/io/IBaseIo.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace intake {

/// Looks at the first bytes of an "http:" URL to tell a playlist from media. The input that it opened and the bytes
/// that it read then go to the source, so that nothing is fetched twice. Only Interrupt may come from another thread.
class CMediaProbe {
public:
    /// Any other URL passes at once, as media.
    QM2Result Probe(const std::string& url, const SourceGlobalConfig& config);
    void Interrupt(const SourceLog& log);

    bool foundPlaylist() const;
    std::int32_t httpStatus() const { return m_httpStatus; }
    /// Null when nothing was opened.
    const std::shared_ptr<IBaseIo>& input() const { return m_input; }
    ByteView bytesRead() const { return m_bytes; }

private:
    QM2Result readFirstBytes();

    Bytes m_bytes;
    std::int32_t m_httpStatus = 0;

    std::mutex m_mutex;
    std::condition_variable m_interruption;
    std::shared_ptr<IBaseIo> m_input;
    bool m_interrupted = false;
};

} // namespace intake
