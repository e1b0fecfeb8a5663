#pragma once

#include "engine/include/QM2Recorder.h"

/// The video side of a recording. No camera is captured here, so once it has its stream every operation succeeds
/// without doing anything.
class CQM3VideoRecorder final {
public:
    /// The stream must outlive the recorder.
    QM2Result Init(IQM3MediaInputStream* stream);
    QM2Result Record() { return QM2_OK; }
    QM2Result Pause() { return QM2_OK; }
    QM2Result Stop() { return QM2_OK; }

private:
    IQM3MediaInputStream* m_stream = nullptr;
};
