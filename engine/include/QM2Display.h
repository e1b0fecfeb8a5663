#pragma once

#include "QM2Config.h"
#include "QM2Plugin.h"

/// Shows pictures in a window (fourcc::kDisplay as type and subtype).
///
/// The player thread draws while the client's threads change settings: it must
/// take both at once.
class IQM2Display : public IQM2Component {
public:
    /// QM2_ERR_DISPLAY_STATE when it is initialised already.
    virtual QM2Result Init(const QM2DisplayParam& param) = 0;
    virtual QM2Result Uninit() = 0;
    /// `redraw` says that the picture was drawn before.
    virtual QM2Result DrawFrame(const QM2Picture& picture, bool redraw) = 0;
    virtual QM2Result ShowDisplayOverlay(bool show) = 0;
    virtual QM2Result SetDisplayParam(const QM2Setting& setting) = 0;
    virtual QM2Result GetDisplayParam(const QM2Query& query) = 0;
};
