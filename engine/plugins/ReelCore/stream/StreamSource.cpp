/*
 * Guards a replaceable splitter with one recursive lock: create() installs it, close() takes it
 * out, and the queries between them give a fallback answer while there is none. Codec errors are
 * gathered beside it as atomic bits.
 */
#include "StreamSource.h"

QM2Result StreamSource::create(QM2FourCC subtype) {
    QM2Result result = QM2_OK;
    const std::lock_guard lock(m_mutex);
    m_codecErrors = 0;
    m_splitter = modulehub::create<IQM2Spliter>(hub(), fourcc::kSplitter, subtype, &result);
    return result;
}

QM2Result StreamSource::close() {
    std::unique_lock lock(m_mutex);
    const auto splitter = std::move(m_splitter);
    lock.unlock(); // Closing waits for the source's thread; queries need not wait with it.
    return splitter ? splitter->Close() : QM2_OK;
}

IQM2Spliter* StreamSource::splitter() {
    const std::lock_guard lock(m_mutex);
    // The lock covers only the reading of the pointer, so the caller must make sure that close()
    // does not run while it uses the result.
    return m_splitter.get();
}

QM2Result StreamSource::SetConfig(const QM2Setting& setting) {
    const std::lock_guard lock(m_mutex);
    return m_splitter ? m_splitter->SetConfig(setting) : QM2_ERR_UNSUPPORTED;
}

QM2Result StreamSource::GetConfig(const QM2Query& query) {
    const std::lock_guard lock(m_mutex);
    return m_splitter ? m_splitter->GetConfig(query) : QM2_ERR_UNSUPPORTED;
}

bool StreamSource::isSeekable() {
    const std::lock_guard lock(m_mutex);
    return m_splitter && m_splitter->IsSeekable();
}

void StreamSource::decoderFailed(uint32_t track) {
    // Any track but the video track counts as audio.
    addCodecError(track == QM2_TRACK_VIDEO ? QM2_CODECERR_VIDEO : QM2_CODECERR_AUDIO);
    SetConfig({QM2_CFG_SPLITER_DECODER_FAILED, track});
}
