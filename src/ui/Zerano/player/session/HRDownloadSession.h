#pragma once

#include "HRSessionParam.h"
#include "TransportLink.h"

/// A second connection to a camera, over which a download reads recordings while the tile's stream goes on.
/// Thread-safe. Without a handle (refused, or destroyed) it does nothing.
class HRDownloadSession {
public:
    explicit HRDownloadSession(const HRSessionParam& param) {
        m_link.open(buildConnectParam(param, "_downLoad"),
                    param.apMode ? TRB::kTsAccessPointStream : TRB::kTsCloudStream);
    }

    TRB::TsHandle handle() const { return m_link.handle(); }

    void startStreaming(const HRStartPlayInfo& info) const { m_link.startStream(info); }
    void stopStreaming() const { m_link.stopStream(); }
    int destroy() { return m_link.close(); }

private:
    TransportLink m_link;
};
