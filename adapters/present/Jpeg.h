#pragma once

#include "Picture.h"

#include <filesystem>

namespace present {

/// Writes the whole file or, on failure, none of it.
bool saveJpeg(const Picture& picture, const std::filesystem::path& path);

} // namespace present
