#pragma once

#include <string>

#include "QM2Config.h"
#include "QM2Plugin.h"

/// Downloads a playback URL into MP4 files (fourcc::kDumpConvert as type and
/// subtype).
///
/// A download ends with an error or, once every file is complete, with progress that says "finished". A source whose
/// status cannot be read is reported, each new error once, and polled on until it recovers, its patience runs out or
/// the download is closed.
/// Configure it and register the callbacks, then Open. They run on its worker,
/// and must not call it.
class IQM2DumpConvert : public IQM2Component {
public:
    using ProgressCallback = std::function<void(uint32_t recordedMs, bool finished)>;
    using FilePathCallback = std::function<void(const std::string& path)>;
    using ErrorCallback = std::function<void(QM2Result error)>;

    virtual QM2Result Open(const std::string& url) = 0;
    virtual QM2Result SetConfig(const QM2Setting& setting) = 0;
    /// A new file begins at the first key frame after this many whole seconds. 0, the default, gives one file.
    virtual QM2Result SetMp4FileLength(float seconds) = 0;
    virtual QM2Result SetMp4Path(const std::string& folder) = 0;
    /// Completes and announces the file in hand. No callback runs after it returns.
    virtual QM2Result Close() = 0;
    virtual QM2Result RegisterProgressCallback(ProgressCallback callback) = 0;
    virtual QM2Result RegisterFilePathCallback(FilePathCallback callback) = 0;
    virtual QM2Result RegisterErrorCallback(ErrorCallback callback) = 0;
};
