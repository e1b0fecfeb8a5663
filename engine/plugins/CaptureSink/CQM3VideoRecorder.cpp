#include "CQM3VideoRecorder.h"

QM2Result CQM3VideoRecorder::Init(IQM3MediaInputStream* stream) {
    if (!stream)
        return QM2_ERR_INVALID_PARAM;
    m_stream = stream;
    return QM2_OK;
}
