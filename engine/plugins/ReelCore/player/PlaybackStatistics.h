#pragma once

#include "engine/include/QM2MediaOutputStream.h"

/// The quality figures of one playback, as the client asks for them by their
/// QM2_CFG_COMMON_DATA_COLLECT_ ids. They are taken at the first picture and at the stop, and
/// stay as they were then. Not thread-safe.
class PlaybackStatistics {
public:
    explicit PlaybackStatistics(IQM2MediaOutputStream& stream) : m_stream(stream) {}

    void GetDataCollectionRenderingStart(const QM2ClipInfo& clip, bool usesOpenGl);
    void GetDataCollectionStopped(const QM2Statistics& timings, uint32_t playedMs);
    QM2Result GetDataCollection(const QM2Query& query) const;

private:
    static constexpr uint32_t kOther = 100;

    void copyFromStream(std::initializer_list<QM2Key<uint32_t>> keys);

    IQM2MediaOutputStream& m_stream;
    std::map<QM2ConfigId, uint32_t> m_numbers{{QM2_CFG_COMMON_DATA_COLLECT_RESOLUTION, kOther},
                                              {QM2_CFG_COMMON_DATA_COLLECT_IO_TYPE, kOther}};
    bool m_bDCHWCodec = false;
    bool m_bDCIsOpengl = false;
    std::string m_dataErrors;
};
