#pragma once

#include "adapters/host/Folders.h"
#include "base/Files.h"

#include <QString>

namespace zr {

/// Where the picture with this name, mostly a device id, is kept in the thumbnail folder.
inline QString thumbnailFile(const std::string& name) {
    return QString::fromStdString(GetThumbnailFolder() / (safeFileName(name) + ".jpg"));
}

} // namespace zr
